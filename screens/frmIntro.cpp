#include "frmIntro.h"
#include "navigation.h"
#include "modMain.h"
#include "program.h"

namespace screens {

namespace {

constexpr toolkit::TwipSize kSize{8325, 6840};

constexpr toolkit::Placement kLayout[] = {
    {"Command1", {225, 1170, 1500, 285}}, {"Command2", {225, 1485, 1500, 240}}, {"Command3", {225, 1755, 1500, 285}},
    {"Command4", {225, 5535, 1500, 285}}, {"Image2", {225, 2115, 1065, 2940}},  {"Image1", {45, 90, 8250, 6750}},
};

} // namespace

FrmIntro::FrmIntro() : Form(kSize, StartUp::CentreScreen, /*controlBox=*/false)
{
    setBackColor(Qt::white);

    // Created first, the background stays behind every other control.
    Image1 = new toolkit::Image(this, "Image1", /*stretch=*/false);
    Image1->setPicture(toolkit::loadPicture(kMenuBackgroundPicture));
    Image1->setAccessibleName(QStringLiteral("Image de fond"));
    Image2 = new toolkit::Image(this, "Image2", /*stretch=*/true);
    Image2->setPicture(toolkit::loadPicture(kBannerPicture));
    Image2->setAccessibleName(QStringLiteral("Bannière"));

    Command1 = menuButton("Command1", QStringLiteral("Introduction"), 0x008000);
    Command2 = menuButton("Command2", QStringLiteral("Aides"), 0xFFFF00);
    Command3 = menuButton("Command3", QStringLiteral("Horoscope"), 0xFF0000);
    Command4 = menuButton("Command4", QStringLiteral("Fin"), 0x0000FF);
    toolkit::placeControls(this, kLayout);

    connect(Command1, &QPushButton::clicked, this, [this] { showSection("00"); });
    connect(Command2, &QPushButton::clicked, this, [this] { showSection("40"); });
    connect(Command3, &QPushButton::clicked, this, &FrmIntro::command3Click);
    connect(Command4, &QPushButton::clicked, this, &FrmIntro::command4Click);

    setWindowTitle(QString());
    setAccessibleName(QStringLiteral("Menu de XOLPA"));
}

toolkit::CommandButton* FrmIntro::menuButton(const char* name, const QString& caption, QRgb backColor)
{
    auto* button = new toolkit::CommandButton(this, name, caption);
    button->setBackColor(QColor::fromRgb(backColor));
    button->setFont(toolkit::formFont(11.25));
    return button;
}

void FrmIntro::formLoad() { show(); }

void FrmIntro::showSection(const char* code)
{
    std::string text;
    try {
        text = modMain::SectionText(code);
    } catch (const modMain::EngineError& error) {
        showEngineError(error);
        return;
    }
    navigation::showText(QString::fromStdString(text));
}

void FrmIntro::command3Click() { navigation::leaveMenuForEntry(); }

void FrmIntro::command4Click()
{
    const QString name = userName ? userName() : QString();
    const QString title = QStringLiteral("Cher ") + (name.isEmpty() ? QStringLiteral("Ami inconnu") : name);
    toolkit::msgBox(QStringLiteral("Merci d'avoir utilisé XOLPA."), toolkit::kOkOnly, title);
    navigation::unloadAllAndEnd();
}

} // namespace screens

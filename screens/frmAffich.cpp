#include "frmAffich.h"
#include "navigation.h"
#include "program.h"

namespace screens {

namespace {

constexpr toolkit::TwipSize kSize{9615, 5970};

constexpr toolkit::Placement kLayout[] = {
    {"Command1", {8190, 3960, 600, 285}}, {"Text1", {1710, 585, 5775, 4830}}, {"Image2", {7695, 0, 1935, 2700}},
    {"Label1", {1890, 5625, 4965, 195}},  {"Image1", {0, 0, 1470, 4440}},
};

} // namespace

FrmAffich::FrmAffich() : Form(kSize, StartUp::CentreScreen, /*controlBox=*/true)
{
    setBackColor(Qt::white);

    Image1 = new toolkit::Image(this, "Image1", /*stretch=*/false);
    Image1->setPicture(toolkit::loadPicture(kBannerPicture));
    Image1->setAccessibleName(QStringLiteral("Bannière"));
    Image2 = new toolkit::Image(this, "Image2", /*stretch=*/true);
    Image2->setPicture(toolkit::loadPicture(kDefaultSignPicture));
    Image2->setAccessibleName(QStringLiteral("Image du signe"));

    Text1 = new toolkit::TextBox(this, "Text1");
    Text1->setColors(Qt::white, Qt::black);
    Text1->setFont(toolkit::formFont(11.25));
    Text1->setAccessibleName(QStringLiteral("Horoscope"));
    Command1 = new toolkit::CommandButton(this, "Command1", QStringLiteral("OK"));
    Command1->setFont(toolkit::formFont(9.75, true));
    Label1 = new toolkit::Label(this, "Label1", kCreditLine, Qt::AlignHCenter);
    Label1->setFont(toolkit::formFont(8.25));
    Label1->setForeColor(QColor::fromRgb(0xFF0000));
    toolkit::placeControls(this, kLayout);

    connect(Command1, &QPushButton::clicked, this, &FrmAffich::command1Click);

    setWindowTitle(QStringLiteral("Tonalpohualli, le calendrier divinatoire xolpa...."));
}

void FrmAffich::formLoad() { show(); }

void FrmAffich::controlBoxClose() { command1Click(); }

bool FrmAffich::escapeKey()
{
    command1Click();
    return true;
}

void FrmAffich::command1Click() { navigation::backToMenu(); }

} // namespace screens

#include "frmAffich.h"
#include "calendar.h"
#include "navigation.h"
#include "program.h"

#include <QShortcut>

namespace screens {

namespace {

constexpr toolkit::TwipSize kSize{9615, 5970};

// The summary uses the free band above the report; the captions and the day's
// picture the right-hand column under the period's picture, which keeps its
// place. The day's picture has the same proportions as the period's. The
// commands that keep the reading or read another date stand in the column
// between the period's caption and OK, centred on OK.
constexpr toolkit::Placement kLayout[] = {
    {"Command1", {8190, 3960, 600, 285}},  {"Text1", {1710, 585, 5775, 4830}},    {"Image2", {7695, 0, 1935, 2700}},
    {"Label1", {1890, 5625, 4965, 195}},   {"Image1", {0, 0, 1470, 4440}},        {"Label2", {1710, 45, 5775, 255}},
    {"Label3", {1710, 315, 5775, 225}},    {"Label4", {7695, 2715, 1935, 210}},   {"Image3", {8160, 4530, 1010, 1410}},
    {"Label5", {7695, 4305, 1935, 210}},   {"Command2", {7755, 2985, 1470, 285}}, {"Command3", {7755, 3315, 1470, 285}},
    {"Command4", {7755, 3645, 1470, 285}},
};

constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kDarkRed = 0x8B1A10;

QString fromEngine(const std::string& text) { return QString::fromStdString(text); }

} // namespace

FrmAffich::FrmAffich() : Form(kSize, StartUp::CentreScreen, /*controlBox=*/true)
{
    setBackColor(Qt::white);

    Image1 = new toolkit::Image(this, "Image1", /*stretch=*/false);
    Image1->setPicture(toolkit::loadPicture(kBannerPicture));
    Image1->setAccessibleName(QStringLiteral("Bannière"));
    Image2 = new toolkit::Image(this, "Image2", /*stretch=*/true);
    Image2->setPicture(toolkit::loadPicture(kDefaultSignPicture));
    Image2->setAccessibleName(QStringLiteral("Signe de la treizaine"));
    Image3 = new toolkit::Image(this, "Image3", /*stretch=*/true);
    Image3->setAccessibleName(QStringLiteral("Signe du jour"));
    Image3->setVisible(false);

    Label2 = new toolkit::Label(this, "Label2", QString(), Qt::AlignHCenter);
    Label2->setFont(toolkit::formFont(9.75, true));
    Label2->setForeColor(QColor::fromRgb(kDarkRed));
    Label3 = new toolkit::Label(this, "Label3", QString(), Qt::AlignHCenter);
    Label3->setFont(toolkit::formFont(8.25));
    Label3->setForeColor(QColor::fromRgb(kDarkRed));
    Label4 = new toolkit::Label(this, "Label4", QStringLiteral("Signe de la treizaine"), Qt::AlignHCenter);
    Label4->setFont(toolkit::formFont(8.25));
    Label4->setForeColor(QColor::fromRgb(kDarkRed));
    Label5 = new toolkit::Label(this, "Label5", QStringLiteral("Signe du jour"), Qt::AlignHCenter);
    Label5->setFont(toolkit::formFont(8.25));
    Label5->setForeColor(QColor::fromRgb(kDarkRed));
    Label5->setVisible(false);

    Text1 = new toolkit::TextBox(this, "Text1");
    Text1->setColors(Qt::white, Qt::black);
    Text1->setFont(toolkit::formFont(11.25));
    Text1->setAccessibleName(QStringLiteral("Horoscope"));
    // Created in the order of the tab key: the report, the commands from the
    // top, OK.
    Command2 = command("Command2", QStringLiteral("&Imprimer…"), QStringLiteral("Imprimer l’horoscope"));
    Command3 = command("Command3", QStringLiteral("&Enregistrer…"), QStringLiteral("Enregistrer l’horoscope"));
    Command4 = command("Command4", QStringLiteral("&Autre date"), QStringLiteral("Lire une autre date"));
    Command1 = new toolkit::CommandButton(this, "Command1", QStringLiteral("OK"));
    Command1->setFont(toolkit::formFont(9.75, true));
    Label1 = new toolkit::Label(this, "Label1", kCreditLine, Qt::AlignHCenter);
    Label1->setFont(toolkit::formFont(8.25));
    Label1->setForeColor(QColor::fromRgb(kRed));
    toolkit::placeControls(this, kLayout);

    connect(Command1, &QPushButton::clicked, this, &FrmAffich::command1Click);
    connect(Command2, &QPushButton::clicked, this, &FrmAffich::command2Click);
    connect(Command3, &QPushButton::clicked, this, &FrmAffich::command3Click);
    connect(Command4, &QPushButton::clicked, this, &FrmAffich::command4Click);
    // The desktop's own keys, beside the captions' Alt+I and Alt+E.
    new QShortcut(QKeySequence::Print, this, this, &FrmAffich::command2Click);
    new QShortcut(QKeySequence::Save, this, this, &FrmAffich::command3Click);
    Command2->setAccessibleDescription(QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText));
    Command3->setAccessibleDescription(QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText));

    setWindowTitle(QStringLiteral("Tonalpohualli, le calendrier divinatoire xolpa...."));
}

toolkit::CommandButton* FrmAffich::command(const char* name, const QString& caption, const QString& accessibleName)
{
    auto* button = new toolkit::CommandButton(this, name, caption);
    button->setFont(toolkit::formFont(9.75, true));
    button->setAccessibleName(accessibleName);
    return button;
}

void FrmAffich::showReading(const modMain::Horoscope& horoscope)
{
    const modMain::Tonalli& tonalli = horoscope.tonalli;
    const modMain::MonthDay civil = modMain::CivilDate(tonalli.dayNumber);
    m_date = QDate(int(civil.year), civil.month, civil.day);
    QString date = fromEngine(tonalli.dateText);
    if (tonalli.day)
        date += QStringLiteral(" — jour ") + fromEngine(modMain::CountDayTitle(*tonalli.day));
    Label2->setText(date);
    QStringList signs;
    if (tonalli.trecena)
        signs << QStringLiteral("Treizaine ") + fromEngine(modMain::CountDayTitle(*tonalli.trecena));
    if (tonalli.yearBearer)
        signs << QStringLiteral("année ") +
                     fromEngine(modMain::CountDayTitle({tonalli.yearNumber, tonalli.yearBearer}));
    if (!signs.isEmpty() && !tonalli.trecena)
        signs.front()[0] = signs.front()[0].toUpper();
    Label3->setText(signs.join(QStringLiteral(" · ")));

    Text1->setText(fromEngine(horoscope.report));

    const QPixmap period = toolkit::loadPicture(fromEngine(horoscope.picture));
    Image2->setPicture(period.isNull() ? toolkit::loadPicture(kDefaultSignPicture) : period);
    Image2->setAccessibleName(tonalli.trecena ? QStringLiteral("Signe de la treizaine : ") +
                                                    fromEngine(modMain::SignFrench(tonalli.trecena->sign))
                                              : QStringLiteral("Signe de la treizaine"));

    const bool day = tonalli.day.has_value();
    if (day) {
        const QPixmap dayPicture = toolkit::loadPicture(fromEngine(horoscope.dayPicture));
        Image3->setPicture(dayPicture.isNull() ? toolkit::loadPicture(kDefaultSignPicture) : dayPicture);
        Image3->setAccessibleName(QStringLiteral("Signe du jour : ") +
                                  fromEngine(modMain::SignFrench(tonalli.day->sign)));
    }
    Image3->setVisible(day);
    Label5->setVisible(day);
}

keep::Reading FrmAffich::keptReading() const
{
    keep::Reading reading;
    reading.date = m_date;
    for (const toolkit::Label* line : {Label2, Label3})
        if (!line->text().isEmpty())
            reading.summary << line->text();
    // The pictures' names, printed, with French typography.
    const auto caption = [](const QWidget* image) {
        return image->accessibleName().replace(QLatin1String(" : "), QStringLiteral("\u00A0: "));
    };
    reading.pictures << keep::Reading::Picture{caption(Image2), Image2->picture()};
    if (!Image3->isHidden())
        reading.pictures << keep::Reading::Picture{caption(Image3), Image3->picture()};
    reading.report = Text1->text().replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return reading;
}

void FrmAffich::formLoad() { show(); }

void FrmAffich::controlBoxClose() { command1Click(); }

bool FrmAffich::escapeKey()
{
    command1Click();
    return true;
}

void FrmAffich::command1Click() { navigation::backToMenu(); }

void FrmAffich::command2Click() { keep::print(keptReading(), this); }

void FrmAffich::command3Click() { keep::save(keptReading(), this); }

void FrmAffich::command4Click() { navigation::anotherDate(); }

} // namespace screens

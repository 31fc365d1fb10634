#include "frmAffich.h"
#include "navigation.h"
#include "program.h"

namespace screens {

namespace {

constexpr toolkit::TwipSize kSize{9615, 5970};

// The summary uses the free band above the report; the captions and the day's
// picture the right-hand column under the period's picture, which keeps its
// place. The day's picture has the same proportions as the period's.
constexpr toolkit::Placement kLayout[] = {
    {"Command1", {8190, 3960, 600, 285}}, {"Text1", {1710, 585, 5775, 4830}},  {"Image2", {7695, 0, 1935, 2700}},
    {"Label1", {1890, 5625, 4965, 195}},  {"Image1", {0, 0, 1470, 4440}},      {"Label2", {1710, 45, 5775, 255}},
    {"Label3", {1710, 315, 5775, 225}},   {"Label4", {7695, 2715, 1935, 210}}, {"Image3", {8160, 4530, 1010, 1410}},
    {"Label5", {7695, 4305, 1935, 210}},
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
    Command1 = new toolkit::CommandButton(this, "Command1", QStringLiteral("OK"));
    Command1->setFont(toolkit::formFont(9.75, true));
    Label1 = new toolkit::Label(this, "Label1", kCreditLine, Qt::AlignHCenter);
    Label1->setFont(toolkit::formFont(8.25));
    Label1->setForeColor(QColor::fromRgb(kRed));
    toolkit::placeControls(this, kLayout);

    connect(Command1, &QPushButton::clicked, this, &FrmAffich::command1Click);

    setWindowTitle(QStringLiteral("Tonalpohualli, le calendrier divinatoire xolpa...."));
}

void FrmAffich::showReading(const modMain::Horoscope& horoscope)
{
    const modMain::Tonalli& tonalli = horoscope.tonalli;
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

void FrmAffich::formLoad() { show(); }

void FrmAffich::controlBoxClose() { command1Click(); }

bool FrmAffich::escapeKey()
{
    command1Click();
    return true;
}

void FrmAffich::command1Click() { navigation::backToMenu(); }

} // namespace screens

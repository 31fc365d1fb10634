#include "frmSaisie.h"
#include "navigation.h"
#include "modMain.h"
#include "program.h"

#include <QLineEdit>
#include <QTimer>

namespace screens {

namespace {

constexpr toolkit::TwipSize kSize{3810, 4485};

constexpr toolkit::Placement kLayout[] = {
    {"Combo3", {2295, 2340, 960, 315}},  {"Combo2", {2295, 1935, 975, 375}}, {"Combo1", {2295, 1530, 660, 375}},
    {"Label7", {1755, 3060, 1860, 510}}, {"Label6", {1440, 315, 2265, 240}}, {"Label5", {765, 4230, 2940, 240}},
    {"Label4", {1755, 2340, 510, 240}},  {"Label3", {1755, 1935, 510, 240}}, {"Label2", {1755, 1620, 510, 240}},
    {"Label1", {1710, 1080, 1905, 330}}, {"Image1", {0, 45, 1470, 4440}},
};

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kGreen = 0x008000;
constexpr QRgb kRed = 0xFF0000;

QStringList numbers(int first, int last)
{
    QStringList list;
    for (int n = first; n <= last; ++n)
        list << QString::number(n);
    return list;
}

const QStringList kMonths = {
    QStringLiteral("Janvier"),   QStringLiteral("Février"), QStringLiteral("Mars"),     QStringLiteral("Avril"),
    QStringLiteral("Mai"),       QStringLiteral("Juin"),    QStringLiteral("Juillet"),  QStringLiteral("Août"),
    QStringLiteral("Septembre"), QStringLiteral("Octobre"), QStringLiteral("Novembre"), QStringLiteral("Décembre"),
};

} // namespace

FrmSaisie::FrmSaisie() : Form(kSize, StartUp::CentreScreen, /*controlBox=*/false)
{
    setBackColor(Qt::white);
    const QFont normal = toolkit::formFont(11.25);

    Image1 = new toolkit::Image(this, "Image1", /*stretch=*/false);
    Image1->setPicture(toolkit::loadPicture(kBannerPicture));
    Image1->setAccessibleName(QStringLiteral("Bannière"));

    Label6 =
        label("Label6", QStringLiteral("Rerevad, le Destin"), Qt::AlignHCenter, toolkit::formFont(12, true), kGreen);
    Label1 = label("Label1", QStringLiteral("Date de naissance"), Qt::AlignLeft, normal, kRed);
    Label2 = label("Label2", QStringLiteral("Jour"), Qt::AlignLeft, normal, kRed);
    Label3 = label("Label3", QStringLiteral("Mois"), Qt::AlignLeft, normal, kRed);
    Label4 = label("Label4", QStringLiteral("An"), Qt::AlignLeft, normal, kRed);

    // Created in the order of the tab key: day, month, year.
    Combo1 = new toolkit::ComboBox(this, "Combo1", toolkit::ComboBox::DropDownList, numbers(1, 31));
    Combo1->setFont(normal);
    Combo2 = new toolkit::ComboBox(this, "Combo2", toolkit::ComboBox::DropDownList, kMonths);
    Combo2->setFont(normal);
    Combo2->setEnabled(false);
    Combo3 = new toolkit::ComboBox(this, "Combo3", toolkit::ComboBox::DropDownCombo, numbers(1900, 2010));
    Combo3->setEnabled(false);
    Label2->setBuddy(Combo1);
    Label3->setBuddy(Combo2);
    Label4->setBuddy(Combo3);
    Combo1->setAccessibleName(QStringLiteral("Jour"));
    Combo2->setAccessibleName(QStringLiteral("Mois"));
    // The year is typed in the box's own text field, which screen readers
    // announce on its own: it carries the name too.
    Combo3->setAccessibleName(QStringLiteral("Année"));
    Combo3->lineEdit()->setAccessibleName(QStringLiteral("Année"));

    Label7 = label("Label7", QStringLiteral("Il manque une information."), Qt::AlignHCenter,
                   toolkit::formFont(11.25, true), kBlack);
    Label7->setVisible(false);
    Label5 = label("Label5", kShortCreditLine, Qt::AlignHCenter, toolkit::formFont(8.25), kRed);
    toolkit::placeControls(this, kLayout);

    connect(Combo1, &toolkit::ComboBox::click, this, &FrmSaisie::combo1Click);
    connect(Combo2, &toolkit::ComboBox::click, this, &FrmSaisie::combo2Click);
    connect(Combo3, &toolkit::ComboBox::click, this, &FrmSaisie::combo3Click);
    connect(Combo3, &toolkit::ComboBox::change, this, &FrmSaisie::combo3Change);

    setWindowTitle(QString());
    setAccessibleName(QStringLiteral("Date de naissance"));
}

toolkit::Label* FrmSaisie::label(const char* name, const QString& caption, Qt::Alignment alignment, const QFont& font,
                                 QRgb foreColor)
{
    auto* label = new toolkit::Label(this, name, caption, alignment);
    label->setFont(font);
    label->setForeColor(QColor::fromRgb(foreColor));
    return label;
}

void FrmSaisie::formLoad()
{
    show();
    // While the user chooses the date, the display that will show its reading
    // is made, once this form is on screen.
    QTimer::singleShot(0, this, [] { navigation::prepareDisplay(); });
}

void FrmSaisie::chooseDayAndMonth(int day, int month)
{
    if (day < 1 || day > Combo1->count() || month < 1 || month > Combo2->count())
        return;
    Combo1->setCurrentIndex(day - 1);
    combo1Click();
    Combo2->setCurrentIndex(month - 1);
    combo2Click();
    Combo3->setFocus();
}

bool FrmSaisie::escapeKey()
{
    navigation::backToMenu();
    return true;
}

void FrmSaisie::combo1Click()
{
    BirthDay = Combo1->listIndex() + 1;
    Combo2->setEnabled(true);
}

void FrmSaisie::combo2Click()
{
    BirthMonth = Combo2->listIndex() + 1;
    Combo3->setEnabled(true);
}

void FrmSaisie::combo3Change()
{
    const QString year = Combo3->text();
    if (year.size() != 4)
        return;
    if (!modMain::YearAccepted(year.toStdString())) {
        Label7->setText(QStringLiteral("Année ") + year + QStringLiteral(" non traitée"));
        Combo3->setText(QString()); // its change finds 0 characters and does nothing
    }
    // A refused year ends here too: the empty text makes Label7 show.
    combo3Click();
}

void FrmSaisie::combo3Click()
{
    Label7->setVisible(false);
    if (BirthDay == 0 || BirthMonth == 0 || Combo3->text().isEmpty()) {
        Label7->setVisible(true);
        return;
    }
    modMain::Horoscope horoscope;
    try {
        horoscope = modMain::ReadHoroscope(BirthDay, BirthMonth, Combo3->text().toStdString());
    } catch (const modMain::EngineError& error) {
        showEngineError(error);
        return;
    }
    // A missing picture keeps the default one; the report shows all the same.
    navigation::showHoroscope(horoscope);
}

} // namespace screens

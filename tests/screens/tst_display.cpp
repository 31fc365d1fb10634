// The horoscope display with a year table of the real count and a book with
// the day signs: the summary names the date read and its three signs, the
// period's picture and the day's show side by side, each named, and a second
// reading replaces every one of them.
#include "frmAffich.h"
#include "frmIntro.h"
#include "frmSaisie.h"
#include "modMain.h"
#include "screenfixture.h"
#include "textutil.h"

#include <QTest>

#include <memory>

using namespace screens;
using screentest::chooseWithMouse;

namespace {

const QColor kTrecena11Color(30, 150, 60); // 1 Ozomahtli
const QColor kJaguarColor(230, 170, 20);   // i02: 1 Ocelotl, the Jaguar's drawing
const QColor kTrecena19Color(40, 60, 200); // 1 Cuauhtli
const QColor kFlintColor(120, 20, 140);    // i10: 1 Tecpatl, the Flint's drawing

// The shipped layout of the table (row r: year number r, base year 1830 + r)
// under the real count, and a book with every section a reading needs.
void writeRealCount(screentest::Session& session)
{
    std::string table;
    for (int r = 1; r <= modMain::kRows; ++r)
        table += (r < 10 ? "0" : "") + std::to_string(r) + std::to_string(1830 + r) +
                 *modMain::CountPeriodList(1830 + r, modMain::CasoAlignment()) + "\r\n";
    testsupport::writeFile(session.path("tabas.dat").toStdString(), table);

    std::string book;
    const auto add = [&book](int key, const std::string& text) {
        book += modMain::EncodeRecord(float(key), 1, *modMain::Utf8ToCp1252(text));
    };
    add(0, "Introduction.");
    for (int code = 1; code <= 20; ++code)
        add(code, "Texte de la treizaine " + std::to_string(code) + ".");
    for (int code = 30; code <= 33; ++code)
        add(code, "Texte de l'année " + std::to_string(code) + ".");
    add(40, "Aide.");
    for (int sign = 1; sign <= modMain::kSigns; ++sign)
        add(modMain::kDaySectionBase + sign, "Portrait du jour " + modMain::SignNahuatl(sign) + ".");
    testsupport::writeFile(session.path("Xolpa.dir").toStdString(), book);

    screentest::writePicture(session.path("i11.jpg"), QSize(172, 240), kTrecena11Color);
    screentest::writePicture(session.path("i02.jpg"), QSize(172, 240), kJaguarColor);
    screentest::writePicture(session.path("i19.jpg"), QSize(172, 240), kTrecena19Color);
    screentest::writePicture(session.path("i10.jpg"), QSize(172, 240), kFlintColor);
}

void readDate(const QString& day, const QString& month, const QString& year)
{
    chooseWithMouse(frmSaisie->Combo1, day);
    chooseWithMouse(frmSaisie->Combo2, month);
    screentest::typeText(frmSaisie->Combo3, year);
    QVERIFY(frmAffich.isLoaded());
    QVERIFY(frmAffich().isVisible());
}

bool pictureOf(toolkit::Image* image, const QColor& color)
{
    return screentest::sameColor(screentest::centreColor(image->picture()), color);
}

} // namespace

class TstDisplay : public QObject {
    Q_OBJECT

private slots:
    void init() { m_session = std::make_unique<screentest::Session>(); }
    void cleanup() { m_session.reset(); }

    void showsTheDateItsThreeSignsAndBothPictures()
    {
        writeRealCount(*m_session);
        m_session->startEntry();
        readDate("5", "Mars", "1975");

        QCOMPARE(frmAffich->Label2->text(), QString("5\u00A0mars 1975 — jour 4\u00A0Ocelotl, le Jaguar"));
        QCOMPARE(frmAffich->Label3->text(),
                 QString("Treizaine 1\u00A0Ozomahtli, le Singe · année 2\u00A0Acatl, le Roseau"));
        QVERIFY(frmAffich->Label2->isVisible());
        QVERIFY(frmAffich->Label3->isVisible());
        QVERIFY(pictureOf(frmAffich->Image2, kTrecena11Color));
        QVERIFY(frmAffich->Image3->isVisible());
        QVERIFY(frmAffich->Label5->isVisible());
        QVERIFY(pictureOf(frmAffich->Image3, kJaguarColor));
        QCOMPARE(frmAffich->Image2->accessibleName(), QString("Signe de la treizaine : Singe"));
        QCOMPARE(frmAffich->Image3->accessibleName(), QString("Signe du jour : Jaguar"));
        // (The box's plain text gives its no-break spaces back as spaces.)
        const QString report = frmAffich->Text1->text().replace(QChar(0xA0), ' ');
        QVERIFY(report.contains("Texte de la treizaine 11."));
        QVERIFY2(report.endsWith("Votre jour de naissance : 4 Ocelotl, le Jaguar\r\n\r\n"
                                 "Portrait du jour Ocelotl. \r\n"),
                 qPrintable(report.right(160).replace("\r", "|")));
        QVERIFY(m_session->messages.isEmpty());

        // OK, then another date: every part of the display is the new reading's.
        screentest::click(frmAffich->Command1);
        screentest::deleteUnloaded();
        screentest::click(frmIntro->Command3);
        screentest::deleteUnloaded();
        readDate("1", "Janvier", "1900");
        QCOMPARE(frmAffich->Label2->text(), QString("1er\u00A0janvier 1900 — jour 4\u00A0Tecpatl, le Silex"));
        QCOMPARE(frmAffich->Label3->text(),
                 QString("Treizaine 1\u00A0Cuauhtli, l’Aigle · année 5\u00A0Tecpatl, le Silex"));
        QVERIFY(pictureOf(frmAffich->Image2, kTrecena19Color));
        QVERIFY(pictureOf(frmAffich->Image3, kFlintColor));
        QCOMPARE(frmAffich->Image3->accessibleName(), QString("Signe du jour : Silex"));
        QVERIFY(!frmAffich->Text1->text().contains("Ocelotl"));
    }

    // A reading shown over another on the same display replaces it whole; one
    // without a day (a table made by hand) hides the day's picture and caption.
    void aReadingWithoutADayHidesTheDaysPicture()
    {
        writeRealCount(*m_session);
        QCOMPARE(m_session->start(), 0);
        frmAffich->showReading(modMain::ReadHoroscope(31, 2, "1957"));
        QCOMPARE(frmAffich->Label2->text(), QString("31\u00A0février 1957, soit le 3\u00A0mars — jour 6\u00A0Tecpatl, "
                                                    "le Silex"));
        QVERIFY(!frmAffich->Image3->isHidden());

        m_session->writeYearTable({});
        modMain::Main(nullptr);
        frmAffich->showReading(modMain::ReadHoroscope(1, 1, "1900"));
        QCOMPARE(frmAffich->Label2->text(), QString("1er\u00A0janvier 1900"));
        QCOMPARE(frmAffich->Label3->text(),
                 QString("Treizaine 1\u00A0Ocelotl, le Jaguar · année 11\u00A0Calli, la Maison"));
        QVERIFY(frmAffich->Image3->isHidden());
        QVERIFY(frmAffich->Label5->isHidden());
        QVERIFY(frmAffich->Text1->text().endsWith("Texte de la treizaine 2. \r\n"));
        QVERIFY(pictureOf(frmAffich->Image2, kJaguarColor));
    }

private:
    std::unique_ptr<screentest::Session> m_session;
};

QTEST_MAIN(TstDisplay)
#include "tst_display.moc"

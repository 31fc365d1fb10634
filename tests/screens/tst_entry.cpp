// The birth-date entry and the horoscope display: day, month and year
// unlocking in turn, the wheel that chooses nothing, lists that open below
// their box, the year chosen or typed, refused years, a missing part of the
// date, the report and the picture, OK and the next horoscope.
#include "frmAffich.h"
#include "frmIntro.h"
#include "frmSaisie.h"
#include "modMain.h"
#include "screenfixture.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace screens;
using screentest::chooseWithKeyboard;
using screentest::chooseWithMouse;
using screentest::click;

namespace {

void checkFreshEntryForm()
{
    QVERIFY(frmSaisie.isLoaded());
    QVERIFY(frmSaisie().isVisible());
    QCOMPARE(frmSaisie->BirthDay, 0);
    QCOMPARE(frmSaisie->BirthMonth, 0);
    QVERIFY(frmSaisie->Combo1->isEnabled());
    QVERIFY(!frmSaisie->Combo2->isEnabled());
    QVERIFY(!frmSaisie->Combo3->isEnabled());
    QCOMPARE(frmSaisie->Combo1->text(), QString());
    QCOMPARE(frmSaisie->Combo2->text(), QString());
    QCOMPARE(frmSaisie->Combo3->text(), QString());
    QVERIFY(frmSaisie->Label7->isHidden());
}

// The display is up with this report; the entry form waits hidden.
void checkDisplayed(const QString& report)
{
    QVERIFY(frmAffich.isLoaded());
    QVERIFY(frmAffich().isVisible());
    QCOMPARE(frmAffich->Text1->text(), report);
    QVERIFY(frmSaisie.isLoaded());
    QVERIFY(!frmSaisie().isVisible());
    QVERIFY(!frmIntro.isLoaded());
}

} // namespace

class TstEntry : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { toolkit::initApplication(); }
    void init()
    {
        m_session = std::make_unique<screentest::Session>();
        m_session->startEntry();
    }
    void cleanup() { m_session.reset(); }

    void dayMonthAndYearUnlockInTurn()
    {
        checkFreshEntryForm();
        chooseWithMouse(frmSaisie->Combo1, "31");
        QCOMPARE(frmSaisie->BirthDay, 31);
        QVERIFY(frmSaisie->Combo2->isEnabled());
        QVERIFY(!frmSaisie->Combo3->isEnabled());
        chooseWithKeyboard(frmSaisie->Combo2, "Février");
        QCOMPARE(frmSaisie->BirthMonth, 2);
        QVERIFY(frmSaisie->Combo3->isEnabled());
        QVERIFY(!frmAffich.isLoaded());
    }

    // The wheel over a closed box is no choice: over the day box it unlocks
    // nothing, over the year box it runs no reading.
    void wheelOverTheClosedBoxesChoosesNothing()
    {
        screentest::turnWheel(frmSaisie->Combo1, -1);
        checkFreshEntryForm();
        chooseWithMouse(frmSaisie->Combo1, "1");
        chooseWithMouse(frmSaisie->Combo2, "Janvier");
        for (int notches : {-1, 1})
            screentest::turnWheel(frmSaisie->Combo3, notches);
        QCOMPARE(frmSaisie->Combo3->text(), QString());
        QVERIFY(!frmAffich.isLoaded());
        QVERIFY(frmSaisie().isVisible());
        QVERIFY(frmSaisie->Label7->isHidden());
    }

    // Each list opens below its box, wide enough for its items, with at most
    // 12 rows showing and a scroll bar for the others; the wheel over the
    // open list scrolls it and chooses nothing.
    void listsOpenBelowTheirBox_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("day, 31 items") << "Combo1";
        QTest::newRow("month, 12 items") << "Combo2";
        QTest::newRow("year, 111 items") << "Combo3";
    }
    void listsOpenBelowTheirBox()
    {
        QFETCH(QString, name);
        auto* combo = frmSaisie().findChild<toolkit::ComboBox*>(name);
        QVERIFY(combo);
        combo->setEnabled(true);
        QSignalSpy clicks(combo, &toolkit::ComboBox::click);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_F4);
        QAbstractItemView* list = combo->view();
        QWidget* popup = list->window();
        QVERIFY(popup->isVisible());

        const QRect box(combo->mapToGlobal(QPoint()), combo->size());
        QVERIFY(popup->geometry().top() >= box.bottom()); // on the box's bottom edge or under it
        QCOMPARE(popup->geometry().left(), box.left());
        QVERIFY(popup->width() >= box.width());
        QVERIFY(list->viewport()->width() >= list->sizeHintForColumn(0));
        const int rowHeight = list->visualRect(combo->model()->index(0, 0)).height();
        QCOMPARE(list->viewport()->height() / rowHeight, qMin(combo->count(), 12));
        QScrollBar* scrollBar = list->verticalScrollBar();
        QCOMPARE(scrollBar->isVisible(), combo->count() > 12);

        if (scrollBar->isVisible()) {
            screentest::turnWheel(list->viewport(), -1);
            QVERIFY(scrollBar->value() > 0);
            QVERIFY(popup->isVisible());
        }
        QTest::keyClick(list, Qt::Key_Escape);
        QVERIFY(!popup->isVisible());
        QCOMPARE(clicks.count(), 0);
        QCOMPARE(combo->listIndex(), -1);
    }

    // A year taken from the list runs the reading once, with no change event,
    // and the display shows the report and the period's picture.
    void yearFromTheListRunsTheReadingOnce_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::newRow("mouse") << true;
        QTest::newRow("keyboard") << false;
    }
    void yearFromTheListRunsTheReadingOnce()
    {
        QFETCH(bool, mouse);
        auto choose = mouse ? chooseWithMouse : chooseWithKeyboard;
        choose(frmSaisie->Combo1, "1");
        choose(frmSaisie->Combo2, "Janvier");
        QSignalSpy clicks(frmSaisie->Combo3, &toolkit::ComboBox::click);
        QSignalSpy changes(frmSaisie->Combo3, &toolkit::ComboBox::change);
        choose(frmSaisie->Combo3, "1900");
        QApplication::processEvents(); // focus leaves the hidden form
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(changes.count(), 0);

        checkDisplayed(screentest::kReport1900);
        QVERIFY(
            screentest::sameColor(screentest::centreColor(frmAffich->Image2->picture()), screentest::kPeriod02Color));
        QVERIFY(!m_session->exists("texte.txt"));
        QVERIFY(m_session->messages.isEmpty());
    }

    void typedYearRunsTheReadingAtTheFourthCharacter()
    {
        chooseWithMouse(frmSaisie->Combo1, "1");
        chooseWithMouse(frmSaisie->Combo2, "Mars");
        QSignalSpy clicks(frmSaisie->Combo3, &toolkit::ComboBox::click);
        QSignalSpy changes(frmSaisie->Combo3, &toolkit::ComboBox::change);
        screentest::typeText(frmSaisie->Combo3, "197");
        QCOMPARE(changes.count(), 3);
        QVERIFY(!frmAffich.isLoaded());
        QVERIFY(frmSaisie().isVisible());
        QVERIFY(frmSaisie->Label7->isHidden());

        screentest::typeText(frmSaisie->Combo3, "5");
        // The display takes the focus from the year box, which then must not
        // take its text for a choice from the list.
        frmAffich().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&frmAffich()));
        QVERIFY(!frmSaisie->Combo3->hasFocus());
        QCOMPARE(changes.count(), 4);
        QCOMPARE(clicks.count(), 0);
        // 1975: row 8 (base year 1897), year text 32, year number 8 (neutral
        // year); 1 March 1975 holds the place of 27 July 1897 in the 260-day
        // count, which is in period 03.
        checkDisplayed("Texte de l'année 32. \r\n"
                       "L'année de votre naissance est une année\r\n" +
                       QString::fromUtf8(modMain::QualitySentence(modMain::QualityCode(8))) + "\r\n\r\n" +
                       screentest::kSecondHalf + " \r\n");
    }

    // Four characters that are not an accepted year are refused: the message
    // shows in Label7, the year box is emptied, nothing is read.
    void refusedYear_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("below 1890") << "1889";
        QTest::newRow("zero") << "0000";
        QTest::newRow("negative") << "-999";
        QTest::newRow("not a number") << "abcd";
        QTest::newRow("exponent") << "9e99";
        QTest::newRow("blank inside") << "19 5";
    }
    void refusedYear()
    {
        QFETCH(QString, typed);
        chooseWithMouse(frmSaisie->Combo1, "1");
        chooseWithMouse(frmSaisie->Combo2, "Janvier");
        QSignalSpy changes(frmSaisie->Combo3, &toolkit::ComboBox::change);
        screentest::typeText(frmSaisie->Combo3, typed);
        QCOMPARE(changes.count(), 5); // four keys, then the emptying
        QCOMPARE(frmSaisie->Combo3->text(), QString());
        QVERIFY(frmSaisie->Label7->isVisible());
        QCOMPARE(frmSaisie->Label7->text(), "Année " + typed + " non traitée");
        QVERIFY(!frmAffich.isLoaded());
        QVERIFY(m_session->messages.isEmpty());

        // The user goes on with another year; the caption stays until then.
        screentest::typeText(frmSaisie->Combo3, "1900");
        checkDisplayed(screentest::kReport1900);
    }

    void missingDayIsReported()
    {
        // The month and year lists are unlocked without a day, which no user can do.
        frmSaisie->Combo2->setEnabled(true);
        frmSaisie->Combo3->setEnabled(true);
        chooseWithMouse(frmSaisie->Combo2, "Janvier");
        chooseWithMouse(frmSaisie->Combo3, "1900");
        QVERIFY(frmSaisie->Label7->isVisible());
        QCOMPARE(frmSaisie->Label7->text(), QString("Il manque une information."));
        QVERIFY(!frmAffich.isLoaded());
        QVERIFY(frmSaisie().isVisible());
    }

    void missingPictureKeepsTheDefaultOne()
    {
        chooseWithMouse(frmSaisie->Combo1, "14");
        chooseWithMouse(frmSaisie->Combo2, "Juillet"); // period 03 has no picture
        chooseWithMouse(frmSaisie->Combo3, "1900");
        QVERIFY(frmAffich().isVisible());
        QVERIFY(frmAffich->Text1->text().contains(screentest::kSecondHalf));
        QVERIFY(screentest::sameColor(screentest::centreColor(frmAffich->Image2->picture()),
                                      screentest::kDefaultPictureColor));
        QVERIFY(m_session->messages.isEmpty());
    }

    // OK and the display's control box both go back to a fresh menu; the next
    // horoscope starts from an empty entry form and shows only its own report.
    void nextHoroscopeStartsAfresh_data()
    {
        QTest::addColumn<bool>("byControlBox");
        QTest::newRow("OK") << false;
        QTest::newRow("control box") << true;
    }
    void nextHoroscopeStartsAfresh()
    {
        QFETCH(bool, byControlBox);
        chooseWithMouse(frmSaisie->Combo1, "1");
        chooseWithMouse(frmSaisie->Combo2, "Janvier");
        chooseWithMouse(frmSaisie->Combo3, "1900");
        checkDisplayed(screentest::kReport1900);

        if (byControlBox)
            frmAffich().close();
        else
            click(frmAffich->Command1);
        QVERIFY(!frmAffich.isLoaded());
        QVERIFY(!frmSaisie.isLoaded());
        QVERIFY(frmIntro.isLoaded());
        QVERIFY(frmIntro().isVisible());
        screentest::deleteUnloaded();

        click(frmIntro->Command3);
        checkFreshEntryForm();
        chooseWithMouse(frmSaisie->Combo1, "2");
        chooseWithMouse(frmSaisie->Combo2, "Août");
        screentest::typeText(frmSaisie->Combo3, "1901");
        QVERIFY(frmAffich().isVisible());
        const QString second = frmAffich->Text1->text();
        QVERIFY(second.contains("Texte de l'année 30."));
        QVERIFY(second.contains(screentest::kSecondHalf));
        QVERIFY(!second.contains(screentest::kFirstHalf));
        QVERIFY(!second.contains("Texte de l'année 31."));
    }

    // ↑ and ↓ in the closed year box show another year and read nothing;
    // Return reads the year shown.
    void arrowsInTheClosedYearBoxReadNothing()
    {
        chooseWithMouse(frmSaisie->Combo1, "1");
        chooseWithMouse(frmSaisie->Combo2, "Janvier");
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up})
            screentest::pressKey(frmSaisie->Combo3, key);
        QCOMPARE(frmSaisie->Combo3->text(), QString("1900"));
        QVERIFY(!frmAffich.isLoaded());
        QVERIFY(frmSaisie().isVisible());
        QVERIFY(frmSaisie->Label7->isHidden());

        screentest::pressKey(frmSaisie->Combo3, Qt::Key_Return);
        checkDisplayed(screentest::kReport1900);
    }

    // Escape leaves the entry form for a fresh menu, as if it had never been
    // opened, whatever was chosen and wherever the focus is; with a list
    // open, it only closes the list.
    void escapeGoesBackToTheMenu_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("dateBegun");
        QTest::newRow("day box, nothing chosen") << "Combo1" << false;
        QTest::newRow("month box, day chosen") << "Combo2" << true;
        QTest::newRow("year box, year half typed") << "Combo3" << true;
    }
    void escapeGoesBackToTheMenu()
    {
        QFETCH(QString, focus);
        QFETCH(bool, dateBegun);
        if (dateBegun) {
            chooseWithMouse(frmSaisie->Combo1, "1");
            chooseWithMouse(frmSaisie->Combo2, "Janvier");
            screentest::typeText(frmSaisie->Combo3, "19");
        }
        auto* box = frmSaisie().findChild<toolkit::ComboBox*>(focus);
        box->setEnabled(true);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F4);
        QVERIFY(box->view()->isVisible());
        // The open list holds the keyboard: the window system gives it the key.
        QTest::keyClick(box->view()->window()->windowHandle(), Qt::Key_Escape);
        QVERIFY(frmSaisie.isLoaded());
        QVERIFY(!box->view()->isVisible());
        QVERIFY(frmSaisie().isVisible());

        screentest::pressKey(box, Qt::Key_Escape);
        QVERIFY(!frmSaisie.isLoaded());
        QVERIFY(!frmAffich.isLoaded());
        QVERIFY(frmIntro.isLoaded());
        QVERIFY(frmIntro().isVisible());
        QVERIFY(m_session->messages.isEmpty());
        screentest::deleteUnloaded();
        click(frmIntro->Command3);
        checkFreshEntryForm();
    }

    // On the display, Return on OK and Escape anywhere go back to the menu.
    void displayKeysGoBackToTheMenu_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::newRow("Return on OK") << "Command1" << int(Qt::Key_Return);
        QTest::newRow("Escape on OK") << "Command1" << int(Qt::Key_Escape);
        QTest::newRow("Escape in the report") << "Text1" << int(Qt::Key_Escape);
    }
    void displayKeysGoBackToTheMenu()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        chooseWithMouse(frmSaisie->Combo1, "1");
        chooseWithMouse(frmSaisie->Combo2, "Janvier");
        chooseWithMouse(frmSaisie->Combo3, "1900");
        checkDisplayed(screentest::kReport1900);
        screentest::pressKey(frmAffich().findChild<QWidget*>(focus), Qt::Key(key));
        QVERIFY(!frmAffich.isLoaded());
        QVERIFY(!frmSaisie.isLoaded());
        QVERIFY(frmIntro().isVisible());
    }

    void entryFormCannotBeClosedByTheWindowManager()
    {
        QVERIFY(!frmSaisie().close());
        QVERIFY(frmSaisie().isVisible());
        QVERIFY(!(frmSaisie().windowFlags() & Qt::WindowCloseButtonHint));
    }

    // The engine refuses the reading: its message shows, no report file is
    // left, and the entry form stays up for another try.
    void engineFailureInTheReading_data()
    {
        QTest::addColumn<bool>("damagedBook");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("inMessage");
        QTest::newRow("damaged book") << true << "Janvier"
                                      << "endommagé";
        QTest::newRow("date in no period") << false << "Décembre"
                                           << "aucune période";
    }
    void engineFailureInTheReading()
    {
        QFETCH(bool, damagedBook);
        QFETCH(QString, month);
        QFETCH(QString, inMessage);
        if (damagedBook)
            m_session->damageBook();
        chooseWithMouse(frmSaisie->Combo1, "25");
        chooseWithMouse(frmSaisie->Combo2, month);
        chooseWithMouse(frmSaisie->Combo3, "1900");
        QCOMPARE(m_session->messages.size(), 1);
        QVERIFY2(m_session->messages[0].prompt.contains(inMessage), qPrintable(m_session->messages[0].prompt));
        QVERIFY(!m_session->exists("texte.txt"));
        QVERIFY(!frmAffich.isLoaded());
        QVERIFY(frmSaisie().isVisible());

        if (!damagedBook) {
            chooseWithMouse(frmSaisie->Combo2, "Novembre");
            chooseWithMouse(frmSaisie->Combo3, "1900");
            QVERIFY(frmAffich().isVisible());
            QVERIFY(frmAffich->Text1->text().contains(screentest::kSecondHalf));
        }
    }

private:
    std::unique_ptr<screentest::Session> m_session;
};

QTEST_MAIN(TstEntry)
#include "tst_entry.moc"

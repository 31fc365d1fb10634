// Start-up and the main menu: the introduction and the help in the viewer,
// the way to the entry form, the farewell and the end of the program, and
// engine failures met on the way.
#include "frmAffich.h"
#include "frmAide.h"
#include "frmIntro.h"
#include "frmSaisie.h"
#include "program.h"
#include "screenfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace screens;
using screentest::click;

class TstMenu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { toolkit::initApplication(); }
    void init() { m_session = std::make_unique<screentest::Session>(); }
    void cleanup() { m_session.reset(); }

    void startUpOpensTheMenuAlone()
    {
        QCOMPARE(m_session->start(), 0);
        QCOMPARE(m_session->eventLoops, 1);
        QVERIFY(frmIntro.isLoaded());
        QVERIFY(frmIntro().isVisible());
        QVERIFY(!frmAide.isLoaded());
        QVERIFY(!frmSaisie.isLoaded());
        QVERIFY(!frmAffich.isLoaded());
        QVERIFY(m_session->messages.isEmpty());
    }

    void startUpFailureShowsTheMessageAndEnds_data()
    {
        QTest::addColumn<std::string>("firstLine"); // empty: no year table at all
        QTest::addColumn<QString>("inMessage");
        QTest::newRow("no tabas.dat") << std::string() << QString("introuvable");
        QTest::newRow("base year not a number") << std::string("01189x0101300602") << QString("n'est pas un nombre");
    }
    void startUpFailureShowsTheMessageAndEnds()
    {
        QFETCH(std::string, firstLine);
        QFETCH(QString, inMessage);
        if (firstLine.empty())
            m_session->removeYearTable();
        else
            m_session->writeYearTable(firstLine);

        QCOMPARE(m_session->start(), 1);
        QCOMPARE(m_session->eventLoops, 0);
        QVERIFY(!frmIntro.isLoaded());
        QCOMPARE(m_session->messages.size(), 1);
        QVERIFY2(m_session->messages[0].prompt.contains("tabas.dat"), qPrintable(m_session->messages[0].prompt));
        QVERIFY(m_session->messages[0].prompt.contains(inMessage));
        QCOMPARE(m_session->messages[0].title, kProgramTitle);
    }

    // Clicked twice, each command shows its text once, in the viewer beside
    // the menu, and leaves no report file behind.
    void introductionAndHelpShowOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Introduction") << "Command1" << screentest::kIntroduction;
        QTest::newRow("Aides") << "Command2" << screentest::kHelp;
    }
    void introductionAndHelpShowOnce()
    {
        QFETCH(QString, button);
        QFETCH(QString, text);
        QCOMPARE(m_session->start(), 0);
        auto* command = frmIntro().findChild<QPushButton*>(button);
        click(command);
        click(command);
        QVERIFY(frmAide.isLoaded());
        QVERIFY(frmAide().isVisible());
        QCOMPARE(frmAide->Text1->text(), text);
        QVERIFY(frmIntro().isVisible());
        QVERIFY(!m_session->exists("texte.txt"));
        QVERIFY(m_session->messages.isEmpty());
    }

    void helpReplacesTheIntroductionAndTheViewerClosesOnItsOwn()
    {
        QCOMPARE(m_session->start(), 0);
        click(frmIntro->Command1);
        click(frmIntro->Command2);
        QCOMPARE(frmAide->Text1->text(), screentest::kHelp);

        frmAide().close(); // its control box
        QVERIFY(!frmAide.isLoaded());
        QVERIFY(frmIntro().isVisible());
        screentest::deleteUnloaded();
        click(frmIntro->Command1);
        QCOMPARE(frmAide->Text1->text(), screentest::kIntroduction);
    }

    void horoscopeLeavesTheMenuForTheEntryForm()
    {
        QCOMPARE(m_session->start(), 0);
        click(frmIntro->Command1);
        click(frmIntro->Command3);
        QVERIFY(!frmIntro.isLoaded());
        QVERIFY(frmSaisie.isLoaded());
        QVERIFY(frmSaisie().isVisible());
        QVERIFY(frmAide().isVisible()); // the viewer stays
    }

    // Return on a focused menu button clicks it, as Space does.
    void returnClicksAMenuButton_data()
    {
        QTest::addColumn<QString>("button");
        for (const char* name : {"Command1", "Command2", "Command3", "Command4"})
            QTest::newRow(name) << name;
    }
    void returnClicksAMenuButton()
    {
        QFETCH(QString, button);
        QCOMPARE(m_session->start(), 0);
        auto* command = frmIntro().findChild<QPushButton*>(button);
        QSignalSpy clicks(command, &QPushButton::clicked);
        screentest::pressKey(command, Qt::Key_Return);
        QCOMPARE(clicks.count(), 1);
    }

    // Escape closes the viewer, as its control box does, and leaves the
    // menu as it is: the program ends only through Fin.
    void escapeClosesTheViewerAndNotTheMenu()
    {
        QCOMPARE(m_session->start(), 0);
        click(frmIntro->Command1);
        screentest::pressKey(frmAide->Text1, Qt::Key_Escape);
        QVERIFY(!frmAide.isLoaded());
        screentest::pressKey(frmIntro->Command1, Qt::Key_Escape);
        QVERIFY(frmIntro.isLoaded());
        QVERIFY(frmIntro().isVisible());
        QCOMPARE(m_session->ends, 0);
    }

    // A FIFO named like the menu's background is not waited on: the menu
    // opens without its picture.
    void fifoInPlaceOfAPictureDoesNotHang()
    {
        QVERIFY(QFile::remove(m_session->path("fond.jpg")));
        QCOMPARE(mkfifo(QFile::encodeName(m_session->path("fond.jpg")).constData(), 0600), 0);
        QCOMPARE(m_session->start(), 0);
        QVERIFY(frmIntro().isVisible());
        QVERIFY(frmIntro->Image1->picture().isNull());
        QVERIFY(m_session->messages.isEmpty());
    }

    void menuCannotBeClosedByTheWindowManager()
    {
        QCOMPARE(m_session->start(), 0);
        QVERIFY(!frmIntro().close());
        QVERIFY(frmIntro.isLoaded());
        QVERIFY(frmIntro().isVisible());
        QVERIFY(!(frmIntro().windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(m_session->ends, 0);
    }

    // Fin says goodbye under the user's name and ends, whatever forms were
    // loaded before.
    void finSaysGoodbyeAndEnds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("viewerOpen");
        QTest::addColumn<bool>("horoscopeRead");
        QTest::addColumn<QString>("title");
        QTest::newRow("named, menu only") << "Marie Curie" << false << false << "Cher Marie Curie";
        QTest::newRow("unknown, menu only") << "" << false << false << "Cher Ami inconnu";
        QTest::newRow("named, viewer open") << "Marie Curie" << true << false << "Cher Marie Curie";
        QTest::newRow("unknown, after a horoscope") << "" << false << true << "Cher Ami inconnu";
        QTest::newRow("named, both") << "Jean" << true << true << "Cher Jean";
    }
    void finSaysGoodbyeAndEnds()
    {
        QFETCH(QString, name);
        QFETCH(bool, viewerOpen);
        QFETCH(bool, horoscopeRead);
        QFETCH(QString, title);
        userName = [name] { return name; };
        QCOMPARE(m_session->start(), 0);
        if (horoscopeRead) {
            click(frmIntro->Command3);
            screentest::chooseWithMouse(frmSaisie->Combo1, "1");
            screentest::chooseWithMouse(frmSaisie->Combo2, "Janvier");
            screentest::chooseWithMouse(frmSaisie->Combo3, "1900");
            QVERIFY(frmAffich().isVisible());
            click(frmAffich->Command1);
            screentest::deleteUnloaded();
        }
        if (viewerOpen)
            click(frmIntro->Command2);

        click(frmIntro->Command4);
        QCOMPARE(m_session->messages.size(), 1);
        QCOMPARE(m_session->messages[0].prompt, QString("Merci d'avoir utilisé XOLPA."));
        QCOMPARE(m_session->messages[0].buttons, 0);
        QCOMPARE(m_session->messages[0].title, title);
        QCOMPARE(m_session->ends, 1);
        QVERIFY(!frmIntro.isLoaded());
        QVERIFY(!frmAide.isLoaded());
        QVERIFY(!frmSaisie.isLoaded());
        QVERIFY(!frmAffich.isLoaded());
    }

    void gecosFullName_data()
    {
        QTest::addColumn<QByteArray>("gecos");
        QTest::addColumn<QString>("name");
        QTest::newRow("full record") << QByteArray("Marie Curie,Bureau 3,0102,") << "Marie Curie";
        QTest::newRow("name alone") << QByteArray("Jean") << "Jean";
        QTest::newRow("blanks around") << QByteArray("  Jean Dupont ,x") << "Jean Dupont";
        QTest::newRow("accents") << QByteArray("Hélène Ñúñez,,,") << "Hélène Ñúñez";
        QTest::newRow("only commas") << QByteArray(",,,") << "";
        QTest::newRow("empty") << QByteArray("") << "";
    }
    void gecosFullName()
    {
        QFETCH(QByteArray, gecos);
        QFETCH(QString, name);
        QCOMPARE(screens::gecosFullName(gecos.constData()), name);
        QCOMPARE(screens::gecosFullName(nullptr), QString());
    }

    // A damaged or missing book: the command shows the engine's message
    // instead of an empty viewer, leaves no report file, and the menu goes on
    // working.
    void engineFailureInAMenuCommand_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("missing");
        QTest::addColumn<QString>("said");
        QTest::newRow("Introduction, damaged book") << "Command1" << false << "endommagé";
        QTest::newRow("Aides, damaged book") << "Command2" << false << "endommagé";
        QTest::newRow("Introduction, no book") << "Command1" << true << "introuvable";
        QTest::newRow("Aides, no book") << "Command2" << true << "introuvable";
    }
    void engineFailureInAMenuCommand()
    {
        QFETCH(QString, button);
        QFETCH(bool, missing);
        QFETCH(QString, said);
        QCOMPARE(m_session->start(), 0);
        if (missing)
            QVERIFY(QFile::remove(m_session->path("Xolpa.dir")));
        else
            m_session->damageBook();
        click(frmIntro().findChild<QPushButton*>(button));
        QCOMPARE(m_session->messages.size(), 1);
        QVERIFY2(m_session->messages[0].prompt.contains(said), qPrintable(m_session->messages[0].prompt));
        QVERIFY(m_session->messages[0].prompt.contains("Xolpa.dir"));
        QCOMPARE(m_session->messages[0].title, kProgramTitle);
        QVERIFY(!m_session->exists("texte.txt"));
        QVERIFY(!frmAide.isLoaded());
        QVERIFY(frmIntro().isVisible());

        click(frmIntro->Command3);
        QVERIFY(frmSaisie().isVisible());
    }

    void reportFileThatCannotBeMadeIsReported()
    {
        QCOMPARE(m_session->start(), 0);
        QVERIFY(QDir(m_session->path(QString())).mkdir("texte.txt"));
        click(frmIntro->Command1);
        QCOMPARE(m_session->messages.size(), 1);
        QVERIFY(m_session->messages[0].prompt.contains("texte.txt"));
        QVERIFY(QFileInfo(m_session->path("texte.txt")).isDir()); // left as it was
        QVERIFY(frmIntro().isVisible());
    }

private:
    std::unique_ptr<screentest::Session> m_session;
};

QTEST_MAIN(TstMenu)
#include "tst_menu.moc"

// The horoscope display with a year table of the real count and a book with
// the day signs: the summary names the date read and its three signs, the
// period's picture and the day's show side by side, each named, and a second
// reading replaces every one of them. Its commands, by mouse and by keys: the
// reading printed and saved (the files read back with poppler's tools), a
// save that fails or would replace a file, the report copied, another date.
#include "dialogs.h"
#include "frmAffich.h"
#include "frmIntro.h"
#include "frmSaisie.h"
#include "modMain.h"
#include "screenfixture.h"
#include "textutil.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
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

// The report of 5 March 1975 as the engine composes it, LF line ends: the text
// a saved file holds, no-break spaces and all.
QString report1975()
{
    return QString::fromStdString(modMain::ReadHoroscope(5, 3, "1975").report).replace("\r\n", "\n");
}

// The names of what a folder holds, hidden files too.
QStringList folderContent(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// What a poppler tool prints about a PDF (UTF-8), or a failure.
QString poppler(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString("%1 failed: %2").arg(tool, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The lines of a poppler listing after its two header lines.
QStringList listed(const QString& listing) { return listing.split('\n', Qt::SkipEmptyParts).mid(2); }

// Whether the text of a PDF holds no-break spaces: a character map of its
// fonts (ToUnicode) gives U+00A0 to a glyph drawn.
// (pdftotext reads a no-break space as a blank between words.)
bool pdfTextHasNoBreakSpaces(const QString& path)
{
    const QByteArray pdf = contentOf(path);
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        const qsizetype begin = at + 7;
        const qsizetype end = pdf.indexOf("endstream", begin);
        if (end < 0)
            break;
        // Compressed or not. qUncompress wants zlib data behind a size hint,
        // which it may outgrow.
        QByteArray map = pdf.mid(begin, end - begin);
        if (!map.contains("begincmap"))
            map = qUncompress(QByteArray("\0\0\0\1", 4) + map);
        if (map.contains("begincmap") && map.contains("<00A0>"))
            return true;
    }
    return false;
}

// A PDF of the page of 5 March 1975, as a person keeps it: A4, every font
// embedded, both pictures, and the title, summary, captions and report with
// their no-break spaces.
void checkPage(const QString& path)
{
    const QString info = poppler("pdfinfo", {path});
    QVERIFY2(info.contains("(A4)"), qPrintable(info));
    const QStringList fonts = listed(poppler("pdffonts", {path}));
    QVERIFY(!fonts.isEmpty());
    for (const QString& font : fonts) {
        const QStringList columns = font.split(' ', Qt::SkipEmptyParts);
        QVERIFY2(columns.size() > 5 && columns[columns.size() - 5] == "yes", qPrintable(font)); // emb
    }
    QCOMPARE(listed(poppler("pdfimages", {"-list", path})).size(), 2);

    QVERIFY(pdfTextHasNoBreakSpaces(path));
    const QString text = poppler("pdftotext", {"-enc", "UTF-8", path, "-"});
    for (const char* wanted :
         {"Horoscope du tonalpohualli", "5\u00A0mars 1975 — jour 4\u00A0Ocelotl, le Jaguar",
          "Treizaine 1\u00A0Ozomahtli, le Singe · année 2\u00A0Acatl, le Roseau", "Signe de la treizaine\u00A0: Singe",
          "Signe du jour\u00A0: Jaguar", "Texte de la treizaine 11.",
          "Votre jour de naissance\u00A0: 4\u00A0Ocelotl, le Jaguar", "Portrait du jour Ocelotl."}) {
        const QString expected = QString(wanted).replace(QChar(0xA0), ' ');
        QVERIFY2(text.contains(expected), qPrintable(expected + " in:\n" + text));
    }
}

// A gesture on the display, as the user makes it: "click" the button with the
// mouse, "alt" its mnemonic, or "ctrl" the desktop's shortcut of the command.
void command(QAbstractButton* button, const QString& gesture, Qt::Key mnemonic, Qt::Key shortcut)
{
    QWidget* window = button->window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    if (gesture == "click")
        screentest::click(button);
    else if (gesture == "alt")
        QTest::keyClick(window->windowHandle(), mnemonic, Qt::AltModifier);
    else
        QTest::keyClick(window->windowHandle(), shortcut, Qt::ControlModifier);
}

// While it lives, the test process writes only where permissions let it, even
// as root (which keeps the right in its permitted set, to take it back).
class WithoutWriteOverride {
public:
    WithoutWriteOverride()
    {
        if (geteuid() != 0)
            return;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        m_dropped = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutWriteOverride()
    {
        if (m_dropped)
            syscall(SYS_capset, &m_header, m_saved);
    }
    bool effective() const { return geteuid() != 0 || m_dropped; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

// While it lives, a file the process writes cannot grow past limit bytes: a
// write that goes further fails part way, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit reduced = m_saved;
        reduced.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &reduced);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_saved{};
    void (*m_signal)(int) = nullptr;
};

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

    // « Enregistrer… » proposes the date read in the documents folder; the
    // file is a PDF or the report as text, by its suffix or else the filter.
    void savesThePageOrTheReport_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("typed"); // the name given in the dialog; empty: the one proposed
        QTest::addColumn<int>("filter");    // the filter chosen
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("pdf");
        QTest::newRow("proposed name, PDF, by Ctrl+S") << "ctrl"
                                                       << "" << 0 << "horoscope-1975-03-05.pdf" << true;
        QTest::newRow("no suffix, text filter, by mouse") << "click"
                                                          << "mon horoscope" << 1 << "mon horoscope.txt" << false;
        QTest::newRow("suffix over filter, by Alt+E") << "alt"
                                                      << "copie.TXT" << 0 << "copie.TXT" << false;
    }
    void savesThePageOrTheReport()
    {
        QFETCH(QString, gesture);
        QFETCH(QString, typed);
        QFETCH(int, filter);
        QFETCH(QString, saved);
        QFETCH(bool, pdf);
        writeRealCount(*m_session);
        m_session->startEntry();
        readDate("5", "Mars", "1975");

        QTemporaryDir out;
        QString title, proposed;
        QStringList filters;
        toolkit::setSaveDialogHook([&](const QString& t, const QString& p, const QStringList& f) {
            title = t, proposed = p, filters = f;
            return toolkit::SaveChoice{out.filePath(typed.isEmpty() ? QFileInfo(p).fileName() : typed),
                                       f.value(filter)};
        });
        command(frmAffich->Command3, gesture, Qt::Key_E, Qt::Key_S);
        QTRY_VERIFY(!title.isEmpty()); // a mnemonic clicks its button a moment later

        QCOMPARE(title, QString("Enregistrer l’horoscope"));
        QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (!QFileInfo(documents).isDir())
            documents = QDir::homePath();
        QCOMPARE(proposed, QDir(documents).filePath("horoscope-1975-03-05.pdf"));
        QCOMPARE(filters, QStringList({"Document PDF (*.pdf)", "Texte UTF-8 (*.txt)"}));
        QCOMPARE(folderContent(out.path()), QStringList{saved});
        QVERIFY(m_session->messages.isEmpty());
        if (pdf) {
            checkPage(out.filePath(saved));
            if (QTest::currentTestFailed())
                return;
            QVERIFY(keep::document(frmAffich->keptReading())
                        ->toRawText()
                        .contains("Votre jour de naissance\u00A0: 4\u00A0Ocelotl"));
        } else {
            const QByteArray bytes = contentOf(out.filePath(saved));
            QCOMPARE(QString::fromUtf8(bytes), report1975());
            QVERIFY(bytes.contains("Votre jour de naissance\xC2\xA0: 4\xC2\xA0Ocelotl"));
            QVERIFY(!bytes.contains('\r'));
        }
    }

    // « Imprimer… » gives the same page to the printer chosen in the print
    // dialog; a dialog cancelled prints nothing.
    void printsThePage()
    {
        writeRealCount(*m_session);
        m_session->startEntry();
        readDate("5", "Mars", "1975");
        QTemporaryDir out;
        int dialogs = 0;
        bool accept = false;
        toolkit::setPrintDialogHook([&](QPrinter& printer) {
            ++dialogs;
            // What the dialog proposes: A4, and a job named as the file would be.
            if (printer.pageLayout().pageSize().id() != QPageSize::A4 ||
                printer.docName() != "horoscope-1975-03-05.pdf")
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(out.filePath("imprimante.pdf"));
            return accept;
        });
        command(frmAffich->Command2, "ctrl", Qt::Key_I, Qt::Key_P);
        QCOMPARE(dialogs, 1);
        QVERIFY(folderContent(out.path()).isEmpty());

        accept = true;
        command(frmAffich->Command2, "click", Qt::Key_I, Qt::Key_P);
        QCOMPARE(dialogs, 2);
        checkPage(out.filePath("imprimante.pdf"));
        QVERIFY(m_session->messages.isEmpty());
    }

    // A save that cannot be made, or that would replace a file the user keeps,
    // says so in French and leaves the folder as it was: the old file whole,
    // nothing written aside.
    void aFailedSaveChangesNoFile_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("existing file, answered no")
            << "no"
            << "Le fichier «\u00A0horoscope-1975-03-05.pdf\u00A0» existe déjà dans «\u00A0%1\u00A0».\n"
               "Le remplacer par cet horoscope\u00A0?";
        QTest::newRow("read-only folder")
            << "read-only"
            << "L’horoscope n’a pas été enregistré dans «\u00A0horoscope-1975-03-05.pdf\u00A0»\u00A0: "
               "aucun fichier ne peut être créé dans le dossier «\u00A0%1\u00A0», en lecture seule ou "
               "fermé à l’écriture. Aucun fichier n’a été modifié.";
        QTest::newRow("write failing part way")
            << "full"
            << "L’horoscope n’a pas été enregistré dans «\u00A0horoscope-1975-03-05.pdf\u00A0»\u00A0: "
               "l’écriture du fichier a échoué (disque plein ou fichier trop grand\u00A0?). Aucun fichier "
               "n’a été modifié.";
    }
    void aFailedSaveChangesNoFile()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        writeRealCount(*m_session);
        m_session->startEntry();
        readDate("5", "Mars", "1975");
        QTemporaryDir out;
        const QString path = out.filePath("horoscope-1975-03-05.pdf");
        testsupport::writeFile(path.toStdString(), "le PDF d’avant");
        toolkit::setSaveDialogHook([&](const QString&, const QString&, const QStringList& filters) {
            return toolkit::SaveChoice{path, filters.first()};
        });
        if (situation != "no")
            m_session->yesNoAnswer = toolkit::kAnswerYes;

        if (situation == "read-only") {
            QVERIFY(::chmod(QFile::encodeName(out.path()).constData(), 0555) == 0);
            WithoutWriteOverride guard;
            if (!guard.effective())
                QSKIP("root cannot give up its right to write here");
            command(frmAffich->Command3, "ctrl", Qt::Key_E, Qt::Key_S);
        } else if (situation == "full") {
            FileSizeLimit limit(4096);
            command(frmAffich->Command3, "ctrl", Qt::Key_E, Qt::Key_S);
        } else {
            command(frmAffich->Command3, "ctrl", Qt::Key_E, Qt::Key_S);
        }
        ::chmod(QFile::encodeName(out.path()).constData(), 0700);

        QVERIFY(!m_session->messages.isEmpty());
        QCOMPARE(m_session->messages.last().prompt, QString(message).replace("%1", out.path()));
        QCOMPARE(m_session->messages.last().title, QString("XOLPA"));
        QCOMPARE(folderContent(out.path()), QStringList{"horoscope-1975-03-05.pdf"});
        QCOMPARE(contentOf(path), QByteArray("le PDF d’avant"));
        if (situation != "no") // the question came first, answered yes
            QCOMPARE(m_session->messages.size(), 2);
        QVERIFY(frmAffich().isVisible());
    }

    // Copy, from the keyboard and from the text box's own action, gives the
    // report's no-break spaces, as the box's text does.
    void copyKeepsTheNoBreakSpaces()
    {
        writeRealCount(*m_session);
        m_session->startEntry();
        readDate("5", "Mars", "1975");
        toolkit::TextBox* box = frmAffich->Text1;
        QCOMPARE(box->text().replace("\r\n", "\n"), report1975());

        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->clear();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), report1975());

        // A part of a line, from the context menu's action.
        QTextCursor cursor = box->document()->find("Votre jour de naissance");
        QVERIFY(!cursor.isNull());
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
        QApplication::clipboard()->clear();
        box->copy();
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("Votre jour de naissance\u00A0: 4\u00A0Ocelotl, le Jaguar"));
    }

    // « Autre date » opens a fresh entry form with the day and the month
    // read (as chosen, before a day past the month's end runs on) and the year
    // box empty and focused; the year typed reads the new date, and OK still
    // goes back to the menu and a blank form.
    void anotherDateKeepsDayAndMonth_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("by mouse") << "click";
        QTest::newRow("by Alt+A") << "alt";
    }
    void anotherDateKeepsDayAndMonth()
    {
        QFETCH(QString, gesture);
        writeRealCount(*m_session);
        m_session->startEntry();
        readDate("31", "Février", "1957");
        const QPointer<QWidget> firstEntry = &frmSaisie(), firstDisplay = &frmAffich();

        command(frmAffich->Command4, gesture, Qt::Key_A, Qt::Key_A);
        QTRY_VERIFY(!frmAffich.isLoaded());
        screentest::deleteUnloaded();
        QVERIFY(firstDisplay.isNull() && firstEntry.isNull()); // both forms unloaded
        QVERIFY(frmSaisie.isLoaded() && frmSaisie().isVisible());
        QCOMPARE(frmSaisie->Combo1->text(), QString("31"));
        QCOMPARE(frmSaisie->Combo2->text(), QString("Février"));
        QCOMPARE(frmSaisie->BirthDay, 31);
        QCOMPARE(frmSaisie->BirthMonth, 2);
        QVERIFY(frmSaisie->Combo3->isEnabled());
        QVERIFY(frmSaisie->Combo3->text().isEmpty());
        QVERIFY(!frmSaisie->Label7->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&frmSaisie()));
        QVERIFY(frmSaisie->Combo3->hasFocus());

        for (const char digit : {'1', '9', '7', '5'})
            QTest::keyClick(frmSaisie().windowHandle(), digit);
        QVERIFY(frmAffich.isLoaded() && frmAffich().isVisible());
        QVERIFY(frmAffich->Label2->text().startsWith("31\u00A0février 1975, soit le 3\u00A0mars"));
        QVERIFY(m_session->messages.isEmpty());

        screentest::click(frmAffich->Command1);
        screentest::deleteUnloaded();
        QVERIFY(frmIntro.isLoaded() && frmIntro().isVisible());
        QVERIFY(!frmSaisie.isLoaded() && !frmAffich.isLoaded());
        screentest::click(frmIntro->Command3);
        screentest::deleteUnloaded();
        QVERIFY(frmSaisie->Combo1->text().isEmpty());
        QVERIFY(!frmSaisie->Combo2->isEnabled());
        QVERIFY(!frmSaisie->Combo3->isEnabled());
    }

private:
    std::unique_ptr<screentest::Session> m_session;
};

QTEST_MAIN(TstDisplay)
#include "tst_display.moc"

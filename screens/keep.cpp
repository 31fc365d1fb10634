#include "keep.h"
#include "dialogs.h"
#include "program.h"
#include "toolkit.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace screens::keep {

namespace {

constexpr QChar kNbsp(0x00A0);
const QColor kDarkRed(0x8B, 0x1A, 0x10);
const QString kPdfFilter = QStringLiteral("Document PDF (*.pdf)");
const QString kTextFilter = QStringLiteral("Texte UTF-8 (*.txt)");

// The pictures' width on the page, in pixels at 96 dots per inch (32 mm).
constexpr double kPictureWidth = 120;

QString quoted(const QString& text) { return QStringLiteral("«") + kNbsp + text + kNbsp + QStringLiteral("»"); }

QString pageTitle(const Reading& reading)
{
    return QStringLiteral("Horoscope du tonalpohualli") +
           (reading.summary.isEmpty() ? QString() : QStringLiteral(" — ") + reading.summary.first());
}

QTextCharFormat characters(double points, bool bold = false, const QColor& color = Qt::black)
{
    QTextCharFormat format;
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setForeground(color);
    return format;
}

QTextBlockFormat centred(double topMargin = 0)
{
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignHCenter);
    format.setTopMargin(topMargin);
    return format;
}

// The pictures side by side, each over its caption.
void insertPictures(QTextCursor& cursor, QTextDocument& page, const QList<Reading::Picture>& pictures)
{
    QTextTableFormat layout;
    layout.setBorder(0);
    layout.setAlignment(Qt::AlignHCenter);
    layout.setCellPadding(10);
    layout.setTopMargin(14);
    layout.setBottomMargin(14);
    QTextTable* table = cursor.insertTable(2, int(pictures.size()), layout);
    for (int i = 0; i < pictures.size(); ++i) {
        const QImage image = pictures[i].picture.toImage();
        const QUrl name(QStringLiteral("xolpa-image:%1").arg(i));
        page.addResource(QTextDocument::ImageResource, name, image);
        QTextImageFormat format;
        format.setName(name.toString());
        format.setWidth(kPictureWidth);
        if (!image.isNull())
            format.setHeight(kPictureWidth * image.height() / image.width());
        QTextCursor cell = table->cellAt(0, i).firstCursorPosition();
        cell.setBlockFormat(centred());
        cell.insertImage(format);
        cell = table->cellAt(1, i).firstCursorPosition();
        cell.setBlockFormat(centred());
        cell.insertText(pictures[i].caption, characters(10, false, kDarkRed));
    }
    cursor.movePosition(QTextCursor::End);
}

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// Why a file could not be saved, in the user's words: it could not be
// created (opened false), or its writing failed.
QString failure(const QString& path, const QSaveFile& file, bool opened)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    QString cause;
    if (opened)
        cause = file.error() == QFileDevice::ResourceError
                    ? QStringLiteral("le disque est plein")
                    : QStringLiteral("l’écriture du fichier a échoué (disque plein ou fichier trop grand") + kNbsp +
                          QStringLiteral("?)");
    else if (!QFileInfo(folder).isDir())
        cause = QStringLiteral("le dossier ") + quoted(folder) + QStringLiteral(" n’existe pas");
    else if (target.isDir())
        cause = QStringLiteral("c’est le nom d’un dossier");
    else if (target.exists() && !target.isWritable())
        cause = QStringLiteral("le fichier existant est protégé contre l’écriture");
    else
        cause = QStringLiteral("aucun fichier ne peut être créé dans le dossier ") + quoted(folder) +
                QStringLiteral(", en lecture seule ou fermé à l’écriture");
    return QStringLiteral("L’horoscope n’a pas été enregistré dans ") + quoted(target.fileName()) + kNbsp +
           QStringLiteral(": ") + cause + QStringLiteral(". Aucun fichier n’a été modifié.");
}

} // namespace

QString proposedFileName(const QDate& date, const QString& suffix)
{
    return QStringLiteral("horoscope-") + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('.') + suffix;
}

std::unique_ptr<QTextDocument> document(const Reading& reading)
{
    auto page = std::make_unique<QTextDocument>();
    QFont font(toolkit::formFontFamily());
    font.setPointSizeF(11.25);
    page->setDefaultFont(font);
    page->setMetaInformation(QTextDocument::DocumentTitle, pageTitle(reading));

    QTextCursor cursor(page.get());
    cursor.setBlockFormat(centred());
    cursor.insertText(QStringLiteral("Horoscope du tonalpohualli"), characters(20, true, kDarkRed));
    for (int i = 0; i < reading.summary.size(); ++i) {
        const QTextCharFormat format = i == 0 ? characters(13, true, kDarkRed) : characters(11, false, kDarkRed);
        cursor.insertBlock(centred(i == 0 ? 8 : 2), format);
        cursor.insertText(reading.summary[i], format);
    }
    if (!reading.pictures.isEmpty())
        insertPictures(cursor, *page, reading.pictures);

    // One paragraph per line of the report, an empty line as an empty one;
    // the blank that starts a line of the book's text has no use on paper.
    QStringList lines = reading.report.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QTextBlockFormat paragraph;
    paragraph.setAlignment(Qt::AlignJustify);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(paragraph, characters(11.25));
        else {
            cursor.setBlockFormat(paragraph);
            cursor.setBlockCharFormat(characters(11.25));
        }
        qsizetype blanks = 0;
        while (blanks < lines[i].size() && lines[i][blanks] == QLatin1Char(' '))
            ++blanks;
        cursor.insertText(lines[i].mid(blanks), characters(11.25));
    }

    cursor.insertBlock(centred(18));
    cursor.insertText(kCreditLine, characters(8, false, Qt::darkGray));
    return page;
}

void writePdf(const Reading& reading, QIODevice* device)
{
    const auto page = document(reading);
    QPdfWriter writer(device);
    // The page's margins are those that printing a document adds (2 cm).
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setTitle(pageTitle(reading));
    writer.setCreator(QStringLiteral("XOLPA"));
    page->print(&writer);
}

void print(const Reading& reading, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The job's name, and the file's that printing to a file proposes.
    printer.setDocName(proposedFileName(reading.date));
    if (!toolkit::printDialog(printer, parent))
        return;
    document(reading)->print(&printer);
    if (printer.printerState() == QPrinter::Error)
        toolkit::msgBox(QStringLiteral("L’horoscope n’a pas pu être imprimé."), toolkit::kExclamation, kProgramTitle);
}

void save(const Reading& reading, QWidget* parent)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const toolkit::SaveChoice choice =
        toolkit::saveFileDialog(parent, QStringLiteral("Enregistrer l’horoscope"),
                                QDir(folder).filePath(proposedFileName(reading.date)), {kPdfFilter, kTextFilter});
    if (choice.path.isEmpty())
        return;

    QString path = choice.path;
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool pdf = suffix == QLatin1String("pdf");
    if (suffix != QLatin1String("pdf") && suffix != QLatin1String("txt")) {
        pdf = choice.filter != kTextFilter;
        path += pdf ? QStringLiteral(".pdf") : QStringLiteral(".txt");
    }

    const QFileInfo target(path);
    if (target.exists() && !target.isDir()) {
        const QString question = QStringLiteral("Le fichier ") + quoted(target.fileName()) +
                                 QStringLiteral(" existe déjà dans ") + quoted(folderOf(path)) +
                                 QStringLiteral(".\nLe remplacer par cet horoscope") + kNbsp + QStringLiteral("?");
        if (toolkit::msgBox(question, toolkit::kYesNo + toolkit::kQuestion, kProgramTitle) != toolkit::kAnswerYes)
            return;
    }

    QSaveFile file(path);
    const bool opened = file.open(QIODevice::WriteOnly);
    if (opened) {
        if (pdf)
            writePdf(reading, &file);
        else
            file.write(reading.report.toUtf8());
        if (file.commit())
            return;
    }
    toolkit::msgBox(failure(path, file, opened), toolkit::kExclamation, kProgramTitle);
}

} // namespace screens::keep

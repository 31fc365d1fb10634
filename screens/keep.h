// Keeping a reading: the display's « Imprimer… » and « Enregistrer… ».
//
// One page, made once as a QTextDocument, is both printed and saved as PDF:
// a title, the summary's lines (the date read and its three signs), the
// pictures of the trecena's sign and of the day's, each with its caption, the
// report in the forms' font family with its paragraphs and no-break spaces,
// on A4 paper. The text file is the report alone, as the display shows it,
// in UTF-8 with LF line ends. A file is written aside and put in place whole
// (QSaveFile), and an existing file is replaced only when the user says so.
#pragma once

#include <QDate>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <memory>

class QIODevice;
class QTextDocument;
class QWidget;

namespace screens::keep {

// What the display shows of one reading.
struct Reading {
    // The date as read: a day past its month's end is the day it runs on to.
    QDate date;
    // The summary's lines.
    QStringList summary;
    struct Picture {
        QString caption; // "Signe du jour : Jaguar"
        QPixmap picture;
    };
    QList<Picture> pictures;
    // The report as shown, LF line ends, no-break spaces kept.
    QString report;
};

// The name proposed for a reading's file: "horoscope-1975-03-05.pdf".
QString proposedFileName(const QDate& date, const QString& suffix = QStringLiteral("pdf"));

// The page of the reading, ready for QTextDocument::print() on a printer or a
// PDF writer.
std::unique_ptr<QTextDocument> document(const Reading& reading);

// Writes the page as an A4 PDF with its fonts embedded to device (whose
// errors the device keeps).
void writePdf(const Reading& reading, QIODevice* device);

// « Imprimer… »: the system's print dialog over parent, then the page on the
// printer chosen. A printer that fails gives a message.
void print(const Reading& reading, QWidget* parent);

// « Enregistrer… »: the save dialog over parent, proposing proposedFileName()
// in the user's documents folder (the home folder when there is none), as PDF
// or as text. The format is the name's suffix when it is ".pdf" or ".txt",
// else the filter chosen, whose suffix is then added to the name. An existing
// file is replaced only when the user answers « Oui » to the question. Any
// failure (a read-only folder, a full disk) gives a French message and leaves
// every file as it was.
void save(const Reading& reading, QWidget* parent);

} // namespace screens::keep

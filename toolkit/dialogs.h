// The system's standard dialogs that the forms open besides the message box:
// the choice of a file to save to, and the print dialog. Tests put their own
// in place, as they do for the message box, so that no real dialog opens.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

namespace toolkit {

// What the user chose in a save dialog: the file's path and the name filter
// selected ("Document PDF (*.pdf)"). An empty path: the dialog was cancelled.
struct SaveChoice {
    QString path;
    QString filter;
};

// Asks for a file to save to, in a modal dialog over parent: title, the path
// proposed (folder and name), and the name filters, the first one selected.
// The dialog does not ask about an existing file: the caller does.
SaveChoice saveFileDialog(QWidget* parent, const QString& title, const QString& proposedPath,
                          const QStringList& filters);

// Shows the system's print dialog for printer, modal over parent; returns
// whether the user chose to print (printer then holds the choices made).
bool printDialog(QPrinter& printer, QWidget* parent);

// An empty function brings back the real dialog.
using SaveDialogHook =
    std::function<SaveChoice(const QString& title, const QString& proposedPath, const QStringList& filters)>;
using PrintDialogHook = std::function<bool(QPrinter& printer)>;
void setSaveDialogHook(SaveDialogHook hook);
void setPrintDialogHook(PrintDialogHook hook);

} // namespace toolkit

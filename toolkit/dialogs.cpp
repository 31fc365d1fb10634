#include "dialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace toolkit {

namespace {

SaveDialogHook& saveDialogHook()
{
    static SaveDialogHook hook;
    return hook;
}

PrintDialogHook& printDialogHook()
{
    static PrintDialogHook hook;
    return hook;
}

} // namespace

SaveChoice saveFileDialog(QWidget* parent, const QString& title, const QString& proposedPath,
                          const QStringList& filters)
{
    if (saveDialogHook())
        return saveDialogHook()(title, proposedPath, filters);

    // A path that names a file opens its folder with the name proposed.
    QFileDialog dialog(parent, title, proposedPath);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller asks, in the program's words, and also about the name it
    // completes with a suffix.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty())
        dialog.selectNameFilter(filters.first());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().first(), dialog.selectedNameFilter()};
}

bool printDialog(QPrinter& printer, QWidget* parent)
{
    if (printDialogHook())
        return printDialogHook()(printer);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void setSaveDialogHook(SaveDialogHook hook) { saveDialogHook() = std::move(hook); }

void setPrintDialogHook(PrintDialogHook hook) { printDialogHook() = std::move(hook); }

} // namespace toolkit

// XOLPA reads a horoscope from the tonalpohualli. From the build, run it in the
// folder that holds tabas.dat, Xolpa.dir and the pictures; installed, it finds
// them beside itself (engine/workfolder.h). screens/program.h tells how it runs.
#include "platform.h"
#include "program.h"
#include "toolkit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Ties the windows to the desktop entry (Wayland's application id).
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.xolpa.Xolpa"));
    toolkit::initApplication();
    // Ctrl-C or a logout during a text leaves no texte.txt behind.
    modMain::platform::RemoveReportOnSignals();
    const int status = screens::run([] { QApplication::exec(); });
    // Forms unloaded by End go before the application does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

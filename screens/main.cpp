// XOLPA reads a horoscope from the tonalpohualli. Run it in the folder that
// holds tabas.dat, Xolpa.dir and the pictures; screens/program.h tells how it
// runs.
#include "program.h"
#include "toolkit.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    toolkit::initApplication();
    const int status = screens::run([] { QApplication::exec(); });
    // Forms unloaded by End go before the application does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

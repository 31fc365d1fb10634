// XOLPA's own start, as its main() runs it (the engine's Main, the year table,
// the menu frmIntro), but quitting once the menu is painted: the program
// itself only ends from its menu, so its start-up time is measured with this.
#include "firstpaint.h"

#include "form.h"
#include "program.h"
#include "toolkit.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    toolkit::initApplication();
    int loop = 0;
    const int status = screens::run([&] {
        QuitAfterFirstPaint quit;
        loop = QApplication::exec();
    });
    toolkit::Form::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status != 0 ? status : loop;
}

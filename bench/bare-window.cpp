// The floor of the menu's start-up: a bare Qt Widgets program that shows one
// window of the menu's size (555 x 456) with the menu's background picture,
// fond.jpg of the working folder, and quits once it is painted.
#include "firstpaint.h"

#include <QLabel>
#include <QPixmap>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window;
    window.setFixedSize(555, 456);
    window.setPixmap(QPixmap(QStringLiteral("fond.jpg")));
    QuitAfterFirstPaint quit;
    window.show();
    return QApplication::exec();
}

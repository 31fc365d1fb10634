// The window toolkit of XOLPA: a thin layer over Qt Widgets that gives the
// forms what they are written against — twips, the forms' font, a modal
// message box, picture loading and End. Forms are in form.h, controls in
// controls.h, the save and print dialogs in dialogs.h.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

#include <cstddef>
#include <functional>

class QWidget;

namespace toolkit {

// ---- Positions and sizes

// Forms give positions and sizes in twips: 1440 to the inch, 15 to the pixel
// at 96 dots per inch. A twip pixel is one of Qt's device-independent pixels,
// so a high-DPI screen scales a whole window, controls and fonts together.
inline constexpr int kTwipsPerPixel = 15;

constexpr int pixels(int twips)
{
    return (twips >= 0 ? twips + kTwipsPerPixel / 2 : twips - kTwipsPerPixel / 2) / kTwipsPerPixel;
}

struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct TwipSize {
    int width = 0;
    int height = 0;
};

QRect toPixels(const TwipRect& rect);
QSize toPixels(const TwipSize& size);

// One row of a form's geometry table: a control's name and where it stands.
struct Placement {
    const char* name;
    TwipRect where;
};

// Gives each named child of form its geometry from the table. Every name must
// belong to a child (checked in debug builds).
template <std::size_t N>
void placeControls(QWidget* form, const Placement (&table)[N]);
void placeControl(QWidget* form, const Placement& placement);

// ---- Fonts

// The family that stands in for the forms' "President" face: Linux Libertine O
// when it is installed, else the application's default family.
QString formFontFamily();

// The forms' font at a size given in points at 96 dots per inch (11.25 points
// is 15 pixels). The size is set in device-independent pixels, so that text
// keeps its place in the controls whatever the screen's logical DPI.
QFont formFont(double points, bool bold = false);

// ---- Pictures

// Reads a JPEG file (path relative to the working directory). A missing or
// unreadable file gives a null pixmap, never an error and never a message;
// so does anything but a regular file (a FIFO or a device in its place is
// never waited on) and a file larger than kMaxPictureBytes.
//
// On a high-density screen (the application's devicePixelRatio() above 1) the
// picture drawn at twice the size, "name@2x.jpg" beside "name.jpg", is read
// instead when there is one, and given a devicePixelRatio() of 2: it has the
// natural size of the other and is sharp on such a screen.
QPixmap loadPicture(const QString& path);

// The same, for a screen of the given device pixel ratio.
QPixmap loadPicture(const QString& path, qreal screenRatio);

// The name of the picture drawn at twice the size: "dir/name@2x.jpg" for
// "dir/name.jpg".
QString doubleSizeName(const QString& path);

inline constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;

// ---- Message box and End

// Button sets and icons of msgBox, added together as in "buttons", and the
// answers it returns.
inline constexpr int kOkOnly = 0;
inline constexpr int kYesNo = 4;
inline constexpr int kCritical = 16;
inline constexpr int kQuestion = 32;
inline constexpr int kExclamation = 48;
inline constexpr int kInformation = 64;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// Shows a modal message box and waits for it: a single OK button (kAnswerOk),
// or with kYesNo the buttons « Oui » and « Non », « Non » being the default
// and the answer of Escape (kAnswerYes or kAnswerNo).
int msgBox(const QString& prompt, int buttons = kOkOnly, const QString& title = QString());

// Stops the program at once: unloads every loaded form, then leaves the event
// loop (the program's entry then returns).
void end();

// Tests put their own message box and end of program in place; an empty
// function brings back the real one.
using MessageBoxHook = std::function<int(const QString& prompt, int buttons, const QString& title)>;
void setMessageBoxHook(MessageBoxHook hook);
void setEndHook(std::function<void()> hook);

// Sets up the application once a QApplication exists: the Fusion style with
// its own light palette (so that the forms' colours show the same on every
// desktop), its drop-down lists opening below their box, Qt's own French
// translation (context menus, standard dialogs; from Qt's translations
// folder, left out when it is not installed), and no quitting when the last
// window closes (only End stops).
void initApplication();

// ---- Template definitions

template <std::size_t N>
void placeControls(QWidget* form, const Placement (&table)[N])
{
    for (const Placement& placement : table)
        placeControl(form, placement);
}

} // namespace toolkit

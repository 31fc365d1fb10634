// What every screen test needs: a fresh working directory holding a small
// year table, text book and pictures; the message box and End replaced by
// recorders, the save and print dialogs by ones that cancel; and the real key
// and mouse gestures that drive the forms.
#pragma once

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include "tempfolder.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QComboBox;
class QWidget;
class QPixmap;

namespace screentest {

// The report texts of the fixture's book, as the text boxes give them back.
extern const QString kIntroduction;
extern const QString kHelp;
// 1 January 1900: year text 31, year number 11, first-half period 02.
extern const QString kReport1900;
// Markers of the two periods of every row: 1 January to 30 June (code 02,
// with a picture) and 1 July to 30 November (code 03, no picture). December
// is in no period.
extern const QString kFirstHalf;
extern const QString kSecondHalf;

// Colours of the fixture's pictures.
extern const QColor kDefaultPictureColor;
extern const QColor kPeriod02Color;

struct MessageBoxCall {
    QString prompt;
    int buttons = 0;
    QString title;
};

// One per test function: made in init(), dropped in cleanup().
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    QString path(const QString& name) const;
    bool exists(const QString& name) const;

    // Runs the program's start (screens::run) with an event loop that returns
    // at once; returns its status.
    int start();
    // start(), then the menu's Horoscope button: the entry form is up.
    void startEntry();

    // Replaces the text book with one record whose key is not a number:
    // every lookup finds the book damaged.
    void damageBook();
    void removeYearTable();
    void writeYearTable(const std::string& firstLine);

    QList<MessageBoxCall> messages;
    // What a message box with « Oui » and « Non » answers: « Non » unless a
    // test says otherwise.
    int yesNoAnswer = 0;
    int ends = 0;
    int eventLoops = 0;

private:
    testsupport::WorkFolder m_folder;
};

// Writes the fixture's files into dir: tabas.dat, Xolpa.dir, defaut.jpg,
// banniere.jpg, fond.jpg and i02.jpg.
void writeFixture(const QString& dir);
void writePicture(const QString& path, QSize size, const QColor& color);
// Colour at the centre of a picture.
QColor centreColor(const QPixmap& picture);
bool sameColor(const QColor& a, const QColor& b); // within JPEG's error

// Gestures.
void click(QAbstractButton* button);
// Opens the list with F4 and clicks the item with the mouse.
void chooseWithMouse(QComboBox* combo, const QString& item);
// Moves to the item with the Down key on the closed box, as a user scrolls
// a list with the keyboard (every step is a choice).
void chooseWithKeyboard(QComboBox* combo, const QString& item);
void typeText(QComboBox* combo, const QString& text);
// Gives focus the keyboard focus in its active window, then presses and
// releases key there as the window system delivers it: to the focused
// control, or to the open list of a box.
void pressKey(QWidget* focus, QKeyCombination key);
// Turns the mouse wheel by notches (positive: away from the user) with the
// pointer over the middle of widget: the control there, or the first of its
// parents that takes the event, gets it.
void turnWheel(QWidget* widget, int notches);
// Lets forms unloaded by a handler go.
void deleteUnloaded();

} // namespace screentest

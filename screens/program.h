// The program's entry and what its forms share.
//
// How XOLPA runs: run() calls the engine's Main, which loads the year table
// and opens the menu frmIntro; the event loop then runs the forms' handlers
// one at a time. A horoscope goes frmIntro (menu) -> frmSaisie (birth date:
// day, month, year) -> modMain::ReadHoroscope (report text and picture name)
// -> frmAffich (report and picture) -> a fresh frmIntro. The introduction and
// the help go through the engine's report file into frmAide. "Fin" on the menu
// says goodbye and ends the program. navigation.h holds the moves between forms.
#pragma once

#include "error.h"

#include <QString>

#include <functional>

namespace screens {

// Title of the program's own message boxes.
inline const QString kProgramTitle = QStringLiteral("XOLPA");

// Gives every window the program's icon, then calls modMain::Main with the
// opening of the menu followed by eventLoop, and returns the program's exit
// status: 0 after End, 1 when the year table cannot
// be loaded — then its message is shown in a message box, before any form.
int run(const std::function<void()>& eventLoop);

// After an engine failure in a handler: shows the failure's French message in
// a modal message box (the engine has left no report file). The program goes on.
void showEngineError(const modMain::EngineError& error);

// The full name of a passwd GECOS field: its first comma-separated part,
// without blanks at either end; empty when there is none.
QString gecosFullName(const char* gecos);

// The full name of the account running the program, or empty.
QString accountFullName();

// Where the farewell finds the user's name (tests put their own in place).
inline std::function<QString()> userName = accountFullName;

// Credit lines of the display form and of the entry form, where the line
// must stay clear of the banner.
inline const QString kCreditLine = QStringLiteral("XOLPA — conçu et écrit par l'équipe XOLPA");
inline const QString kShortCreditLine = QStringLiteral("Par l'équipe XOLPA");

// The program's icon, on every window (a resource of the program).
inline const QString kProgramIcon = QStringLiteral(":/icons/fr.xolpa.Xolpa.svg");

// Pictures that come with the program, in the working directory.
inline const QString kBannerPicture = QStringLiteral("banniere.jpg");
inline const QString kMenuBackgroundPicture = QStringLiteral("fond.jpg");
inline const QString kDefaultSignPicture = QStringLiteral("defaut.jpg");

} // namespace screens

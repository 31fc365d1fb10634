// How the forms follow one another, in one place. The forms' handlers call
// these; each keeps the load and unload order that the forms rely on.
//
//   frmIntro (menu) --Horoscope--> frmSaisie (birth date) --date read-->
//   frmAffich (report and picture, frmSaisie hidden) --OK--> a fresh frmIntro
//   frmAffich --Autre date--> a fresh frmSaisie, day and month chosen
//
// The text viewer frmAide lives beside them until it is closed or the
// program ends; "Fin" on the menu unloads every form and ends the program.
#pragma once

#include "modMain.h"

#include <QString>

namespace screens::navigation {

// Puts text into the viewer frmAide (loading it if needed), shows it and
// brings it to the front.
void showText(const QString& text);

// The menu's "Horoscope": unloads frmIntro and loads frmSaisie.
void leaveMenuForEntry();

// A reading done: fills frmAffich (loading it) with the reading, its summary
// and its pictures, shows it, and hides frmSaisie, which stays loaded.
void showHoroscope(const modMain::Horoscope& horoscope);

// Makes the next frmAffich ahead (FormRef::prepare), so that a reading is
// shown without waiting for the form to be made; the display is still a new
// one for every reading.
void prepareDisplay();

// OK on the display, or Escape on the entry form: unloads frmSaisie and
// frmAffich, loads a fresh frmIntro.
void backToMenu();

// « Autre date » on the display: unloads frmAffich and frmSaisie, and loads a
// fresh frmSaisie with the day and month of the last reading already chosen,
// for the user to type or pick the year.
void anotherDate();

// The end of "Fin": unloads frmAffich, frmAide, frmIntro and frmSaisie, in
// that order, and ends the program.
void unloadAllAndEnd();

} // namespace screens::navigation

#include "navigation.h"
#include "frmAffich.h"
#include "frmAide.h"
#include "frmIntro.h"
#include "frmSaisie.h"
#include "toolkit.h"

namespace screens::navigation {

void showText(const QString& text)
{
    frmAide->Text1->setText(text);
    frmAide->show();
    frmAide->raise();
}

void leaveMenuForEntry()
{
    frmIntro.unload();
    frmSaisie.load();
}

void showHoroscope(const modMain::Horoscope& horoscope)
{
    frmAffich.prepared().showReading(horoscope);
    frmAffich->show();
    frmSaisie->setVisible(false);
}

void prepareDisplay() { frmAffich.prepare(); }

void backToMenu()
{
    frmSaisie.unload();
    frmAffich.unload();
    frmIntro.load();
}

void anotherDate()
{
    const int day = frmSaisie.isLoaded() ? frmSaisie->BirthDay : 0;
    const int month = frmSaisie.isLoaded() ? frmSaisie->BirthMonth : 0;
    frmAffich.unload();
    frmSaisie.unload();
    frmSaisie->chooseDayAndMonth(day, month);
    frmSaisie->activateWindow();
}

void unloadAllAndEnd()
{
    frmAffich.unload();
    frmAide.unload();
    frmIntro.unload();
    frmSaisie.unload();
    toolkit::end();
}

} // namespace screens::navigation

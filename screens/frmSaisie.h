// frmSaisie, the birth-date entry: day, then month, then year, each unlocked
// by the one before. A year chosen from the list, or four characters of it
// typed, runs the reading and hands the result to frmAffich.
#pragma once

#include "controls.h"
#include "form.h"

namespace screens {

class FrmSaisie : public toolkit::Form {
public:
    FrmSaisie();

    // Another date read after a first one: the day and the month chosen as
    // if picked from their lists (1-31, 1-12), the year box enabled, empty and
    // given the keyboard focus.
    void chooseDayAndMonth(int day, int month);

    // The date chosen so far; 0 until chosen.
    int BirthDay = 0;
    int BirthMonth = 0;

    toolkit::ComboBox* Combo1; // day
    toolkit::ComboBox* Combo2; // month
    toolkit::ComboBox* Combo3; // year
    toolkit::Label* Label7;    // "Il manque une information." and the rejection of a year
    toolkit::Label* Label6;
    toolkit::Label* Label5; // credit line
    toolkit::Label* Label4;
    toolkit::Label* Label3;
    toolkit::Label* Label2;
    toolkit::Label* Label1;
    toolkit::Image* Image1; // side banner

protected:
    void formLoad() override;
    // Escape goes back to the menu as if the form had not been opened.
    bool escapeKey() override;

private:
    toolkit::Label* label(const char* name, const QString& caption, Qt::Alignment alignment, const QFont& font,
                          QRgb foreColor);
    void combo1Click();
    void combo2Click();
    void combo3Click();
    void combo3Change();
};

inline toolkit::FormRef<FrmSaisie> frmSaisie;

} // namespace screens

// frmAffich, the horoscope display: the report beside the picture of the
// period's sign, under a summary of the date read and its three signs (the
// day's own, its trecena's and its year's), with the drawing of the day's
// sign below. « Imprimer… » (Ctrl+P) and « Enregistrer… » (Ctrl+S) keep the
// reading (keep.h); « Autre date » goes back to the entry form with the same
// day and month; OK (or the control box) goes back to a fresh menu.
#pragma once

#include "controls.h"
#include "form.h"
#include "keep.h"
#include "modMain.h"

namespace screens {

class FrmAffich : public toolkit::Form {
public:
    FrmAffich();

    // Shows a reading: the summary, the report, the trecena's picture and the
    // day's, each replacing what an earlier reading put there. A picture that
    // cannot be read keeps the default one; without a day, its picture and
    // caption are hidden.
    void showReading(const modMain::Horoscope& horoscope);

    toolkit::CommandButton* Command1; // OK
    toolkit::TextBox* Text1;          // the report
    toolkit::Image* Image2;           // picture of the period's sign
    toolkit::Label* Label1;           // credit line
    toolkit::Image* Image1;           // side banner
    toolkit::Label* Label2;           // the date read and the day's sign
    toolkit::Label* Label3;           // the trecena and the year
    toolkit::Label* Label4;           // caption of the period's picture
    toolkit::Image* Image3;           // picture of the day's sign
    toolkit::Label* Label5;           // caption of the day's picture
    toolkit::CommandButton* Command2; // « Imprimer… »
    toolkit::CommandButton* Command3; // « Enregistrer… »
    toolkit::CommandButton* Command4; // « Autre date »

    // The reading as the display shows it, to be printed or saved.
    keep::Reading keptReading() const;

protected:
    void formLoad() override;
    // Closing the window, or Escape, does what OK does, so that a form is
    // always on screen.
    void controlBoxClose() override;
    bool escapeKey() override;

private:
    toolkit::CommandButton* command(const char* name, const QString& caption, const QString& accessibleName);
    void command1Click();
    void command2Click();
    void command3Click();
    void command4Click();

    QDate m_date; // the date read
};

inline toolkit::FormRef<FrmAffich> frmAffich;

} // namespace screens

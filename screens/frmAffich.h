// frmAffich, the horoscope display: the report beside the picture of the
// period's sign. OK (or the control box) goes back to a fresh menu.
#pragma once

#include "controls.h"
#include "form.h"

namespace screens {

class FrmAffich : public toolkit::Form {
public:
    FrmAffich();

    toolkit::CommandButton* Command1; // OK
    toolkit::TextBox* Text1;          // the report
    toolkit::Image* Image2;           // picture of the period's sign
    toolkit::Label* Label1;           // credit line
    toolkit::Image* Image1;           // side banner

protected:
    void formLoad() override;
    // Closing the window, or Escape, does what OK does, so that a form is
    // always on screen.
    void controlBoxClose() override;
    bool escapeKey() override;

private:
    void command1Click();
};

inline toolkit::FormRef<FrmAffich> frmAffich;

} // namespace screens

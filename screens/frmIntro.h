// frmIntro, the main menu: introduction, help, horoscope and end of program.
#pragma once

#include "controls.h"
#include "form.h"

namespace screens {

class FrmIntro : public toolkit::Form {
public:
    FrmIntro();

    toolkit::CommandButton* Command1; // Introduction
    toolkit::CommandButton* Command2; // Aides
    toolkit::CommandButton* Command3; // Horoscope
    toolkit::CommandButton* Command4; // Fin
    toolkit::Image* Image2;           // side banner
    toolkit::Image* Image1;           // background picture

protected:
    void formLoad() override;

private:
    toolkit::CommandButton* menuButton(const char* name, const QString& caption, QRgb backColor);
    // Shows a section of the text book (introduction "00", help "40") in frmAide.
    void showSection(const char* code);
    void command3Click();
    void command4Click();
};

inline toolkit::FormRef<FrmIntro> frmIntro;

} // namespace screens

// frmAide, the text viewer of the introduction and the help. It has no
// handlers: it shows what the menu puts into Text1, beside the other forms,
// until the user closes it.
#pragma once

#include "controls.h"
#include "form.h"

namespace screens {

class FrmAide : public toolkit::Form {
public:
    FrmAide();

    toolkit::TextBox* Text1;

protected:
    // Escape closes the viewer, as its control box does.
    bool escapeKey() override;
};

inline toolkit::FormRef<FrmAide> frmAide;

} // namespace screens

#include "frmAide.h"

namespace screens {

namespace {

constexpr toolkit::TwipSize kSize{6090, 7785};

constexpr toolkit::Placement kLayout[] = {
    {"Text1", {135, 135, 5820, 7485}},
};

} // namespace

FrmAide::FrmAide() : Form(kSize, StartUp::SystemDefault, /*controlBox=*/true)
{
    setBackColor(Qt::black);
    setForeColor(Qt::cyan);
    setFont(toolkit::formFont(9.75));

    Text1 = new toolkit::TextBox(this, "Text1");
    Text1->setColors(Qt::black, Qt::cyan);
    Text1->setFont(toolkit::formFont(11.25));
    Text1->setAccessibleName(QStringLiteral("Texte"));
    toolkit::placeControls(this, kLayout);

    setWindowTitle(QString());
    setAccessibleName(QStringLiteral("Texte de XOLPA"));
}

bool FrmAide::escapeKey()
{
    unload();
    return true;
}

} // namespace screens

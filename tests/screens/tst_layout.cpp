// Every form and control as the forms are described: caption, place and size
// in pixels, colours, font, state at start, list contents; captions that fit
// their controls, labels drawn from their corner, title bars; the viewer's
// scroll bar, the marks of the keyboard focus, the tab order and the names
// read out to the user.
#include "frmAffich.h"
#include "frmAide.h"
#include "frmIntro.h"
#include "frmSaisie.h"
#include "program.h"
#include "screenfixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace screens;

namespace {

QWidget* form(const QString& name)
{
    if (name == "frmIntro")
        return &frmIntro();
    if (name == "frmAide")
        return &frmAide();
    if (name == "frmSaisie")
        return &frmSaisie();
    if (name == "frmAffich")
        return &frmAffich();
    return nullptr;
}

QWidget* control(const QString& formName, const QString& name)
{
    QWidget* window = form(formName);
    return name.isEmpty() ? window : window->findChild<QWidget*>(name);
}

QString caption(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull())
        return label->text();
    if (widget->isWindow())
        return widget->windowTitle();
    return QString();
}

// The colours a control shows: its face or background, and its text.
QPair<QColor, QColor> colours(QWidget* widget)
{
    const QPalette& p = widget->palette();
    if (qobject_cast<QAbstractButton*>(widget))
        return {p.color(QPalette::Button), p.color(QPalette::ButtonText)};
    if (qobject_cast<QPlainTextEdit*>(widget))
        return {p.color(QPalette::Base), p.color(QPalette::Text)};
    return {p.color(QPalette::Window), p.color(QPalette::WindowText)};
}

// Draws text as a label or button does (QPainter::drawText), unclipped, on
// a canvas three times the size of textRect; returns the box around the
// ink, relative to the control.
QRect inkOf(const QFont& font, const QString& text, const QRect& textRect, int flags)
{
    const QSize size = textRect.size();
    QImage canvas(size * 3, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(textRect.translated(size.width(), size.height()), flags | Qt::TextDontClip, text);
    painter.end();
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (qAlpha(canvas.pixel(x, y)) > 0)
                ink |= QRect(x - size.width(), y - size.height(), 1, 1);
    return ink;
}

// The box around the ink of a picture painted on a transparent ground.
QRect inkOf(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

const QColor kNone;
const QColor kWhite(Qt::white);
const QColor kBlack(Qt::black);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kCyan(0x00, 0xFF, 0xFF);
const QColor kDarkRed(0x8B, 0x1A, 0x10);

} // namespace

class TstLayout : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { toolkit::initApplication(); }
    void init()
    {
        m_session = std::make_unique<screentest::Session>();
        QCOMPARE(m_session->start(), 0);
    }
    void cleanup() { m_session.reset(); }

    void controls_data()
    {
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("name"); // empty: the form itself
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");  // a form's: its inside size
        QTest::addColumn<QColor>("back"); // kNone: not given
        QTest::addColumn<QColor>("fore");
        QTest::addColumn<int>("pixels"); // 0: the form's font
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("enabled");

        auto row = [](const char* formName, const char* name) -> QTestData& {
            return QTest::addRow("%s.%s", formName, *name ? name : "form") << formName << name;
        };
        row("frmIntro", "") << "" << QRect(0, 0, 555, 456) << kWhite << kNone << 0 << false << true << true;
        row("frmIntro", "Command1") << "Introduction" << QRect(15, 78, 100, 19) << kGreen << kWhite << 15 << false
                                    << true << true;
        row("frmIntro", "Command2") << "Aides" << QRect(15, 99, 100, 16) << kYellow << kBlack << 15 << false << true
                                    << true;
        row("frmIntro", "Command3") << "Horoscope" << QRect(15, 117, 100, 19) << kRed << kBlack << 15 << false << true
                                    << true;
        row("frmIntro", "Command4") << "Fin" << QRect(15, 369, 100, 19) << kBlue << kWhite << 15 << false << true
                                    << true;
        row("frmIntro", "Image2") << "" << QRect(15, 141, 71, 196) << kNone << kNone << 0 << false << true << true;
        row("frmIntro", "Image1") << "" << QRect(3, 6, 550, 450) << kNone << kNone << 0 << false << true << true;

        row("frmAide", "") << "" << QRect(0, 0, 406, 519) << kBlack << kCyan << 13 << false << true << true;
        row("frmAide", "Text1") << "" << QRect(9, 9, 388, 499) << kBlack << kCyan << 15 << false << true << true;

        row("frmSaisie", "") << "" << QRect(0, 0, 254, 299) << kWhite << kNone << 0 << false << true << true;
        row("frmSaisie", "Combo3") << "" << QRect(153, 156, 64, 21) << kNone << kNone << 0 << false << true << false;
        row("frmSaisie", "Combo2") << "" << QRect(153, 129, 65, 25) << kNone << kNone << 15 << false << true << false;
        row("frmSaisie", "Combo1") << "" << QRect(153, 102, 44, 25) << kNone << kNone << 15 << false << true << true;
        row("frmSaisie", "Label7") << "Il manque une information." << QRect(117, 204, 124, 34) << kNone << kBlack << 15
                                   << true << false << true;
        row("frmSaisie", "Label6") << "Rerevad, le Destin" << QRect(96, 21, 151, 16) << kNone << kGreen << 16 << true
                                   << true << true;
        row("frmSaisie", "Label5") << "Par l'équipe XOLPA" << QRect(51, 282, 196, 16) << kNone << kRed << 11 << false
                                   << true << true;
        row("frmSaisie", "Label4") << "An" << QRect(117, 156, 34, 16) << kNone << kRed << 15 << false << true << true;
        row("frmSaisie", "Label3") << "Mois" << QRect(117, 129, 34, 16) << kNone << kRed << 15 << false << true << true;
        row("frmSaisie", "Label2") << "Jour" << QRect(117, 108, 34, 16) << kNone << kRed << 15 << false << true << true;
        row("frmSaisie", "Label1") << "Date de naissance" << QRect(114, 72, 127, 22) << kNone << kRed << 15 << false
                                   << true << true;
        row("frmSaisie", "Image1") << "" << QRect(0, 3, 98, 296) << kNone << kNone << 0 << false << true << true;

        row("frmAffich", "") << "Tonalpohualli, le calendrier divinatoire xolpa...." << QRect(0, 0, 641, 398) << kWhite
                             << kNone << 0 << false << true << true;
        row("frmAffich", "Command1") << "OK" << QRect(546, 264, 40, 19) << kNone << kNone << 13 << true << true << true;
        row("frmAffich", "Text1") << "" << QRect(114, 39, 385, 322) << kWhite << kBlack << 15 << false << true << true;
        row("frmAffich", "Image2") << "" << QRect(513, 0, 129, 180) << kNone << kNone << 0 << false << true << true;
        row("frmAffich", "Label1") << "XOLPA — conçu et écrit par l'équipe XOLPA" << QRect(126, 375, 331, 13) << kNone
                                   << kRed << 11 << false << true << true;
        row("frmAffich", "Image1") << "" << QRect(0, 0, 98, 296) << kNone << kNone << 0 << false << true << true;
        // The summary above the report and, in the right-hand column, the
        // captions and the day's picture (shown once a reading has a day).
        row("frmAffich", "Label2") << "" << QRect(114, 3, 385, 17) << kNone << kDarkRed << 13 << true << true << true;
        row("frmAffich", "Label3") << "" << QRect(114, 21, 385, 15) << kNone << kDarkRed << 11 << false << true << true;
        row("frmAffich", "Label4") << "Signe de la treizaine" << QRect(513, 181, 129, 14) << kNone << kDarkRed << 11
                                   << false << true << true;
        row("frmAffich", "Image3") << "" << QRect(544, 302, 67, 94) << kNone << kNone << 0 << false << false << true;
        row("frmAffich", "Label5") << "Signe du jour" << QRect(513, 287, 129, 14) << kNone << kDarkRed << 11 << false
                                   << false << true;
        // The commands that keep the reading or read another, between the
        // period's caption and OK.
        row("frmAffich", "Command2") << "&Imprimer…" << QRect(517, 199, 98, 19) << kNone << kNone << 13 << true << true
                                     << true;
        row("frmAffich", "Command3") << "&Enregistrer…" << QRect(517, 221, 98, 19) << kNone << kNone << 13 << true
                                     << true << true;
        row("frmAffich", "Command4") << "&Autre date" << QRect(517, 243, 98, 19) << kNone << kNone << 13 << true << true
                                     << true;
    }
    void controls()
    {
        QFETCH(QString, formName);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        QFETCH(QColor, back);
        QFETCH(QColor, fore);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(bool, shown);
        QFETCH(bool, enabled);

        QWidget* widget = control(formName, name);
        QVERIFY(widget);
        QCOMPARE(caption(widget), text);
        QCOMPARE(widget->isWindow() ? QRect(QPoint(), widget->size()) : widget->geometry(), rect);
        if (back.isValid())
            QCOMPARE(colours(widget).first, back);
        if (fore.isValid())
            QCOMPARE(colours(widget).second, fore);
        if (pixels == 0) {
            QCOMPARE(widget->font(), widget->isWindow() ? QApplication::font() : widget->window()->font());
        } else {
            QCOMPARE(widget->font().pixelSize(), pixels);
            QCOMPARE(widget->font().family(), toolkit::formFontFamily());
            QCOMPARE(widget->font().bold(), bold);
        }
        QCOMPARE(widget->isVisibleTo(widget->window()) || widget->isWindow(), shown);
        QCOMPARE(widget->isEnabled(), enabled);
    }

    void formsAndImages()
    {
        // Controls boxes: only the viewer and the display have one.
        QVERIFY(!(frmIntro().windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(frmSaisie().windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(frmAide().windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(frmAffich().windowFlags() & Qt::WindowCloseButtonHint);
        // The menu's background lies behind its other controls.
        QCOMPARE(frmIntro().children().indexOf(frmIntro->Image1), 0);
        // Stretched images, and the pictures they start with.
        QVERIFY(frmIntro->Image2->hasScaledContents());
        QVERIFY(!frmIntro->Image1->hasScaledContents());
        QVERIFY(frmAffich->Image2->hasScaledContents());
        QCOMPARE(frmIntro->Image1->picture().size(), QSize(550, 450));
        QCOMPARE(frmIntro->Image2->picture().size(), QSize(98, 296));
        QCOMPARE(frmSaisie->Image1->picture().size(), QSize(98, 296));
        QCOMPARE(frmAffich->Image1->picture().size(), QSize(98, 296));
        QVERIFY(screentest::sameColor(screentest::centreColor(frmAffich->Image2->picture()),
                                      screentest::kDefaultPictureColor));
        // The entry form's credit line, centred in a label that reaches over
        // the banner, is written beside it.
        toolkit::Label* credit = frmSaisie->Label5;
        const QRect ink = inkOf(credit->font(), credit->text(), QRect(QPoint(), credit->size()),
                                int(credit->alignment()) | Qt::TextWordWrap);
        QVERIFY(credit->x() + ink.left() > frmSaisie->Image1->geometry().right());
    }

    // Every window carries the program's icon, message boxes included.
    void everyWindowCarriesTheIcon()
    {
        const QImage icon = QIcon(kProgramIcon).pixmap(32).toImage();
        QVERIFY(!icon.isNull());
        for (const char* name : {"frmIntro", "frmAide", "frmSaisie", "frmAffich"})
            QVERIFY2(form(name)->windowIcon().pixmap(32).toImage() == icon, name);
        QMessageBox box;
        QVERIFY(box.windowIcon().pixmap(32).toImage() == icon);
    }

    // A form's title bar shows its caption; an empty caption shows as empty,
    // not as the program's name nor a window manager's "untitled".
    void titleBars_data()
    {
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("title");
        QTest::newRow("frmIntro") << "frmIntro"
                                  << " ";
        QTest::newRow("frmAide") << "frmAide"
                                 << " ";
        QTest::newRow("frmSaisie") << "frmSaisie"
                                   << " ";
        QTest::newRow("frmAffich") << "frmAffich"
                                   << "Tonalpohualli, le calendrier divinatoire xolpa....";
    }
    void titleBars()
    {
        QFETCH(QString, formName);
        QFETCH(QString, title);
        QWidget* window = form(formName);
        window->show();
        QVERIFY(window->windowHandle());
        QCOMPARE(window->windowHandle()->title(), title);
        // Set again after the window exists.
        const QString caption = window->windowTitle();
        window->setWindowTitle(QString());
        window->setWindowTitle(caption);
        QCOMPARE(window->windowHandle()->title(), title);
    }

    // The viewer's cyan is for its text: its scroll bar, drawn, shows none.
    void viewerScrollBarHasNoCyan()
    {
        frmAide->Text1->setText(QString("ligne\r\n").repeated(200));
        frmAide().show();
        QScrollBar* bar = frmAide->Text1->verticalScrollBar();
        QVERIFY(bar->isVisible());
        const QImage image = bar->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                QVERIFY2(!(pixel.red() < 100 && pixel.green() > 150 && pixel.blue() > 150),
                         qPrintable(QString("cyan at %1,%2").arg(x).arg(y)));
            }
    }

    // The coloured buttons and the list-only boxes show the keyboard focus
    // plainly: Tab onto one and a dotted frame in the caption's colour runs
    // inside a button's edge, and a box's field takes the highlight colour.
    void focusIsMarked_data()
    {
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("name");
        for (const char* name : {"Command1", "Command2", "Command3", "Command4"})
            QTest::addRow("frmIntro.%s", name) << "frmIntro" << name;
        for (const char* name : {"Command1", "Command2", "Command3", "Command4"})
            QTest::addRow("frmAffich.%s", name) << "frmAffich" << name;
        QTest::newRow("frmSaisie.Combo1") << "frmSaisie"
                                          << "Combo1";
        QTest::newRow("frmSaisie.Combo2") << "frmSaisie"
                                          << "Combo2";
    }
    void focusIsMarked()
    {
        QFETCH(QString, formName);
        QFETCH(QString, name);
        QWidget* window = form(formName);
        for (auto* widget : window->findChildren<QWidget*>())
            widget->setEnabled(true);
        QWidget* widget = control(formName, name);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        for (int tabs = 0; tabs < 5 && !widget->hasFocus(); ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(widget->hasFocus());
        const QImage focused = widget->grab().toImage();
        QTest::keyClick(widget, Qt::Key_Tab);
        QVERIFY(!widget->hasFocus());
        const QImage unfocused = widget->grab().toImage();

        // The pixels that the focus turned to the mark's colour, counted
        // where the mark goes.
        QColor mark;
        QRect where;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            mark = button->palette().color(QPalette::ButtonText);
            where = widget->rect().adjusted(2, 2, -2, -2);
        } else {
            auto* combo = static_cast<QComboBox*>(widget);
            mark = combo->palette().color(QPalette::Highlight);
            QStyleOptionComboBox option;
            option.initFrom(combo);
            where = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        }
        int marked = 0;
        int places = 0;
        for (int y = where.top(); y <= where.bottom(); ++y)
            for (int x = where.left(); x <= where.right(); ++x) {
                const bool edge = y == where.top() || y == where.bottom() || x == where.left() || x == where.right();
                if (!edge)
                    continue;
                ++places;
                if (focused.pixelColor(x, y) == mark && unfocused.pixelColor(x, y) != mark)
                    ++marked;
            }
        QVERIFY2(marked * 3 >= places, qPrintable(QString("%1 of %2").arg(marked).arg(places)));
    }

    void lists_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QStringList days;
        for (int day = 1; day <= 31; ++day)
            days << QString::number(day);
        QStringList years;
        for (int year = 1900; year <= 2010; ++year)
            years << QString::number(year);
        QCOMPARE(years.size(), 111);
        QTest::newRow("Combo1") << "Combo1" << days;
        QTest::newRow("Combo2") << "Combo2"
                                << QStringList{"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                               "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
        QTest::newRow("Combo3") << "Combo3" << years;
    }
    void lists()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        auto* combo = frmSaisie().findChild<toolkit::ComboBox*>(name);
        QVERIFY(combo);
        QStringList actual;
        for (int i = 0; i < combo->count(); ++i)
            actual << combo->itemText(i);
        QCOMPARE(actual, items);
        QCOMPARE(combo->isEditable(), name == "Combo3");
    }

    // Button captions are not clipped: drawn as the button draws them, on a
    // canvas larger than the button, every bit of ink falls inside its raised
    // edge.
    void captionsFit_data()
    {
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("name");
        for (const char* name : {"Command1", "Command2", "Command3", "Command4"})
            QTest::addRow("frmIntro.%s", name) << "frmIntro" << name;
        for (const char* name : {"Command1", "Command2", "Command3", "Command4"})
            QTest::addRow("frmAffich.%s", name) << "frmAffich" << name;
    }
    void captionsFit()
    {
        QFETCH(QString, formName);
        QFETCH(QString, name);
        QWidget* widget = control(formName, name);
        QVERIFY(widget);
        const QString text = caption(widget).remove('&'); // a mnemonic's mark is not drawn
        const QRect room = QRect(QPoint(), widget->size()).adjusted(1, 1, -1, -1);
        const QRect ink = inkOf(widget->font(), text, QRect(QPoint(), widget->size()), Qt::AlignCenter);
        QVERIFY2(!ink.isEmpty() && room.contains(ink), qPrintable(QString("%1: ink %2,%3 %4x%5 in %6x%7")
                                                                      .arg(text)
                                                                      .arg(ink.x())
                                                                      .arg(ink.y())
                                                                      .arg(ink.width())
                                                                      .arg(ink.height())
                                                                      .arg(widget->width())
                                                                      .arg(widget->height())));
    }

    // A label draws its caption from its top-left corner: painted by the
    // label itself, the ink lies no lower, and (but for a letter that reaches
    // left of its origin) no further right, than the same text laid out from
    // the corner on a free canvas; and none of it is cut, descenders and all.
    void labelsDrawFromTheirCorner_data()
    {
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text"); // empty: the label's own
        for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7"})
            QTest::addRow("frmSaisie.%s", name) << "frmSaisie" << name << "";
        QTest::newRow("frmSaisie.Label7 refusal") << "frmSaisie"
                                                  << "Label7"
                                                  << "Année 1889 non traitée";
        QTest::newRow("frmAffich.Label1") << "frmAffich"
                                          << "Label1"
                                          << "";
    }
    void labelsDrawFromTheirCorner()
    {
        QFETCH(QString, formName);
        QFETCH(QString, name);
        QFETCH(QString, text);
        auto* label = dynamic_cast<toolkit::Label*>(control(formName, name));
        QVERIFY(label);
        if (!text.isEmpty())
            label->setText(text);
        const QRect free = inkOf(label->font(), label->text(), QRect(QPoint(), label->size()),
                                 int(label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap);
        QImage painted(label->size(), QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        label->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRect ink = inkOf(painted);
        const QString where = QString("%1: ink %2,%3 %4x%5, free %6,%7 %8x%9, in %10x%11")
                                  .arg(label->text())
                                  .arg(ink.x())
                                  .arg(ink.y())
                                  .arg(ink.width())
                                  .arg(ink.height())
                                  .arg(free.x())
                                  .arg(free.y())
                                  .arg(free.width())
                                  .arg(free.height())
                                  .arg(label->width())
                                  .arg(label->height());
        QVERIFY2(ink.size() == free.size(), qPrintable(where));
        QVERIFY2(ink.top() <= free.top(), qPrintable(where));
        QVERIFY2(ink.left() == qMax(0, free.left()), qPrintable(where));
    }

    // Every item of a list-only box shows whole when chosen: no ink at the
    // right edge of the field, where a longer text would be cut.
    void chosenItemsShowWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Combo1") << "Combo1";
        QTest::newRow("Combo2") << "Combo2";
    }
    void chosenItemsShowWhole()
    {
        QFETCH(QString, name);
        auto* combo = frmSaisie().findChild<toolkit::ComboBox*>(name);
        combo->setEnabled(true);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            const QImage image = combo->grab().toImage();
            for (int y = field.top(); y <= field.bottom(); ++y)
                QVERIFY2(qGray(image.pixel(field.right() - 1, y)) > 140, qPrintable(combo->itemText(i)));
        }
    }

    // The tab key goes through the controls in a sensible order, and each
    // control that takes the focus has a name for screen readers.
    void tabOrderAndNames_data()
    {
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("frmIntro") << "frmIntro" << QStringList{"Command1", "Command2", "Command3", "Command4"};
        QTest::newRow("frmSaisie") << "frmSaisie" << QStringList{"Combo1", "Combo2", "Combo3"};
        QTest::newRow("frmAffich") << "frmAffich"
                                   << QStringList{"Text1", "Command2", "Command3", "Command4", "Command1"};
        QTest::newRow("frmAide") << "frmAide" << QStringList{"Text1"};
    }
    void tabOrderAndNames()
    {
        QFETCH(QString, formName);
        QFETCH(QStringList, order);
        QWidget* window = form(formName);
        for (auto* widget : window->findChildren<QWidget*>())
            widget->setEnabled(true);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        control(formName, order.first())->setFocus();
        for (const QString& name : order) {
            QWidget* expected = control(formName, name);
            QCOMPARE(QApplication::focusWidget()->objectName(), name);
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(expected);
            QVERIFY(accessible);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(), qPrintable(name));
            // An editable box's text field is announced on its own.
            if (auto* combo = qobject_cast<QComboBox*>(expected); combo && combo->lineEdit())
                QCOMPARE(combo->lineEdit()->accessibleName(), combo->accessibleName());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget()->objectName(), order.first()); // round again
    }

private:
    std::unique_ptr<screentest::Session> m_session;
};

QTEST_MAIN(TstLayout)
#include "tst_layout.moc"

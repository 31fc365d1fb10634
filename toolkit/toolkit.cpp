#include "toolkit.h"
#include "form.h"

#include <QApplication>
#include <QFontDatabase>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>
#include <QMessageBox>
#include <QPushButton>
#include <QProxyStyle>
#include <QStyleFactory>

namespace toolkit {

namespace {

// Fusion, with the drop-down lists of a classic desktop: a list opens below
// its box as a scrolled column of at most the box's maxVisibleItems rows,
// rather than over the box with as many rows as the screen holds.
class Style : public QProxyStyle {
public:
    Style() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

MessageBoxHook& messageBoxHook()
{
    static MessageBoxHook hook;
    return hook;
}

std::function<void()>& endHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

QRect toPixels(const TwipRect& rect)
{
    return QRect(pixels(rect.left), pixels(rect.top), pixels(rect.width), pixels(rect.height));
}

QSize toPixels(const TwipSize& size) { return QSize(pixels(size.width), pixels(size.height)); }

void placeControl(QWidget* form, const Placement& placement)
{
    auto* control = form->findChild<QWidget*>(QLatin1String(placement.name));
    Q_ASSERT_X(control, "placeControl", placement.name);
    if (control)
        control->setGeometry(toPixels(placement.where));
}

QString formFontFamily()
{
    static const QString family = [] {
        const QString wanted = QStringLiteral("Linux Libertine O");
        return QFontDatabase::hasFamily(wanted) ? wanted : QApplication::font().family();
    }();
    return family;
}

QFont formFont(double points, bool bold)
{
    QFont font(formFontFamily());
    font.setPixelSize(qRound(points * 96.0 / 72.0));
    font.setBold(bold);
    return font;
}

QPixmap loadPicture(const QString& path)
{
    // Forms load the same few pictures again and again (the banner on each
    // form, the default picture, the signs): each file is decoded once for as
    // long as it stays the same file.
    const QFileInfo info(path);
    const QString key = QStringLiteral("xolpa:%1:%2:%3")
                            .arg(info.absoluteFilePath())
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(info.size());
    QPixmap picture;
    if (info.isFile() && QPixmapCache::find(key, &picture))
        return picture;
    QImageReader reader(path, "jpeg");
    const QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    picture = QPixmap::fromImage(image);
    QPixmapCache::insert(key, picture);
    return picture;
}

int msgBox(const QString& prompt, int buttons, const QString& title)
{
    if (messageBoxHook())
        return messageBoxHook()(prompt, buttons, title);

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (buttons & 0x70) {
    case kCritical: icon = QMessageBox::Critical; break;
    case kQuestion: icon = QMessageBox::Question; break;
    case kExclamation: icon = QMessageBox::Warning; break;
    case kInformation: icon = QMessageBox::Information; break;
    default: break;
    }
    if ((buttons & 0x0F) == kYesNo) {
        QMessageBox box(icon, title, prompt, QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Oui"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Non"));
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
    }
    QMessageBox box(icon, title, prompt, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
    return kAnswerOk;
}

void end()
{
    Form::unloadAll();
    if (endHook())
        endHook()();
    else
        QCoreApplication::exit(0);
}

void setMessageBoxHook(MessageBoxHook hook) { messageBoxHook() = std::move(hook); }

void setEndHook(std::function<void()> hook) { endHook() = std::move(hook); }

void initApplication()
{
    auto* style = new Style;
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace toolkit

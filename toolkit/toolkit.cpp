#include "toolkit.h"
#include "form.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPixmapCache>
#include <QPushButton>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTranslator>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The bytes of a picture file, or nothing. The file is opened without
// waiting, as a FIFO or a device would make a plain open or read wait for
// good, and read only when it is a regular file of at most kMaxPictureBytes.
std::optional<QByteArray> readPictureFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kMaxPictureBytes)
        return std::nullopt;
    // A byte more than its size tells a file that grew meanwhile.
    QByteArray bytes = file.read(qMin<qint64>(status.st_size, kMaxPictureBytes) + 1);
    if (bytes.size() > kMaxPictureBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Reads and decodes a JPEG file drawn for screens of the given pixel ratio,
// or gives a null pixmap.
QPixmap decodePicture(const QString& path, qreal ratio)
{
    // Forms load the same few pictures again and again (the banner on each
    // form, the default picture, the signs): each file is decoded once for as
    // long as it stays the same file.
    const QFileInfo info(path);
    const QString key = QStringLiteral("xolpa:%1:%2:%3:%4")
                            .arg(info.absoluteFilePath())
                            .arg(info.lastModified().toMSecsSinceEpoch())
                            .arg(info.size())
                            .arg(ratio);
    QPixmap picture;
    if (info.isFile() && QPixmapCache::find(key, &picture))
        return picture;
    std::optional<QByteArray> bytes = readPictureFile(path);
    if (!bytes)
        return QPixmap();
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    const QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    picture = QPixmap::fromImage(image);
    picture.setDevicePixelRatio(ratio);
    QPixmapCache::insert(key, picture);
    return picture;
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

QString doubleSizeName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype end = dot > slash + 1 ? dot : path.size();
    return path.left(end) + QLatin1String("@2x") + path.mid(end);
}

QPixmap loadPicture(const QString& path) { return loadPicture(path, qApp ? qApp->devicePixelRatio() : 1.0); }

QPixmap loadPicture(const QString& path, qreal screenRatio)
{
    if (screenRatio > 1) {
        const QPixmap sharp = decodePicture(doubleSizeName(path), 2);
        if (!sharp.isNull())
            return sharp;
    }
    return decodePicture(path, 1);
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

    // The program speaks French whatever the user's locale: so do Qt's own
    // texts (a text box's context menu, the standard dialogs).
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace toolkit

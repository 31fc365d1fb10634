// xolpa-images: renders one of XOLPA's SVG pictures as a JPEG of the size asked.
//
//   xolpa-images SOURCE.svg SORTIE.jpg LARGEUR HAUTEUR
//
// The picture is first filled with white, then the SVG drawing is rendered on
// it at exactly LARGEUR x HAUTEUR pixels and saved as JPEG (quality 92). On
// failure, a French message naming the file goes to standard error and the
// status is 1; wrong arguments give the usage on standard error and status 2.
//
// Qt's SVG renderer takes a font list such as
// font-family="Linux Libertine O, DejaVu Serif, serif" for a single family
// name; the tool therefore declares each list it meets as a substitution, so
// that the first installed font of the list is really used.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUsage = "Usage : xolpa-images SOURCE.svg SORTIE.jpg LARGEUR HAUTEUR\n"
                               "Rend le dessin SOURCE.svg en une image JPEG SORTIE.jpg de LARGEUR x HAUTEUR\n"
                               "pixels (de 1 à 10000).\n";

constexpr int jpegQuality = 92;
constexpr int maxDimension = 10000;

void complain(const std::string& message) { std::fprintf(stderr, "xolpa-images : %s\n", message.c_str()); }

int usageError(const std::string& message)
{
    complain(message);
    std::fputs(kUsage, stderr);
    return 2;
}

std::optional<int> parseDimension(std::string_view text)
{
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > maxDimension)
        return std::nullopt;
    return value;
}

QString unquoted(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 && (name.front() == u'\'' || name.front() == u'"'))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Declares each font list of the drawing as a Qt substitution.
void registerFontFallbacks(const QByteArray& content)
{
    static const QRegularExpression attribute(QStringLiteral(R"re(font-family\s*=\s*(?:"([^"]*)"|'([^']*)'))re"));
    const QString text = QString::fromUtf8(content);
    for (auto it = attribute.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString value = match.hasCaptured(1) ? match.captured(1) : match.captured(2);
        if (!value.contains(u','))
            continue;
        QStringList families;
        for (const QString& part : value.split(u',', Qt::SkipEmptyParts)) {
            const QString family = unquoted(part);
            if (!family.isEmpty())
                families.append(family);
        }
        // The same name as the SVG renderer gives the font.
        QFont::insertSubstitutions(unquoted(value), families);
    }
}

int run(const std::string& source, const std::string& target, int width, int height)
{
    QFile file(QString::fromStdString(source));
    if (!file.open(QIODevice::ReadOnly)) {
        complain("impossible d'ouvrir le dessin SVG « " + source + " ».");
        return 1;
    }
    const QByteArray content = file.readAll();
    file.close();
    registerFontFallbacks(content);

    QSvgRenderer renderer;
    if (!renderer.load(content) || !renderer.isValid()) {
        complain("impossible de lire le dessin SVG « " + source + " ».");
        return 1;
    }

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        complain("impossible de créer l'image pour « " + target + " ».");
        return 1;
    }
    image.fill(QColor(Qt::white));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        renderer.render(&painter, QRectF(0, 0, width, height));
    }

    if (!image.save(QString::fromStdString(target), "JPEG", jpegQuality)) {
        complain("impossible d'enregistrer l'image « " + target + " ».");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 5)
        return usageError("il faut quatre arguments.");
    const std::string source = argv[1];
    const std::string target = argv[2];
    const auto width = parseDimension(argv[3]);
    const auto height = parseDimension(argv[4]);
    if (!width || !height)
        return usageError("dimensions invalides pour « " + target + " » : " + std::string(argv[3]) + " x " +
                          std::string(argv[4]) + ".");

    // Fonts need a GUI application; with no display chosen explicitly, the
    // tool works off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication application(argc, argv);

    return run(source, target, *width, *height);
}

// xolpa-images : rend une image SVG de XOLPA en JPEG aux dimensions demandées.
//
// Usage : xolpa-images SOURCE.svg SORTIE.jpg LARGEUR HAUTEUR
//
// L'image est d'abord remplie de blanc, puis le dessin SVG y est rendu à
// exactement LARGEUR x HAUTEUR pixels et enregistré en JPEG (qualité 92).
// En cas d'échec, un message en français nommant le fichier est écrit sur
// la sortie d'erreur et le programme se termine avec le code 1.
//
// Le moteur SVG de Qt prend une liste de polices telle que
// font-family="Linux Libertine O, DejaVu Serif, serif" pour un seul nom de
// famille ; l'outil déclare donc chaque liste rencontrée comme substitution,
// afin que la première police installée de la liste soit réellement employée.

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

constexpr int jpegQuality = 92;
constexpr int maxDimension = 10000;

void complain(const std::string& message)
{
    std::fprintf(stderr, "xolpa-images : %s\n", message.c_str());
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

// Déclare chaque liste de polices du dessin comme substitution de Qt.
void registerFontFallbacks(const QByteArray& content)
{
    static const QRegularExpression attribute(
        QStringLiteral(R"re(font-family\s*=\s*(?:"([^"]*)"|'([^']*)'))re"));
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
        // Même nom que celui que le moteur SVG donne à la police.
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
    if (argc != 5) {
        complain("usage : xolpa-images SOURCE.svg SORTIE.jpg LARGEUR HAUTEUR");
        return 1;
    }
    const std::string source = argv[1];
    const std::string target = argv[2];
    const auto width = parseDimension(argv[3]);
    const auto height = parseDimension(argv[4]);
    if (!width || !height) {
        complain("dimensions invalides pour « " + target + " » : "
                 + std::string(argv[3]) + " x " + std::string(argv[4]) + ".");
        return 1;
    }

    // Les polices exigent une application graphique ; sans affichage
    // explicitement choisi, on travaille hors écran.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication application(argc, argv);

    return run(source, target, *width, *height);
}

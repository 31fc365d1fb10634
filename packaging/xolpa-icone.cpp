// xolpa-icone: renders the program's SVG icon as a square PNG with a
// transparent background, for the fixed sizes of the hicolor icon theme.
//
//   xolpa-icone SOURCE.svg SORTIE.png TAILLE
//
// On failure, a French message naming the file goes to standard error and
// the status is 1; wrong arguments give the usage on standard error and
// status 2.
#include <QtCore/QString>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kUsage = "Usage : xolpa-icone SOURCE.svg SORTIE.png TAILLE\n"
                               "Rend l'icône SOURCE.svg en une image PNG carrée SORTIE.png de TAILLE pixels de côté\n"
                               "(de 1 à 1024), sur fond transparent.\n";

int fail(const std::string& message, int status = 1)
{
    std::fprintf(stderr, "xolpa-icone : %s\n", message.c_str());
    if (status == 2)
        std::fputs(kUsage, stderr);
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 4)
        return fail("il faut trois arguments.", 2);
    const std::string source = argv[1];
    const std::string target = argv[2];
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[3]).toInt(&ok);
    if (!ok || size < 1 || size > 1024)
        return fail("taille invalide « " + std::string(argv[3]) + " » : de 1 à 1024 pixels.", 2);

    // The renderer needs a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QGuiApplication application(argc, argv);

    QSvgRenderer renderer(QString::fromStdString(source));
    if (!renderer.isValid())
        return fail("impossible de lire le dessin SVG « " + source + " ».");
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    if (!image.save(QString::fromStdString(target), "PNG"))
        return fail("impossible d'enregistrer l'image « " + target + " ».");
    return 0;
}

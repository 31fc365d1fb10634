// The forms on a screen of twice the density (run with QT_SCALE_FACTOR=2):
// the pictures drawn at twice the size are the ones shown, and they keep
// every pixel, stretched or not.
#include "frmAffich.h"
#include "frmIntro.h"
#include "screenfixture.h"
#include "toolkit.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <memory>

using namespace screens;

namespace {

// Vertical stripes one pixel wide, black and white in turn.
void writeStripes(const QString& path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    QVERIFY(image.save(path, "JPG", 100));
}

// The share of neighbouring pixels along the middle row that differ as black
// from white: 1 for sharp stripes, 0.5 for stripes twice as wide, less for
// blurred ones.
double sharpness(const QImage& image)
{
    const int y = image.height() / 2;
    int sharp = 0;
    for (int x = 0; x + 1 < image.width(); ++x)
        if (qAbs(qGray(image.pixel(x, y)) - qGray(image.pixel(x + 1, y))) > 160)
            ++sharp;
    return double(sharp) / (image.width() - 1);
}

} // namespace

class TstHiDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        toolkit::initApplication();
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }
    void init() { m_session = std::make_unique<screentest::Session>(); }
    void cleanup() { m_session.reset(); }

    // Each image of the display, drawn at twice the size of the place it
    // takes on screen, shows that drawing pixel for pixel: the stretched
    // sign picture and the banner at its natural size.
    void picturesAreSharp_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("file");
        QTest::newRow("sign picture, stretched") << "Image2"
                                                 << "defaut";
        QTest::newRow("banner, natural size") << "Image1"
                                              << "banniere";
    }
    void picturesAreSharp()
    {
        QFETCH(QString, image);
        QFETCH(QString, file);
        QCOMPARE(m_session->start(), 0);
        auto* control = frmAffich().findChild<toolkit::Image*>(image);
        QVERIFY(control);
        const QSize devicePixels = control->size() * 2;

        // The same stripes at the image's own size can only be shown two
        // screen pixels wide (every other pair differs) or blurred.
        writeStripes(m_session->path(file + ".jpg"), control->size());
        control->setPicture(toolkit::loadPicture(file + ".jpg"));
        QCOMPARE(control->picture().devicePixelRatio(), 1.0);
        QVERIFY(sharpness(control->grab().toImage()) < 0.6);

        writeStripes(m_session->path(file + "@2x.jpg"), devicePixels);
        control->setPicture(toolkit::loadPicture(file + ".jpg"));
        QCOMPARE(control->picture().devicePixelRatio(), 2.0);
        const QImage shown = control->grab().toImage();
        QCOMPARE(shown.size(), devicePixels);
        QVERIFY2(sharpness(shown) > 0.95, qPrintable(QString::number(sharpness(shown))));
    }

    // The forms load the pictures drawn at twice the size when they are there.
    void formsLoadTheDoubleSize()
    {
        for (const char* name : {"fond", "banniere", "defaut"})
            screentest::writePicture(m_session->path(QString(name) + "@2x.jpg"), QSize(20, 20), Qt::green);
        QCOMPARE(m_session->start(), 0);
        QCOMPARE(frmIntro->Image1->picture().devicePixelRatio(), 2.0);
        QCOMPARE(frmIntro->Image2->picture().devicePixelRatio(), 2.0);
        QCOMPARE(frmAffich->Image1->picture().devicePixelRatio(), 2.0);
        QCOMPARE(frmAffich->Image2->picture().devicePixelRatio(), 2.0);
    }

private:
    std::unique_ptr<screentest::Session> m_session;
};

QTEST_MAIN(TstHiDpi)
#include "tst_hidpi.moc"

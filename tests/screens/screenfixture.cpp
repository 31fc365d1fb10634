#include "screenfixture.h"

#include "dialogs.h"
#include "frmIntro.h"
#include "modMain.h"
#include "program.h"
#include "textutil.h"
#include "toolkit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <limits>

namespace screentest {

const QString kIntroduction = QStringLiteral("Bienvenue dans XOLPA, lecteur de destinées. \r\n"
                                             "Le calendrier compte deux cent soixante jours. \r\n");
const QString kHelp = QStringLiteral("Aide : choisissez le jour, le mois, puis l'année. \r\n");
const QString kFirstHalf = QStringLiteral("Période du premier semestre : la Pluie.");
const QString kSecondHalf = QStringLiteral("Période du second semestre : le Vent.");
const QString kReport1900 = QStringLiteral("Texte de l'année 31. \r\n"
                                           "L'année de votre naissance est une année\r\n") +
                            QString::fromUtf8(modMain::QualitySentence(modMain::QualityCode(11))) +
                            QStringLiteral("\r\n"
                                           "\r\n"
                                           "Période du premier semestre : la Pluie. \r\n");

const QColor kDefaultPictureColor(128, 128, 128);
const QColor kPeriod02Color(200, 30, 30);

namespace {

struct BookLine {
    float key;
    float lineNo;
    const char* text; // UTF-8
};

constexpr BookLine kBook[] = {
    {0, 1, "Bienvenue dans XOLPA, lecteur de destinées."},
    {0, 2, " Le calendrier compte deux cent soixante jours."},
    {2, 1, "Période du premier semestre :"},
    {2, 2, "la Pluie."},
    {3, 1, "Période du second semestre : le Vent."},
    {30, 1, "Texte de l'année 30."},
    {31, 1, "Texte de l'année 31."},
    {32, 1, "Texte de l'année 32."},
    {33, 1, "Texte de l'année 33."},
    {40, 1, "Aide : choisissez le jour, le mois, puis l'année."},
};

void writeBytes(const QString& path, const std::string& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
}

std::string yearTable(const std::string& firstLine)
{
    // Row r: year number r, base year 1889 + r; two periods, none in December.
    std::string table;
    for (int r = 1; r <= modMain::kRows; ++r) {
        char line[64];
        std::snprintf(line, sizeof line, "%02d%04d01013006020107301103", r, 1889 + r);
        table += (r == 1 && !firstLine.empty()) ? firstLine : std::string(line);
        table += "\r\n";
    }
    return table;
}

std::string book()
{
    std::string bytes;
    for (const BookLine& line : kBook)
        bytes += modMain::EncodeRecord(line.key, line.lineNo, *modMain::Utf8ToCp1252(line.text));
    return bytes;
}

} // namespace

void writePicture(const QString& path, QSize size, const QColor& color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QVERIFY(image.save(path, "JPG"));
}

void writeFixture(const QString& dir)
{
    writeBytes(dir + "/tabas.dat", yearTable({}));
    writeBytes(dir + "/Xolpa.dir", book());
    writePicture(dir + "/defaut.jpg", QSize(180, 234), kDefaultPictureColor);
    writePicture(dir + "/i02.jpg", QSize(180, 234), kPeriod02Color);
    writePicture(dir + "/banniere.jpg", QSize(98, 296), QColor(40, 90, 160));
    writePicture(dir + "/fond.jpg", QSize(550, 450), QColor(240, 220, 170));
}

QColor centreColor(const QPixmap& picture)
{
    const QImage image = picture.toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

bool sameColor(const QColor& a, const QColor& b)
{
    return a.isValid() && b.isValid() && qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 &&
           qAbs(a.blue() - b.blue()) < 12;
}

Session::Session()
{
    writeFixture(QString::fromStdString(m_folder.path().string()));
    yesNoAnswer = toolkit::kAnswerNo;
    toolkit::setMessageBoxHook([this](const QString& prompt, int buttons, const QString& title) {
        messages.append({prompt, buttons, title});
        return (buttons & 0x0F) == toolkit::kYesNo ? yesNoAnswer : toolkit::kAnswerOk;
    });
    // No real dialog opens in a test: a test that wants one puts its own.
    toolkit::setSaveDialogHook(
        [](const QString&, const QString&, const QStringList&) { return toolkit::SaveChoice(); });
    toolkit::setPrintDialogHook([](QPrinter&) { return false; });
    toolkit::setEndHook([this] { ++ends; });
    screens::userName = [] { return QStringLiteral("Marie Curie"); };
}

Session::~Session()
{
    toolkit::Form::unloadAll();
    deleteUnloaded();
    toolkit::setMessageBoxHook({});
    toolkit::setSaveDialogHook({});
    toolkit::setPrintDialogHook({});
    toolkit::setEndHook({});
    screens::userName = screens::accountFullName;
}

QString Session::path(const QString& name) const
{
    return QString::fromStdString((m_folder / name.toStdString()).string());
}

bool Session::exists(const QString& name) const { return QFile::exists(path(name)); }

int Session::start()
{
    return screens::run([this] { ++eventLoops; });
}

void Session::startEntry()
{
    QCOMPARE(start(), 0);
    click(screens::frmIntro->Command3);
    deleteUnloaded();
}

void Session::damageBook()
{
    writeBytes(path("Xolpa.dir"), modMain::EncodeRecord(std::numeric_limits<float>::quiet_NaN(), 1, "Ligne perdue"));
}

void Session::removeYearTable() { QVERIFY(QFile::remove(path("tabas.dat"))); }

void Session::writeYearTable(const std::string& firstLine) { writeBytes(path("tabas.dat"), yearTable(firstLine)); }

void click(QAbstractButton* button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

void chooseWithMouse(QComboBox* combo, const QString& item)
{
    const int row = combo->findText(item);
    QVERIFY2(row >= 0, qPrintable(item));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_F4);
    QAbstractItemView* view = combo->view();
    QVERIFY(view->isVisible());
    const QModelIndex index = combo->model()->index(row, 0);
    view->scrollTo(index);
    // The middle of the visible width: some list rows are wider than their popup.
    const QPoint where(view->viewport()->width() / 2, view->visualRect(index).center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, where);
    QVERIFY(!view->isVisible());
}

void chooseWithKeyboard(QComboBox* combo, const QString& item)
{
    const int row = combo->findText(item);
    QVERIFY2(row >= 0, qPrintable(item));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_F4);
    QAbstractItemView* view = combo->view();
    QVERIFY(view->isVisible());
    for (int step = 0; step <= combo->count() && view->currentIndex().row() != row; ++step)
        QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), row);
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!view->isVisible());
}

void typeText(QComboBox* combo, const QString& text)
{
    // The box really has the keyboard focus, as when the user types, so that
    // it loses it when its form hides.
    combo->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(combo->window()));
    combo->setFocus();
    QVERIFY(combo->hasFocus());
    QTest::keyClicks(combo, text);
}

void pressKey(QWidget* focus, QKeyCombination key)
{
    QVERIFY(focus);
    QWidget* window = focus->window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // A list just closed may still hold the keyboard.
    if (QGuiApplication::focusWindow() != window->windowHandle()) {
        window->windowHandle()->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window->windowHandle());
    }
    focus->setFocus();
    QVERIFY(focus->hasFocus());
    QTest::keyClick(window->windowHandle(), key.key(), key.keyboardModifiers());
}

void turnWheel(QWidget* widget, int notches)
{
    QVERIFY(widget);
    // A wheel event from the window system goes to the control under the
    // pointer, then up its parents until one takes it (an editable box's text
    // field leaves it to the box). An event a test sends reaches its receiver
    // only, so the walk is made here.
    const QPoint centre(widget->width() / 2, widget->height() / 2);
    QWidget* under = widget->childAt(centre);
    for (QWidget* receiver = under ? under : widget; receiver; receiver = receiver->parentWidget()) {
        QWheelEvent event(receiver->mapFromGlobal(widget->mapToGlobal(centre)), widget->mapToGlobal(centre), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        event.ignore();
        QCoreApplication::sendEvent(receiver, &event);
        if (event.isAccepted() || receiver->isWindow())
            break;
    }
}

void deleteUnloaded() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace screentest

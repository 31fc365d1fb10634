// The wait a user feels: from the fourth digit of the year typed into the
// entry form's year box to the display form painted with its summary, report
// and pictures, against the floor of any Qt program: the same key typed into a
// bare window that opens a bare window of the display's size, painting the
// same summary, report and pictures in the same places.
//
//   bench-display-wait [PAIRS]     PAIRS: measurements of each (default 100)
//
// Runs in the program's working folder (year table, text book, pictures), on
// the offscreen platform. The real forms are used as the program uses them:
// the entry form is loaded fresh with a day and a month chosen and three digits
// of the year typed, and the display form does not exist yet, as after OK.
// Each pair reads a date not read before, so that nothing kept from an earlier
// reading of the same date helps. Each key is a window-system key event to the
// active window. A measurement
// ends when the opened window has been painted (for the display form: the
// form, its summary, its text box and both pictures) and the event loop has
// finished that painting. The two measurements alternate, and their order changes every
// pair, so that the machine's load hits both.
//
// Prints "display_us MEDIAN floor_us MEDIAN display_cpu_us MEDIAN
// floor_cpu_us MEDIAN" (microseconds): the waits, then the processor time the
// program used during them, which the load of a shared machine disturbs less.
// Exits 1 when a form does not show what the reading gave.
#include "frmAffich.h"
#include "frmSaisie.h"
#include "modMain.h"
#include "toolkit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace screens;

namespace {

// A date to read; the year is typed, so it need not be one of the year box's
// list.
struct Date {
    int day, month;
    std::string year;
};

// As many different dates as there are waits to measure, 193 days apart from
// 1 January 1901: every reading is new to the program, as a user's are, and
// the dates reach every row, year text, trecena and day sign.
std::vector<Date> differentDates(int count)
{
    using namespace std::chrono;
    std::vector<Date> dates;
    for (int i = 0; i < count; ++i) {
        const year_month_day date{sys_days{January / 1 / 1901} + days{193 * i}};
        dates.push_back({int(unsigned(date.day())), int(unsigned(date.month())), std::to_string(int(date.year()))});
    }
    return dates;
}

struct Reading {
    Date date;
    QString report;      // as the engine gives it, CR LF line ends
    QString picture;     // the period's picture's file name
    QString dayPicture;  // the day's
    QStringList summary; // the display's two summary lines
};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "bench-display-wait: %s\n", what);
    std::exit(1);
}

// The processor time the whole program has used, in ns.
qint64 processorTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A wait and the processor time used meanwhile, in ns.
struct Wait {
    qint64 wall = 0;
    qint64 cpu = 0;
};

// Times the wait from its creation to the moment when every widget that
// required() names has been painted and that painting is finished: a zero
// timer set from a paint runs after the whole repaint of the window and its
// flush. The widgets are named when they exist (the key that starts the wait
// creates them), and the painting may come while the key is delivered.
class PaintWait : public QObject {
public:
    explicit PaintWait(std::function<std::vector<QObject*>()> required) : m_required(std::move(required))
    {
        qApp->installEventFilter(this);
        m_clock.start();
        m_cpuStart = processorTime();
    }
    ~PaintWait() override { qApp->removeEventFilter(this); }

    // Runs the event loop until then, if need be; returns the wait.
    Wait elapsed()
    {
        if (!m_done) {
            QTimer::singleShot(10000, &m_loop, [] { fail("a window was not painted within 10 s"); });
            m_loop.exec();
        }
        return m_elapsed;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_painted.insert(watched);
            if (!m_checkPosted) {
                m_checkPosted = true;
                QTimer::singleShot(0, this, [this] { check(); });
            }
        }
        return false;
    }

private:
    void check()
    {
        m_checkPosted = false;
        const auto required = m_required();
        if (required.empty() || !std::all_of(required.begin(), required.end(),
                                             [this](QObject* widget) { return m_painted.contains(widget); }))
            return;
        m_elapsed = {m_clock.nsecsElapsed(), processorTime() - m_cpuStart};
        m_done = true;
        m_loop.quit();
    }

    std::function<std::vector<QObject*>()> m_required;
    QElapsedTimer m_clock;
    qint64 m_cpuStart = 0;
    QEventLoop m_loop;
    QSet<QObject*> m_painted;
    bool m_checkPosted = false;
    bool m_done = false;
    Wait m_elapsed;
};

void waitActive(QWidget* window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        fail("a window did not become active");
}

// Typed as the user types: a key event from the window system to the active window.
void typeKey(QWidget* window, char key) { QTest::keyClick(window->windowHandle(), key); }

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- The program's forms

// The entry form, fresh, with the day and month chosen and the year's first
// three digits typed: the state in which the user types the fourth.
void prepareEntry(const Date& date)
{
    frmSaisie.load();
    waitActive(&frmSaisie());
    QCoreApplication::processEvents();
    // The day and the month are chosen as their lists report a choice.
    frmSaisie->Combo1->setCurrentIndex(date.day - 1);
    emit frmSaisie->Combo1->activated(date.day - 1);
    frmSaisie->Combo2->setCurrentIndex(date.month - 1);
    emit frmSaisie->Combo2->activated(date.month - 1);
    frmSaisie->Combo3->setFocus();
    for (int i = 0; i < 3; ++i)
        typeKey(&frmSaisie(), date.year[i]);
    settle();
    if (frmAffich.isLoaded() || frmSaisie->Combo3->text() != QString::fromStdString(date.year.substr(0, 3)))
        fail("the entry form did not take the first three digits");
}

Wait measureDisplay(const Reading& reading)
{
    prepareEntry(reading.date);
    PaintWait wait([] {
        return frmAffich.isLoaded() ? std::vector<QObject*>{&frmAffich(),      frmAffich->Label2,
                                                            frmAffich->Label3, frmAffich->Text1->viewport(),
                                                            frmAffich->Image2, frmAffich->Image3}
                                    : std::vector<QObject*>{};
    });
    typeKey(&frmSaisie(), reading.date.year[3]);
    if (!frmAffich.isLoaded())
        fail("the fourth digit did not open the display form");
    const Wait elapsed = wait.elapsed();

    if (frmAffich->Text1->text() != reading.report ||
        QStringList{frmAffich->Label2->text(), frmAffich->Label3->text()} != reading.summary ||
        frmAffich->Image2->picture().toImage() != toolkit::loadPicture(reading.picture).toImage() ||
        frmAffich->Image3->picture().toImage() != toolkit::loadPicture(reading.dayPicture).toImage())
        fail("the display form does not show the reading");
    // What OK does, but for loading the menu.
    frmSaisie.unload();
    frmAffich.unload();
    settle();
    return elapsed;
}

// ---- The floor

// A bare window of the display form's size painting the summary, the report
// and both pictures where the display form has them, the texts in the same
// fonts and the pictures smoothly stretched to their boxes.
class BareDisplay : public QWidget {
public:
    explicit BareDisplay(const Reading& reading) : m_text(reading.report), m_summary(reading.summary)
    {
        m_text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        m_picture = QPixmap::fromImage(QImageReader(reading.picture, "jpeg").read());
        m_dayPicture = QPixmap::fromImage(QImageReader(reading.dayPicture, "jpeg").read());
        setFixedSize(toolkit::toPixels(toolkit::TwipSize{9615, 5970}));
        setFont(toolkit::formFont(11.25));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(rect(), Qt::white);
        painter.drawPixmap(toolkit::toPixels(toolkit::TwipRect{7695, 0, 1935, 2700}), m_picture);
        painter.drawPixmap(toolkit::toPixels(toolkit::TwipRect{8160, 4530, 1010, 1410}), m_dayPicture);
        painter.setPen(QColor(0x8B, 0x1A, 0x10));
        painter.setFont(toolkit::formFont(9.75, true));
        painter.drawText(toolkit::toPixels(toolkit::TwipRect{1710, 45, 5775, 255}), Qt::AlignHCenter,
                         m_summary.value(0));
        painter.setFont(toolkit::formFont(8.25));
        painter.drawText(toolkit::toPixels(toolkit::TwipRect{1710, 315, 5775, 225}), Qt::AlignHCenter,
                         m_summary.value(1));
        painter.setPen(Qt::black);
        painter.setFont(font());
        painter.drawText(toolkit::toPixels(toolkit::TwipRect{1710, 585, 5775, 4830}), Qt::TextWordWrap, m_text);
    }

private:
    QString m_text;
    QStringList m_summary;
    QPixmap m_picture;
    QPixmap m_dayPicture;
};

// A bare one-line entry window: its fourth character opens the bare display.
class BareEntry : public QLineEdit {
public:
    explicit BareEntry(const Reading& reading)
    {
        connect(this, &QLineEdit::textEdited, this, [this, &reading](const QString& text) {
            if (text.size() == 4) {
                display = std::make_unique<BareDisplay>(reading);
                display->show();
                hide();
            }
        });
    }
    std::unique_ptr<BareDisplay> display;
};

Wait measureFloor(const Reading& reading)
{
    auto entry = std::make_unique<BareEntry>(reading);
    entry->show();
    waitActive(entry.get());
    for (int i = 0; i < 3; ++i)
        typeKey(entry.get(), reading.date.year[i]);
    settle();
    PaintWait wait(
        [&entry] { return entry->display ? std::vector<QObject*>{entry->display.get()} : std::vector<QObject*>{}; });
    typeKey(entry.get(), reading.date.year[3]);
    if (!entry->display)
        fail("the fourth digit did not open the bare display");
    const Wait elapsed = wait.elapsed();
    entry.reset();
    settle();
    return elapsed;
}

// The median of one of the two times of the waits, in µs.
double median(const std::vector<Wait>& waits, qint64 Wait::*time)
{
    std::vector<qint64> values;
    for (const Wait& wait : waits)
        values.push_back(wait.*time);
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return double(n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2) / 1000;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    toolkit::initApplication();
    toolkit::setMessageBoxHook([](const QString& prompt, int, const QString&) -> int {
        std::fprintf(stderr, "bench-display-wait: message box: %s\n", qPrintable(prompt));
        std::exit(1);
    });
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;

    int status = 0;
    try {
        modMain::Main([&] {
            // The first one is read once unmeasured, then each pair reads a new one.
            std::vector<Reading> readings;
            for (const Date& date : differentDates(pairs + 1)) {
                const auto horoscope = modMain::ReadHoroscope(date.day, date.month, date.year);
                if (horoscope.dayPicture.empty())
                    fail("the shipped data give no day");
                // The summary as the display writes it.
                frmAffich->showReading(horoscope);
                readings.push_back({date,
                                    QString::fromStdString(horoscope.report),
                                    QString::fromStdString(horoscope.picture),
                                    QString::fromStdString(horoscope.dayPicture),
                                    {frmAffich->Label2->text(), frmAffich->Label3->text()}});
                frmAffich.unload();
                settle();
            }
            // One of each first, unmeasured: the first showing of a window
            // loads what every later one finds ready.
            measureDisplay(readings[0]);
            measureFloor(readings[0]);
            std::vector<Wait> display, floor;
            for (int i = 0; i < pairs; ++i) {
                const Reading& reading = readings[std::size_t(i) + 1];
                if (i % 2) {
                    display.push_back(measureDisplay(reading));
                    floor.push_back(measureFloor(reading));
                } else {
                    floor.push_back(measureFloor(reading));
                    display.push_back(measureDisplay(reading));
                }
            }
            std::printf("display_us %.1f floor_us %.1f display_cpu_us %.1f floor_cpu_us %.1f\n",
                        median(display, &Wait::wall), median(floor, &Wait::wall), median(display, &Wait::cpu),
                        median(floor, &Wait::cpu));
        });
    } catch (const modMain::EngineError& error) {
        std::fprintf(stderr, "bench-display-wait: %s\n", error.what());
        status = 1;
    }
    toolkit::Form::unloadAll();
    settle();
    return status;
}

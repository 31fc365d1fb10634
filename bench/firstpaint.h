// Ends a start-up measurement: quits the event loop once the first window has
// been painted (the event loop then finishes that painting and its flush), and
// prints the process's peak resident memory until then ("peak_rss_kb N", from
// /proc/self/status); fails after ten seconds when no window ever paints.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <string>

class QuitAfterFirstPaint : public QObject {
public:
    QuitAfterFirstPaint()
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(10000, qApp, [] {
            std::fputs("no window was painted within 10 s\n", stderr);
            QCoreApplication::exit(1);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                printPeakMemory();
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    static void printPeakMemory()
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                std::printf("peak_rss_kb %ld\n", std::stol(line.substr(6)));
        std::fflush(stdout);
    }

    bool m_seen = false;
};

#pragma once

// The moment a top-level window has drawn itself for the first time, as both
// start-up processes of bench_startup report it to their parent: the first
// paint event of any widget of the window, and then the end of that round of
// painting (the rest of the window is drawn in the same round).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace BenchFirstPaint {

class Watcher : public QObject
{
public:
    Watcher() { QCoreApplication::instance()->installEventFilter(this); }
    ~Watcher() override { QCoreApplication::instance()->removeEventFilter(this); }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    bool painted() const { return m_painted; }

    // Runs the event loop until the first paint ended or timeoutMs passed;
    // says "painted" on stdout when it did.
    bool waitPainted(int timeoutMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!m_painted && timer.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (m_painted) {
            std::fputs("painted\n", stdout);
            std::fflush(stdout);
        }
        return m_painted;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()) {
            m_seen = true;
            // Queued: runs once the paint round that this event opened is over.
            QTimer::singleShot(0, this, [this] { m_painted = true; });
        }
        return false;
    }

private:
    bool m_seen = false;
    bool m_painted = false;
};

} // namespace BenchFirstPaint

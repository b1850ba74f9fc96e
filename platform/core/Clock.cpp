/*
 * Supplies the time and sleeping through one replaceable process-wide pointer: current() follows
 * it when set and otherwise falls back to a system clock built on first use. The fake clock keeps
 * a single UTC instant, derives local time from it, and sleeps by moving it forward.
 */
#include "Clock.h"

#include <QThread>

namespace {
SystemClock &systemClock()
{
    static SystemClock clock;
    return clock;
}
Clock *g_clock = nullptr;
} // namespace

Clock &Clock::current()
{
    return g_clock ? *g_clock : systemClock();
}

void Clock::install(Clock *clock)
{
    g_clock = clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

QDateTime SystemClock::nowUtc() const
{
    return QDateTime::currentDateTimeUtc();
}

void SystemClock::sleep(std::chrono::milliseconds duration)
{
    // A negative duration would become a huge unsigned number in the cast.
    if (duration.count() > 0)
        QThread::msleep(static_cast<unsigned long>(duration.count()));
}

FakeClock::FakeClock(QDateTime startUtc) : m_utc(startUtc.toUTC())
{}

QDateTime FakeClock::now() const
{
    return m_utc.toLocalTime();
}

QDateTime FakeClock::nowUtc() const
{
    return m_utc;
}

void FakeClock::sleep(std::chrono::milliseconds duration)
{
    m_slept += duration;
    advance(duration);
}

void FakeClock::advance(std::chrono::milliseconds duration)
{
    m_utc = m_utc.addMSecs(duration.count());
}

void FakeClock::setNowUtc(const QDateTime &utc)
{
    m_utc = utc.toUTC();
}

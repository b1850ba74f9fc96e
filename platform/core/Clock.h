#pragma once

#include "InstallScope.h"

#include <QDateTime>

#include <chrono>

// Time as the programs see it. Code that waits or stamps takes a Clock so
// that tests can move time without sleeping.
class Clock
{
public:
    virtual ~Clock() = default;

    virtual QDateTime now() const = 0;    // local time
    virtual QDateTime nowUtc() const = 0; // UTC
    // Blocks the calling thread for the given time (a fake clock only advances).
    virtual void sleep(std::chrono::milliseconds duration) = 0;

    // The process-wide clock: the system clock unless a test installed another.
    static Clock &current();
    // Installs clock (not owned) as current; nullptr restores the system clock.
    static void install(Clock *clock);
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override;
    QDateTime nowUtc() const override;
    void sleep(std::chrono::milliseconds duration) override;
};

// A clock that stands still until told to move.
class FakeClock final : public Clock
{
public:
    explicit FakeClock(QDateTime startUtc);

    QDateTime now() const override;
    QDateTime nowUtc() const override;
    void sleep(std::chrono::milliseconds duration) override; // advances
    void advance(std::chrono::milliseconds duration);
    void setNowUtc(const QDateTime &utc);
    std::chrono::milliseconds slept() const { return m_slept; }

private:
    QDateTime m_utc;
    std::chrono::milliseconds m_slept{0};
};

using ClockScope = InstallScope<Clock>;

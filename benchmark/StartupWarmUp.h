#pragma once

#include <QString>

#include <memory>

class QThread;

// Loads, on a worker thread, what the start-up's first steps would otherwise
// wait for on the GUI thread one after the other: the database driver and
// the system's font list (some ten milliseconds: the first widget that
// measures text would scan it). Both are process-wide and filled once under
// Qt's own locks (the functions used are thread-safe), so the GUI thread
// finds them ready, or waits for the worker to finish them. Needs the
// application object; the worker is waited for when the object goes.
class StartupWarmUp
{
public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;

    // The database connection the worker adds and removes again.
    static QString connectionName();

private:
    std::unique_ptr<QThread> m_thread;
};

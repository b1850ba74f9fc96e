#pragma once

#include <memory>

class QThread;

// Reads the system's font list on a worker thread while the GUI thread opens
// the databases: the first widget that measures text would otherwise wait
// for that scan (some ten milliseconds) before the main window can show.
// The font database is shared by all threads and guarded by Qt, so the GUI
// thread simply finds it filled, or waits for the scan to end. Needs the
// application object; the scan is waited for when the object goes.
class FontDatabaseWarmUp
{
public:
    FontDatabaseWarmUp();
    ~FontDatabaseWarmUp();
    FontDatabaseWarmUp(const FontDatabaseWarmUp &) = delete;
    FontDatabaseWarmUp &operator=(const FontDatabaseWarmUp &) = delete;

private:
    std::unique_ptr<QThread> m_thread;
};

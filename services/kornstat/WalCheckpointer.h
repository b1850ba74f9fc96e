#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Copies a database's write-ahead log back into the database file on a
// thread of its own. SQLite otherwise does it inside the commit that fills
// the log, and the request that happens to make that commit waits for the
// copy and its flush to disk. The copy is a passive one: it never waits for
// a reader or a writer, and what it cannot copy yet the next one does.
class WalCheckpointer
{
public:
    explicit WalCheckpointer(QString fileName);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // Asks for a copy and returns at once; requests that arrive while one
    // is pending are one request. Safe from any thread, and from a commit
    // hook: it takes no database lock.
    void request();
    // Returns once no copy is asked for or running.
    void waitUntilIdle();

private:
    void run();

    const QString m_fileName;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    bool m_requested = false;
    bool m_running = false;
    bool m_stopping = false;
    std::thread m_thread; // started with the first request
};

/*
 * Runs passive checkpoints on a worker thread that sleeps until request() sets a flag. The flags
 * are shared under m_mutex, and the worker alone uses its connection, opened at the first copy and
 * kept.
 */
#include "WalCheckpointer.h"

#include "SqliteDb.h"

WalCheckpointer::WalCheckpointer(QString fileName) : m_fileName(std::move(fileName))
{}

WalCheckpointer::~WalCheckpointer()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void WalCheckpointer::request()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        m_requested = true;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void WalCheckpointer::waitUntilIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_requested && !m_running; });
}

void WalCheckpointer::run()
{
    Sqlite::Database db;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_requested || m_stopping; });
        // A request still pending at destruction is served first; the loop ends only with none
        // left.
        if (!m_requested)
            break;
        // Cleared before the copy, so a request made during it leads to another round.
        m_requested = false;
        m_running = true;
        // Unlocked so that request() never waits for the copy.
        lock.unlock();
        // A copy that fails (the file cannot be opened, a lock is held) is
        // left to the next request: meanwhile the log only grows longer.
        if (db.isOpen() || db.open(m_fileName, Sqlite::Database::Mode::ReadWrite, nullptr))
            db.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"), nullptr);
        lock.lock();
        m_running = false;
        m_idle.notify_all();
    }
    m_idle.notify_all();
}

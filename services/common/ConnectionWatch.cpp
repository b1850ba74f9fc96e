/*
 * One thread sleeps until the earliest deadline among the entries, shuts down the sockets whose
 * time is up and sleeps again. Other threads add, move and remove entries under the same mutex,
 * and a deadline wakes the thread only if it comes before the planned wake. An expired entry
 * stays, with its descriptor open, until remove() or the destructor closes it.
 */
#include "ConnectionWatch.h"

#include <sys/socket.h>
#include <unistd.h>

// The thread enters run() at once; m_thread is declared last, so the members it uses are ready.
ConnectionWatch::ConnectionWatch() : m_thread([this] { run(); })
{}

ConnectionWatch::~ConnectionWatch()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
    // Closed only after the join, when run() can no longer touch these descriptors.
    for (auto &e : m_entries)
        ::close(e.second.fd);
}

ConnectionWatch::Id ConnectionWatch::add(int fd, Clock::time_point deadline)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Id id = m_nextId++;
    m_entries.emplace(id, Entry{fd, deadline});
    if (m_closing)
        ::shutdown(fd, SHUT_RDWR);
    wakeFor(deadline);
    return id;
}

void ConnectionWatch::setDeadline(Id id, Clock::time_point deadline)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    it->second.deadline = deadline;
    // While closing, max() lets a reply in progress finish; another deadline means waiting for the
    // client, so the connection ends.
    if (m_closing && deadline != Clock::time_point::max())
        ::shutdown(it->second.fd, SHUT_RDWR);
    wakeFor(deadline);
}

void ConnectionWatch::wakeFor(Clock::time_point deadline)
{
    // The watch sleeps until its earliest deadline; only an earlier one needs it now.
    if (deadline < m_nextWake) {
        // With a wake planned at second 10, a deadline at 30 changes nothing and one at 5 wakes
        // the thread.
        m_nextWake = deadline;
        m_wake.notify_all();
    }
}

void ConnectionWatch::remove(Id id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.find(id);
    if (it == m_entries.end())
        return;
    ::close(it->second.fd);
    // Closing and erasing under one lock keeps run() from shutting down a descriptor number that
    // has since been reused.
    m_entries.erase(it);
}

void ConnectionWatch::shutdown(Id id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.find(id);
    if (it != m_entries.end())
        ::shutdown(it->second.fd, SHUT_RDWR);
}

void ConnectionWatch::shutdownIdle()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closing = true;
    for (auto &e : m_entries)
        if (e.second.deadline != Clock::time_point::max())
            ::shutdown(e.second.fd, SHUT_RDWR);
}

void ConnectionWatch::shutdownAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closing = true;
    for (auto &e : m_entries)
        ::shutdown(e.second.fd, SHUT_RDWR);
}

void ConnectionWatch::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closing = false;
}

int ConnectionWatch::openConnections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_entries.size());
}

std::uint64_t ConnectionWatch::droppedConnections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

void ConnectionWatch::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        for (auto &e : m_entries) {
            Entry &entry = e.second;
            if (entry.deadline <= now) {
                // Shut down, not closed: the thread reading it closes it.
                ::shutdown(entry.fd, SHUT_RDWR);
                // Otherwise the entry would be due again on the next pass and counted twice.
                entry.deadline = Clock::time_point::max();
                ++m_dropped;
            } else if (entry.deadline < next) {
                next = entry.deadline;
            }
        }
        m_nextWake = next;
        if (next == Clock::time_point::max())
            m_wake.wait(lock);
        else
            m_wake.wait_until(lock, next);
    }
}

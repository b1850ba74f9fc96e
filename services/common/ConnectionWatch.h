#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>

// Drops the connections of clients that take too long to send what they
// owe. The library our services use times out a single read only, so a
// client that sends a byte every few seconds would hold a connection for
// ever: every open connection is entered here with a deadline, and a
// connection still owing bytes at its deadline is shut down, which ends the
// read it is blocked in. A connection being answered has no deadline.
class ConnectionWatch
{
public:
    using Clock = std::chrono::steady_clock;
    using Id = std::uint64_t;

    ConnectionWatch();
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch &) = delete;
    ConnectionWatch &operator=(const ConnectionWatch &) = delete;

    // Watches fd (a descriptor of our own for the socket, closed by
    // remove()) with a first deadline.
    Id add(int fd, Clock::time_point deadline);
    // Moves the deadline; Clock::time_point::max() removes it. After
    // shutdownIdle() any deadline ends the connection at once.
    void setDeadline(Id id, Clock::time_point deadline);
    // Stops watching and closes the descriptor.
    void remove(Id id);
    // Ends the connection after its reply: shuts its socket down.
    void shutdown(Id id);
    // Ends every connection that is not being answered now; the others end
    // when their answer is out.
    void shutdownIdle();
    // Ends every connection, answered or not.
    void shutdownAll();
    // Back to serving after shutdownIdle().
    void reset();

    int openConnections() const;
    std::uint64_t droppedConnections() const;

private:
    struct Entry
    {
        int fd = -1;
        Clock::time_point deadline;
    };
    void run();
    void wakeFor(Clock::time_point deadline); // with m_mutex held

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unordered_map<Id, Entry> m_entries;
    Id m_nextId = 1;
    Clock::time_point m_nextWake = Clock::time_point::max();
    std::uint64_t m_dropped = 0;
    bool m_closing = false; // shutdownIdle() was called
    bool m_quit = false;
    std::thread m_thread;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// The latest requests a service answered, thread-safe. The entries live in
// a ring of slots made once, and a new request is copied into the buffers
// of the slot it takes over: a log replaced entry by entry would scatter
// long-lived blocks among the short-lived ones of the requests in flight,
// and the heap of a service that runs for months would creep up with them.
template <typename Entry> class LatestRequests
{
public:
    explicit LatestRequests(int capacity) : m_slots(size_t(std::max(0, capacity))) {}

    // fill(Entry &) overwrites the oldest entry (use RequestLog::overwrite() for its
    // fields); nothing is kept when the capacity is 0.
    template <typename Fill> void add(Fill &&fill)
    {
        if (m_slots.empty())
            return;
        QMutexLocker lock(&m_mutex);
        fill(m_slots[m_next]);
        m_next = (m_next + 1) % m_slots.size();
        m_count = std::min(m_count + 1, m_slots.size());
    }

    // Oldest first.
    QList<Entry> list() const
    {
        QMutexLocker lock(&m_mutex);
        QList<Entry> out;
        out.reserve(qsizetype(m_count));
        const size_t first = (m_next + m_slots.size() - m_count) % std::max<size_t>(1, m_slots.size());
        for (size_t i = 0; i < m_count; ++i)
            out.append(m_slots[(first + i) % m_slots.size()]);
        return out;
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_count = 0;
    }

private:
    mutable QMutex m_mutex;
    std::vector<Entry> m_slots;
    size_t m_next = 0;
    size_t m_count = 0;
};

namespace RequestLog {

// Copies into the buffer `to` has (resize never gives capacity back), so
// that a slot once grown allocates no more.
inline void overwrite(QByteArray &to, const char *data, qsizetype size)
{
    to.resize(size);
    if (size > 0)
        std::memcpy(to.data(), data, size_t(size));
}
inline void overwrite(QByteArray &to, const QByteArray &from)
{
    overwrite(to, from.constData(), from.size());
}
inline void overwrite(QByteArray &to, const std::string &from)
{
    overwrite(to, from.data(), qsizetype(from.size()));
}
inline void overwrite(QString &to, const std::string &utf8)
{
    to.resize(0);
    to.append(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

} // namespace RequestLog

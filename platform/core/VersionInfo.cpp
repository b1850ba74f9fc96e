#include "VersionInfo.h"

#include <QFile>

#include <cstring>

namespace {

// The version marker. Every program linking this library carries these bytes
// verbatim in its read-only data: a NUL, the tag "KORNSTAT-VERSION=", the
// version text and a closing NUL. versionOfFile() finds the tag by scanning
// the file, so the version of an executable can be read without starting
// it. The array is marked used and read by currentVersion(), so neither the
// compiler nor the linker drops it.
__attribute__((used)) const char kVersionMarker[] = "\0KORNSTAT-VERSION=" KORNSTAT_VERSION "\0";

constexpr char kTag[] = "KORNSTAT-VERSION=";
constexpr qsizetype kTagLength = sizeof(kTag) - 1;
// Scanning stops here; our executables are far smaller.
constexpr qint64 kScanLimit = 64ll * 1024 * 1024;
constexpr qsizetype kChunk = 1024 * 1024;
// A version text is short; a longer run before the NUL is not a marker.
constexpr qsizetype kMaxVersionLength = 64;

bool parsePart(const QString &text, int &value)
{
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    value = text.toInt();
    return true;
}

} // namespace

Version::Version(int major, int minor, int release, int build)
    : m_valid(major >= 0 && minor >= 0 && release >= 0 && build >= 0), m_parts{major, minor, release, build}
{}

Version Version::parse(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() > 4)
        return {};
    Version result;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!parsePart(parts.at(i), result.m_parts[static_cast<size_t>(i)]))
            return {};
    }
    result.m_valid = true;
    return result;
}

QString Version::toString() const
{
    if (!m_valid)
        return {};
    return QStringLiteral("%1.%2.%3.%4").arg(m_parts[0]).arg(m_parts[1]).arg(m_parts[2]).arg(m_parts[3]);
}

int Version::compare(const Version &a, const Version &b)
{
    if (!a.m_valid || !b.m_valid)
        return int(a.m_valid) - int(b.m_valid);
    for (size_t i = 0; i < a.m_parts.size(); ++i) {
        if (a.m_parts[i] != b.m_parts[i])
            return a.m_parts[i] < b.m_parts[i] ? -1 : 1;
    }
    return 0;
}

namespace VersionInfo {

QString currentVersion()
{
    // Read back from the marker so the marker is referenced by code too.
    return QString::fromLatin1(kVersionMarker + 1 + kTagLength);
}

Version current()
{
    return Version::parse(currentVersion());
}

int compare(const QString &a, const QString &b)
{
    return Version::compare(Version::parse(a), Version::parse(b));
}

QString versionOfFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Chunks overlap by the tag's length plus the longest version text, so
    // a marker that straddles two reads is still seen whole.
    const qsizetype overlap = kTagLength + kMaxVersionLength + 1;
    QByteArray window;
    qint64 consumed = 0;
    while (consumed < kScanLimit) {
        const QByteArray chunk = file.read(std::min<qint64>(kChunk, kScanLimit - consumed));
        if (chunk.isEmpty())
            break;
        consumed += chunk.size();
        window += chunk;
        const bool atEnd = file.atEnd() || consumed >= kScanLimit;
        qsizetype from = 0;
        qsizetype at;
        while ((at = window.indexOf(kTag, from)) >= 0) {
            const qsizetype start = at + kTagLength;
            const qsizetype end = window.indexOf('\0', start);
            if (end < 0 && !atEnd && window.size() - start <= kMaxVersionLength)
                break; // the rest comes with the next chunk
            if (end > start && end - start <= kMaxVersionLength) {
                const QString text = QString::fromLatin1(window.mid(start, end - start));
                if (Version::parse(text).isValid())
                    return text;
            }
            from = at + 1;
        }
        if (atEnd)
            break;
        // Keep only what a marker that began near the end could still need.
        const qsizetype keepFrom = std::max<qsizetype>(from, window.size() - overlap);
        window = window.mid(keepFrom);
    }
    return {};
}

} // namespace VersionInfo

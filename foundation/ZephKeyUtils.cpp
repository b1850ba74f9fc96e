/*
 * Builds record keys from a random GUID and the bytes of the current date value, with the time
 * taken from Clock.
 */
#include "ZephKeyUtils.h"

#include "Clock.h"
#include "OleDate.h"

#include <QUuid>

#include <array>
#include <bit>
#include <cstdint>

QString CreateTimeGuid()
{
    const double now = OleDate::fromDateTime(Clock::current().now());
    const QString timeHex = DateTimeBytesToHex(now);
    const QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    // The first 25 characters are the opening brace and four groups with their hyphens; 12 time
    // digits and the closing brace make 38.
    return guid.left(25) + timeHex.right(12) + QLatin1Char('}');
}

QString DateTimeBytesToHex(double Value)
{
    const auto bits = std::bit_cast<std::uint64_t>(Value);
    static constexpr std::array<int, 8> order = {4, 5, 6, 7, 0, 1, 2, 3};
    QString hex;
    hex.reserve(16);
    // For 1.0 (bits 3FF0000000000000) this gives 0000F03F00000000.
    for (const int index : order) {
        const auto byte = static_cast<unsigned>((bits >> (8 * index)) & 0xFFu);
        hex += QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return hex;
}

QDateTime NowUTC()
{
    return Clock::current().nowUtc();
}

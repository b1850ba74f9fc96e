#include "OleDate.h"

#include <cmath>

namespace {
const QDate &epoch()
{
    static const QDate date(1899, 12, 30);
    return date;
}
constexpr qint64 kMSecsPerDay = 86'400'000;
// Beyond this the day count no longer names a date QDate can hold usefully.
constexpr double kMaxDays = 2'958'465.0; // 9999-12-31
constexpr double kMinDays = -693'593.0;  // 0001-01-01
} // namespace

namespace OleDate {

// Days before the epoch keep the time of day as a positive fraction of the
// (negative) day: -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00.
double fromDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const qint64 days = epoch().daysTo(dateTime.date());
    const double fraction = static_cast<double>(dateTime.time().msecsSinceStartOfDay()) / kMSecsPerDay;
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

QDateTime toDateTime(double oleDate)
{
    if (!std::isfinite(oleDate) || oleDate > kMaxDays + 1.0 || oleDate < kMinDays - 1.0)
        return {};
    double whole = std::trunc(oleDate);
    qint64 msecs = std::llround(std::fabs(oleDate - whole) * kMSecsPerDay);
    if (msecs >= kMSecsPerDay) {
        whole += oleDate < 0 ? -1.0 : 1.0;
        msecs -= kMSecsPerDay;
    }
    const QDate date = epoch().addDays(static_cast<qint64>(whole));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)), Qt::UTC);
}

} // namespace OleDate

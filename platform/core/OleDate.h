#pragma once

#include <QDateTime>

// Date-time values as the family's files hold them: days since 1899-12-30
// as a double, the fraction being the time of day. Values are "floating"
// wall-clock times: they are converted as Qt::UTC date-times so that no
// daylight-saving gap or overlap changes them.
namespace OleDate {

double fromDateTime(const QDateTime &dateTime);
QDateTime toDateTime(double oleDate);

} // namespace OleDate

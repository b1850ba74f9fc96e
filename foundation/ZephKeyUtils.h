#pragma once

#include <QDateTime>
#include <QString>

// Keys for new records and the current universal time.

// A 38-character upper-case braced key text: the first four groups of a new
// random GUID, then a last group of 12 hexadecimal digits taken from the
// current local date and time (Clock::current()).
QString CreateTimeGuid();

// The 8 bytes of Value's IEEE representation (byte 0 the least significant)
// in the order 4, 5, 6, 7, 0, 1, 2, 3, as 16 upper-case hexadecimal digits.
QString DateTimeBytesToHex(double Value);

// The current universal time (Clock::current()), as a UTC date-time.
QDateTime NowUTC();

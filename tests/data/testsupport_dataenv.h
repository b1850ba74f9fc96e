#pragma once

#include "Clock.h"
#include "Messenger.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the tests of the family's database modules set up alike.
namespace DataTestSupport {

// A standing clock and a recording messenger, installed while it lives:
// make one per test function.
struct Scopes
{
    explicit Scopes(const QDateTime &startUtc = QDateTime(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC))
        : clock(startUtc)
    {}

    FakeClock clock;
    ClockScope clockScope{clock};
    RecordingMessenger messenger;
    MessengerScope messengerScope{messenger};
};

// The first value sql reads from the file, through a connection of its own
// (as another program of the family sees the file); invalid when it fails.
QVariant readValue(const QString &file, const QString &sql);
// Runs the statements on the file, in order, through a connection of its
// own; false from the first that fails.
bool execOn(const QString &file, const QStringList &statements);
inline bool execOn(const QString &file, const QString &sql)
{
    return execOn(file, QStringList{sql});
}

} // namespace DataTestSupport

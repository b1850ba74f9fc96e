#pragma once

#include <QByteArray>
#include <QString>

// Who and where the program runs.
namespace SystemIdentity {

// Login name of the effective user (getpwuid_r), else $USER, else empty.
QString osUserName();
// The machine's host name.
QString hostName();

// A 32-bit number that is stable for this machine and the same for every
// user. Derived from /etc/machine-id (fallback /var/lib/dbus/machine-id) by a
// keyed hash with a key per purpose, so different purposes give unrelated
// numbers and the raw machine id is never exposed. Never negative.
qint32 machineNumber(const QByteArray &purpose);

// Same, from given machine-id text (tests).
qint32 machineNumberFrom(const QByteArray &machineId, const QByteArray &purpose);

} // namespace SystemIdentity

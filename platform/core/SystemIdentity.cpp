#include "SystemIdentity.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSysInfo>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// Separates our numbers from anything else derived from the machine id; it
// is no secret, only a domain separator (the machine id itself stays
// unexposed because the hash cannot be reversed).
constexpr char kKeyPrefix[] = "Kornstat machine number v1/";

QByteArray readMachineId()
{
    for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        QFile file(QString::fromLatin1(path));
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray id = file.read(256).trimmed();
            if (!id.isEmpty())
                return id;
        }
    }
    // Without a machine id the host name is the best stable characteristic.
    return SystemIdentity::hostName().toUtf8();
}

} // namespace

namespace SystemIdentity {

QString osUserName()
{
    std::vector<char> buffer(4096);
    while (buffer.size() <= (1u << 20)) {
        passwd entry{};
        passwd *found = nullptr;
        const int rc = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc == 0 && found && found->pw_name && *found->pw_name)
            return QFile::decodeName(found->pw_name);
        break;
    }
    return qEnvironmentVariable("USER");
}

QString hostName()
{
    return QSysInfo::machineHostName();
}

qint32 machineNumber(const QByteArray &purpose)
{
    return machineNumberFrom(readMachineId(), purpose);
}

qint32 machineNumberFrom(const QByteArray &machineId, const QByteArray &purpose)
{
    const QByteArray key = QByteArray(kKeyPrefix) + purpose;
    const QByteArray mac =
        QMessageAuthenticationCode::hash(machineId.trimmed(), key, QCryptographicHash::Sha256);
    // Fold the 256 bits into 32 by XOR, then drop the sign bit.
    quint32 folded = 0;
    for (qsizetype i = 0; i + 3 < mac.size(); i += 4) {
        const quint32 word = (quint32(quint8(mac[i])) << 24) | (quint32(quint8(mac[i + 1])) << 16) |
                             (quint32(quint8(mac[i + 2])) << 8) | quint32(quint8(mac[i + 3]));
        folded ^= word;
    }
    return static_cast<qint32>(folded & 0x7FFFFFFFu);
}

} // namespace SystemIdentity

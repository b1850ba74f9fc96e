/*
 * Keeps named values in INI files, one file per key path. Each call turns the path into a file
 * name and opens a short-lived QSettings on it, so an object holds no state but the path. Reads
 * and deletes first test that the file exists and treat a missing one as a key without values.
 * Names pass through storedName() before a read, write or delete, which makes them ignore case.
 */
#include "UserStore.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Registry value names ignore case: the stored spelling of name, or name
// itself when no value of that name exists yet.
QString storedName(const QSettings &settings, const QString &name)
{
    // The exact spelling wins, so the scan below runs only on a miss. With Width stored, a write
    // to width updates that entry instead of adding a second one.
    if (settings.contains(name))
        return name;
    const QStringList names = settings.childKeys();
    for (const QString &candidate : names) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return name;
}

// Values sit at the top of the key's own file, as registry values sit
// directly in their key.
QVariant readValue(const QString &file, const QString &name)
{
    // The invalid QVariant stands for absence; valueExists() and the read methods test for it.
    if (!QFileInfo(file).isFile())
        return {};
    const QSettings settings(file, QSettings::IniFormat);
    return settings.value(storedName(settings, name));
}

bool writeValue(const QString &file, const QString &name, const QVariant &value)
{
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(storedName(settings, name), value);
    // setValue() alone changes only memory; sync() writes now, so that status() can report a
    // failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

UserStore::UserStore(QString keyPath) : m_keyPath(std::move(keyPath))
{}

QString UserStore::fileForKey(const QString &keyPath)
{
    QStringList parts;
    const QStringList raw =
        QString(keyPath).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'));
    // Dot parts are dropped, not resolved, and one leading Software goes: Software/A/../B becomes
    // A/B.ini. A path with nothing left, such as Software alone, becomes default.ini.
    for (const QString &part : raw) {
        const QString p = part.trimmed();
        // Empty or dot components would leave the configuration folder.
        if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String(".."))
            continue;
        parts.append(p);
    }
    if (!parts.isEmpty() && parts.front().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty())
        parts.append(QStringLiteral("default"));
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base + QLatin1Char('/') + parts.join(QLatin1Char('/')) + QStringLiteral(".ini");
}

bool UserStore::keyExists() const
{
    return QFileInfo(fileName()).isFile();
}

bool UserStore::valueExists(const QString &name) const
{
    return readValue(fileName(), name).isValid();
}

QStringList UserStore::valueNames() const
{
    const QString file = fileName();
    if (!QFileInfo(file).isFile())
        return {};
    const QSettings settings(file, QSettings::IniFormat);
    return settings.childKeys();
}

QString UserStore::readString(const QString &name, const QString &defaultValue) const
{
    const QVariant value = readValue(fileName(), name);
    if (!value.isValid())
        return defaultValue;
    // A hand-edited "a, b" reads as a list in this format; the value is the whole text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

int UserStore::readInteger(const QString &name, int defaultValue) const
{
    const QVariant value = readValue(fileName(), name);
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // Goes by way of text, since INI values read back as strings. Blanks around are accepted;
    // 12abc, or 3000000000, which overflows int, gives the default.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

bool UserStore::writeString(const QString &name, const QString &value)
{
    return writeValue(fileName(), name, value);
}

bool UserStore::writeInteger(const QString &name, int value)
{
    return writeValue(fileName(), name, value);
}

bool UserStore::deleteValue(const QString &name)
{
    const QString file = fileName();
    if (!QFileInfo(file).isFile())
        return false;
    QSettings settings(file, QSettings::IniFormat);
    const QString stored = storedName(settings, name);
    // False covers both a value that was not there and a failed write.
    if (!settings.contains(stored))
        return false;
    settings.remove(stored);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

#pragma once

#include <QString>
#include <QStringList>

// The current user's own settings, kept where Windows programs used the
// HKEY_CURRENT_USER hive. A key path such as "Software\Zeph\myKornstat" maps
// to <XDG config>/Zeph/myKornstat.ini (QSettings, INI format, one file per
// key path). Only this program writes those files.
//
// Reads never create the file. A value of the wrong kind (text where a
// number is asked for) reads as the default instead of failing.
class UserStore
{
public:
    explicit UserStore(QString keyPath);

    // The file that holds keyPath, e.g. ".../Zeph/Tillora/2009.ini".
    static QString fileForKey(const QString &keyPath);

    const QString &keyPath() const { return m_keyPath; }
    QString fileName() const { return fileForKey(m_keyPath); }

    bool keyExists() const;
    bool valueExists(const QString &name) const;
    QStringList valueNames() const;

    QString readString(const QString &name, const QString &defaultValue = {}) const;
    int readInteger(const QString &name, int defaultValue) const;

    bool writeString(const QString &name, const QString &value);
    bool writeInteger(const QString &name, int value);
    // Deletes the value when it exists; never creates the key.
    bool deleteValue(const QString &name);

private:
    QString m_keyPath;
};

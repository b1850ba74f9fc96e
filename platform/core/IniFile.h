#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A settings file with the rules of Windows profile files, for the INI files
// that installers, administrators and other programs of the family write:
//  - section and key names compare without regard to case, first match wins;
//  - keys and values are trimmed, one pair of surrounding quotes is stripped;
//  - comment lines (";") and lines we do not understand are kept on write;
//  - every call reads the file anew (other processes may have changed it);
//  - writes are atomic (QSaveFile) and report failure by their result.
// Reading a file that does not exist answers the defaults and creates nothing.
class IniFile
{
public:
    explicit IniFile(QString path);

    const QString &path() const { return m_path; }
    bool exists() const;

    // Files that come from outside (downloads) are refused above this size.
    void setMaxBytes(qint64 maxBytes) { m_maxBytes = maxBytes; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    // Delphi StrToIntDef rules: optional sign, decimal digits, or hex "$1F"/"0x1F".
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // Non-zero integer is true; anything that is not an integer gives the default.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);

    // True only when the section holds at least one key (the TIniFile rule).
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    bool deleteKey(const QString &section, const QString &key);
    bool eraseSection(const QString &section);

    // The integer rules of readInteger applied to a text; nullopt when it is
    // not an integer.
    static std::optional<int> parseInteger(const QString &text);

private:
    QString m_path;
    qint64 m_maxBytes = 4 * 1024 * 1024;
};

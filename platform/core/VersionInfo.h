#pragma once

#include <QString>

#include <array>

// Program versions as four numbers, "major.minor.release.build".
//
// Our executables carry their version inside their own bytes (see
// VersionInfo.cpp), so a program can learn another program's version
// without running it: the updater reads the installed program's version
// that way and sends it to the update service.
class Version
{
public:
    Version() = default; // invalid
    Version(int major, int minor, int release, int build);

    // "1", "1.2", "1.2.3" and "1.2.3.4" (blanks around are ignored); missing
    // parts are 0. Anything else (empty text, letters, a fifth part, a
    // negative or too large number) gives an invalid version.
    static Version parse(const QString &text);

    bool isValid() const { return m_valid; }
    int part(int index) const { return m_parts.at(static_cast<size_t>(index)); }
    // "1.2.0.0"; empty for an invalid version.
    QString toString() const;

    // Part by part; an invalid version is lower than every valid one and
    // equal to another invalid one.
    static int compare(const Version &a, const Version &b);

    friend bool operator==(const Version &a, const Version &b) { return compare(a, b) == 0; }
    friend bool operator<(const Version &a, const Version &b) { return compare(a, b) < 0; }

private:
    bool m_valid = false;
    std::array<int, 4> m_parts{0, 0, 0, 0};
};

namespace VersionInfo {

// The running program's version text, e.g. "1.0.0.0".
QString currentVersion();
Version current();

// Compares two version texts by the rules of Version::compare: <0, 0, >0.
int compare(const QString &a, const QString &b);

// The version marker of one of our executables (or any file holding one);
// empty when the file cannot be read or carries none.
QString versionOfFile(const QString &path);

} // namespace VersionInfo

/*
 * Reads and writes settings in two places: an INI file whose path comes from
 * GetSettingsFilePath(bLocal), and the per-user store named by RegistryKeyName. The IniFile or
 * UserStore is built inside the method that needs it, so a change to the path or to
 * RegistryKeyName takes effect at the next call, and both must be right before the first one. The
 * public accessors go through the protected read and write helpers, except the print margins,
 * which keep one store open for all five values. The data folder is held in memory and only its
 * user name part is worked out on request.
 */
#include "ZephProgramSettings.h"

#include "IniFile.h"
#include "SystemIdentity.h"
#include "UserStore.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// Not owned: the constructor sets it and the destructor clears it. There is no locking around it.
TZephProgramSettings *g_currentSettings = nullptr;

const QString kUserNamePlaceholder = QStringLiteral("%UserName%");

// A margin text converts when, trimmed, it is a whole finite number. Stores
// written under a locale with a decimal comma are read as well.
bool marginFromText(const QString &text, double &value)
{
    // value is written only on success, so a caller can preload its default and ignore the answer.
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double parsed = t.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Two decimals, padded to five characters: 0.5 gives " 0.50" and 0.333 gives " 0.33". The leading
// blank does no harm because marginFromText trims.
QString marginText(double value)
{
    // QString::asprintf formats in the C locale: always a ".".
    return QString::asprintf("%5.2f", value);
}

} // namespace

TZephProgramSettings *ZephProgramSettings()
{
    return g_currentSettings;
}

bool isSafeUserNameForPath(const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    // ".." is refused anywhere in the name, so "a..b" fails too.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        // Format characters are invisible ones such as direction marks; two names that look alike
        // could otherwise give different folders.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

TZephProgramSettings::TZephProgramSettings(CommandLine commandLine) : m_commandLine(std::move(commandLine))
{
    g_currentSettings = this;
}

TZephProgramSettings::~TZephProgramSettings()
{
    // An older object destroyed after a newer one was built must leave the newer one's pointer
    // alone.
    if (g_currentSettings == this)
        g_currentSettings = nullptr;
}

QString TZephProgramSettings::GetCurrentUserName() const
{
    // Virtual: GetDataDir takes its name from here, so an override also changes the data folder.
    return SystemIdentity::osUserName();
}

QString TZephProgramSettings::GetDataDir(bool ReplaceParams) const
{
    // Without the placeholder the stored text is returned at once: no user name is looked up and
    // no folder is created.
    if (!ReplaceParams || !m_dataDir.contains(kUserNamePlaceholder, Qt::CaseInsensitive))
        return m_dataDir;
    const QString user = GetCurrentUserName();
    // The name comes from the system or a browser session; one that could
    // point outside the data folder is never made into a folder.
    if (!isSafeUserNameForPath(user))
        return m_dataDir;
    QString result = m_dataDir;
    // Each occurrence is replaced, in the same any-case way as the test above:
    // "/data/%username%/x" for anna gives "/data/anna/x".
    result.replace(kUserNamePlaceholder, user, Qt::CaseInsensitive);
    // isDir() follows links: a link to an existing folder counts as existing.
    if (!QFileInfo(result).isDir())
        QDir().mkpath(result); // failure shows later, when the folder is used
    return result;
}

QString TZephProgramSettings::GetLocalSettingAsString(const QString &SettingName,
                                                      const QString &DefaultValue) const
{
    // "Local" here means the per-user store, not the local INI file that bLocal selects.
    return readRegString(SettingName, DefaultValue);
}

void TZephProgramSettings::SetLocalSettingAsString(const QString &SettingName, const QString &Value)
{
    writeRegString(SettingName, Value);
}

int TZephProgramSettings::GetLocalSettingAsInteger(const QString &SettingName, int DefaultValue) const
{
    return readRegInteger(SettingName, DefaultValue);
}

void TZephProgramSettings::SetLocalSettingAsInteger(const QString &SettingName, int Value)
{
    writeRegInteger(SettingName, Value);
}

void TZephProgramSettings::SetProgramLocation()
{
    // ProgDir is written as it stands now, so it must be set before this call.
    writeIniString(QStringLiteral("Main"), QStringLiteral("ProgramLocation"), true, ProgDir);
}

QString TZephProgramSettings::GetProgramLocation(const QString &defaultProgLoc) const
{
    // The empty default makes an absent key look like an empty one, so one test covers both.
    const QString value = readIniString(QStringLiteral("Main"), QStringLiteral("ProgramLocation"), true, {});
    return value.isEmpty() ? defaultProgLoc : value;
}

void TZephProgramSettings::GetPrintMargins(double &rTopInch, double &rBottomInch, double &rLeftInch,
                                           double &rRightInch, QString &sFontName) const
{
    // Defaults go in first; each value that is absent or unreadable then keeps its own default
    // while the others are still read.
    rTopInch = 0.5;
    rBottomInch = 0.5;
    rLeftInch = 0.3;
    rRightInch = 0.5;
    sFontName = QStringLiteral("Arial");

    const UserStore store(RegistryKeyName);
    if (!store.keyExists())
        return;
    marginFromText(store.readString(QStringLiteral("LeftMargin")), rLeftInch);
    marginFromText(store.readString(QStringLiteral("RightMargin")), rRightInch);
    marginFromText(store.readString(QStringLiteral("TopMargin")), rTopInch);
    marginFromText(store.readString(QStringLiteral("BottomMargin")), rBottomInch);
    const QString font = store.readString(QStringLiteral("PrintFont"));
    // Trimming serves the test only; the font name is passed on as stored.
    if (!font.trimmed().isEmpty())
        sFontName = font;
}

void TZephProgramSettings::SetPrintMargins(double rTopInch, double rBottomInch, double rLeftInch,
                                           double rRightInch, const QString &sFontName)
{
    UserStore store(RegistryKeyName);
    store.writeString(QStringLiteral("LeftMargin"), marginText(rLeftInch));
    store.writeString(QStringLiteral("RightMargin"), marginText(rRightInch));
    store.writeString(QStringLiteral("TopMargin"), marginText(rTopInch));
    store.writeString(QStringLiteral("BottomMargin"), marginText(rBottomInch));
    store.writeString(QStringLiteral("PrintFont"), sFontName);
}

QString TZephProgramSettings::readIniString(const QString &Section, const QString &Key, bool bLocal,
                                            const QString &Default) const
{
    // The path is resolved through a pure virtual method, so these INI helpers must not be called
    // from this class's constructor or destructor.
    return IniFile(GetSettingsFilePath(bLocal)).readString(Section, Key, Default);
}

int TZephProgramSettings::readIniInteger(const QString &Section, const QString &Key, bool bLocal,
                                         int Default) const
{
    return IniFile(GetSettingsFilePath(bLocal)).readInteger(Section, Key, Default);
}

bool TZephProgramSettings::writeIniString(const QString &Section, const QString &Key, bool bLocal,
                                          const QString &Value)
{
    IniFile ini(GetSettingsFilePath(bLocal));
    return ini.writeString(Section, Key, Value);
}

bool TZephProgramSettings::writeIniInteger(const QString &Section, const QString &Key, bool bLocal, int Value)
{
    IniFile ini(GetSettingsFilePath(bLocal));
    return ini.writeInteger(Section, Key, Value);
}

bool TZephProgramSettings::iniSectionExists(const QString &Section, bool bLocal) const
{
    return IniFile(GetSettingsFilePath(bLocal)).sectionExists(Section);
}

bool TZephProgramSettings::deleteIniKey(const QString &Section, const QString &Key, bool bLocal)
{
    IniFile ini(GetSettingsFilePath(bLocal));
    return ini.deleteKey(Section, Key);
}

QString TZephProgramSettings::readRegString(const QString &Name, const QString &Default) const
{
    // Default is handed to the store, which decides when it applies.
    return UserStore(RegistryKeyName).readString(Name, Default);
}

int TZephProgramSettings::readRegInteger(const QString &Name, int Default) const
{
    return UserStore(RegistryKeyName).readInteger(Name, Default);
}

bool TZephProgramSettings::writeRegString(const QString &Name, const QString &Value)
{
    UserStore store(RegistryKeyName);
    return store.writeString(Name, Value);
}

bool TZephProgramSettings::writeRegInteger(const QString &Name, int Value)
{
    UserStore store(RegistryKeyName);
    return store.writeInteger(Name, Value);
}

bool TZephProgramSettings::deleteRegValue(const QString &Name)
{
    UserStore store(RegistryKeyName);
    return store.deleteValue(Name);
}

QString TZephProgramSettings::withDelimiter(const QString &dir)
{
    // An empty dir stays empty; adding '/' would turn it into the root folder.
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        return dir;
    return dir + QLatin1Char('/');
}

QString TZephProgramSettings::makeProgramFolder(const QString &systemFolder, const QString &sub)
{
    // " /srv/common " with sub "Zeph" gives "/srv/common/Zeph/". An empty systemFolder gives the
    // relative path "Zeph/".
    const QString folder = withDelimiter(systemFolder.trimmed()) + sub + QLatin1Char('/');
    // mkpath creates missing parents as well. Its result is not checked, so the path comes back
    // even when the folder could not be made.
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}

/*
 * Loads, holds and saves the program's options, which live in ini files or in the registry. The
 * constructor sets defaults and the folders that later steps build on; GetAllProgramSettings()
 * then settles where the options are kept and reads them. readProgramOptions() and
 * writeProgramOptions() serve both stores through one set of key names. An active browser session
 * changes the user name, the auto-save values and the logo folder. The remaining methods build the
 * lock owner's text, look up user roles and convert times with the chosen time zone.
 */
#include "TlProgramSettings.h"

#include "BrowserSession.h"
#include "DbProviderProbe.h"
#include "Paths.h"
#include "SystemIdentity.h"
#include "ZephNetworkPath.h"
#include "ZephUtils.h"
#include "dmTlUserRoles.h"

#include <QFileInfo>

namespace {

const QString kMain = QStringLiteral("Main");
const QString kUserSection = QStringLiteral("Tillora User");
constexpr int kDefaultFileCacheSize = 20;
// Width of the column that holds who holds the setup lock.
constexpr int kInUseByDescWidth = 80;
// Keys the per-machine number so that it is unrelated to other numbers the
// programs derive from the same machine.
const QByteArray kMachineIdPurpose = QByteArrayLiteral("Tillora setup lock owner");

} // namespace

TTlProgramSettings::TTlProgramSettings(CommandLine commandLine) : TZephProgramSettings(std::move(commandLine))
{
    RegistryKeyName = QStringLiteral("Software\\Zeph\\Tillora\\2009");
    PreviewFontSize = 10;
    AutoSaveEnabled = false;
    DocAutoSaveInterval = 10;
    BackupEnabled = false;
    BackupNeeded = false;
    ShowInputGuide = true;
    ShowOutputGuide = true;
    ScreenDest = rdFancyScreen;
    EnableFileCaching = false;
    FileCacheDirectory.clear();
    FileCacheSize = 0;
    ShowRemindersAfterOpen = 0;
    ScreenFontSize = 8;
    DBProvider = QString::fromLatin1(kStandardDbProvider);
    SetTimeZoneDescription(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    m_azureFileShare = std::make_unique<TZephNetworkPath>();
    m_settingsFileName = QStringLiteral("Tillora.INI");
    m_commonAppIniSection = QStringLiteral("ProgramOptions");
    m_commonAppDir = makeProgramFolder(Paths::commonDataDir(), QStringLiteral("Tillora"));
    // This folder has to be known before the next lines, which use it for imports and crash
    // output. It is also the default for folder options in readProgramOptions().
    m_personalDir = makeProgramFolder(Paths::personalDir(), QStringLiteral("Tillora"));
    m_quilletImportDir = m_personalDir;
    SetCrashOutputPath(m_personalDir);
    m_userRoles = std::make_unique<TdmTlUserRoles>();
    ShowDetailPurchAndSalesInfo = false;
}

TTlProgramSettings::~TTlProgramSettings() = default;

// The non-local path depends on NetworkInstall and ProgDir, so both must be set before it is asked
// for. The shared file is looked up in the program folder without regard to case.
QString TTlProgramSettings::GetSettingsFilePath(bool bLocal) const
{
    if (bLocal || !NetworkInstall)
        return m_commonAppDir + m_settingsFileName;
    return Paths::findCaseInsensitive(ProgDir, QString::fromLatin1(kNetworkSettingsFileName));
}

QString TTlProgramSettings::GetCurrentUserName() const
{
    if (!BrowserSession::isActive())
        return SystemIdentity::osUserName();
    QString name = BrowserSession::userName();
    // Drops a leading domain: "OFFICE\anna" becomes "anna". A name without a backslash stays
    // whole.
    const qsizetype slash = name.indexOf(QLatin1Char('\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    return name;
}

// The order matters here. The store, the program folder and the kind of installation are settled
// first, then the options are read, and overrides follow so that the stored values cannot replace
// them.
void TTlProgramSettings::GetAllProgramSettings(const QString &DefaultProgDir)
{
    InHouse = commandLine().hasSwitch(QStringLiteral("IH"));
    ProgDir = DefaultProgDir.isEmpty() ? Paths::programDir() : withDelimiter(DefaultProgDir);
    HelpFile = m_commonAppDir + QStringLiteral("TlHELP.CHM");
    TempDir = m_personalDir;
    // Whether the options live in the registry is a decision of this
    // computer, so it always comes from the local file.
    UserSettingsInRegistry = readIniInteger(kMain, QStringLiteral("UserSettingsInRegistry"), true, 0) == 1;
    // GetSettingsFilePath() chooses between the local and the shared file by this flag, so it is
    // set before the first read that passes false for the local file.
    NetworkInstall = IsNetworkInstallation(DefaultProgDir);

    // The registry is also read when the local file has no options section;
    // SetAllProgramSettings() writes the options there when the file cannot be written.
    readProgramOptions(UserSettingsInRegistry || !iniSectionExists(m_commonAppIniSection, true));

    // A browser session saves automatically every time, whatever the stored options say, so this
    // has to come after readProgramOptions().
    if (BrowserSession::isActive()) {
        AutoSaveEnabled = true;
        DocAutoSaveInterval = 10;
    }

    ExcludeReportID = readIniInteger(kMain, QStringLiteral("ExcludeReportID"), false, 0) == 1;
    GenerateSummaryOnFileClose =
        readIniInteger(kMain, QStringLiteral("GenerateSummaryOnFileClose"), false, 0) == 1;
    TransformSummaryName = readIniString(kMain, QStringLiteral("TransformSummaryName"), false, {});
    DBProvider =
        readIniString(kMain, QStringLiteral("DBProvider"), false, QString::fromLatin1(kStandardDbProvider));
    // Zero means no override; another value replaces the size just read from the options.
    const int overrideFontSize = readIniInteger(kMain, QStringLiteral("OverrideScreenFontSize"), false, 0);
    if (overrideFontSize != 0)
        ScreenFontSize = overrideFontSize;

    AllowTestInstall =
        readIniInteger(m_commonAppIniSection, QStringLiteral("AllowTestInstall"), false, 0) == 1;
    MapVaultLocationsToFolders =
        readIniInteger(m_commonAppIniSection, QStringLiteral("MapVaultLocationsToFolders"), false, 0) == 1;
    m_checkTestSiteForUpdates = readIniInteger(kMain, QStringLiteral("CheckTestSiteForUpdates"), false, 0);
    ScreenDest = rdPDFScreen;
    InUseByMachineID = CalcMachineID();
    GetFileCachingSettings();
    GetUserNameSettings();
    m_userRoles->ReadAllUserGroups();
    m_userRoles->SetActiveUser(SystemIdentity::osUserName());

    // A provider other than the standard one is kept only when it can open
    // the family's probe file beside the program.
    if (DBProvider != QLatin1String(kStandardDbProvider)) {
        const QString probeFile =
            Paths::findCaseInsensitive(Paths::programDir(), QStringLiteral("TlFile.MST"));
        if (!DbProviderProbe::canOpen(DBProvider, probeFile))
            DBProvider = QString::fromLatin1(kStandardDbProvider);
    }
}

void TTlProgramSettings::readProgramOptions(bool fromRegistry)
{
    const auto readInt = [&](const QString &key, int def) {
        return fromRegistry ? readRegInteger(key, def)
                            : readIniInteger(m_commonAppIniSection, key, true, def);
    };
    const auto readFolder = [&](const QString &key) {
        const QString value = fromRegistry ? readRegString(key, m_personalDir)
                                           : readIniString(m_commonAppIniSection, key, true, m_personalDir);
        // An empty entry would make a root or relative folder.
        return withDelimiter(value.trimmed().isEmpty() ? m_personalDir : value);
    };
    // Only a stored 1 switches these flags on; another number reads as off.
    AutoSaveEnabled = readInt(QStringLiteral("AutoSaveEnabled"), 0) == 1;
    BackupEnabled = readInt(QStringLiteral("BackupEnabled"), 0) == 1;
    ShowRemindersAfterOpen = readInt(QStringLiteral("ShowReminders"), 1);
    SetDataDir(readFolder(QStringLiteral("DefaultDataLocation")));
    m_quilletImportDir = readFolder(QStringLiteral("DefaultQuilletDataLocation"));
    ScreenFontSize = readInt(QStringLiteral("ScreenFontSize"), 8);
    // The present value is the default, so a missing entry keeps the 10 set by the constructor on
    // the first load.
    DocAutoSaveInterval = readInt(QStringLiteral("DocAutoSaveInterval"), DocAutoSaveInterval);
}

// One failed write to the file is enough to send the complete set of options to the registry, so
// that store never receives only the part that failed.
void TTlProgramSettings::SetAllProgramSettings()
{
    bool ok = true;
    if (UserSettingsInRegistry) {
        writeProgramOptions(true, ok);
        return;
    }
    writeProgramOptions(false, ok);
    // The shared file may be read-only for this user: keep the options in
    // the user's own store instead.
    if (!ok) {
        bool ignored = true;
        writeProgramOptions(true, ignored);
    }
}

void TTlProgramSettings::writeProgramOptions(bool toRegistry, bool &ok)
{
    const auto writeInt = [&](const QString &key, int value) {
        const bool written = toRegistry ? writeRegInteger(key, value)
                                        : writeIniInteger(m_commonAppIniSection, key, true, value);
        // The write has already happened when ok is combined, so one failure is remembered without
        // stopping the writes that follow.
        ok = ok && written;
    };
    // A folder equal to the personal folder is the default: no entry.
    const auto writeFolder = [&](const QString &key, const QString &folder) {
        // readProgramOptions() turns a missing entry back into m_personalDir, so removing it loses
        // nothing, and the option follows if that folder later changes. These removals do not
        // affect ok.
        if (folder == m_personalDir) {
            if (toRegistry)
                deleteRegValue(key);
            else
                deleteIniKey(m_commonAppIniSection, key, true);
            return;
        }
        const bool written = toRegistry ? writeRegString(key, folder)
                                        : writeIniString(m_commonAppIniSection, key, true, folder);
        ok = ok && written;
    };
    writeInt(QStringLiteral("AutoSaveEnabled"), AutoSaveEnabled ? 1 : 0);
    writeInt(QStringLiteral("BackupEnabled"), BackupEnabled ? 1 : 0);
    writeInt(QStringLiteral("ShowReminders"), ShowRemindersAfterOpen);
    writeInt(QStringLiteral("ScreenFontSize"), ScreenFontSize);
    writeFolder(QStringLiteral("DefaultDataLocation"), GetDataDir(false));
    writeFolder(QStringLiteral("DefaultQuilletDataLocation"), m_quilletImportDir);
    writeInt(QStringLiteral("AllowTestInstall"), AllowTestInstall ? 1 : 0);
    writeInt(QStringLiteral("MapVaultLocationsToFolders"), MapVaultLocationsToFolders ? 1 : 0);
    writeInt(QStringLiteral("DocAutoSaveInterval"), DocAutoSaveInterval);
}

// Caching stays on only if the switch is 1 and the named folder exists. Otherwise the directory is
// empty, the size is 0 and the flag is off. With a usable folder, a missing or zero size becomes
// 20.
void TTlProgramSettings::GetFileCachingSettings()
{
    FileCacheDirectory.clear();
    FileCacheSize = 0;
    EnableFileCaching = readRegInteger(QStringLiteral("EnableFileCaching"), 0) == 1;
    if (!EnableFileCaching)
        return;
    FileCacheDirectory = readRegString(QStringLiteral("FileCacheDirectory"), {});
    if (!FileCacheDirectory.isEmpty() && QFileInfo(FileCacheDirectory).isDir()) {
        FileCacheSize = readRegInteger(QStringLiteral("FileCacheSize"), kDefaultFileCacheSize);
        if (FileCacheSize == 0)
            FileCacheSize = kDefaultFileCacheSize;
    } else {
        EnableFileCaching = false;
        FileCacheDirectory.clear();
    }
}

void TTlProgramSettings::GetUserNameSettings()
{
    UserName = readIniString(kUserSection, QStringLiteral("Name"), true, {});
    Business = readIniString(kUserSection, QStringLiteral("Organization"), true, {});
    // The lock text uses the account name and the host, not the name stored in the ini file, so
    // editing UserName does not change who appears as the holder.
    InUseByDesc = makeInUseByDesc(SystemIdentity::osUserName(), SystemIdentity::hostName());
}

void TTlProgramSettings::SetUserNameSettings(const QString &NewUserName, const QString &NewBusiness)
{
    UserName = NewUserName;
    Business = NewBusiness;
    writeIniString(kUserSection, QStringLiteral("Name"), true, NewUserName);
    writeIniString(kUserSection, QStringLiteral("Organization"), true, NewBusiness);
    InUseByDesc = makeInUseByDesc(SystemIdentity::osUserName(), SystemIdentity::hostName());
}

QString TTlProgramSettings::makeInUseByDesc(const QString &user, const QString &host)
{
    // Characters are removed before the cut, so the 80 places count only what is kept. User "o'b"
    // on host "pc&1" gives "ob; pc1".
    QString desc = user + QStringLiteral("; ") + host;
    // The text goes into SQL-quoted and XML contexts of older family programs.
    desc.remove(QLatin1Char('\''));
    desc.remove(QLatin1Char('&'));
    desc.remove(QLatin1Char('"'));
    return desc.left(kInUseByDescWidth);
}

bool TTlProgramSettings::IsNetworkInstallation(const QString &ProgramPath) const
{
    // An empty path means the program's own folder, the same rule by which GetAllProgramSettings()
    // sets ProgDir, so both refer to one place.
    const QString folder = ProgramPath.isEmpty() ? Paths::programDir() : withDelimiter(ProgramPath);
    return Paths::existsCaseInsensitive(folder, QString::fromLatin1(kNetworkSettingsFileName));
}

int TTlProgramSettings::CalcMachineID() const
{
    return SystemIdentity::machineNumber(kMachineIdPurpose);
}

QString TTlProgramSettings::UserRoleAsString(const QString &UserName) const
{
    return m_userRoles->UserRoleAsString(UserName);
}

// A browser session uses its own folder. A local installation uses the common folder, unless
// RevertToProgFolder is set and no logo exists there; then, as for a network installation, the
// path in the program folder is returned. That last path is not checked for existence.
QString TTlProgramSettings::GetUserLogoFileName(bool RevertToProgFolder) const
{
    const QString logo = QStringLiteral("UserLogo.bmp");
    if (BrowserSession::isActive())
        return m_virtualUiDir + logo;
    if (!NetworkInstall) {
        const QString common = m_commonAppDir + logo;
        if (!RevertToProgFolder || QFileInfo::exists(common))
            return common;
    }
    return ProgDir + logo;
}

// Moves data, imports, temporary files and crash output to one folder. Because m_personalDir
// changes too, later reads and writes of the folder options treat this folder as the default.
// Calling GetAllProgramSettings() afterwards reads the data and import folders again from the
// stored options.
void TTlProgramSettings::SetVirtualUiDir(const QString &Value)
{
    m_virtualUiDir = withDelimiter(Value);
    SetCrashOutputPath(m_virtualUiDir);
    m_personalDir = m_virtualUiDir;
    SetDataDir(m_virtualUiDir);
    m_quilletImportDir = m_virtualUiDir;
    TempDir = m_virtualUiDir;
}

void TTlProgramSettings::SetTimeZoneDescription(const QString &sValue)
{
    if (sValue == m_timeZoneDescription)
        return;
    m_timeZoneDescription = sValue;
    // The old zone is dropped first, so an empty or unknown description leaves no zone set and
    // displayTimeZone() falls back to the system's. The text itself is kept either way.
    m_timeZone = QTimeZone();
    const QByteArray id = sValue.trimmed().toUtf8();
    if (id.isEmpty())
        return;
    QTimeZone zone(id);
    if (!zone.isValid()) {
        // Identifiers written by the family's Windows programs.
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(id);
        if (!iana.isEmpty())
            zone = QTimeZone(iana);
    }
    if (zone.isValid())
        m_timeZone = zone;
}

QTimeZone TTlProgramSettings::displayTimeZone() const
{
    return m_timeZone.isValid() ? m_timeZone : QTimeZone::systemTimeZone();
}

// Takes the date and time as UTC, whatever zone the argument carries, and returns the wall clock
// of the display zone labelled as UTC. At two hours ahead, 12:00 becomes 14:00 marked UTC. The
// result is for showing or storing as it stands; converting it to a zone again would shift it
// twice.
QDateTime TTlProgramSettings::UTC_AsCurrentTimeZone(const QDateTime &dtTimeToConvert) const
{
    const QDateTime utc(dtTimeToConvert.date(), dtTimeToConvert.time(), Qt::UTC);
    const QDateTime local = utc.toTimeZone(displayTimeZone());
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QString TTlProgramSettings::LocalDateTimeAbbr(const QDateTime &dtLocal) const
{
    // Only the date and time of the argument are used, so a result of UTC_AsCurrentTimeZone() fits
    // despite its UTC label. The date matters because the abbreviation can differ between summer
    // and winter time.
    return QDateTime(dtLocal.date(), dtLocal.time(), displayTimeZone()).timeZoneAbbreviation();
}

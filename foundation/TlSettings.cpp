/*
 * Loads, holds and saves the program's options, which live in a local INI file, a network INI file
 * in the program folder, or the registry. The constructor sets defaults and folders;
 * GetAllProgramSettings then settles the program folder and the network flag, which decide the
 * file that later reads use, and loads options, caching, identity and roles. SetAllProgramSettings
 * writes the options back, with the registry as fallback. The personal folder is the common
 * default for the data, import and temporary folders, and SetVirtualUiDir redirects them together.
 * Time conversions rest on one zone member, which stays invalid when no usable identifier was
 * given.
 */
#include "TlSettings.h"

#include "BrowserSession.h"
#include "DbProviderProbe.h"
#include "Paths.h"
#include "SystemIdentity.h"
#include "TlUserRoles.h"
#include "ZephNetworkPath.h"
#include "ZephUtils.h"

#include <QFileInfo>

namespace {

const QString kMain = QStringLiteral("Main");
const QString kUserSection = QStringLiteral("Tillora User");
// Used when caching is on but the stored size is missing or zero.
constexpr int kDefaultFileCacheSize = 20;
// Width of the column that holds who holds the setup lock.
constexpr int kInUseByDescWidth = 80;
// Keys the per-machine number so that it is unrelated to other numbers the
// programs derive from the same machine.
const QByteArray kMachineIdPurpose = QByteArrayLiteral("Tillora setup lock owner");

} // namespace

// Sets defaults only; no stored option is read until GetAllProgramSettings runs.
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
    DBProvider = QString::fromLatin1(StandardDBProvider);
    SetTimeZoneDescription(QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    FAzureFileShare = std::make_unique<TZephNetworkPath>();
    FSettingsFileName = QStringLiteral("Tillora.INI");
    FCommonAppIniSection = QStringLiteral("ProgramOptions");
    // The folders come before the import folder and the crash output path, which are both taken
    // from FPersonalDir.
    FCommonAppDir = makeProgramFolder(Paths::commonDataDir(), QStringLiteral("Tillora"));
    FPersonalDir = makeProgramFolder(Paths::personalDir(), QStringLiteral("Tillora"));
    FQuilletImportDir = FPersonalDir;
    SetCrashOutputPath(FPersonalDir);
    FUserRoles = std::make_unique<TdmTlUserRoles>();
    ShowDetailPurchAndSalesInfo = false;
}

// Defined here and not in the header because unique_ptr needs the complete types of the roles and
// network path objects to delete them, and the header only forward-declares them.
TTlProgramSettings::~TTlProgramSettings() = default;

QString TTlProgramSettings::GetSettingsFilePath(bool bLocal) const
{
    // NetworkInstall must already be set when the shared file is wanted; until then even a call
    // with bLocal false gives the local path.
    if (bLocal || !NetworkInstall)
        return FCommonAppDir + FSettingsFileName;
    return Paths::findCaseInsensitive(ProgDir, QString::fromLatin1(kNetworkSettingsFileName));
}

QString TTlProgramSettings::GetCurrentUserName() const
{
    if (!BrowserSession::isActive())
        return SystemIdentity::osUserName();
    QString name = BrowserSession::userName();
    // Keeps what follows the first backslash: "FARM\anna" becomes "anna", while a name without one
    // is returned unchanged.
    const qsizetype slash = name.indexOf(QLatin1Char('\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    return name;
}

void TTlProgramSettings::GetAllProgramSettings(const QString &DefaultProgDir)
{
    InHouse = commandLine().hasSwitch(QStringLiteral("IH"));
    // The trailing delimiter matters because file names are appended to ProgDir directly, as in
    // GetUserLogoFileName.
    ProgDir = DefaultProgDir.isEmpty() ? Paths::programDir() : withDelimiter(DefaultProgDir);
    HelpFile = FCommonAppDir + QStringLiteral("TlHELP.CHM");
    TempDir = FPersonalDir;
    // Whether the options live in the registry is a decision of this
    // computer, so it always comes from the local file.
    UserSettingsInRegistry = ReadIniInteger(kMain, QStringLiteral("UserSettingsInRegistry"), true, 0) == 1;
    // Has to precede the reads below that pass false for the local flag, since GetSettingsFilePath
    // picks the network file by this member.
    NetworkInstall = IsNetworkInstallation(DefaultProgDir);

    // The registry also serves when the local file has no options section yet, so a computer
    // without one still picks up the user's registry values.
    readProgramOptions(UserSettingsInRegistry || !IniSectionExists(FCommonAppIniSection, true));

    // Runs after the stored options are loaded, so that in a browser session these values win over
    // them.
    if (BrowserSession::isActive()) {
        AutoSaveEnabled = true;
        DocAutoSaveInterval = 10;
    }

    ExcludeReportID = ReadIniInteger(kMain, QStringLiteral("ExcludeReportID"), false, 0) == 1;
    GenerateSummaryOnFileClose =
        ReadIniInteger(kMain, QStringLiteral("GenerateSummaryOnFileClose"), false, 0) == 1;
    TransformSummaryName = ReadIniString(kMain, QStringLiteral("TransformSummaryName"), false, {});
    DBProvider =
        ReadIniString(kMain, QStringLiteral("DBProvider"), false, QString::fromLatin1(StandardDBProvider));
    // Zero means no override. Any other value replaces the size readProgramOptions has just
    // loaded: with 8 stored and an override of 11, the screen font size is 11.
    const int overrideFontSize = ReadIniInteger(kMain, QStringLiteral("OverrideScreenFontSize"), false, 0);
    if (overrideFontSize != 0)
        ScreenFontSize = overrideFontSize;

    AllowTestInstall =
        ReadIniInteger(FCommonAppIniSection, QStringLiteral("AllowTestInstall"), false, 0) == 1;
    MapVaultLocationsToFolders =
        ReadIniInteger(FCommonAppIniSection, QStringLiteral("MapVaultLocationsToFolders"), false, 0) == 1;
    FCheckTestSiteForUpdates = ReadIniInteger(kMain, QStringLiteral("CheckTestSiteForUpdates"), false, 0);
    ScreenDest = rdPDFScreen;
    InUseByMachineID = CalcMachineID();
    GetFileCachingSettings();
    GetUserNameSettings();
    FUserRoles->ReadAllUserGroups();
    FUserRoles->SetActiveUser(SystemIdentity::osUserName());

    // A provider other than the standard one is kept only when it can open
    // the family's probe file beside the program.
    if (DBProvider != QLatin1String(StandardDBProvider)) {
        const QString probeFile =
            Paths::findCaseInsensitive(Paths::programDir(), QStringLiteral("TlFile.MST"));
        if (!DbProviderProbe::canOpen(DBProvider, probeFile))
            DBProvider = QString::fromLatin1(StandardDBProvider);
    }
}

void TTlProgramSettings::readProgramOptions(bool fromRegistry)
{
    // Both stores use the same key names, so one list of reads below serves either source.
    const auto readInt = [&](const QString &key, int def) {
        return fromRegistry ? ReadRegInteger(key, def) : ReadIniInteger(FCommonAppIniSection, key, true, def);
    };
    const auto readFolder = [&](const QString &key) {
        const QString value = fromRegistry ? ReadRegString(key, FPersonalDir)
                                           : ReadIniString(FCommonAppIniSection, key, true, FPersonalDir);
        // An empty entry would make a root or relative folder.
        return withDelimiter(value.trimmed().isEmpty() ? FPersonalDir : value);
    };
    // Only the value 1 switches such an option on; 0, 2 or -1 all read as off.
    AutoSaveEnabled = readInt(QStringLiteral("AutoSaveEnabled"), 0) == 1;
    BackupEnabled = readInt(QStringLiteral("BackupEnabled"), 0) == 1;
    ShowRemindersAfterOpen = readInt(QStringLiteral("ShowReminders"), 1);
    SetDataDir(readFolder(QStringLiteral("DefaultDataLocation")));
    FQuilletImportDir = readFolder(QStringLiteral("DefaultQuilletDataLocation"));
    ScreenFontSize = readInt(QStringLiteral("ScreenFontSize"), 8);
    // The default is the value currently held, so a missing entry leaves the interval as it was:
    // 10 on the first load after construction.
    DocAutoSaveInterval = readInt(QStringLiteral("DocAutoSaveInterval"), DocAutoSaveInterval);
}

// Writes go to one store, chosen by UserSettingsInRegistry. The second pass after a failure
// repeats the whole set, so the registry receives a full copy and not just the entries that
// failed.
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
        // The write happens before ok is combined, so an early failure does not stop the later
        // entries from being attempted, and ok stays false once any of these writes has failed.
        const bool written = toRegistry ? WriteRegInteger(key, value)
                                        : WriteIniInteger(FCommonAppIniSection, key, true, value);
        ok = ok && written;
    };
    // A folder equal to the personal folder is the default: no entry.
    const auto writeFolder = [&](const QString &key, const QString &folder) {
        // This is an exact text comparison, so both sides need the same trailing delimiter to
        // match. Removing the entry, instead of merely skipping it, keeps an older folder from
        // coming back at the next load.
        if (folder == FPersonalDir) {
            if (toRegistry)
                DeleteRegValue(key);
            else
                DeleteIniKey(FCommonAppIniSection, key, true);
            return;
        }
        const bool written = toRegistry ? WriteRegString(key, folder)
                                        : WriteIniString(FCommonAppIniSection, key, true, folder);
        ok = ok && written;
    };
    writeInt(QStringLiteral("AutoSaveEnabled"), AutoSaveEnabled ? 1 : 0);
    writeInt(QStringLiteral("BackupEnabled"), BackupEnabled ? 1 : 0);
    writeInt(QStringLiteral("ShowReminders"), ShowRemindersAfterOpen);
    writeInt(QStringLiteral("ScreenFontSize"), ScreenFontSize);
    writeFolder(QStringLiteral("DefaultDataLocation"), GetDataDir(false));
    writeFolder(QStringLiteral("DefaultQuilletDataLocation"), FQuilletImportDir);
    writeInt(QStringLiteral("AllowTestInstall"), AllowTestInstall ? 1 : 0);
    writeInt(QStringLiteral("MapVaultLocationsToFolders"), MapVaultLocationsToFolders ? 1 : 0);
    writeInt(QStringLiteral("DocAutoSaveInterval"), DocAutoSaveInterval);
}

// Caching stays on only if the flag is 1 and the named folder exists. Otherwise the three members
// end as off, empty and 0, whatever an earlier call left in them.
void TTlProgramSettings::GetFileCachingSettings()
{
    FileCacheDirectory.clear();
    FileCacheSize = 0;
    EnableFileCaching = ReadRegInteger(QStringLiteral("EnableFileCaching"), 0) == 1;
    if (!EnableFileCaching)
        return;
    FileCacheDirectory = ReadRegString(QStringLiteral("FileCacheDirectory"), {});
    if (!FileCacheDirectory.isEmpty() && QFileInfo(FileCacheDirectory).isDir()) {
        FileCacheSize = ReadRegInteger(QStringLiteral("FileCacheSize"), kDefaultFileCacheSize);
        // A stored 0 counts as not set and becomes 20; a stored 50 is kept.
        if (FileCacheSize == 0)
            FileCacheSize = kDefaultFileCacheSize;
    } else {
        EnableFileCaching = false;
        FileCacheDirectory.clear();
    }
}

void TTlProgramSettings::GetUserNameSettings()
{
    UserName = ReadIniString(kUserSection, QStringLiteral("Name"), true, {});
    Business = ReadIniString(kUserSection, QStringLiteral("Organization"), true, {});
    // The lock text is built from the login and host names, not from the Name entry read above, so
    // editing the user name does not change it.
    InUseByDesc = MakeInUseByDesc(SystemIdentity::osUserName(), SystemIdentity::hostName());
}

void TTlProgramSettings::SetUserNameSettings(const QString &NewUserName, const QString &NewBusiness)
{
    UserName = NewUserName;
    Business = NewBusiness;
    WriteIniString(kUserSection, QStringLiteral("Name"), true, NewUserName);
    WriteIniString(kUserSection, QStringLiteral("Organization"), true, NewBusiness);
    InUseByDesc = MakeInUseByDesc(SystemIdentity::osUserName(), SystemIdentity::hostName());
}

QString TTlProgramSettings::MakeInUseByDesc(const QString &user, const QString &host)
{
    // Unwanted characters go before the cut, so the 80 places are filled with characters that
    // remain. User "O'Neil" on host "PC&1" gives "ONeil; PC1".
    QString desc = user + QStringLiteral("; ") + host;
    // The text goes into SQL-quoted and XML contexts of older family programs.
    desc.remove(QLatin1Char('\''));
    desc.remove(QLatin1Char('&'));
    desc.remove(QLatin1Char('"'));
    return desc.left(kInUseByDescWidth);
}

// Only the presence of the file counts, in any letter case; its content is not looked at here.
bool TTlProgramSettings::IsNetworkInstallation(const QString &ProgramPath) const
{
    const QString folder = ProgramPath.isEmpty() ? Paths::programDir() : withDelimiter(ProgramPath);
    return Paths::existsCaseInsensitive(folder, QString::fromLatin1(kNetworkSettingsFileName));
}

int TTlProgramSettings::CalcMachineID() const
{
    return SystemIdentity::machineNumber(kMachineIdPurpose);
}

QString TTlProgramSettings::UserRoleAsString(const QString &UserName) const
{
    return FUserRoles->UserRoleAsString(UserName);
}

// A browser session uses its own folder and a network installation the program folder. A local
// installation uses the common folder, unless RevertToProgFolder is set and no logo exists there.
// The returned file may not exist, so callers have to check.
QString TTlProgramSettings::GetUserLogoFileName(bool RevertToProgFolder) const
{
    const QString logo = QStringLiteral("UserLogo.bmp");
    if (BrowserSession::isActive())
        return FVirtualUiDir + logo;
    if (!NetworkInstall) {
        const QString common = FCommonAppDir + logo;
        if (!RevertToProgFolder || QFileInfo::exists(common))
            return common;
    }
    return ProgDir + logo;
}

// Redirects every per-user folder to one place. A later GetAllProgramSettings still loads stored
// data and import folders over these, with this folder as their default.
void TTlProgramSettings::SetVirtualUiDir(const QString &Value)
{
    FVirtualUiDir = withDelimiter(Value);
    SetCrashOutputPath(FVirtualUiDir);
    FPersonalDir = FVirtualUiDir;
    SetDataDir(FVirtualUiDir);
    FQuilletImportDir = FVirtualUiDir;
    TempDir = FVirtualUiDir;
}

void TTlProgramSettings::SetTimeZoneDescription(const QString &sValue)
{
    if (sValue == FsTimeZoneDescription)
        return;
    FsTimeZoneDescription = sValue;
    // Resetting first means an empty or unknown identifier falls back to the system's zone instead
    // of keeping the previous one.
    FmyTimeZone = QTimeZone();
    const QByteArray id = sValue.trimmed().toUtf8();
    if (id.isEmpty())
        return;
    QTimeZone zone(id);
    // For example "Central Standard Time", when not accepted directly, is mapped to
    // "America/Chicago" and tried again.
    if (!zone.isValid()) {
        // Identifiers written by the family's Windows programs.
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(id);
        if (!iana.isEmpty())
            zone = QTimeZone(iana);
    }
    if (zone.isValid())
        FmyTimeZone = zone;
}

QTimeZone TTlProgramSettings::DisplayTimeZone() const
{
    return FmyTimeZone.isValid() ? FmyTimeZone : QTimeZone::systemTimeZone();
}

QDateTime TTlProgramSettings::UTC_AsCurrentTimeZone(const QDateTime &dtTimeToConvert) const
{
    // Date and time are relabelled as universal before converting, so the caller's time spec has
    // no effect. With America/Chicago, 18:00 on 15 January becomes 12:00. The result is again
    // labelled UTC, purely as a carrier, so no daylight-saving rule shifts it afterwards.
    const QDateTime utc(dtTimeToConvert.date(), dtTimeToConvert.time(), Qt::UTC);
    const QDateTime local = utc.toTimeZone(DisplayTimeZone());
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QString TTlProgramSettings::LocalDateTimeAbbr(const QDateTime &dtLocal) const
{
    // The date decides between standard and daylight time: in America/Chicago, noon in January
    // gives "CST" and noon in July "CDT".
    return QDateTime(dtLocal.date(), dtLocal.time(), DisplayTimeZone()).timeZoneAbbreviation();
}

#pragma once

#include "ZephProgramSettings.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <memory>

class TdmTlUserRoles;
class TZephNetworkPath;

// The settings the Tillora family of farm-record programs shares: the file
// Tillora.INI and the per-user key "Software\Zeph\Tillora\2009", the data
// folder, the database provider of the local files, file caching, the user's
// identity for the setup lock, the display time zone, the user roles and the
// per-machine number.
class TTlProgramSettings : public TZephProgramSettings
{
public:
    explicit TTlProgramSettings(CommandLine commandLine = CommandLine::fromApplication());
    ~TTlProgramSettings() override;

    // bLocal, or not a network installation: CommonAppDir + Tillora.INI;
    // otherwise NETWORK.SET in ProgDir.
    QString GetSettingsFilePath(bool bLocal) const override;
    // In a browser session the session's user (without a domain part),
    // otherwise the login name.
    QString GetCurrentUserName() const override;

    void GetAllProgramSettings(const QString &DefaultProgDir);
    void SetAllProgramSettings();
    void GetFileCachingSettings();
    void GetUserNameSettings();
    void SetUserNameSettings(const QString &NewUserName, const QString &NewBusiness);
    // NETWORK.SET in ProgramPath, or beside the program when it is empty.
    bool IsNetworkInstallation(const QString &ProgramPath) const;
    // Stable for this machine across runs and users; the owner number of
    // the setup-database lock.
    int CalcMachineID() const;
    QString UserRoleAsString(const QString &UserName) const;
    QString GetUserLogoFileName(bool RevertToProgFolder) const;
    void SetVirtualUiDir(const QString &Value);

    // Accepts an IANA identifier ("America/Chicago") or a Windows one
    // ("Central Standard Time"). An unknown identifier leaves the system's
    // zone in use.
    void SetTimeZoneDescription(const QString &sValue);
    const QString &TimeZoneDescription() const { return FsTimeZoneDescription; }
    // The zone used for display: the one named, else the system's.
    QTimeZone DisplayTimeZone() const;
    // Times here are wall-clock values: their date and time count, not their
    // time spec. A universal time becomes the display zone's local time.
    QDateTime UTC_AsCurrentTimeZone(const QDateTime &dtTimeToConvert) const;
    // Abbreviation of the display zone at that local time ("CST", "CDT").
    QString LocalDateTimeAbbr(const QDateTime &dtLocal) const;
    QString GetSetupDBDirectory() const { return ProgDir; }

    // user + "; " + host without ', & and ", at most 80 characters (the
    // width of the lock column).
    static QString MakeInUseByDesc(const QString &user, const QString &host);

    const QString &LocalINIFileName() const { return FSettingsFileName; }
    const QString &CommonAppDir() const { return FCommonAppDir; }
    const QString &PersonalDir() const { return FPersonalDir; }
    const QString &VirtualUiDir() const { return FVirtualUiDir; }
    const QString &QuilletImportDir() const { return FQuilletImportDir; }
    int CheckTestSiteForUpdates() const { return FCheckTestSiteForUpdates; }
    TdmTlUserRoles *UserRoles() const { return FUserRoles.get(); }
    TZephNetworkPath *AzureFileShare() const { return FAzureFileShare.get(); }

    static constexpr const char *StandardDBProvider = "Microsoft.Jet.OLEDB.4.0";

    int MaxFileCount = 0;
    bool EnableFileCaching = false;
    QString FileCacheDirectory;
    int FileCacheSize = 0;
    QStringList LastFileList;
    QString SendFileURL;
    QString InUseByDesc;
    int InUseByMachineID = 0;
    bool ExcludeReportID = false;
    bool GenerateSummaryOnFileClose = false;
    QString TransformSummaryName;
    bool UserSettingsInRegistry = false;
    int ShowRemindersAfterOpen = 0;
    int ScreenFontSize = 8;
    bool MapVaultLocationsToFolders = false;
    bool ShowDetailPurchAndSalesInfo = false;
    int DocAutoSaveInterval = 10;
    QString DBProvider;

private:
    void readProgramOptions(bool fromRegistry);
    void writeProgramOptions(bool toRegistry, bool &ok);

    QString FSettingsFileName;
    QString FCommonAppDir;
    QString FPersonalDir;
    QString FVirtualUiDir;
    QString FCommonAppIniSection;
    int FCheckTestSiteForUpdates = 0;
    QString FsTimeZoneDescription;
    QTimeZone FmyTimeZone; // invalid: the system's zone
    std::unique_ptr<TZephNetworkPath> FAzureFileShare;
    QString FQuilletImportDir;
    std::unique_ptr<TdmTlUserRoles> FUserRoles;
};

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
    const QString &timeZoneDescription() const { return m_timeZoneDescription; }
    // The zone used for display: the one named, else the system's.
    QTimeZone displayTimeZone() const;
    // Times here are wall-clock values: their date and time count, not their
    // time spec. A universal time becomes the display zone's local time.
    QDateTime UTC_AsCurrentTimeZone(const QDateTime &dtTimeToConvert) const;
    // Abbreviation of the display zone at that local time ("CST", "CDT").
    QString LocalDateTimeAbbr(const QDateTime &dtLocal) const;
    QString GetSetupDBDirectory() const { return ProgDir; }

    // user + "; " + host without ', & and ", at most 80 characters (the
    // width of the lock column).
    static QString makeInUseByDesc(const QString &user, const QString &host);

    const QString &LocalINIFileName() const { return m_settingsFileName; }
    const QString &CommonAppDir() const { return m_commonAppDir; }
    const QString &PersonalDir() const { return m_personalDir; }
    const QString &virtualUiDir() const { return m_virtualUiDir; }
    const QString &quilletImportDir() const { return m_quilletImportDir; }
    int CheckTestSiteForUpdates() const { return m_checkTestSiteForUpdates; }
    TdmTlUserRoles *UserRoles() const { return m_userRoles.get(); }
    TZephNetworkPath *AzureFileShare() const { return m_azureFileShare.get(); }

    static constexpr const char *kStandardDbProvider = "Microsoft.Jet.OLEDB.4.0";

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

    QString m_settingsFileName;
    QString m_commonAppDir;
    QString m_personalDir;
    QString m_virtualUiDir;
    QString m_commonAppIniSection;
    int m_checkTestSiteForUpdates = 0;
    QString m_timeZoneDescription;
    QTimeZone m_timeZone; // invalid: the system's zone
    std::unique_ptr<TZephNetworkPath> m_azureFileShare;
    QString m_quilletImportDir;
    std::unique_ptr<TdmTlUserRoles> m_userRoles;
};

/*
 * Works out where settings are stored and loads them into the fields the program reads. The
 * constructor sets the defaults and folders that need no settings file; GetAllProgramSettings then
 * fixes the program folder and the kind of installation before it reads the update switch and the
 * user's details. GetSettingsFilePath depends on ProgDir and NetworkInstall, so both must be set
 * before a shared setting is read.
 */
#include "myKornstatSettings.h"

#include "Paths.h"
#include "ZephUtils.h"

namespace {
const QString kUserSection = QStringLiteral("myKornstat User");
} // namespace

TmyKornstatProgramSettings::TmyKornstatProgramSettings(CommandLine commandLine)
    : TZephProgramSettings(std::move(commandLine))
{
    RegistryKeyName = QStringLiteral("Software\\Zeph\\myKornstat");
    PreviewFontSize = 10;
    AutoSaveEnabled = false;
    BackupEnabled = false;
    BackupNeeded = false;
    ShowInputGuide = true;
    ShowOutputGuide = true;
    ScreenDest = rdFancyScreen;
    FSettingsFileName = QStringLiteral("myKornstat.INI");
    FCommonAppDir = makeProgramFolder(Paths::commonDataDir(), QStringLiteral("myKornstat"));
    FPersonalDir = makeProgramFolder(Paths::personalDir(), QStringLiteral("myKornstat"));
    SetCrashOutputPath(FPersonalDir);
}

QString TmyKornstatProgramSettings::GetSettingsFilePath(bool bLocal) const
{
    if (bLocal || !NetworkInstall)
        return FCommonAppDir + FSettingsFileName;
    return Paths::findCaseInsensitive(ProgDir, QString::fromLatin1(kNetworkSettingsFileName));
}

void TmyKornstatProgramSettings::GetAllProgramSettings(const QString &DefaultProgDir)
{
    InHouse = commandLine().hasSwitch(QStringLiteral("IH"));
    // The trailing delimiter matters: Initialize joins ProgDir and a file name by plain
    // concatenation.
    ProgDir = DefaultProgDir.isEmpty() ? Paths::programDir() : withDelimiter(DefaultProgDir);
    HelpFile = FCommonAppDir + QStringLiteral("myKornstat.CHM");
    TempDir = FPersonalDir;
    NetworkInstall = IsNetworkInstallation(DefaultProgDir);
    FCheckTestSiteForUpdates =
        ReadIniInteger(QStringLiteral("Main"), QStringLiteral("CheckTestSiteForUpdates"), false, 0);
    // Replaces the constructor's rdFancyScreen, which therefore holds only until this call.
    ScreenDest = rdPDFScreen;
    GetUserNameSettings();
}

void TmyKornstatProgramSettings::GetUserNameSettings()
{
    UserName = ReadIniString(kUserSection, QStringLiteral("Name"), true, {});
    Business = ReadIniString(kUserSection, QStringLiteral("Organization"), true, {});
    // The customer identifier is kept beside the user's name.
    FSerialNumber = ReadIniString(kUserSection, QStringLiteral("SerialNumber"), true, {});
}

void TmyKornstatProgramSettings::SetUserNameSettings(const QString &NewUserName, const QString &NewBusiness)
{
    // The fields and the local file are changed together, so the new name is visible without
    // another read. The serial number stays as it was.
    UserName = NewUserName;
    WriteIniString(kUserSection, QStringLiteral("Name"), true, NewUserName);
    Business = NewBusiness;
    WriteIniString(kUserSection, QStringLiteral("Organization"), true, NewBusiness);
}

bool TmyKornstatProgramSettings::IsNetworkInstallation(const QString &ProgramPath) const
{
    Q_UNUSED(ProgramPath);
    return Paths::existsCaseInsensitive(Paths::programDir(), QString::fromLatin1(kNetworkSettingsFileName));
}

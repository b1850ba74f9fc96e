#include "myKornstatProgramSettings.h"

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
    m_settingsFileName = QStringLiteral("myKornstat.INI");
    m_commonAppDir = makeProgramFolder(Paths::commonDataDir(), QStringLiteral("myKornstat"));
    m_personalDir = makeProgramFolder(Paths::personalDir(), QStringLiteral("myKornstat"));
    SetCrashOutputPath(m_personalDir);
}

QString TmyKornstatProgramSettings::GetSettingsFilePath(bool bLocal) const
{
    if (bLocal || !NetworkInstall)
        return m_commonAppDir + m_settingsFileName;
    return Paths::findCaseInsensitive(ProgDir, QString::fromLatin1(kNetworkSettingsFileName));
}

void TmyKornstatProgramSettings::GetAllProgramSettings(const QString &DefaultProgDir)
{
    InHouse = commandLine().hasSwitch(QStringLiteral("IH"));
    ProgDir = DefaultProgDir.isEmpty() ? Paths::programDir() : withDelimiter(DefaultProgDir);
    HelpFile = m_commonAppDir + QStringLiteral("myKornstat.CHM");
    TempDir = m_personalDir;
    NetworkInstall = IsNetworkInstallation(DefaultProgDir);
    m_checkTestSiteForUpdates =
        readIniInteger(QStringLiteral("Main"), QStringLiteral("CheckTestSiteForUpdates"), false, 0);
    ScreenDest = rdPDFScreen;
    GetUserNameSettings();
}

void TmyKornstatProgramSettings::GetUserNameSettings()
{
    UserName = readIniString(kUserSection, QStringLiteral("Name"), true, {});
    Business = readIniString(kUserSection, QStringLiteral("Organization"), true, {});
    // The customer identifier is kept beside the user's name.
    m_serialNumber = readIniString(kUserSection, QStringLiteral("SerialNumber"), true, {});
}

void TmyKornstatProgramSettings::SetUserNameSettings(const QString &NewUserName, const QString &NewBusiness)
{
    UserName = NewUserName;
    writeIniString(kUserSection, QStringLiteral("Name"), true, NewUserName);
    Business = NewBusiness;
    writeIniString(kUserSection, QStringLiteral("Organization"), true, NewBusiness);
}

bool TmyKornstatProgramSettings::IsNetworkInstallation(const QString &ProgramPath) const
{
    Q_UNUSED(ProgramPath);
    return Paths::existsCaseInsensitive(Paths::programDir(), QString::fromLatin1(kNetworkSettingsFileName));
}

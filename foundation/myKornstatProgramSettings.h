#pragma once

#include "ZephProgramSettings.h"

// The benchmark program's settings: where the shared settings file
// myKornstat.INI lives, the program's folders in the common data and personal
// folders, the in-house and test-site switches, the user's name and the
// print margins. The updater uses the same class.
class TmyKornstatProgramSettings : public TZephProgramSettings
{
public:
    // Creates CommonAppDir and PersonalDir when missing and points the crash
    // reporter's output at PersonalDir.
    explicit TmyKornstatProgramSettings(CommandLine commandLine = CommandLine::fromApplication());

    // bLocal, or not a network installation: CommonAppDir + myKornstat.INI;
    // otherwise NETWORK.SET in ProgDir.
    QString GetSettingsFilePath(bool bLocal) const override;

    void GetAllProgramSettings(const QString &DefaultProgDir);
    // Always the local file, also in a network installation.
    void GetUserNameSettings();
    void SetUserNameSettings(const QString &NewUserName, const QString &NewBusiness);
    // NETWORK.SET beside the running program (ProgramPath is not looked at:
    // the updater counts as a network installation when the file lies in its
    // own folder).
    bool IsNetworkInstallation(const QString &ProgramPath) const;

    const QString &LocalINIFileName() const { return m_settingsFileName; }
    const QString &CommonAppDir() const { return m_commonAppDir; }
    const QString &PersonalDir() const { return m_personalDir; }
    // The customer identifier, carried to the updater; never logged.
    const QString &SerialNumber() const { return m_serialNumber; }
    int CheckTestSiteForUpdates() const { return m_checkTestSiteForUpdates; }

    QString SendFileURL;

private:
    QString m_settingsFileName;
    QString m_commonAppDir;
    QString m_personalDir;
    QString m_serialNumber;
    int m_checkTestSiteForUpdates = 0;
};

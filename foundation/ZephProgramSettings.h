#pragma once

#include "ZephTypes.h"

#include "CommandLine.h"

#include <QString>

// The base of both settings objects. Settings live in two places: a settings
// INI file whose path each descendant decides (local or network), and a
// per-user store under RegistryKeyName. The object also knows the program
// folder, the data folder (with per-user substitution) and the program
// location that joins the benchmark program and its updater.
//
// The most recently constructed live settings object is reachable through
// ZephProgramSettings(). GUI thread only.
class TZephProgramSettings
{
public:
    // commandLine is where the descendants read their switches ("/IH").
    explicit TZephProgramSettings(CommandLine commandLine = CommandLine::fromApplication());
    virtual ~TZephProgramSettings();
    TZephProgramSettings(const TZephProgramSettings &) = delete;
    TZephProgramSettings &operator=(const TZephProgramSettings &) = delete;

    // The settings file: the local one when bLocal, else the one the
    // installation kind decides.
    virtual QString GetSettingsFilePath(bool bLocal) const = 0;
    // The name that replaces "%UserName%" in the data folder: the login name.
    virtual QString GetCurrentUserName() const;

    // The data folder as stored; with ReplaceParams every "%UserName%" (any
    // case) becomes GetCurrentUserName() and the folder is created when
    // missing. A user name that could leave the folder (empty, holding a path
    // separator, "..", or control characters) is not substituted: the stored
    // text comes back unchanged and nothing is created.
    QString GetDataDir(bool ReplaceParams) const;
    void SetDataDir(const QString &Value) { m_dataDir = Value; }

    // Values of the per-user store under RegistryKeyName.
    QString GetLocalSettingAsString(const QString &SettingName, const QString &DefaultValue) const;
    void SetLocalSettingAsString(const QString &SettingName, const QString &Value);
    int GetLocalSettingAsInteger(const QString &SettingName, int DefaultValue) const;
    void SetLocalSettingAsInteger(const QString &SettingName, int Value);

    // Key Main/ProgramLocation of the local settings file; the updater finds
    // the benchmark program through it. Errors are ignored.
    void SetProgramLocation();
    // An absent or empty key answers defaultProgLoc.
    QString GetProgramLocation(const QString &defaultProgLoc) const;

    // Print margins (inches) and font kept under RegistryKeyName. Numbers
    // are stored with "." whatever the user's locale, so a store written
    // under one locale reads back under any other.
    void GetPrintMargins(double &rTopInch, double &rBottomInch, double &rLeftInch, double &rRightInch,
                         QString &sFontName) const;
    void SetPrintMargins(double rTopInch, double rBottomInch, double rLeftInch, double rRightInch,
                         const QString &sFontName);

    QString ProgDir;
    QString TempDir;
    bool NetworkInstall = false;
    QString UserName;
    QString Business;
    int PreviewFontSize = 0;
    bool BackupEnabled = false;
    bool BackupNeeded = false;
    bool AutoSaveEnabled = false;
    bool OpenFilesReadOnly = false;
    bool ShowInputGuide = false;
    bool ShowOutputGuide = false;
    bool InHouse = false;
    QString RegistryKeyName;
    TReportDest ScreenDest = rdScreen;
    bool AllowTestInstall = false;
    // The help file the program opens from its Help menu; each settings
    // object names its own and the main window uses the benchmark one.
    QString HelpFile;

protected:
    const CommandLine &commandLine() const { return m_commandLine; }

    // The settings file is opened for the one call only.
    QString readIniString(const QString &Section, const QString &Key, bool bLocal,
                          const QString &Default) const;
    int readIniInteger(const QString &Section, const QString &Key, bool bLocal, int Default) const;
    bool writeIniString(const QString &Section, const QString &Key, bool bLocal, const QString &Value);
    bool writeIniInteger(const QString &Section, const QString &Key, bool bLocal, int Value);
    bool iniSectionExists(const QString &Section, bool bLocal) const;
    bool deleteIniKey(const QString &Section, const QString &Key, bool bLocal);

    // Reads never create the key; writes create it when needed.
    QString readRegString(const QString &Name, const QString &Default) const;
    int readRegInteger(const QString &Name, int Default) const;
    bool writeRegString(const QString &Name, const QString &Value);
    bool writeRegInteger(const QString &Name, int Value);
    bool deleteRegValue(const QString &Name);

    // dir with a trailing '/' (a Windows-style trailing '\' is kept).
    static QString withDelimiter(const QString &dir);
    // common (or personal) folder + sub + '/', created when missing.
    static QString makeProgramFolder(const QString &systemFolder, const QString &sub);

private:
    QString m_dataDir;
    CommandLine m_commandLine;
};

// The most recently constructed settings object that is still alive, or
// nullptr. Destroying an older object does not change it; destroying the
// current one clears it (it does not fall back to an older one).
TZephProgramSettings *ZephProgramSettings();

// The settings file of a network installation, beside the program.
inline constexpr char kNetworkSettingsFileName[] = "NETWORK.SET";

// Whether name may be put into a folder path in place of "%UserName%".
bool isSafeUserNameForPath(const QString &name);

#pragma once

#include "CommandLine.h"

#include <QString>
#include <QStringList>

#include <memory>

class TTlProgramSettings;
class TTlplusControlTicketInfo;
class TdmTlMSTFileServer;
class TdmMSTFileClient;
class TdmTlSetFileServer;
class TDmSetFileClient;
class TdmTlPlusLocalDbServer;
class TDmTlPlusLocalDbClient;

// The Tillora-side context of the program: its settings, the control ticket
// of the online product, and the in-process server/client pairs over the
// family's shared files (the master lists TlLists.MST, the setup database
// TlSetup.MST and the local file database TlPlus.SET).
//
// Each server is held by its client (std::shared_ptr) and goes when its
// client goes; this object owns the clients and only observes the servers.
class TTlProgramVars
{
public:
    explicit TTlProgramVars(CommandLine commandLine = CommandLine::fromApplication());
    ~TTlProgramVars();
    TTlProgramVars(const TTlProgramVars &) = delete;
    TTlProgramVars &operator=(const TTlProgramVars &) = delete;

    // Updater mode: the settings, read relative to the recorded program
    // location; true. Program mode: the settings, the control ticket when
    // started by the online product, the required files, then the master
    // lists and their version; false at the first failure, after telling
    // the user. DisplayVersionErr has no effect.
    bool Initialize(bool DisplayVersionErr, bool IsUpdaterCall);
    // Opens (or reopens) the setup database, read-only; an empty name is
    // TlSetup.MST in the setup folder. The updater only opens it; the
    // program also loads it.
    bool OpenSetupDB(const QString &SetupDBFileName, bool IsUpdaterCall);
    // Opens the local file database and brings it to the master lists'
    // version; false for an empty name.
    bool OpenTlPlusLocalDb(const QString &TlPlusDBFileName);
    bool TlPlusLocalDbIsConnected() const;

    TdmMSTFileClient *MasterListsDB() const { return FMasterDBClient.get(); }
    TdmTlMSTFileServer *MasterListsDBServer() const { return FMasterDBServer; }
    TTlProgramSettings *Settings() const { return FSettings.get(); }
    TDmSetFileClient *SetupDB() const { return FSetupDBClient.get(); }
    TdmTlSetFileServer *SetupDBServer() const { return FSetupDBServer; }
    TDmTlPlusLocalDbClient *TlPlusLocalDb() const { return FTlPlusLocalDbClient.get(); }
    TdmTlPlusLocalDbServer *TlPlusLocalDbServer() const { return FTlPlusLocalDbServer; }
    TTlplusControlTicketInfo &TlplusControlTicket() const { return *TlplusControlTicketInfo; }

    bool TlplusControlled() const { return FbStartedFromTlplus; }
    void setTlplusControlled(bool value) { FbStartedFromTlplus = value; }
    bool TlPlusStartupFailed() const { return FbProgramStartupFailed; }
    void setTlPlusStartupFailed(bool value) { FbProgramStartupFailed = value; }
    QString TlpCurrentFileName() const { return TlplusCurrentFileName; }
    void setTlpCurrentFileName(const QString &value) { TlplusCurrentFileName = value; }
    // Taken from the command line and stored only; anything that ever uses
    // it must check its scheme and host first (it can come from a web link).
    QString TlplusFileServerURL() const { return FsTlplusFileServerURL; }
    void setTlplusFileServerURL(const QString &value) { FsTlplusFileServerURL = value; }
    bool TlPlusCheckInFailed() const { return FbCheckInFailed; }
    void setTlPlusCheckInFailed(bool value) { FbCheckInFailed = value; }
    bool LocalTlplusFileOpened() const { return FbLocalTlplusFileOpened; }
    void setLocalTlplusFileOpened(bool value) { FbLocalTlplusFileOpened = value; }
    bool TlPlusConsolidationFailed() const { return FbConsolidationFailed; }
    void setTlPlusConsolidationFailed(bool value) { FbConsolidationFailed = value; }
    QString TlPlusConsolidationFileName() const { return FsConsolidationFileName; }
    void setTlPlusConsolidationFileName(const QString &value) { FsConsolidationFileName = value; }

    // Where the spelling dictionaries en_US.aff and en_US.dic are looked for
    // after the program folder (they come with the system's Hunspell
    // packages on Linux).
    QStringList DictionaryFolders{QStringLiteral("/usr/share/hunspell")};

    // The version the program expects in the master lists.
    static constexpr int ExpectedMasterListsVersion = 1;

private:
    bool checkRequiredFiles();
    bool openMasterLists();

    CommandLine FCommandLine;
    TdmTlMSTFileServer *FMasterDBServer = nullptr;
    std::unique_ptr<TdmMSTFileClient> FMasterDBClient;
    TdmTlSetFileServer *FSetupDBServer = nullptr;
    std::unique_ptr<TDmSetFileClient> FSetupDBClient;
    TdmTlPlusLocalDbServer *FTlPlusLocalDbServer = nullptr;
    std::unique_ptr<TDmTlPlusLocalDbClient> FTlPlusLocalDbClient;
    std::unique_ptr<TTlProgramSettings> FSettings;
    bool FbStartedFromTlplus = false;
    bool FbProgramStartupFailed = false;
    std::unique_ptr<TTlplusControlTicketInfo> TlplusControlTicketInfo;
    QString TlplusCurrentFileName;
    QString FsTlplusFileServerURL;
    bool FbCheckInFailed = false;
    bool FbLocalTlplusFileOpened = false;
    bool FbConsolidationFailed = false;
    QString FsConsolidationFileName;
};

// The program-wide instance: nullptr until the program block creates it.
extern TTlProgramVars *TlProgramVars;

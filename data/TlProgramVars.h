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

    TdmMSTFileClient *MasterListsDB() const { return m_masterDbClient.get(); }
    TdmTlMSTFileServer *masterListsDbServer() const { return m_masterDbServer; }
    TTlProgramSettings *Settings() const { return m_settings.get(); }
    TDmSetFileClient *SetupDB() const { return m_setupDbClient.get(); }
    TdmTlSetFileServer *SetupDBServer() const { return m_setupDbServer; }
    TDmTlPlusLocalDbClient *TlPlusLocalDb() const { return m_tlPlusLocalDbClient.get(); }
    TdmTlPlusLocalDbServer *TlPlusLocalDbServer() const { return m_tlPlusLocalDbServer; }
    TTlplusControlTicketInfo &TlplusControlTicket() const { return *m_controlTicket; }

    bool TlplusControlled() const { return m_startedFromTlplus; }
    void setTlplusControlled(bool value) { m_startedFromTlplus = value; }
    bool TlPlusStartupFailed() const { return m_programStartupFailed; }
    void setTlPlusStartupFailed(bool value) { m_programStartupFailed = value; }
    QString TlpCurrentFileName() const { return m_tlplusCurrentFileName; }
    void setTlpCurrentFileName(const QString &value) { m_tlplusCurrentFileName = value; }
    // Taken from the command line and stored only; anything that ever uses
    // it must check its scheme and host first (it can come from a web link).
    QString TlplusFileServerURL() const { return m_tlplusFileServerUrl; }
    void setTlplusFileServerURL(const QString &value) { m_tlplusFileServerUrl = value; }
    bool TlPlusCheckInFailed() const { return m_checkInFailed; }
    void setTlPlusCheckInFailed(bool value) { m_checkInFailed = value; }
    bool LocalTlplusFileOpened() const { return m_localTlplusFileOpened; }
    void setLocalTlplusFileOpened(bool value) { m_localTlplusFileOpened = value; }
    bool TlPlusConsolidationFailed() const { return m_consolidationFailed; }
    void setTlPlusConsolidationFailed(bool value) { m_consolidationFailed = value; }
    QString TlPlusConsolidationFileName() const { return m_consolidationFileName; }
    void setTlPlusConsolidationFileName(const QString &value) { m_consolidationFileName = value; }

    // Where the spelling dictionaries en_US.aff and en_US.dic are looked for
    // after the program folder (they come with the system's Hunspell
    // packages on Linux).
    const QStringList &dictionaryFolders() const { return m_dictionaryFolders; }
    void setDictionaryFolders(const QStringList &folders) { m_dictionaryFolders = folders; }

    // The version the program expects in the master lists.
    static constexpr int ExpectedMasterListsVersion = 1;

private:
    bool checkRequiredFiles();
    bool openMasterLists();

    CommandLine m_commandLine;
    TdmTlMSTFileServer *m_masterDbServer = nullptr;
    std::unique_ptr<TdmMSTFileClient> m_masterDbClient;
    TdmTlSetFileServer *m_setupDbServer = nullptr;
    std::unique_ptr<TDmSetFileClient> m_setupDbClient;
    TdmTlPlusLocalDbServer *m_tlPlusLocalDbServer = nullptr;
    std::unique_ptr<TDmTlPlusLocalDbClient> m_tlPlusLocalDbClient;
    std::unique_ptr<TTlProgramSettings> m_settings;
    bool m_startedFromTlplus = false;
    bool m_programStartupFailed = false;
    std::unique_ptr<TTlplusControlTicketInfo> m_controlTicket;
    QString m_tlplusCurrentFileName;
    QString m_tlplusFileServerUrl;
    bool m_checkInFailed = false;
    bool m_localTlplusFileOpened = false;
    bool m_consolidationFailed = false;
    QString m_consolidationFileName;
    QStringList m_dictionaryFolders{QStringLiteral("/usr/share/hunspell")};
};

// The program-wide instance: nullptr until the program block creates it.
extern TTlProgramVars *TlProgramVars;

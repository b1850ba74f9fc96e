#pragma once

#include "TlFileServer.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TdmMSTFileClient;

// One row of the master lists' update scripts for the local file database.
struct TlPlusUpdateScript
{
    int versionBegin = 0;
    int versionEnd = 0;
    QString script; // one statement
};

// Where an upgrade takes its target version and scripts from (the master
// lists in the program; a table in tests).
struct TlPlusUpgradeSource
{
    // The version the file must reach; none when the master lists have no
    // such column (counts as 0).
    std::optional<int> targetVersion;
    // The scripts from versionBegin to versionEnd in their order; false
    // when they cannot be read.
    std::function<bool(int versionBegin, int versionEnd, std::vector<TlPlusUpdateScript> *scripts)>
        fetchScripts;

    static TlPlusUpgradeSource fromMasterLists(TdmMSTFileClient *MasterDB);
};

// The server module of the local file database TlPlus.SET (the files the
// family's online product handed out): its own connection, the file-action
// provider with its nested local records, two free-SQL providers and the
// version table, and the schema upgrade. Not registered by name: only the
// program variables make it.
class TdmTlPlusLocalDbServer : public TlFileServer
{
public:
    TdmTlPlusLocalDbServer();

    // Creates a new local file database of the current schema (owner-only
    // rights); false with *error when the file exists or cannot be written.
    static bool createLocalDbFile(const QString &sFileName, QString *error = nullptr);

    // Opens the file for reading and writing; see TlFileServer::openFile.
    bool OpenConnection(const QString &sFileName, const QString &ProviderName);
    const std::shared_ptr<DbConnection> &sqlconnLocal() const { return fileConnection(); }

    // Brings the open file to the master lists' version (0 when they have no
    // such column). A new file (no version row) records that version and
    // answers true without running scripts. Each
    // step (the scripts from one version to the next, then the version row)
    // runs in one transaction: a step that fails leaves the file as the
    // step before left it, tells the crash reporter and answers false. A
    // file newer than the master lists, scripts that cannot be read, or
    // scripts that do not reach the target version show a warning and
    // answer false.
    bool CheckAndUpdateFileVersion(TdmMSTFileClient *MasterDB);
    bool CheckAndUpdateFileVersion(const TlPlusUpgradeSource &source);
    // The file's version (the highest recorded); -1 when it cannot be read.
    int currentFileVersion();

private:
    void createProviders();
    bool runStep(const std::vector<TlPlusUpdateScript> &step, int versionEnd);
    void warnUnableToUpdate(int versionBegin, int versionEnd);
};

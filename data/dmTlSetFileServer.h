#pragma once

#include "TlFileServer.h"

#include <QString>

#include <memory>

// The server module of the setup database TlSetup.MST: its own connection,
// one provider per client dataset of TDmSetFileClient (with the nested
// details of distributions, products, allocations, tax steps and scorecard
// years), the providers of the report, model and template child clients,
// the free-SQL provider dspGeneric, and the advisory setup lock.
//
// The lock is a marker in the general row (TlGeneral.InUseByDesc and
// InUseByMachineID) that every editing program of the family checks; it is
// not a database lock.
class TdmTlSetFileServer : public TlFileServer
{
public:
    TdmTlSetFileServer();

    // Opens sFileName with the family's connection text built from
    // ProviderName; an open file is closed first. With bReadOnly the file is
    // opened read-only (the benchmark program only reads the setup). Answers
    // Connected(); nothing is created when the file is missing or is not a
    // database; LastError() says why.
    bool OpenConnection(const QString &sFileName, const QString &ProviderName, bool bReadOnly);

    const std::shared_ptr<DbConnection> &sqlconnLocal() const { return fileConnection(); }

    // --- setup lock ----------------------------------------------------------
    // Takes the lock for the owner: 0 taken (it was free), 1 renewed (the
    // owner already held it), 2 held by another owner (nothing changed),
    // -1 a statement failed (also: file opened read-only). Each claim is
    // tried up to 6 times 500 ms apart (Clock::current()) while another
    // program may be releasing it.
    int LockSetupDB(const QString &InUseByDesc, int InUseByMachineID);
    // Releases the lock only when this owner holds it; true when it was
    // released.
    bool UnlockSetupDB(const QString &InUseByDesc, int InUseByMachineID);
    // Releases the lock whoever holds it: for recovering a lock left behind
    // by a program that ended without releasing it. Never raises.
    void forceUnlockSetupDb();
    // True when no free general row exists. When the answer cannot be read
    // the setup counts as locked, so nobody edits on a guess.
    bool SetupDBIsLocked();

    // The owner text as the lock column holds it (80 characters at most).
    static QString lockOwnerText(const QString &InUseByDesc) { return InUseByDesc.left(80); }

private:
    void createProviders();
    // Runs a lock statement up to 6 times while it changes no row; the rows
    // changed by the last run, or -1.
    int runLockStatement(const QString &sql, const QString &desc, int machineId);
};

// Adds "IdmTlSetFileServer" to the registry of server modules.
void registerTlSetFileServer(ServerModuleRegistry &registry = ServerModuleRegistry::instance());

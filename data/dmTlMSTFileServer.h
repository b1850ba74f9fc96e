#pragma once

#include "dmTlCustomServer.h"

#include <QString>

#include <memory>

class DbConnection;

// The server module of the master lists TlLists.MST: its own connection to
// the file, one read-only provider per client dataset of TdmMSTFileClient,
// the free-SQL provider dspGeneric and the nested field maps of the XML
// transforms. Nothing is ever written to the file: it is opened read-only.
//
// Registered by interface name "IdmTlMSTFileServer" (RegisterTlMSTFileServer).
class TdmTlMSTFileServer : public TdmTlCustomServer
{
public:
    TdmTlMSTFileServer();
    ~TdmTlMSTFileServer() override;

    // Opens sFileName with the family's connection text built from
    // ProviderName; an open file is closed first. bReadOnly has no effect:
    // the master lists are always opened read-only. Answers Connected();
    // when the file is missing, not an SQLite database or the provider is
    // unknown, nothing is created and LastError() names the file.
    bool OpenConnection(const QString &sFileName, const QString &ProviderName, bool bReadOnly);
    // Closes the file; never raises.
    void CloseConnection();
    bool Connected() const;
    // Full name of the open file; empty while closed.
    QString FileName() const { return FsFileName; }
    // Why the last open failed; empty after a success.
    QString LastError() const { return FsLastError; }

    // Kept for the family's callers: records the server address, provider,
    // database and user. The password is not kept: nothing here ever
    // connects to a database server.
    void SetSqlServerParams(const QString &sHostName, const QString &sProvider, const QString &sDatabase,
                            const QString &sUser_Name, const QString &sPassword);
    QString HostName() const { return FsHostName; }
    QString Provider() const { return FsProvider; }
    QString Database() const { return FsDatabase; }
    QString UserName() const { return FsUser_Name; }

    // The module keeps its own connection whatever it is given.
    void SetSQLConnection(const std::shared_ptr<DbConnection> &ASqlConnection) override;
    ServerModule *GetLocalRemoteServer() override { return this; }
    void CloseAllDatasets() override;

    // The connection in use (always the module's own).
    const std::shared_ptr<DbConnection> &sqlMSTFile() const { return sqlconnLocalWithAccess; }

private:
    void createProviders();

    std::shared_ptr<DbConnection> sqlconnLocalWithAccess;
    QString FsFileName;
    QString FsLastError;
    QString FsHostName;
    QString FsProvider;
    QString FsDatabase;
    QString FsUser_Name;
};

// Adds "IdmTlMSTFileServer" to the registry of server modules.
void RegisterTlMSTFileServer(ServerModuleRegistry &registry = ServerModuleRegistry::instance());

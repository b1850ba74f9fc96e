#pragma once

#include "DbConnection.h"
#include "dmTlCustomServer.h"

#include <QString>

#include <memory>

// The base of the server modules that keep their own connection to one of
// the family's database files (the master lists, the setup database, the
// local file database, a farm's file): opening the file from the family's
// connection text, closing it without ever raising, the failure text of
// the last open, and the database-server parameters the family's callers
// still set. The providers are made by the concrete module over
// fileConnection(); the module never switches to a connection it is given.
class TlFileServer : public TdmTlCustomServer
{
public:
    ~TlFileServer() override;

    // Closes the file; never raises.
    void CloseConnection();
    bool Connected() const;
    // Full name of the open file; empty while closed.
    QString FileName() const { return m_fileName; }
    // Why the last open failed; empty after a success.
    QString LastError() const { return m_lastError; }

    // Kept for the family's callers: records the server address, provider,
    // database and user. The password is not kept: nothing here ever
    // connects to a database server.
    void SetSqlServerParams(const QString &sHostName, const QString &sProvider, const QString &sDatabase,
                            const QString &sUser_Name, const QString &sPassword);
    QString HostName() const { return m_hostName; }
    QString Provider() const { return m_provider; }
    QString Database() const { return m_database; }
    QString UserName() const { return m_userName; }

    // The module keeps its own connection whatever it is given.
    void SetSQLConnection(const std::shared_ptr<DbConnection> &ASqlConnection) override;
    ServerModule *GetLocalRemoteServer() override { return this; }
    // The providers keep no cursor open between fetches.
    void CloseAllDatasets() override {}

    // The module's own connection.
    const std::shared_ptr<DbConnection> &fileConnection() const { return sqlconnLocalWithAccess; }

protected:
    TlFileServer();

    // Opens sFileName with the family's connection text built from
    // ProviderName, closing an open file first; nothing is created when the
    // file is missing, is not a database or the provider is unknown. Answers
    // Connected(); LastError() says why it failed.
    bool openFile(const QString &sFileName, const QString &ProviderName, DbConnection::OpenMode mode);

private:
    std::shared_ptr<DbConnection> sqlconnLocalWithAccess;
    QString m_fileName;
    QString m_lastError;
    QString m_hostName;
    QString m_provider;
    QString m_database;
    QString m_userName;
};

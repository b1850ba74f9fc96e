#pragma once

#include "ServerModule.h"

#include <QString>

#include <memory>
#include <stdexcept>

class DbConnection;

// The base of the server data modules: the providers over one database
// connection that a client module's datasets fetch from and resolve to.
// Held by std::shared_ptr: a server lives as long as the client module that
// holds it, so whoever builds a pair frees only the client.
class TdmTlCustomServer : public ServerModule
{
public:
    TdmTlCustomServer() = default;
    ~TdmTlCustomServer() override;

    // Attaches the module to a shared connection: its providers are made
    // over it and only read (the history files are never written through a
    // shared connection). Servers that own their connection override this,
    // keep their own and ignore the argument.
    virtual void SetSQLConnection(const std::shared_ptr<DbConnection> &ASqlConnection);
    // Where the client module's datasets find their providers; none in the base.
    virtual ServerModule *GetLocalRemoteServer();
    virtual void CloseAllDatasets();

    const std::shared_ptr<DbConnection> &sqlConnection() const { return m_connection; }

    // ServerModule
    void attachConnection(const std::shared_ptr<DbConnection> &connection) override;
    void closeDatasets() override;

protected:
    // Adds the module's providers over connection (addProvider). The base has none.
    virtual void createProviders(const std::shared_ptr<DbConnection> &connection);
    void setConnection(std::shared_ptr<DbConnection> connection) { m_connection = std::move(connection); }

private:
    std::shared_ptr<DbConnection> m_connection;
};

// Raised when no server module can be made for an interface name.
class TlServerDmError : public std::runtime_error
{
public:
    explicit TlServerDmError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Makes server modules by interface name over one shared connection, which
// it borrows. It keeps no list of what it made.
class TTlServerDMList
{
public:
    explicit TTlServerDMList(std::shared_ptr<DbConnection> ASqlConnection);

    // A new module on every call, attached to the shared connection.
    // TlServerDmError "Unable to create server data module (<name>)." when
    // the name is not registered or its factory makes no server data module.
    std::shared_ptr<TdmTlCustomServer> GetServerDataModule(const QString &sServerIID) const;

private:
    std::shared_ptr<DbConnection> m_connection;
};

// The interface names of the family's server modules.
namespace TlServerInterfaces {
inline const QString IdmTlCustomServer = QStringLiteral("IdmTlCustomServer");
inline const QString IdmTlMSTFileServer = QStringLiteral("IdmTlMSTFileServer");
inline const QString IdmTlSetFileServer = QStringLiteral("IdmTlSetFileServer");
inline const QString IdmTlPlusLocalDbServer = QStringLiteral("IdmTlPlusLocalDbServer");
inline const QString IdmTlHdbServer = QStringLiteral("IdmTlHdbServer");
inline const QString IdmPcCentralOptsServer = QStringLiteral("IdmPcCentralOptsServer");
inline const QString IdmPlaceraDbServer = QStringLiteral("IdmPlaceraDbServer");
} // namespace TlServerInterfaces

// Fills the registry with the server modules at start-up, before any module
// is asked for. Each concrete server adds its own line here as it is built;
// the local file database server is deliberately left out: it is only ever
// made directly, never by name.
void registerTlServerDataModules(ServerModuleRegistry &registry = ServerModuleRegistry::instance());

/*
 * Gives server modules their shared connection and creates them by interface name.
 * registerTlServerDataModules must fill the registry first; GetServerDataModule then has a module
 * made, checks its type and attaches the list's connection through the virtual SetSQLConnection,
 * which creates the providers and makes them read-only.
 */
#include "dmTlCustomServer.h"

#include "DataProvider.h"
#include "DbConnection.h"
#include "DelphiFormat.h"
#include "KornstatText.h"
#include "dmPcCentralOptsServer.h"
#include "dmPlaceraDbServer.h"
#include "dmTlHdbServer.h"
#include "dmTlMSTFileServer.h"
#include "dmTlSetFileServer.h"

TdmTlCustomServer::~TdmTlCustomServer() = default;

void TdmTlCustomServer::SetSQLConnection(const std::shared_ptr<DbConnection> &ASqlConnection)
{
    m_connection = ASqlConnection;
    // Must come before the loop below, which can only mark providers that already exist.
    createProviders(ASqlConnection);
    // The shared connection is read through only, like a forward-only,
    // read-only cursor.
    const QStringList names = providerNames();
    for (const QString &name : names) {
        if (const auto p = provider(name))
            p->setReadOnly(true);
    }
}

ServerModule *TdmTlCustomServer::GetLocalRemoteServer()
{
    return nullptr;
}

void TdmTlCustomServer::CloseAllDatasets()
{}

void TdmTlCustomServer::attachConnection(const std::shared_ptr<DbConnection> &connection)
{
    // The call is virtual, so a server that overrides SetSQLConnection keeps its own rule here
    // too.
    SetSQLConnection(connection);
}

void TdmTlCustomServer::closeDatasets()
{
    CloseAllDatasets();
}

void TdmTlCustomServer::createProviders(const std::shared_ptr<DbConnection> &)
{}

TTlServerDMList::TTlServerDMList(std::shared_ptr<DbConnection> ASqlConnection)
    : m_connection(std::move(ASqlConnection))
{}

std::shared_ptr<TdmTlCustomServer> TTlServerDMList::GetServerDataModule(const QString &sServerIID) const
{
    // Builds the error without throwing it, so both failures below give the same message.
    const auto fail = [&sServerIID]() {
        return TlServerDmError(
            dformat(KornstatText::tr("Unable to create server data module (%s)."), {sServerIID}));
    };
    const std::shared_ptr<ServerModule> module = ServerModuleRegistry::instance().create(sServerIID);
    if (!module)
        throw fail();
    // The registry hands out the general ServerModule type; a module of another kind is released
    // when the error is thrown.
    auto server = std::dynamic_pointer_cast<TdmTlCustomServer>(module);
    if (!server)
        throw fail();
    server->SetSQLConnection(m_connection);
    return server;
}

void registerTlServerDataModules(ServerModuleRegistry &registry)
{
    // The factory makes a new object per call, so callers do not share a module.
    registry.registerModule(TlServerInterfaces::IdmTlCustomServer,
                            [] { return std::make_shared<TdmTlCustomServer>(); });
    registerTlMstFileServer(registry);
    registerTlSetFileServer(registry);
    registerTlHdbServer(registry);
    registerPlaceraDbServer(registry);
    registerPcCentralOptsServer(registry);
}

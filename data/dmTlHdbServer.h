#pragma once

#include "dmTlCustomServer.h"

#include <QString>

#include <memory>

class DataProvider;
class DbConnection;

// The server module of a farm file's history, over the farm file's shared
// connection (given by TTlServerDMList):
//   - dspHdbMainData: the main rows of one HdbMainDataId with every section
//     table nested under them (crop, livestock, value-added and machinery
//     rows with their own children);
//   - dspGeneric, dspFmGeneric, dspCpGeneric, dspLvGeneric: no query of
//     their own; they run the command text the client's dataset sends.
// Every provider is read-only, and the connection itself is opened
// read-only: nothing is ever written to a farm file through this module.
//
// Registered by interface name "IdmTlHdbServer" (registerTlHdbServer).
class TdmTlHdbServer : public TdmTlCustomServer
{
public:
    static inline const QString InterfaceGuid = QStringLiteral("{8F39722F-19C2-43DF-AC50-840D0D191DC9}");

    TdmTlHdbServer();
    ~TdmTlHdbServer() override;

    // The client datasets find their providers on the module itself.
    ServerModule *GetLocalRemoteServer() override { return this; }

    // The query of one history table's rows under one parent key:
    // select * from "<table>" where "<link>" = :<link>, names checked against
    // the farm-file schema; empty for a table the schema does not have.
    static QString detailSql(const QString &table);

protected:
    void createProviders(const std::shared_ptr<DbConnection> &connection) override;

private:
    std::shared_ptr<DataProvider> makeTableProvider(const std::shared_ptr<DbConnection> &connection,
                                                    const QString &table) const;
};

// Adds "IdmTlHdbServer" to the registry of server modules.
void registerTlHdbServer(ServerModuleRegistry &registry = ServerModuleRegistry::instance());

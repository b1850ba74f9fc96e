#pragma once

#include "ClientDataSet.h"
#include "DbConnection.h"
#include "dmTlCustomClient.h"
#include "dmTlCustomServer.h"

#include <QString>

#include <memory>

// A small server and client pair over a farm table, the way the family's
// modules are built, for exercising the framework end to end.
namespace Example {

// Builds the fixture database: table Farms with rows {A}, {B} and {C}.
bool createFixture(const QString &fileName, QString *error);

inline const QString IdmExampleServer = QStringLiteral("IdmExampleServer");

class TdmExampleServer : public TdmTlCustomServer
{
public:
    explicit TdmExampleServer(const QString &fileName = QString());
    // Keeps its own connection when it has one.
    void SetSQLConnection(const std::shared_ptr<DbConnection> &ASqlConnection) override;
    ServerModule *GetLocalRemoteServer() override { return this; }

protected:
    void createProviders(const std::shared_ptr<DbConnection> &connection) override;

private:
    bool m_ownsConnection = false;
};

class TdmExampleClient : public TdmTlCustomClient
{
    Q_OBJECT

public:
    TdmExampleClient(ServerModule *remoteServer, std::shared_ptr<TdmTlCustomServer> server);

    QString GetServerInterface() const override { return IdmExampleServer; }
    ClientDataSet *GetMainCDS() const override { return cdsFarms; }

    ClientDataSet *cdsFarms = nullptr;
    ClientDataSet *cdsGeneric = nullptr;
    int ownNewRecordCalls = 0;

protected:
    QString GetMainTableName() const override { return QStringLiteral("Farms"); }
    QString GetKeyFieldName() const override { return QStringLiteral("FarmGuid"); }

private:
    void FarmsNewRecord(ClientDataSet *DataSet);
};

// The row of cdsFarms with the key, read through a fresh query of the file.
QVariantMap readRow(const QString &fileName, const QString &key);

} // namespace Example

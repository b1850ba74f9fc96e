#include "dmTlMSTFileServer.h"

#include "DataProvider.h"
#include "DbConnection.h"
#include "dmMSTFileDataSets.h"

TdmTlMSTFileServer::TdmTlMSTFileServer() : sqlconnLocalWithAccess(std::make_shared<DbConnection>())
{
    setConnection(sqlconnLocalWithAccess);
    createProviders();
    CloseConnection();
}

TdmTlMSTFileServer::~TdmTlMSTFileServer()
{
    CloseConnection();
}

void TdmTlMSTFileServer::createProviders()
{
    using namespace MSTFileDataSets;
    for (const DataSetDef &def : all()) {
        auto provider = std::make_shared<DataProvider>(sqlconnLocalWithAccess, selectSql(def), def.table);
        provider->setName(def.provider);
        if (def.name == u"cdsXMLTransforms") {
            auto maps = std::make_shared<DataProvider>(sqlconnLocalWithAccess, XMLFieldMapsSql,
                                                       QStringLiteral("XMLFieldMaps"));
            maps->setName(QStringLiteral("dspXMLFieldMaps"));
            provider->addDetail(XMLFieldMapsField, maps);
        }
        addProvider(def.provider, provider);
    }
}

bool TdmTlMSTFileServer::OpenConnection(const QString &sFileName, const QString &ProviderName, bool bReadOnly)
{
    // The master lists are only ever read, whatever the caller asks for.
    Q_UNUSED(bReadOnly);
    try {
        if (Connected())
            CloseConnection();
        SetSQLConnection(sqlconnLocalWithAccess);
        if (sqlconnLocalWithAccess->open(DbConnection::connectionText(ProviderName, sFileName),
                                         DbConnection::OpenMode::ReadOnly)) {
            FsFileName = sFileName;
            FsLastError.clear();
        } else {
            FsLastError = sqlconnLocalWithAccess->lastError();
            CloseConnection();
        }
    } catch (const std::exception &error) {
        FsLastError = QString::fromStdString(error.what());
        CloseConnection();
    }
    return Connected();
}

void TdmTlMSTFileServer::CloseConnection()
{
    try {
        sqlconnLocalWithAccess->close();
    } catch (...) {
        // Closing never fails the caller.
    }
    FsFileName.clear();
}

bool TdmTlMSTFileServer::Connected() const
{
    return sqlconnLocalWithAccess->isOpen();
}

void TdmTlMSTFileServer::SetSqlServerParams(const QString &sHostName, const QString &sProvider,
                                            const QString &sDatabase, const QString &sUser_Name,
                                            const QString &sPassword)
{
    Q_UNUSED(sPassword);
    FsHostName = sHostName;
    FsProvider = sProvider;
    FsDatabase = sDatabase;
    FsUser_Name = sUser_Name;
}

void TdmTlMSTFileServer::SetSQLConnection(const std::shared_ptr<DbConnection> &)
{
    // Every provider already works over the module's own connection.
    setConnection(sqlconnLocalWithAccess);
}

void TdmTlMSTFileServer::CloseAllDatasets()
{
    // The providers keep no cursor open between fetches.
}

void RegisterTlMSTFileServer(ServerModuleRegistry &registry)
{
    registry.registerModule(TlServerInterfaces::IdmTlMSTFileServer,
                            [] { return std::make_shared<TdmTlMSTFileServer>(); });
}

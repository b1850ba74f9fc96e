/*
 * Builds the providers for the master lists in the constructor, over the module's own connection
 * and before a file is open, so OpenConnection only has to open the file read-only. Each
 * definition in MSTFileDataSets supplies one provider's name, query and table.
 */
#include "dmTlMSTFileServer.h"

#include "DataProvider.h"
#include "DbConnection.h"
#include "dmMSTFileDataSets.h"

TdmTlMSTFileServer::TdmTlMSTFileServer()
{
    createProviders();
}

void TdmTlMSTFileServer::createProviders()
{
    using namespace MSTFileDataSets;
    for (const DataSetDef &def : all()) {
        auto provider = std::make_shared<DataProvider>(fileConnection(), selectSql(def), def.table);
        provider->setName(def.provider);
        // The XML transforms are the one dataset with a nested query, so their field maps are
        // attached as a detail before the provider is added.
        if (def.name == u"cdsXMLTransforms") {
            auto maps = std::make_shared<DataProvider>(fileConnection(), XMLFieldMapsSql,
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
    return openFile(sFileName, ProviderName, DbConnection::OpenMode::ReadOnly);
}

void registerTlMstFileServer(ServerModuleRegistry &registry)
{
    registry.registerModule(TlServerInterfaces::IdmTlMSTFileServer,
                            [] { return std::make_shared<TdmTlMSTFileServer>(); });
}

/*
 * Sets up a fixed list of named providers over the module's own file connection and opens that
 * file on request. The constructor makes the providers before any file is open, and
 * OpenConnection() later passes the file and the chosen mode to the base class. The registration
 * function lets the registry create the module by its interface name.
 */
#include "dmPcCentralOptsServer.h"

#include "DataProvider.h"
#include "DbConnection.h"

TdmPcCentralOptsServer::TdmPcCentralOptsServer()
{
    createProviders();
}

void TdmPcCentralOptsServer::createProviders()
{
    const std::shared_ptr<DbConnection> &connection = fileConnection();
    // Each row holds the provider name, the table name and the statement. The last two are empty
    // for the free queries.
    const char *const lists[][3] = {
        {"dspAssociationNames", "AssociationNames", "select * from AssociationNames order by ID"},
        {"dspColumns", "Columns", "select * from Columns order by CategoryId"},
        {"dspCropCategories", "CropCategories",
         "select * from CropCategories order by CategoryId, SubCategoryId"},
        {"dspFarmCategories", "FarmCategories",
         "select * from FarmCategories order by CategoryId, SubCategoryId"},
        {"dspFarmReports", "FarmReports", "select * from FarmReports order by ID"},
        {"dspLivestockCategories", "LivestockCategories",
         "select * from LivestockCategories order by CategoryId, SubCategoryId"},
        {"dspLvstEntSizes", "Livestock", "select * from Livestock order by HistoricCode"},
        {"dspValueAddedCategories", "ValueAddedCategories",
         "select * from ValueAddedCategories order by CategoryId, SubCategoryId"},
        {"dspKornstatUserQuery", "KornstatUserQuery", "select * from KornstatUserQuery"},
        {"dspThermoChartResults", "ThermoChartResults", "select * from ThermoChartResults"},
        // Free queries: the client's dataset sends the statement.
        {"dspGeneric", "", ""},
        {"dspGeneric2", "", ""},
    };
    for (const auto &[name, table, sql] : lists) {
        // All providers are given the same connection, the one taken from fileConnection() above.
        auto provider = std::make_shared<DataProvider>(connection, QLatin1String(sql), QLatin1String(table));
        // The provider's own name and the name it is added under come from the same entry, so they
        // cannot drift apart.
        provider->setName(QLatin1String(name));
        addProvider(QLatin1String(name), provider);
    }
}

bool TdmPcCentralOptsServer::OpenConnection(const QString &sFileName, const QString &ProviderName,
                                            bool bReadOnly)
{
    return openFile(sFileName, ProviderName,
                    bReadOnly ? DbConnection::OpenMode::ReadOnly : DbConnection::OpenMode::ReadWrite);
}

void registerPcCentralOptsServer(ServerModuleRegistry &registry)
{
    // The registry gets a factory, not an object: each call of it makes a new module with its own
    // providers.
    registry.registerModule(TlServerInterfaces::IdmPcCentralOptsServer,
                            [] { return std::make_shared<TdmPcCentralOptsServer>(); });
}

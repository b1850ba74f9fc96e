#include "dmTlHdbServer.h"

#include "DataProvider.h"
#include "DbConnection.h"
#include "schema/FarmFileSchema.h"

TdmTlHdbServer::TdmTlHdbServer() = default;

TdmTlHdbServer::~TdmTlHdbServer() = default;

QString TdmTlHdbServer::detailSql(const QString &table)
{
    const FarmFileSchema::HistoryTable *history = FarmFileSchema::historyTable(table);
    const QString quotedTable = FarmFileSchema::quotedTable(table);
    if (!history || quotedTable.isEmpty())
        return QString();
    const QString link = FarmFileSchema::columnName(history->table, history->linkColumn);
    if (link.isEmpty())
        return QString();
    QString sql = QStringLiteral("select * from %1 where %2 = :%3")
                      .arg(quotedTable, DbConnection::quoteIdentifier(link), history->linkColumn);
    // The family reads the main rows newest first; the client orders them
    // by year again after the load.
    if (history->parent.isEmpty())
        sql += QStringLiteral(" order by \"Year\" desc");
    return sql;
}

std::shared_ptr<DataProvider>
TdmTlHdbServer::makeTableProvider(const std::shared_ptr<DbConnection> &connection, const QString &table) const
{
    const FarmFileSchema::HistoryTable *history = FarmFileSchema::historyTable(table);
    auto provider = std::make_shared<DataProvider>(connection, detailSql(table), history->table);
    provider->setName(history->parent.isEmpty() ? QStringLiteral("dspHdbMainData")
                                                : history->nestedFieldName());
    // Farm files are only ever read through this module, detail tables included.
    provider->setReadOnly(true);
    if (!history->keyColumn.isEmpty())
        provider->setKeyFields({history->keyColumn});
    for (const FarmFileSchema::HistoryTable *child : FarmFileSchema::childTables(history->table))
        provider->addDetail(child->nestedFieldName(), makeTableProvider(connection, child->table));
    return provider;
}

void TdmTlHdbServer::createProviders(const std::shared_ptr<DbConnection> &connection)
{
    addProvider(QStringLiteral("dspHdbMainData"),
                makeTableProvider(connection, QStringLiteral("HdbMainData")));
    // The farm, crop and livestock providers serve the history queries over
    // their section table joined to HdbMainData: the section table's
    // declared types give the fields their types (Booleans, dates).
    const std::pair<const char *, const char *> generics[] = {{"dspGeneric", ""},
                                                              {"dspFmGeneric", "FM_GENIN"},
                                                              {"dspCpGeneric", "CP_GENIN"},
                                                              {"dspLvGeneric", "LV_GENIN"}};
    for (const auto &[name, table] : generics) {
        auto generic = std::make_shared<DataProvider>(connection, QString(), QLatin1String(table));
        generic->setName(QLatin1String(name));
        generic->setReadOnly(true);
        addProvider(QLatin1String(name), generic);
    }
}

void registerTlHdbServer(ServerModuleRegistry &registry)
{
    registry.registerModule(TlServerInterfaces::IdmTlHdbServer,
                            [] { return std::make_shared<TdmTlHdbServer>(); });
}

/*
 * Offers the tables of a ranking database as named providers and can drop a view from it.
 * createProviders() is handed the connection and registers section tables filtered by key, some
 * fixed queries, free queries without a statement, and whole tables, all by way of add().
 * DropStoredQuery() bypasses the providers and runs its statement directly on the SQL connection.
 */
#include "dmPlaceraDbServer.h"

#include "DataProvider.h"
#include "DbConnection.h"

// No providers are made here, because the connection they need arrives only as the argument of
// createProviders().
TdmPlaceraDbServer::TdmPlaceraDbServer() = default;
TdmPlaceraDbServer::~TdmPlaceraDbServer() = default;

// The table name goes into the SQL text and the provider name is what clients look up. The two
// differ in letter case, as in "FM_BEGBS" and "dspFm_BegBs", so neither can be derived from the
// other by adding a prefix.
const std::vector<TdmPlaceraDbServer::SectionTable> &TdmPlaceraDbServer::sectionTables()
{
    static const std::vector<SectionTable> all = {
        {"FM_GENIN", "dspFm_Genin"},           {"FM_BEGBS", "dspFm_BegBs"},
        {"FM_ENDBS", "dspFm_EndBs"},           {"FM_FMINC", "dspFm_FmInc"},
        {"FM_FMEXP", "dspFm_FmExp"},           {"FM_NF_IE", "dspFm_nf_IE"},
        {"FM_HHOLD", "dspFm_HHold"},           {"FM_CAPAD", "dspFm_CapAd"},
        {"FM_PRFLQ", "dspFm_PrfLq"},           {"FM_STMTS", "dspFm_Stmts"},
        {"FM_GUIDE", "dspFm_Guide"},           {"CP_GENIN", "dspCp_Genin"},
        {"CP_DIREX", "dspCp_DirEx"},           {"CP_OVHEX", "dspCp_OvhEx"},
        {"Cp_Direx_Flat", "dspCp_DirEx_Flat"}, {"Cp_Ovhex_Flat", "dspCp_OvhEx_Flat"},
        {"LV_GENIN", "dspLv_Genin"},           {"LV_DIREX", "dspLv_DirEx"},
        {"LV_FDEXP", "dspLv_FdExp"},           {"LV_OVHEX", "dspLv_OvhEx"},
        {"LV_OTH_I", "dspLv_Oth_I"},           {"LV_OTH_O", "dspLv_Oth_O"},
        {"VA_GENIN", "dspVa_Genin"},           {"VA_DIREX", "dspVa_DirEx"},
        {"VA_OVHEX", "dspVa_OvhEx"},           {"MC_GENIN", "dspMc_Genin"},
        {"MC_DIREX", "dspMc_DirEx"},           {"MC_OVHEX", "dspMc_OvhEx"},
        {"MC_Direx_Flat", "dspMc_DirEx_Flat"}, {"MC_Ovhex_Flat", "dspMc_OvhEx_Flat"},
        {"C_N_I_Info", "dspC_N_I_Info"},
    };
    return all;
}

// Gives the provider its name and adds it under that same name. Leaving out the table, as the free
// queries do, passes an empty table name.
void TdmPlaceraDbServer::add(const std::shared_ptr<DbConnection> &connection, const QString &name,
                             const QString &sql, const QString &table)
{
    auto provider = std::make_shared<DataProvider>(connection, sql, table);
    provider->setName(name);
    addProvider(name, provider);
}

void TdmPlaceraDbServer::createProviders(const std::shared_ptr<DbConnection> &connection)
{
    // The table names are the module's own constants; only values are bound.
    for (const SectionTable &section : sectionTables()) {
        // Used twice below, in the statement and as the provider's table, so both name the same
        // table.
        const QString table = QLatin1String(section.table);
        // Replaces %1 with the table, giving "SELECT * FROM FM_GENIN where ..." for the first
        // entry. A row needs to match only one of the two keys. In SQL a comparison with null is
        // not true, so a parameter bound to null adds no rows and the other key alone decides.
        add(connection, QLatin1String(section.provider),
            QStringLiteral(
                "SELECT * FROM %1 where KornstatIdYear = :KornstatIdYear OR Farm_Guid = :Farm_Guid")
                .arg(table),
            table);
    }
    add(connection, QStringLiteral("dspFileInfo"),
        QStringLiteral("select * from FileInfo where FileId = :FileId"), QStringLiteral("FileInfo"));
    // The descending order puts the latest year first.
    add(connection, QStringLiteral("dspHdbMainData"),
        QStringLiteral("select * from HdbMainData where HdbMainDataId = :HdbMainDataId order by Year desc"),
        QStringLiteral("HdbMainData"));
    add(connection, QStringLiteral("dspVersion"), QStringLiteral("Select * from Version"),
        QStringLiteral("Version"));
    add(connection, QStringLiteral("dspCp_Price"), QStringLiteral("select * from Cp_Price"),
        QStringLiteral("Cp_Price"));
    add(connection, QStringLiteral("dspRepControlOpts_Depr"),
        QStringLiteral("select * from ReportControlOptions"), QStringLiteral("ReportControlOptions"));
    add(connection, QStringLiteral("dspRankRepOpts_Depr"), QStringLiteral("select * from RankOpts"),
        QStringLiteral("RankOpts"));
    add(connection, QStringLiteral("dspSummRepOpts_Depr"), QStringLiteral("select * from SummOpts"),
        QStringLiteral("SummOpts"));
    // Free queries: the client's dataset sends the statement.
    add(connection, QStringLiteral("dspGeneric"), QString());
    // Makes dspGeneric2 to dspGeneric6. With the unnumbered one above there are six, so a client
    // can keep several free queries apart by name.
    for (int i = 2; i <= 6; ++i)
        add(connection, QStringLiteral("dspGeneric%1").arg(i), QString());
    add(connection, QStringLiteral("dspFarmSearch"), QString());
    // Whole tables without parameters.
    const char *const whole[][2] = {
        {"qdspHdbMainData", "HdbMainData"}, {"qdspFm_Genin", "FM_GENIN"}, {"qdspFm_BegBs", "FM_BEGBS"},
        {"qdspFm_EndBs", "FM_ENDBS"},       {"qdspFm_FmInc", "FM_FMINC"}, {"qdspFm_FmExp", "FM_FMEXP"},
        {"qdspFm_nf_IE", "FM_NF_IE"},       {"qdspFm_HHold", "FM_HHOLD"}, {"qdspFm_CapAd", "FM_CAPAD"},
        {"qdspFm_PrfLq", "FM_PRFLQ"},       {"qdspFm_Stmts", "FM_STMTS"}, {"qdspFm_Guide", "FM_GUIDE"},
        {"qdspC_N_I_Info", "C_N_I_Info"}};
    // These names start with "qdsp" to keep them distinct from the filtered providers of the same
    // tables: dspFm_Genin needs its parameters, while qdspFm_Genin returns every row of FM_GENIN.
    for (const auto &[name, table] : whole)
        add(connection, QLatin1String(name), QStringLiteral("select * from %1").arg(QLatin1String(table)),
            QLatin1String(table));
}

void TdmPlaceraDbServer::DropStoredQuery(const QString &sViewName)
{
    const std::shared_ptr<DbConnection> &connection = sqlConnection();
    // The null test must come first, since the other two call through the pointer. A read-only
    // connection is turned away before any statement is tried.
    if (!connection || !connection->isOpen() || connection->isReadOnly())
        return;
    try {
        // An SQL parameter can stand for a value but not for the name of a view, so the name has
        // to be quoted into the text.
        connection->execute(QStringLiteral("DROP VIEW ") + DbConnection::quoteIdentifier(sViewName));
    } catch (...) {
        // A view that is not there is no error to the caller.
    }
}

void registerPlaceraDbServer(ServerModuleRegistry &registry)
{
    // The factory returns a new module on every call.
    registry.registerModule(TlServerInterfaces::IdmPlaceraDbServer,
                            [] { return std::make_shared<TdmPlaceraDbServer>(); });
}

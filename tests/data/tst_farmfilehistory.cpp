/*
 * Takes generated farm files through the whole life of the history client: opening, querying,
 * loading, adding rows and releasing. OpenFarm builds the chain in which the file lends its
 * connection to the server list, the list makes the server module and the client holds that
 * module. Data then arrives in two steps: fillHistory runs the joined queries into the generic
 * datasets, and LoadData fills the nested section datasets for keys that mainIdOf looks up in the
 * first result, so fillHistory has to come first. Many expected figures come from
 * FarmFileBuilder::demoValue.
 */
#include "ClientDataSet.h"
#include "DataProvider.h"
#include "DataSetError.h"
#include "DbConnection.h"
#include "DemoReportLines.h"
#include "DmFarmFileSql.h"
#include "FarmFileBuilder.h"
#include "OleDate.h"
#include "dmHdbClient.h"
#include "dmHdbClientDefaults.h"
#include "dmTlHdbServer.h"
#include "schema/FarmFileSchema.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The objects of one open farm file, built and released the way the main
// window does: connection, server-module list, history client.
struct OpenFarm
{
    // The order of the members matters: they are destroyed from the last to the first, so a test
    // that returns early on a failed check still releases the client before the list, and the list
    // before the file with its connection.
    std::unique_ptr<TDmFarmFileSql> file = std::make_unique<TDmFarmFileSql>();
    std::unique_ptr<TTlServerDMList> list;
    std::shared_ptr<TdmTlCustomServer> server;
    std::unique_ptr<TdmHdbClient> client;

    // Stops at the first failure, before the list and the client exist; a caller must not touch
    // client or list after a false answer. The reason is then in file->LastError().
    bool open(const QString &fileName)
    {
        if (!file->OpenDataFile(fileName, QStringLiteral("Prairie Demo Farm"),
                                QStringLiteral("Microsoft.Jet.OLEDB.4.0"), true, true, false, true, false))
            return false;
        list = std::make_unique<TTlServerDMList>(file->GetSQLConnection());
        server = list->GetServerDataModule(TdmHdbClient::serverInterface());
        // The client gets the module twice: as the remote server it talks to, which is the module
        // itself, and as the shared pointer that keeps it alive.
        client = std::make_unique<TdmHdbClient>(nullptr, server->GetLocalRemoteServer(), server);
        server.reset(); // the client holds it from here on
        return true;
    }

    // Needs a successful open. A query that fails throws DataSetError out of this method, so the
    // datasets after it are left unfilled.
    void fillHistory() const
    {
        const std::pair<ClientDataSet *, QString> queries[] = {
            {client->cdsFmGeneric, HdbHistoryQueries::fmGeneric()},
            {client->cdsCpGeneric, HdbHistoryQueries::cpGeneric()},
            {client->cdsLvGeneric, HdbHistoryQueries::lvGeneric()}};
        for (const auto &[dataSet, sql] : queries) {
            // Closed before the new text is set, so calling fillHistory again runs the queries
            // afresh.
            dataSet->close();
            dataSet->setCommandText(sql);
            dataSet->open();
        }
    }
};

// Looks the year up in the farm query, so fillHistory must have run, and it moves that dataset's
// cursor to the row found. A year without a row gives an empty string, which callers check or pass
// on to LoadData.
QString mainIdOf(TdmHdbClient &client, int year)
{
    ClientDataSet *fm = client.cdsFmGeneric;
    if (!fm->locate(QStringLiteral("Year"), year))
        return {};
    return fm->fieldByName(QStringLiteral("HdbMainDataId")).asString();
}

} // namespace

// The farm history over an open farm file: the server by interface name
// over the shared connection, the history queries the main window runs,
// the nested section datasets, new-row defaults, and the release order.
class TestFarmFileHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theServerComesFromTheRegistryOverTheSharedConnection();
    void historyQueriesSelectTheFarmsOwnAnalyses();
    void historyQueriesOrderCropsAndLivestock();
    void genericDatasetsCannotWrite();
    void demoFarmHasAValueForEveryReportLine();
    void loadNestsEverySectionUnderItsMainRow();
    void aFullFileLoadsEveryTable();
    void newRowsGetTheHistoryDefaults();
    void datasetsByContentCode_data();
    void datasetsByContentCode();
    void activeYearKeepsYearsNoRowHas();
    void closeReleasesClientListAndConnection();
    void aConnectionClosedFirstLeavesNoDanglingBorrower();

private:
    QTemporaryDir m_dir;
    QString m_demo;
};

void TestFarmFileHistory::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Before any test asks the server list for a module: the list finds it by interface name among
    // the registered ones.
    registerTlServerDataModules();
    QString error;
    m_demo = FarmFileBuilder::writeDemoFarm(m_dir.path(), &error);
    QVERIFY2(!m_demo.isEmpty(), qPrintable(error));
}

void TestFarmFileHistory::theServerComesFromTheRegistryOverTheSharedConnection()
{
    TDmFarmFileSql file;
    // Opened here under the provider name sqlite, where OpenFarm passes the Jet name; the
    // connection accepts both.
    QVERIFY(file.OpenDataFile(m_demo, QString(), QStringLiteral("sqlite"), true, true, false, true, false));
    TTlServerDMList list(file.GetSQLConnection());
    const auto first = list.GetServerDataModule(TlServerInterfaces::IdmTlHdbServer);
    const auto second = list.GetServerDataModule(TlServerInterfaces::IdmTlHdbServer);
    QVERIFY(dynamic_cast<TdmTlHdbServer *>(first.get()));
    QVERIFY(first != second); // a new module on every call
    QCOMPARE(first->sqlConnection(), file.GetSQLConnection());
    QCOMPARE(first->GetLocalRemoteServer(), first.get());
    // Each of the five providers must be read-only and sit on the file's own connection, not on a
    // second one to the same file.
    for (const char *name :
         {"dspHdbMainData", "dspGeneric", "dspFmGeneric", "dspCpGeneric", "dspLvGeneric"}) {
        const auto provider = first->provider(QLatin1String(name));
        QVERIFY2(provider, name);
        QVERIFY(provider->readOnly());
        QCOMPARE(provider->connection(), file.GetSQLConnection());
    }
}

void TestFarmFileHistory::historyQueriesSelectTheFarmsOwnAnalyses()
{
    OpenFarm farm;
    QVERIFY2(farm.open(m_demo), qPrintable(farm.file->LastError()));
    farm.fillHistory();

    // Farm: one row per year of analysis 0, oldest first; the second
    // analysis of 2024 is left out.
    ClientDataSet *fm = farm.client->cdsFmGeneric;
    QCOMPARE(fm->recordCount(), 6);
    // The year counts up with the rows, so a missing, repeated or misplaced year fails at once;
    // six rows take it from 2019 to 2024.
    int year = 2019;
    for (fm->first(); !fm->eof(); fm->next(), ++year) {
        QCOMPARE(fm->fieldByName(QStringLiteral("Year")).asInteger(), year);
        QCOMPARE(
            fm->fieldByName(QStringLiteral("TotalCropAcres")).asFloat(),
            FarmFileBuilder::demoValue(QStringLiteral("FM_GENIN"), QStringLiteral("TotalCropAcres"), year));
    }
    // Fm_Genin.* brings every column of the table after the year.
    QCOMPARE(fm->fieldCount(), 1 + 42);

    // Livestock: the pigs, then the dairy, of every year; the beef cows are
    // not marked for analysis and the 2024 analysis 5 row is not the farm's own.
    ClientDataSet *lv = farm.client->cdsLvGeneric;
    QCOMPARE(lv->recordCount(), 12);
    lv->first();
    // One cursor runs through both loops without going back to the start: 2 codes x 6 years use up
    // the 12 rows, which also proves the order by kind, then by year.
    for (int code : {FarmFileBuilder::HogCode, FarmFileBuilder::DairyCode}) {
        for (year = 2019; year <= 2024; ++year, lv->next()) {
            QCOMPARE(lv->fieldByName(QStringLiteral("LivestockHistoricCode")).asInteger(), code);
            QCOMPARE(lv->fieldByName(QStringLiteral("Year")).asInteger(), year);
            QCOMPARE(lv->fieldByName(QStringLiteral("AverageNumberOfHead")).asFloat(),
                     FarmFileBuilder::demoValue(QStringLiteral("LV_GENIN"),
                                                QStringLiteral("AverageNumberOfHead"), year, code));
        }
    }
    QVERIFY(lv->eof());
}

void TestFarmFileHistory::historyQueriesOrderCropsAndLivestock()
{
    OpenFarm farm;
    QVERIFY(farm.open(m_demo));
    farm.fillHistory();
    ClientDataSet *cp = farm.client->cdsCpGeneric;
    // Each row becomes one short text, such as 2024/140/org, so a single list comparison checks
    // count, order and content. Expected are 5 x 2 + 3 = 13 rows.
    QStringList rows;
    for (cp->first(); !cp->eof(); cp->next())
        rows << QStringLiteral("%1/%2/%3")
                    .arg(cp->fieldByName(QStringLiteral("Year")).asInteger())
                    .arg(cp->fieldByName(QStringLiteral("CropHistoricCode")).asInteger())
                    .arg(cp->fieldByName(QStringLiteral("IsOrganic")).asBoolean() ? QStringLiteral("org")
                                                                                  : QStringLiteral("conv"));
    QStringList expected;
    for (int year = 2019; year <= 2023; ++year)
        expected << QStringLiteral("%1/125/conv").arg(year) << QStringLiteral("%1/140/conv").arg(year);
    // Organic rows first within a crop; spring wheat is not marked for analysis.
    expected << QStringLiteral("2024/125/conv") << QStringLiteral("2024/140/org")
             << QStringLiteral("2024/140/conv");
    QCOMPARE(rows, expected);
    // The section table's types hold in the joined rows.
    QCOMPARE(cp->fieldByName(QStringLiteral("IsOrganic")).type(), FieldType::Boolean);
    QCOMPARE(cp->fieldByName(QStringLiteral("Year")).type(), FieldType::Integer);
    QVERIFY(cp->locate(QStringLiteral("Year;CropHistoricCode;IsOrganic"), QVariantList{2022, 140, false}));
    QCOMPARE(cp->fieldByName(QStringLiteral("Yield")).asFloat(),
             FarmFileBuilder::demoValue(QStringLiteral("CP_GENIN"), QStringLiteral("Yield"), 2022,
                                        FarmFileBuilder::SoybeanCode));
}

void TestFarmFileHistory::genericDatasetsCannotWrite()
{
    OpenFarm farm;
    QVERIFY(farm.open(m_demo));
    ClientDataSet *generic = farm.client->cdsGeneric;
    // execute on a statement that changes data must throw; the count that follows shows that the
    // rows are still there and that the same dataset can go on reading. 6 x 3 + 1 + 1 makes 20.
    generic->setCommandText(QStringLiteral("delete from CP_GENIN"));
    QVERIFY_THROWS_EXCEPTION(DataSetError, generic->execute());
    generic->setCommandText(QStringLiteral("select count(*) as N from CP_GENIN"));
    generic->open();
    QCOMPARE(generic->fieldByName(QStringLiteral("N")).asInteger(),
             6 * 3 + 1 + 1); // three crops a year, organic soybeans, the other analysis
    // A bad command text reaches the caller.
    generic->close();
    generic->setCommandText(QStringLiteral("select * from NoSuchTable"));
    QVERIFY_THROWS_EXCEPTION(DataSetError, generic->open());
}

// Builds one query per report line and compares each year's value with demoValue. Lines of
// livestock detail tables need a join through LV_GENIN and leave the loop body early with
// continue; the other lines share the query at the end.
void TestFarmFileHistory::demoFarmHasAValueForEveryReportLine()
{
    // The report lines name the table and column of the farm's own value;
    // those names are data, so they reach SQL only checked and quoted.
    OpenFarm farm;
    QVERIFY(farm.open(m_demo));
    ClientDataSet *generic = farm.client->cdsGeneric;
    for (const DemoData::ReportDef &report : DemoData::reports()) {
        for (const DemoData::ReportLineDef &line : report.lines) {
            const QString table = FarmFileSchema::quotedTable(line.tableName);
            const QString column = FarmFileSchema::quotedColumn(line.tableName, line.columnName);
            QVERIFY2(!column.isEmpty(), qPrintable(line.columnName));
            // %2 appears twice, and both arguments go into one arg call, so a percent sign inside
            // the column name would not be taken for a place marker.
            QString sql =
                QStringLiteral("select HdbMainData.Year, %1 as FarmValue from HdbMainData, %2 where "
                               "HdbMainData.HdbMainDataId = %2.HdbMainDataId AND AnalysisType = 0")
                    .arg(column, table);
            // 0 stands for a line of the farm as a whole: no condition is added and no Code
            // parameter is bound.
            int code = 0;
            if (report.enterprise == DemoData::kEnterpriseCrop) {
                code = FarmFileBuilder::CornCode;
                sql += QStringLiteral(" AND CropHistoricCode = :Code AND IsOrganic = 0");
            } else if (report.enterprise == DemoData::kEnterpriseLivestock) {
                // The contract growers' report reads the rows the farm keeps
                // under the kind's own code.
                code = report.reportCode == DemoData::kDairyLivestockCode ? FarmFileBuilder::DairyCode
                                                                          : FarmFileBuilder::HogCode;
                if (line.tableName.compare(u"LV_GENIN", Qt::CaseInsensitive) != 0) {
                    // A line of the rows under the enterprise: the farm keeps
                    // one row of its code a year when the enterprise has it.
                    const auto detail = [](const QString &t) {
                        // Compares exactly, so the table name must come in upper case; the call
                        // below passes it through toUpper. Any table other than these two is read
                        // by its expense code.
                        return t == u"LV_FDEXP"   ? QStringLiteral("FeedCode")
                               : t == u"LV_OTH_O" ? QStringLiteral("ItemHistoricCode")
                                                  : QStringLiteral("ExpenseHistoricCode");
                    };
                    const int rowCode =
                        line.variableCode > 57000 && line.variableCode < 62000 ? line.variableCode - 57000
                        : line.variableType == DemoData::kVariableDirect       ? line.variableCode - 1
                        : line.variableType == DemoData::kVariableOverhead     ? line.variableCode - 2
                                                                               : line.variableCode;
                    // 62001 sums the purchased-feed rows; the farm's pigs are
                    // contract grown, so it has no rows of the finisher's own.
                    if (line.variableCode == 62001 || report.reportCode == DemoData::kHogLivestockCode)
                        continue;
                    generic->close();
                    // The dataset is shared by all lines, and the last one may have bound other
                    // parameters; RowCode, for one, is not in the query at the end.
                    generic->params().clear();
                    generic->params().setValue(QStringLiteral("Code"), code);
                    generic->params().setValue(QStringLiteral("RowCode"), rowCode);
                    generic->setCommandText(
                        QStringLiteral(
                            "select HdbMainData.Year, %1 as FarmValue from HdbMainData, LV_GENIN, %2 "
                            "where HdbMainData.HdbMainDataId = LV_GENIN.HdbMainDataId AND "
                            "AnalysisType = 0 AND LV_GENIN.LV_GENIN_Guid = %2.LV_GENIN_Guid AND "
                            "LivestockHistoricCode = :Code AND %3 = :RowCode order by Year")
                            .arg(column, table, detail(line.tableName.toUpper())));
                    generic->open();
                    // One row for each year from 2019 to 2024; a second row of the same code in a
                    // year would break the count.
                    QVERIFY2(generic->recordCount() == 6, qPrintable(report.name + u' ' + line.description));
                    // Detail rows are keyed by their code, so demoValue gets the row code as text
                    // where the query below passes a column name.
                    for (generic->first(); !generic->eof(); generic->next())
                        QCOMPARE(generic->fieldByName(QStringLiteral("FarmValue")).asFloat(),
                                 FarmFileBuilder::demoValue(
                                     line.tableName, QString::number(rowCode),
                                     generic->fieldByName(QStringLiteral("Year")).asInteger(), code));
                    continue;
                }
                sql += QStringLiteral(" AND LivestockHistoricCode = :Code");
            }
            generic->close();
            generic->params().clear();
            // Bound only if the text holds :Code, which is the case exactly when code was set
            // above.
            if (code)
                generic->params().setValue(QStringLiteral("Code"), code);
            // The order goes on last, because conditions were still being appended to the text up
            // to here.
            generic->setCommandText(sql + QStringLiteral(" order by Year"));
            generic->open();
            QCOMPARE(generic->recordCount(), 6);
            for (generic->first(); !generic->eof(); generic->next()) {
                const int year = generic->fieldByName(QStringLiteral("Year")).asInteger();
                const Field value = generic->fieldByName(QStringLiteral("FarmValue"));
                // Null is tested on its own so that a failure names the table and column.
                QVERIFY2(!value.isNull(), qPrintable(line.tableName + u'.' + line.columnName));
                QCOMPARE(value.asFloat(),
                         FarmFileBuilder::demoValue(line.tableName, line.columnName, year, code));
            }
        }
    }
}

void TestFarmFileHistory::loadNestsEverySectionUnderItsMainRow()
{
    OpenFarm farm;
    QVERIFY(farm.open(m_demo));
    farm.fillHistory();
    TdmHdbClient &client = *farm.client;
    ClientDataSet *cpGenin = client.dataSet(QStringLiteral("cdsCp_Genin"));
    ClientDataSet *cpDirex = client.dataSet(QStringLiteral("cdsCp_DirEx"));
    QVERIFY(cpGenin && cpDirex); // there before the first load
    // A section answers to two names: its own, and the name of its master followed by its sds
    // form. Both must give the same object.
    QCOMPARE(client.dataSet(QStringLiteral("cdsHdbMainDatasdsCp_Genin")), cpGenin);
    QCOMPARE(client.dataSet(QStringLiteral("cdsCp_GeninsdsCp_DirEx")), cpDirex);
    QCOMPARE(cpDirex->masterDataSet(), cpGenin);

    // LoadData takes the key of a main row, not a year, so the year is translated first.
    const QString id = mainIdOf(client, 2023);
    QVERIFY(!id.isEmpty());
    QVERIFY2(client.LoadData(id), qPrintable(client.LoadDataErrMsg()));
    QCOMPARE(client.ActiveMainCDSGuid(), id);
    QCOMPARE(client.cdsHdbMainData->recordCount(), 1);
    QCOMPARE(client.cdsHdbMainData->fieldByName(QStringLiteral("Year")).asInteger(), 2023);
    QCOMPARE(client.dataSet(QStringLiteral("cdsFm_Genin"))->recordCount(), 1);
    QCOMPARE(
        client.dataSet(QStringLiteral("cdsFm_PrfLq"))
            ->fieldByName(QStringLiteral("GrossFarmIncomeAccr"))
            .asFloat(),
        FarmFileBuilder::demoValue(QStringLiteral("FM_PRFLQ"), QStringLiteral("GrossFarmIncomeAccr"), 2023));
    QCOMPARE(client.dataSet(QStringLiteral("cdsFm_CapAd"))->recordCount(), 0);

    QCOMPARE(cpGenin, client.dataSet(QStringLiteral("cdsCp_Genin"))); // same objects after the load
    QCOMPARE(cpGenin->recordCount(), 3);                              // corn, soybeans, spring wheat
    // Moving the crop cursor changes what the expense dataset shows: two rows under corn, none
    // under soybeans.
    QVERIFY(cpGenin->locate(QStringLiteral("CropHistoricCode"), FarmFileBuilder::CornCode));
    QCOMPARE(cpDirex->recordCount(), 2);
    // The flat dataset holds the expenses of the crop in one row, with codes such as 5030 as
    // column names.
    ClientDataSet *flat = client.dataSet(QStringLiteral("cdsCp_Direx_Flat"));
    QCOMPARE(flat->recordCount(), 1);
    QCOMPARE(flat->fieldByName(QStringLiteral("5030")).asFloat(), 118.4);
    QVERIFY(cpGenin->locate(QStringLiteral("CropHistoricCode"), FarmFileBuilder::SoybeanCode));
    QCOMPARE(cpDirex->recordCount(), 0);

    ClientDataSet *lvGenin = client.dataSet(QStringLiteral("cdsLv_Genin"));
    // The beef cows were left out of the history query, but a load brings the rows of the year
    // whether marked for analysis or not.
    QCOMPARE(lvGenin->recordCount(), 3); // the dairy, the pigs, the beef cows
    QVERIFY(lvGenin->locate(QStringLiteral("LivestockHistoricCode"), FarmFileBuilder::DairyCode));
    QCOMPARE(client.dataSet(QStringLiteral("cdsLv_FdExp"))->recordCount(), 3);

    // A key no main row has: the load fails and loads nothing.
    QVERIFY(!client.LoadData(QStringLiteral("{00000000-0000-0000-0000-000000000000}")));
    QVERIFY(!client.cdsHdbMainData->isActive() || client.cdsHdbMainData->isEmpty());
}

void TestFarmFileHistory::aFullFileLoadsEveryTable()
{
    QString error;
    // The size is in years: three, as the row count below confirms, and 2023 has to be one of them
    // for the load to find a key.
    const QString large = FarmFileBuilder::writeLargeFarm(m_dir.path(), 3, &error);
    QVERIFY2(!large.isEmpty(), qPrintable(error));
    OpenFarm farm;
    QVERIFY(farm.open(large));
    farm.fillHistory();
    QCOMPARE(farm.client->cdsFmGeneric->recordCount(), 3);
    TdmHdbClient &client = *farm.client;
    QVERIFY2(client.LoadData(mainIdOf(client, 2023)), qPrintable(client.LoadDataErrMsg()));
    // Every section table has rows under the year (the enterprise tables
    // under the enterprise that has them), numeric column names included.
    for (const FarmFileSchema::HistoryTable &t : FarmFileSchema::historyTables()) {
        ClientDataSet *dataSet = client.dataSet(t.dataSet);
        QVERIFY2(dataSet && dataSet->isActive(), qPrintable(t.dataSet));
        // Only tables below an enterprise need this; those directly under the main dataset already
        // show the rows of the one year loaded.
        if (ClientDataSet *master = dataSet->masterDataSet(); master && master != client.cdsHdbMainData)
            master->last(); // the enterprise rows that have children come last
        QVERIFY2(dataSet->recordCount() >= 1, qPrintable(t.dataSet));
    }
    ClientDataSet *mcFlat = client.dataSet(QStringLiteral("cdsMC_DirEx_Flat"));
    QVERIFY(!mcFlat->fieldByName(QStringLiteral("6460")).isNull());
}

void TestFarmFileHistory::newRowsGetTheHistoryDefaults()
{
    OpenFarm farm;
    QVERIFY(farm.open(m_demo));
    farm.fillHistory();
    TdmHdbClient &client = *farm.client;
    const QString loaded = mainIdOf(client, 2024);
    QVERIFY(client.LoadData(loaded));
    // The loaded row is the active one for now; the loop below appends a new main row, and the
    // active key then follows it.
    QCOMPARE(client.ActiveMainCDSGuid(), loaded);

    for (const auto &defaults : HdbNewRecordDefaults::all()) {
        ClientDataSet *dataSet = client.dataSet(defaults.dataSet);
        QVERIFY2(dataSet && dataSet->isActive(), qPrintable(defaults.dataSet));
        // What is read from a farm file is read-only; rows in memory may be
        // added all the same (they can never be saved).
        dataSet->setReadOnly(false);
        dataSet->append();
        QVERIFY(!dataSet->field(0).isNull()); // the generic new key
        for (const auto &d : defaults.fields) {
            const Field field = dataSet->fieldByName(d.field);
            const QString what = defaults.dataSet + u'.' + d.field;
            // The type of the default picks the comparison. An invalid default asks for null, a
            // date is compared as a date and time, a text default asks for a field that is empty
            // but not null, and the rest may match by value or as an integer.
            if (!d.value.isValid())
                QVERIFY2(field.isNull(), qPrintable(what));
            else if (d.value.typeId() == QMetaType::QDateTime)
                QVERIFY2(field.asDateTime() == d.value.toDateTime(), qPrintable(what));
            else if (d.value.typeId() == QMetaType::QString)
                QVERIFY2(!field.isNull() && field.asString().isEmpty(), qPrintable(what));
            else
                QVERIFY2(field.value() == d.value || field.asInteger() == d.value.toInt(), qPrintable(what));
        }
        // The master stays on the new row, so its children go under it.
        dataSet->post();
        if (dataSet == client.cdsHdbMainData) {
            QCOMPARE(dataSet->fieldByName(QStringLiteral("HdbMainDataId")).asString(),
                     client.ActiveMainCDSGuid());
            QVERIFY(dataSet->fieldByName(QStringLiteral("FileId")).isNull());
            // Day zero of the OLE date count, a real value and not null.
            QCOMPARE(dataSet->fieldByName(QStringLiteral("TlSourceDateModified")).asDateTime(),
                     OleDate::toDateTime(0));
        }
    }
    // The ones the family's users meet first.
    QCOMPARE(client.dataSet(QStringLiteral("cdsCp_DirEx"))
                 ->fieldByName(QStringLiteral("ExpenseSharePercentage"))
                 .asInteger(),
             100);
    // The cursors still stand on the rows just posted, so these reads see the defaults.
    QCOMPARE(
        client.dataSet(QStringLiteral("cdsFm_PrfLq"))->fieldByName(QStringLiteral("NAICSCode")).asInteger(),
        111900);
    QCOMPARE(client.dataSet(QStringLiteral("cdsC_N_I_Info"))
                 ->fieldByName(QStringLiteral("MonthsInPeriod"))
                 .asInteger(),
             12);
    QCOMPARE(
        client.dataSet(QStringLiteral("cdsLv_Genin"))->fieldByName(QStringLiteral("GenderType")).asInteger(),
        -1);
    QCOMPARE(client.dataSet(QStringLiteral("cdsCp_Genin"))
                 ->fieldByName(QStringLiteral("TillageSystem"))
                 .asInteger(),
             -1);
    // Nothing of it reaches the file.
    QVERIFY(!client.SaveData());
}

void TestFarmFileHistory::datasetsByContentCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("dataSet");
    // Codes 41 and 46 lead to the same dataset. An empty name marks codes that must give a null
    // pointer: 60, 3, 0 and -1.
    const std::pair<int, const char *> codes[] = {{1, "cdsFm_Genin"},
                                                  {2, "cdsFm_CapAd"},
                                                  {8, "cdsFm_PrfLq"},
                                                  {10, "cdsFm_FmInc"},
                                                  {11, "cdsFm_FmExp"},
                                                  {12, "cdsFm_Nf_IE"},
                                                  {16, "cdsFm_Stmts"},
                                                  {17, "cdsFm_Guide"},
                                                  {19, "cdsFm_HHold"},
                                                  {21, "cdsFm_BegBs"},
                                                  {22, "cdsFm_EndBs"},
                                                  {25, "cdsC_N_I_Info"},
                                                  {30, "cdsCp_Genin"},
                                                  {31, "cdsCp_DirEx"},
                                                  {32, "cdsCp_OvhEx"},
                                                  {40, "cdsLv_Genin"},
                                                  {41, "cdsLv_FdExp"},
                                                  {42, "cdsLv_DirEx"},
                                                  {43, "cdsLv_OvhEx"},
                                                  {44, "cdsLv_Oth_I"},
                                                  {45, "cdsLv_Oth_O"},
                                                  {46, "cdsLv_FdExp"},
                                                  {50, "cdsVa_Genin"},
                                                  {51, "cdsVa_DirEx"},
                                                  {52, "cdsVa_OvhEx"},
                                                  {60, ""},
                                                  {3, ""},
                                                  {0, ""},
                                                  {-1, ""}};
    for (const auto &[code, name] : codes)
        QTest::newRow(qPrintable(QString::number(code))) << code << QString::fromLatin1(name);
}

void TestFarmFileHistory::datasetsByContentCode()
{
    QFETCH(int, code);
    QFETCH(QString, dataSet);
    OpenFarm farm;
    QVERIFY(farm.open(m_demo));
    // No load comes first: the client already has its section datasets once it is built.
    ClientDataSet *found = farm.client->GetDatasetByCode(code);
    if (dataSet.isEmpty()) {
        QVERIFY(!found);
    } else {
        QVERIFY(found);
        QCOMPARE(found->objectName(), dataSet);
    }
}

// setActiveYear moves the main cursor only when the year really changes and a row has it. The
// stored year and the cursor can therefore differ, as they do after 1999: ActiveYear says 1999
// while the row is 2022.
void TestFarmFileHistory::activeYearKeepsYearsNoRowHas()
{
    OpenFarm farm;
    QVERIFY(farm.open(m_demo));
    farm.fillHistory();
    TdmHdbClient &client = *farm.client;
    // Two keys separated by a comma load two years, which the test needs to see whether the cursor
    // moves.
    QVERIFY(client.LoadData(mainIdOf(client, 2022) + u',' + mainIdOf(client, 2023)));
    ClientDataSet *main = client.cdsHdbMainData;
    QCOMPARE(main->recordCount(), 2);
    // A load does not choose a year; 0 lasts until setActiveYear is called.
    QCOMPARE(client.ActiveYear(), 0);

    client.setActiveYear(2023);
    QCOMPARE(main->fieldByName(QStringLiteral("Year")).asInteger(), 2023);
    main->first(); // 2022 (the rows are in year order)
    QCOMPARE(main->fieldByName(QStringLiteral("Year")).asInteger(), 2022);
    client.setActiveYear(2023); // the same year: the cursor stays
    QCOMPARE(main->fieldByName(QStringLiteral("Year")).asInteger(), 2022);

    client.setActiveYear(1999); // no row has it: kept all the same
    QCOMPARE(client.ActiveYear(), 1999);
    QCOMPARE(main->fieldByName(QStringLiteral("Year")).asInteger(), 2022);
}

void TestFarmFileHistory::closeReleasesClientListAndConnection()
{
    OpenFarm farm;
    QVERIFY(farm.open(m_demo));
    farm.fillHistory();
    const QString connectionName = farm.file->GetSQLConnection()->connectionName();
    QVERIFY(QSqlDatabase::connectionNames().contains(connectionName));
    // Weak pointers watch both objects without keeping them alive; a shared pointer here would
    // make the checks below fail.
    const std::weak_ptr<TdmTlCustomServer> server = farm.client->GetTlSOAPServer();
    const std::weak_ptr<DbConnection> connection = farm.file->GetSQLConnection();
    QVERIFY(!server.expired());

    // Client first: it holds the server's last reference.
    farm.client.reset();
    QVERIFY(server.expired());
    farm.list.reset();
    // Closing must already remove the connection name from Qt; that the object itself is gone is
    // checked only after the file module is reset.
    farm.file->CloseDataFile(false);
    QVERIFY(!QSqlDatabase::connectionNames().contains(connectionName));
    farm.file.reset();
    QVERIFY(connection.expired()); // nobody holds the connection any more
}

void TestFarmFileHistory::aConnectionClosedFirstLeavesNoDanglingBorrower()
{
    OpenFarm farm;
    QVERIFY(farm.open(m_demo));
    farm.fillHistory();
    const QString connectionName = farm.file->GetSQLConnection()->connectionName();
    // The reverse of the usual order: the file goes while the client and the server list still
    // exist and hold on to what they borrowed.
    farm.file->CloseDataFile(false);
    farm.file.reset();
    QVERIFY(!QSqlDatabase::connectionNames().contains(connectionName));
    // The borrowers find the connection closed and fail cleanly.
    ClientDataSet *generic = farm.client->cdsGeneric;
    generic->setCommandText(QStringLiteral("select * from HdbMainData"));
    // The two ways in report the closed connection differently: open throws, while LoadData
    // answers false.
    QVERIFY_THROWS_EXCEPTION(DataSetError, generic->open());
    QVERIFY(!farm.client->LoadData(QStringLiteral("{00000000-0000-0000-0000-000000000001}")));
    // What was read stays readable.
    QCOMPARE(farm.client->cdsFmGeneric->recordCount(), 6);
    // Releasing the late borrowers must not touch the file module that is already gone.
    farm.client.reset();
    farm.list.reset();
}

// The moc file is included at the end because the Q_OBJECT class is declared in this source file,
// not in a header.
QTEST_GUILESS_MAIN(TestFarmFileHistory)
#include "tst_farmfilehistory.moc"

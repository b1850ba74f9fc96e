/*
 * Runs two server modules, one for the ranking database and one for the central options, against
 * small SQLite files that the helpers below build in a test folder. The ranking module works over
 * a connection the test opens and hands in, while the options module opens and closes a file of
 * its own through OpenConnection. Rows come back through a ClientDataSet bound to a named
 * provider, often by way of fetchCount. Tests that check what reached the disk close the module's
 * connection first and then read the file with readValue.
 */
#include "ClientDataSet.h"
#include "DataProvider.h"
#include "DbConnection.h"
#include "TestFolders.h"
#include "dmPcCentralOptsServer.h"
#include "dmPlaceraDbServer.h"
#include "testsupport_dataenv.h"

#include <QFile>
#include <QtTest>

using DataTestSupport::execOn;
using DataTestSupport::readValue;

// The ranking database's server and the central options server.
class TestRankingServers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void registeredByInterfaceName();
    void sectionQueryByFarmOrYear();
    void everyProviderQueriesItsTable();
    void dropStoredQueryTakesTheNameWhole_data();
    void dropStoredQueryTakesTheNameWhole();
    void readOnlyIsHonoured();
    void optionsOpenAndClose();
    void optionsKeepTheirOwnConnection();
    void optionsReadOnly();

private:
    QString rankingFile();
    QString optionsFile(const QString &name, const QString &association);
    std::shared_ptr<DbConnection> shared(const QString &file, DbConnection::OpenMode mode);
    static int fetchCount(ServerModule &server, const QString &provider, const ParamList &params = {});

    // One folder serves the whole run, so file names must not repeat between tests.
    TestFolders m_dir;
    std::unique_ptr<DataTestSupport::Scopes> m_env;
};

void TestRankingServers::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Needed for registeredByInterfaceName, which asks the list for modules by name. The other
    // tests construct the server classes themselves.
    registerTlServerDataModules();
}

void TestRankingServers::init()
{
    m_env = std::make_unique<DataTestSupport::Scopes>();
}

QString TestRankingServers::rankingFile()
{
    // The counter gives ranking1.mdb, ranking2.mdb and so on. A repeated name would make the plain
    // CREATE TABLE statements fail on tables left by an earlier call.
    static int n = 0;
    const QString file = m_dir.filePath(QStringLiteral("ranking%1.mdb").arg(++n));
    // One transaction: one write to the disk rather than one per table.
    QStringList sql{QStringLiteral("BEGIN")};
    // The table names come from the module's own section list, so a section added there gets its
    // table here too. FM_GENIN has to be in that list, as the insert below relies on it.
    for (const auto &section : TdmPlaceraDbServer::sectionTables())
        sql << QStringLiteral("CREATE TABLE %1 (Id INTEGER PRIMARY KEY, KornstatIdYear TEXT, Farm_Guid TEXT, "
                              "Amount FLOAT)")
                   .arg(QLatin1String(section.table));
    // Other tests depend on these rows: {F1} has two, {F2} has one, and the amounts add up to 6.
    // HdbMainData gets 2023 before 2024, so a provider that returned rows as inserted would fail
    // the newest-first check.
    sql << QStringLiteral(
               "INSERT INTO FM_GENIN (KornstatIdYear, Farm_Guid, Amount) VALUES ('K1-2023', '{F1}', 1), "
               "('K1-2024', '{F1}', 2), ('K2-2024', '{F2}', 3)")
        << QStringLiteral(
               "CREATE TABLE FileInfo (FileInfo_Guid TEXT PRIMARY KEY, FileId TEXT, FileName TEXT)")
        << QStringLiteral("CREATE TABLE HdbMainData (HdbMainDataId TEXT, Year INT, KornstatIdYear TEXT)")
        << QStringLiteral("INSERT INTO HdbMainData VALUES ('{H}', 2023, 'K1-2023'), ('{H}', 2024, 'K1-2024')")
        << QStringLiteral("CREATE TABLE Version (Version INT)")
        << QStringLiteral("CREATE TABLE Cp_Price (HistoricCode INT, Price FLOAT)")
        << QStringLiteral("CREATE TABLE ReportControlOptions (Id INT)")
        << QStringLiteral("CREATE TABLE RankOpts (Id INT)")
        << QStringLiteral("CREATE TABLE SummOpts (Id INT)") << QStringLiteral("COMMIT");
    // A failed setup is only logged, because the QtTest check macros are meant for void test
    // functions and this one returns a path. The test then fails later on missing tables or rows.
    if (!execOn(file, sql))
        qWarning() << "ranking fixture";
    return file;
}

// The caller chooses the name, which must be new for each call. The association text goes into a
// quoted SQL literal as it is, so it must not contain an apostrophe.
QString TestRankingServers::optionsFile(const QString &name, const QString &association)
{
    const QString file = m_dir.filePath(name);
    // ID 1 is the same in each options file and ID 2 carries the caller's text. With names ordered
    // by ID, last() therefore lands on the text that tells one file from another.
    QStringList sql{QStringLiteral("BEGIN"),
                    QStringLiteral("CREATE TABLE AssociationNames (ID INTEGER PRIMARY KEY, Name TEXT)"),
                    QStringLiteral("INSERT INTO AssociationNames (ID, Name) VALUES (2, '%1'), (1, 'First')")
                        .arg(association)};
    // These tables and the ones below stay empty, which is why optionsKeepTheirOwnConnection
    // expects a count of 0 from their providers.
    for (const char *table : {"Columns", "FarmReports", "KornstatUserQuery", "ThermoChartResults"})
        sql << QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY, CategoryId INT)")
                   .arg(QLatin1String(table));
    for (const char *table :
         {"CropCategories", "FarmCategories", "LivestockCategories", "ValueAddedCategories"})
        sql << QStringLiteral("CREATE TABLE %1 (CategoryId INT, SubCategoryId INT)")
                   .arg(QLatin1String(table));
    sql << QStringLiteral("CREATE TABLE Livestock (HistoricCode INT)") << QStringLiteral("COMMIT");
    if (!execOn(file, sql))
        qWarning() << "options fixture";
    return file;
}

// On failure the connection is still returned, not open, with its error logged. The result is
// never null, so callers pass it straight on.
std::shared_ptr<DbConnection> TestRankingServers::shared(const QString &file, DbConnection::OpenMode mode)
{
    auto connection = std::make_shared<DbConnection>();
    if (!connection->openFile(file, mode))
        qWarning() << connection->lastError();
    return connection;
}

// The data set lives only for this call, so no rows or cursor carry over between counts.
// Parameters must be in place before open(), which fetches with them.
int TestRankingServers::fetchCount(ServerModule &server, const QString &provider, const ParamList &params)
{
    ClientDataSet data;
    data.setProvider(server.provider(provider));
    data.params() = params;
    data.open();
    return data.recordCount();
}

void TestRankingServers::registeredByInterfaceName()
{
    TTlServerDMList list(shared(rankingFile(), DbConnection::OpenMode::ReadOnly));
    // The cast gives null both when the name is unknown and when another class is registered under
    // it, so the single QVERIFY covers both cases.
    const auto ranking = std::dynamic_pointer_cast<TdmPlaceraDbServer>(
        list.GetServerDataModule(QStringLiteral("IdmPlaceraDbServer")));
    QVERIFY(ranking);
    QCOMPARE(ranking->GetLocalRemoteServer(), ranking.get());
    const auto options = std::dynamic_pointer_cast<TdmPcCentralOptsServer>(
        list.GetServerDataModule(QStringLiteral("IdmPcCentralOptsServer")));
    QVERIFY(options);
    // Given the shared connection, the options module still has none of its own open.
    QVERIFY(!options->GetConnected());
}

void TestRankingServers::sectionQueryByFarmOrYear()
{
    auto server = std::make_shared<TdmPlaceraDbServer>();
    server->SetSQLConnection(shared(rankingFile(), DbConnection::OpenMode::ReadOnly));
    const auto params = [](const QString &year, const QString &farm) {
        return ParamList{{QStringLiteral("KornstatIdYear"), year}, {QStringLiteral("Farm_Guid"), farm}};
    };
    // The two conditions are joined by OR. {F1} alone matches 2 rows and K2-2024 alone matches 1,
    // so giving both yields 2 + 1 = 3. Joined by AND they would yield 0, as {F1} has no K2-2024
    // row.
    QCOMPARE(fetchCount(*server, QStringLiteral("dspFm_Genin"), params(QString(), QStringLiteral("{F1}"))),
             2);
    QCOMPARE(fetchCount(*server, QStringLiteral("dspFm_Genin"), params(QStringLiteral("K2-2024"), QString())),
             1);
    QCOMPARE(fetchCount(*server, QStringLiteral("dspFm_Genin"),
                        params(QStringLiteral("K2-2024"), QStringLiteral("{F1}"))),
             3);
    // The year is compared as a plain value, and no row holds this text. Pasted into the SQL it
    // would match all three rows.
    QCOMPARE(
        fetchCount(*server, QStringLiteral("dspFm_Genin"), params(QStringLiteral("' OR 1=1 --"), QString())),
        0);
    ClientDataSet main;
    main.setProvider(server->provider(QStringLiteral("dspHdbMainData")));
    main.params().setValue(QStringLiteral("HdbMainDataId"), QStringLiteral("{H}"));
    main.open();
    QCOMPARE(main.fieldByName(QStringLiteral("Year")).asInteger(), 2024); // newest first
}

void TestRankingServers::everyProviderQueriesItsTable()
{
    auto server = std::make_shared<TdmPlaceraDbServer>();
    server->SetSQLConnection(shared(rankingFile(), DbConnection::OpenMode::ReadOnly));
    // One list names the parameters of the different providers, all with null strings, so the same
    // call fits every one of them.
    const ParamList none{{QStringLiteral("KornstatIdYear"), QString()},
                         {QStringLiteral("Farm_Guid"), QString()},
                         {QStringLiteral("FileId"), QString()},
                         {QStringLiteral("HdbMainDataId"), QString()}};
    // FM_GENIN is the only section table with rows, and it must give 0 as well: null parameters
    // select nothing rather than everything.
    for (const auto &section : TdmPlaceraDbServer::sectionTables())
        QCOMPARE(fetchCount(*server, QLatin1String(section.provider), none), 0);
    for (const char *name : {"dspFileInfo", "dspVersion", "dspCp_Price", "dspRepControlOpts_Depr",
                             "dspRankRepOpts_Depr", "dspSummRepOpts_Depr", "qdspFm_Guide", "qdspC_N_I_Info"})
        QCOMPARE(fetchCount(*server, QLatin1String(name), none), 0);
    // Without parameters these two providers return their whole tables, unlike dspFm_Genin, which
    // selects by year or farm.
    QCOMPARE(fetchCount(*server, QStringLiteral("qdspFm_Genin")), 3);
    QCOMPARE(fetchCount(*server, QStringLiteral("qdspHdbMainData")), 2);
    ClientDataSet generic;
    generic.setProvider(server->provider(QStringLiteral("dspGeneric6")));
    // The caller supplies both the SQL and its parameter here. Of the amounts 1, 2 and 3, two are
    // greater than 1.
    generic.setCommandText(QStringLiteral("select * from FM_GENIN where Amount > :A"));
    generic.params().setValue(QStringLiteral("A"), 1);
    generic.open();
    QCOMPARE(generic.recordCount(), 2);
}

void TestRankingServers::dropStoredQueryTakesTheNameWhole_data()
{
    QTest::addColumn<QString>("view");
    QTest::newRow("plain") << "qryFarms";
    // If the quote in this name were not doubled, the identifier would end after x. View x would
    // be dropped instead, followed by the table, which is why the test creates a view x and counts
    // FM_GENIN afterwards.
    QTest::newRow("quote and statement") << "x\"; DROP TABLE FM_GENIN; --";
    QTest::newRow("bracket") << "a]b";
    QTest::newRow("blank and colon") << "my view:1";
}

void TestRankingServers::dropStoredQueryTakesTheNameWhole()
{
    QFETCH(QString, view);
    const QString file = rankingFile();
    QString quoted = view;
    // Doubling a quote is how SQL keeps it inside a quoted identifier, so the view is stored under
    // exactly the name in the data row.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QVERIFY(execOn(file, QStringLiteral("CREATE VIEW \"%1\" AS SELECT * FROM FM_GENIN").arg(quoted)));
    QVERIFY(execOn(file, QStringLiteral("CREATE VIEW x AS SELECT 1")));
    auto server = std::make_shared<TdmPlaceraDbServer>();
    server->SetSQLConnection(shared(file, DbConnection::OpenMode::ReadWrite));
    server->DropStoredQuery(QStringLiteral("no such view")); // no error to the caller
    server->DropStoredQuery(view);
    // Closing first lets the checks below read the file on their own. Of the two views only x may
    // remain, so both the count and the name are compared.
    server->sqlConnection()->close();
    QCOMPARE(
        readValue(file, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view'")).toInt(), 1);
    QCOMPARE(readValue(file, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")).toString(),
             QStringLiteral("x"));
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM FM_GENIN")).toInt(), 3);
}

void TestRankingServers::readOnlyIsHonoured()
{
    const QString file = rankingFile();
    QVERIFY(execOn(file, QStringLiteral("CREATE VIEW qryFarms AS SELECT * FROM FM_GENIN")));
    auto server = std::make_shared<TdmPlaceraDbServer>();
    server->SetSQLConnection(shared(file, DbConnection::OpenMode::ReadOnly));
    // The call returns normally although the file cannot be written. The refusal shows only in the
    // view still being there afterwards.
    server->DropStoredQuery(QStringLiteral("qryFarms"));
    ClientDataSet rows;
    rows.setProvider(server->provider(QStringLiteral("qdspFm_Genin")));
    rows.open();
    // Rows read over the shared connection cannot even be edited.
    QVERIFY(rows.readOnly());
    QVERIFY_THROWS_EXCEPTION(DataSetError, rows.edit());
    server->sqlConnection()->close();
    QCOMPARE(
        readValue(file, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'qryFarms'")).toInt(),
        1);
    QCOMPARE(readValue(file, QStringLiteral("SELECT SUM(Amount) FROM FM_GENIN")).toInt(), 6);

    // A missing ranking file is refused and not made.
    const QString missing = m_dir.filePath(QStringLiteral("missing.mdb"));
    DbConnection connection;
    // SQLite by default creates a file that does not exist, so the missing file has to be caught
    // before that happens.
    QVERIFY(!connection.openFile(missing));
    QVERIFY(!QFile::exists(missing));
}

void TestRankingServers::optionsOpenAndClose()
{
    const QString first = optionsFile(QStringLiteral("opts1.mdb"), QStringLiteral("First file"));
    const QString second = optionsFile(QStringLiteral("opts2.mdb"), QStringLiteral("Second file"));
    // The files are SQLite, yet the module still checks this name: SQLOLEDB is refused further
    // down for a file that opens with this one.
    const QString provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    TdmPcCentralOptsServer server;
    QVERIFY(server.OpenConnection(first, provider, false));
    QCOMPARE(server.FileName(), first);
    ClientDataSet names;
    names.setProvider(server.provider(QStringLiteral("dspAssociationNames")));
    names.open();
    QCOMPARE(names.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("First")); // order by ID
    names.last();
    QCOMPARE(names.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("First file"));
    // An open module closes the old file first.
    QVERIFY(server.OpenConnection(second, provider, false));
    QCOMPARE(server.FileName(), second);
    // The data set keeps the rows it fetched from the first file, so it must be closed and opened
    // again to see the second.
    names.close();
    names.open();
    names.last();
    QCOMPARE(names.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Second file"));
    // A failed open leaves the module closed, and a missing file is not made.
    const QString missing = m_dir.filePath(QStringLiteral("noopts.mdb"));
    QVERIFY(!server.OpenConnection(missing, provider, false));
    QVERIFY(!server.GetConnected());
    QVERIFY(server.FileName().isEmpty());
    QVERIFY(!QFile::exists(missing));
    // The first file exists and opened before, so only the provider name can be the reason for
    // this refusal.
    QVERIFY(!server.OpenConnection(first, QStringLiteral("SQLOLEDB"), false));
    QVERIFY(server.FileName().isEmpty());
    QVERIFY(server.OpenConnection(first, provider, true));
    server.CloseConnection();
    QVERIFY(!server.GetConnected());
    QVERIFY(server.FileName().isEmpty());
}

void TestRankingServers::optionsKeepTheirOwnConnection()
{
    const QString options = optionsFile(QStringLiteral("own.mdb"), QStringLiteral("Options file"));
    const QString other = optionsFile(QStringLiteral("other.mdb"), QStringLiteral("Other file"));
    TdmPcCentralOptsServer server;
    QVERIFY(server.OpenConnection(options, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), true));
    // This comes after OpenConnection on purpose. If the module took over the shared connection,
    // the last name read below would be "Other file".
    server.SetSQLConnection(shared(other, DbConnection::OpenMode::ReadOnly));
    ClientDataSet names;
    names.setProvider(server.provider(QStringLiteral("dspAssociationNames")));
    names.open();
    names.last();
    QCOMPARE(names.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Options file"));
    for (const char *name :
         {"dspColumns", "dspCropCategories", "dspFarmCategories", "dspFarmReports", "dspLivestockCategories",
          "dspLvstEntSizes", "dspValueAddedCategories", "dspKornstatUserQuery", "dspThermoChartResults"})
        QCOMPARE(fetchCount(server, QLatin1String(name)), 0);
}

void TestRankingServers::optionsReadOnly()
{
    const QString file = optionsFile(QStringLiteral("ro.mdb"), QStringLiteral("Kept"));
    TdmPcCentralOptsServer server;
    QVERIFY(server.OpenConnection(file, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), true));
    ClientDataSet names;
    names.setProvider(server.provider(QStringLiteral("dspAssociationNames")));
    names.open();
    names.last();
    // Unlike the ranking rows, these can be edited and posted in memory even though the file is
    // read-only. The refusal comes when the change is applied.
    names.edit();
    names.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Changed"));
    names.post();
    bool saved = false;
    try {
        // A non-zero result and a DataSetError both leave saved false, so the test accepts either
        // way of refusing.
        saved = names.applyUpdates(-1) == 0;
    } catch (const DataSetError &) {
        // refused: the file is open for reading only
    }
    QVERIFY(!saved);
    server.CloseConnection();
    QCOMPARE(readValue(file, QStringLiteral("SELECT Name FROM AssociationNames WHERE ID = 2")).toString(),
             QStringLiteral("Kept"));
}

QTEST_GUILESS_MAIN(TestRankingServers)
#include "tst_rankingservers.moc"

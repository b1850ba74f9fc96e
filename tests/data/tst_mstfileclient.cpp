/*
 * Tests the client of the master list file and the server module beneath it against database files
 * that MasterListBuilder writes to temporary folders. initTestCase builds one shared file; open
 * joins a new server and client on a file, and loaded also runs LoadData, which the checks on
 * lists and lookups need first. Tests that need other contents write a file of their own. Because
 * each test opens its own pair, filters and current records left in one client's datasets do not
 * reach the next test. Further tests cover the schema, refused files and the lifetime of the
 * server.
 */
#include "ClientDataSet.h"
#include "CrashReporter.h"
#include "DbConnection.h"
#include "DemoReportLines.h"
#include "MasterListBuilder.h"
#include "Messenger.h"
#include "TestFolders.h"
#include "dmMSTFileClient.h"
#include "dmMSTFileDataSets.h"
#include "dmTlMSTFileServer.h"
#include "schema/TlListsSchema.h"
#include "testsupport_dataenv.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {
// The provider name that OpenConnection is given for a good file. It does not mean that Jet files
// are read: one with a Jet header is among the refused files.
const QString Jet = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
}

class TestMSTFileClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void schemaKeysFirstAndTextWithoutCase();
    void serverIsRegisteredByName();
    void openAndClose();
    void refusedFiles_data();
    void refusedFiles();
    void serverLivesAsLongAsItsClient();

    void loadDataOpensTheLists();
    void currentVersionRowIsTheHighest();
    void loadStopsAtFirstFailure();
    void lookupsByCode_data();
    void lookupsByCode();
    void lookupOnClosedListRaises();
    void xmlTransformsAndFieldMaps();
    void kornstatGroups();
    void countyByZip_data();
    void countyByZip();
    void storedFormsAndTemplates();
    void specialSortSelection();
    void specialSortNames();
    void genderList_data();
    void genderList();
    void listFilters();
    void rmaData();
    void updateScripts();
    void reportVariablesByVariableSet();

private:
    // Members are destroyed in reverse order, so the client goes before this handle on the server.
    // The client holds a share of the server as well and keeps working when the handle here is
    // reset.
    struct Pair
    {
        std::shared_ptr<TdmTlMSTFileServer> server;
        std::unique_ptr<TdmMSTFileClient> client;
    };
    Pair open(const QString &file);
    Pair loaded();

    TestFolders m_dir;
    QString m_file;
    // Lets a test check that nothing was shown to the user. cleanup empties it so that messages
    // from one test cannot count in another.
    RecordingMessenger m_messenger;
};

void TestMSTFileClient::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    // An empty path is the builder's sign of failure, with the reason in error. When initTestCase
    // fails, QTest skips the test functions, so none of them runs against a file that was not
    // built.
    m_file = MasterListBuilder::write(m_dir.path(), &error);
    QVERIFY2(!m_file.isEmpty(), qPrintable(error));
    // serverIsRegisteredByName asks for the module by its interface name and relies on this
    // registration.
    registerTlServerDataModules();
}

// QTest calls this after each test function and each data row, also after a failed one, so
// recorded state does not carry over.
void TestMSTFileClient::cleanup()
{
    CrashReporter::instance().reset();
    m_messenger.clear();
}

// Returns the pair whether or not the connection succeeded; a test learns the outcome from
// Connected or LoadData.
TestMSTFileClient::Pair TestMSTFileClient::open(const QString &file)
{
    Pair pair;
    pair.server = std::make_shared<TdmTlMSTFileServer>();
    pair.server->OpenConnection(file, Jet, true);
    // The client gets the server in two forms: the interface it sends its calls to, and the shared
    // pointer that keeps the module alive.
    pair.client =
        std::make_unique<TdmMSTFileClient>(nullptr, pair.server->GetLocalRemoteServer(), pair.server);
    return pair;
}

// A failed load is logged, not verified, because QVERIFY contains a plain return and cannot stand
// in a function that returns a value. The log then explains why the calling test finds its lists
// closed.
TestMSTFileClient::Pair TestMSTFileClient::loaded()
{
    Pair pair = open(m_file);
    if (!pair.client->LoadData(QString()))
        qWarning() << pair.client->LoadDataErrMsg();
    return pair;
}

// Creates the schema in a new SQLite file and reads it back from the database: the first column of
// each table must be its primary key, and the number of columns must match the definition. One
// inserted row then tries out text comparison and defaults.
void TestMSTFileClient::schemaKeysFirstAndTextWithoutCase()
{
    const QString file = m_dir.filePath(QStringLiteral("schema-only.MST"));
    // A connection name of its own keeps this apart from other connections and is needed to remove
    // it at the end.
    const QString name = QStringLiteral("schema-test");
    {
        // db and q live in an inner block because removeDatabase may be called only when no handle
        // or query on the connection is left; otherwise Qt warns that the connection is still in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QString error;
        QVERIFY2(TlListsSchema::createSchema(db, &error), qPrintable(error));
        // Again: every statement fails, and the failure leaves the file as it was.
        QVERIFY(!TlListsSchema::createSchema(db, &error));
        QSqlQuery q(db);
        for (const TlListsSchema::Table &t : TlListsSchema::tables()) {
            // table_info returns one row per column in declared order. Its pk value is 0 for a
            // column outside the primary key and 1 for the first column of the key.
            QVERIFY(q.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.name)));
            QVERIFY2(q.next(), qPrintable(t.name));
            QCOMPARE(q.value(QStringLiteral("name")).toString(), t.columns.front().name);
            QVERIFY2(q.value(QStringLiteral("pk")).toInt() == 1, qPrintable(t.name));
            // Starts at 1 because the q.next() above has already taken the first column's row; a
            // table with three columns adds two more in the loop.
            int columns = 1;
            while (q.next())
                ++columns;
            QCOMPARE(columns, int(t.columns.size()));
        }
        // Text and GUIDs compare without regard to case, as the family's engine did.
        QVERIFY(q.exec(
            QStringLiteral("INSERT INTO Kornstat_Groups (Kornstat_Groups_Guid, GroupCode, Description, "
                           "Tlplus_TenantId) VALUES ('{A}', 1, 'North', '{ABC}')")));
        // A count of 1 needs both comparisons to ignore case, 'NORTH' against 'North' and '{abc}'
        // against '{ABC}'. Active was left out of the insert, so max(Active) reads its default.
        // Over no rows max gives NULL, which also converts to 0, so the count has to be checked as
        // well.
        QVERIFY(q.exec(QStringLiteral("SELECT count(*), max(Active) FROM Kornstat_Groups WHERE Description = "
                                      "'NORTH' AND Tlplus_TenantId = '{abc}'")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 0); // Booleans default to 0
        // Releases the last statement, which would otherwise still hold the connection when it is
        // closed.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Looking up a table definition must ignore case too.
    QVERIFY(TlListsSchema::table(QStringLiteral("percentilereportvars")));
    QVERIFY(TlListsSchema::table(QStringLiteral("PercentileReportVars"))
                ->column(QStringLiteral("DbVariableName")));
}

// Two requests for the same name must give two separate modules, so that clients do not share a
// connection by accident. A client can also be built on a module that has not opened a file, and
// its SaveData still succeeds.
void TestMSTFileClient::serverIsRegisteredByName()
{
    TTlServerDMList list(nullptr);
    const auto first = list.GetServerDataModule(QStringLiteral("IdmTlMSTFileServer"));
    const auto second = list.GetServerDataModule(QStringLiteral("IdmTlMSTFileServer"));
    // The cast shows that the name leads to the right class. The raw pointer stays valid as long
    // as first holds the module.
    auto *server = dynamic_cast<TdmTlMSTFileServer *>(first.get());
    QVERIFY(server);
    QVERIFY(first != second);
    // The module keeps its own connection, whatever the list hands it.
    QCOMPARE(server->sqlConnection(), server->sqlMSTFile());
    QVERIFY(!server->Connected());
    // QCOMPARE wants the same type on both sides, hence the cast to ServerModule.
    QCOMPARE(server->GetLocalRemoteServer(), static_cast<ServerModule *>(server));

    TdmMSTFileClient client(nullptr, server->GetLocalRemoteServer(), first);
    QCOMPARE(client.GetServerInterface(), QStringLiteral("IdmTlMSTFileServer"));
    QVERIFY(client.GetMainCDS() == nullptr);
    QVERIFY(client.SaveData());
}

// Takes one server through open, reopen and close. The file name must follow the state of the
// connection: it is the path while open and empty once closed.
void TestMSTFileClient::openAndClose()
{
    TdmTlMSTFileServer server;
    QVERIFY(server.OpenConnection(m_file, Jet, false));
    QVERIFY(server.Connected());
    QCOMPARE(server.FileName(), m_file);
    QVERIFY(server.sqlMSTFile()->isReadOnly());
    // Opening again closes the file first.
    QVERIFY(server.OpenConnection(m_file, Jet, true));
    server.CloseConnection();
    QVERIFY(!server.Connected());
    QVERIFY(server.FileName().isEmpty());
    server.CloseConnection(); // twice is harmless

    // These settings are made while the server is closed and must be readable without connecting.
    server.SetSqlServerParams(QStringLiteral("host"), QStringLiteral("SQLOLEDB"), QStringLiteral("db"),
                              QStringLiteral("user"), QStringLiteral("secret"));
    QCOMPARE(server.HostName(), QStringLiteral("host"));
    QCOMPARE(server.UserName(), QStringLiteral("user"));
}

// Each row uses a subfolder of its own, so the rows do not meet each other's files in the shared
// folder.
void TestMSTFileClient::refusedFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("errorPart");
    const QString notADatabase = QStringLiteral("is not a database this program can open");
    QTest::newRow("missing") << QStringLiteral("missing/TlLists.MST") << QByteArray() << Jet
                             << QStringLiteral("does not exist");
    QTest::newRow("text file") << QStringLiteral("text/TlLists.MST") << QByteArray("not a database\n") << Jet
                               << notADatabase;
    // The explicit length is needed because the header contains zero bytes: 4 + 15 + 1 = 20.
    // Without it QByteArray would stop at the leading zero, the content would be empty, and the
    // row would turn into a second missing-file case.
    QTest::newRow("Jet header") << QStringLiteral("jet/TlLists.MST")
                                << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) << Jet
                                << notADatabase;
    // Despite the empty content this row has a file: the test copies the good one when the
    // provider differs from Jet, so the provider is the sole reason for a refusal.
    QTest::newRow("unknown provider") << QStringLiteral("provider/TlLists.MST") << QByteArray() << "SQLOLEDB"
                                      << QStringLiteral("is not supported");
}

// Sets up the file the row describes, remembers its bytes, and checks that the refused open leaves
// no connection, gives a message naming the file and the reason, and does not touch the disk.
void TestMSTFileClient::refusedFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, provider);
    QFETCH(QString, errorPart);
    QString file = m_dir.filePath(name);
    // The folder is made even for the missing file. Otherwise the check that no file was created
    // would prove little, since nothing could be created in a folder that is not there.
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    if (provider != Jet) {
        QVERIFY(QFile::copy(m_file, file));
    } else if (!content.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Empty stands for "no file" here, and the check after the attempt uses it to choose between
    // "still absent" and "unchanged".
    const QByteArray before = QFileInfo::exists(file) ? [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }()
                                                      : QByteArray();

    TdmTlMSTFileServer server;
    QVERIFY(!server.OpenConnection(file, provider, true));
    QVERIFY(!server.Connected());
    QVERIFY(server.FileName().isEmpty());
    QVERIFY2(server.LastError().contains(file), qPrintable(server.LastError()));
    QVERIFY2(server.LastError().contains(errorPart), qPrintable(server.LastError()));
    // Nothing created or changed.
    if (before.isEmpty()) {
        QVERIFY(!QFileInfo::exists(file));
    } else {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    // The client over a closed server fails its load with a message.
    TdmMSTFileClient client(nullptr, &server, nullptr);
    QVERIFY(!client.LoadData(QString()));
    QVERIFY(!client.LoadDataErrMsg().isEmpty());
}

// The weak pointer watches the server without keeping it alive. After the reset the client's share
// is the last one, so the server must survive and still load, then disappear together with the
// client at the end of the block.
void TestMSTFileClient::serverLivesAsLongAsItsClient()
{
    std::weak_ptr<TdmTlMSTFileServer> watch;
    {
        Pair pair = open(m_file);
        watch = pair.server;
        pair.server.reset();
        QVERIFY(!watch.expired());
        QVERIFY(pair.client->LoadData(QString()));
    }
    QVERIFY(watch.expired());
}

void TestMSTFileClient::loadDataOpensTheLists()
{
    Pair pair = loaded();
    TdmMSTFileClient &c = *pair.client;
    QVERIFY(c.LoadDataErrMsg().isEmpty());
    int loadedLists = 0;
    // The definitions act as the reference: each needs a child dataset of the same name in the
    // client, open exactly when its loadData is set.
    for (const MSTFileDataSets::DataSetDef &def : MSTFileDataSets::all()) {
        auto *ds = c.findChild<ClientDataSet *>(def.name);
        QVERIFY2(ds, qPrintable(def.name));
        QVERIFY2(ds->isActive() == def.loadData, qPrintable(def.name));
        loadedLists += def.loadData ? 1 : 0;
    }
    // The loop compares the client with the definitions, so it would still pass if a loadData flag
    // were switched there. The fixed number catches that, and has to be adjusted when a list is
    // added to or removed from the load.
    QCOMPARE(loadedLists, 63);

    // The version row.
    ClientDataSet *v = c.cdsTlMasterLists;
    QCOMPARE(v->fieldByName(QStringLiteral("Version")).asInteger(), 1);
    QCOMPARE(v->fieldByName(QStringLiteral("VersionSetup")).asInteger(), 1);
    QCOMPARE(v->fieldByName(QStringLiteral("VersionTlPlacera")).asInteger(), 1);
    QCOMPARE(v->fieldByName(QStringLiteral("VersionTlPlusLocalDb")).asInteger(), 1);
    QCOMPARE(v->fieldByName(QStringLiteral("ErrorFileURL")).asString(),
             QStringLiteral("https://reports.example.invalid/upload"));
    QCOMPARE(v->fieldByName(QStringLiteral("SendFileURL")).asString(),
             QStringLiteral("https://files.example.invalid/send"));
    QCOMPARE(v->field(0).name(), QStringLiteral("TlMasterLists_GUID"));
    // The text form of a GUID with braces: 32 hex digits, 4 hyphens and 2 braces make 38
    // characters.
    QCOMPARE(v->field(0).asString().size(), 38);

    // Ordered and selected as the queries say.
    QStringList business;
    for (c.cdsBusinessType->first(); !c.cdsBusinessType->eof(); c.cdsBusinessType->next())
        business << c.cdsBusinessType->fieldByName(QStringLiteral("Description")).asString();
    QCOMPARE(business, (QStringList{QStringLiteral("Corporation"), QStringLiteral("Partnership"),
                                    QStringLiteral("Sole Proprietor")}));
    QCOMPARE(c.cdsCropType->recordCount(), 2); // the inactive one is not selected
    QCOMPARE(c.cdsRRVars->recordCount(), 2);
    QCOMPARE(c.cdsDocVars->recordCount(), 3);
    QCOMPARE(c.cdsScorecardVars->recordCount(), 2);
    QCOMPARE(c.cdsKornstat_Groups->recordCount(), 1);
    QCOMPARE(c.cdsYesOrNo->fieldByName(QStringLiteral("YesOrNo")).type(), FieldType::Boolean);
}

// The file holds the versions 2, 1 and 0. The dataset has all three rows, and since the field is
// read without moving the cursor, the highest version must be the current record after loading.
void TestMSTFileClient::currentVersionRowIsTheHighest()
{
    MasterListBuilder::Options options;
    options.version = 2;
    options.olderVersions = {1, 0};
    // A folder of its own keeps this variant from touching the shared m_file.
    QTemporaryDir dir;
    QString error;
    const QString file = MasterListBuilder::write(dir.path(), options, &error);
    QVERIFY2(!file.isEmpty(), qPrintable(error));
    // Declared after dir, so it is destroyed first and the file is closed before the folder is
    // removed. On Windows an open file could not be deleted.
    Pair pair = open(file);
    // Another version still opens and loads: judging it is the caller's business.
    QVERIFY(pair.client->LoadData(QString()));
    QCOMPARE(pair.client->cdsTlMasterLists->recordCount(), 3);
    QCOMPARE(pair.client->cdsTlMasterLists->fieldByName(QStringLiteral("Version")).asInteger(), 2);
}

// Leaves one table out of an otherwise complete file. The connection still succeeds, so the gap
// first shows in LoadData, whose message must name the missing table.
void TestMSTFileClient::loadStopsAtFirstFailure()
{
    MasterListBuilder::Options options;
    options.omitTables = {QStringLiteral("BusinessType")};
    QTemporaryDir dir;
    QString error;
    const QString file = MasterListBuilder::write(dir.path(), options, &error);
    QVERIFY2(!file.isEmpty(), qPrintable(error));
    Pair pair = open(file);
    QVERIFY(pair.server->Connected());
    QVERIFY(!pair.client->LoadData(QString()));
    QVERIFY2(pair.client->LoadDataErrMsg().contains(QStringLiteral("BusinessType")),
             qPrintable(pair.client->LoadDataErrMsg()));
    // The lists before it stay open, the ones after it were not tried.
    QVERIFY(pair.client->cdsYesOrNo->isActive());
    QVERIFY(pair.client->cdsTlMasterLists->isActive());
    QVERIFY(!pair.client->cdsBusinessType->isActive());
    QVERIFY(!pair.client->cdsFamilyLivingDetail->isActive());
    QVERIFY(!pair.client->cdsMktChOvhdExpAllocOpt->isActive());
    // Nothing is shown from here.
    QVERIFY(m_messenger.messages().isEmpty());
}

// Code 57 stands for a code without a record. The lookups answer it in two ways: LaborCatDesc,
// MktChEntLong and MktChOvhdExpAllocDesc return the code itself as text, "57", while others such
// as CropTypeDescription return an empty string. Callers can see the difference, so a change of
// either answer must fail here.
void TestMSTFileClient::lookupsByCode_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");
    // Builds the row's tag from its input, for example VaddShortDesc(57), so that a failure names
    // the call that went wrong.
    const auto row = [](const char *lookup, int code, const QString &expected) {
        QTest::addRow("%s(%d)", lookup, code) << QString::fromLatin1(lookup) << code << expected;
    };
    row("HDBReportTypeName", 2, QStringLiteral("Crop"));
    row("HDBReportTypeName", 9, QString());
    row("DocSectionName", 20, QStringLiteral("Balance sheet"));
    row("DocSectionName", 30, QString()); // not active: not selected
    row("CropTypeDescription", 2, QStringLiteral("Soybeans"));
    row("CropTypeDescription", 57, QString());
    row("VaddDescription", 7, QStringLiteral("Farm market"));
    row("VaddDescription", 57, QString());
    row("VaddShortDesc", 7, QStringLiteral("FarmMkt"));
    row("VaddShortDesc", 8, QStringLiteral("Agritourism")); // no short name: the description
    row("VaddShortDesc", 57, QString());
    row("LaborCatDesc", MasterListBuilder::LaborCategoryCode, QStringLiteral("Hired Labor"));
    row("LaborCatDesc", 57, QStringLiteral("57"));
    row("MktChEntShort", 41, QStringLiteral("Veg"));
    row("MktChEntLong", 41, QStringLiteral("Vegetables"));
    row("MktChEntLong", 57, QStringLiteral("57"));
    row("MktChOvhdExpAllocDesc", 1, QStringLiteral("By gross sales"));
    row("MktChOvhdExpAllocDesc", 57, QStringLiteral("57"));
    row("FileContentTypeDesc", 201, QStringLiteral("Control ticket"));
    row("FileContentTypeDesc", 57, QString());
    row("ImportCategoryDesc", 1, QStringLiteral("Crop sales"));
    row("ImportCategoryDesc", 2, QString());
    row("TlQifCatDesc", 6, QStringLiteral("Expense"));
    row("TlQifCatDesc", 57, QString());
    row("BsImpLoanActionDesc", 2, QStringLiteral("Payment"));
    row("BsImpLoanActionDesc", 57, QString());
    row("CropTenureDescription", 1, QStringLiteral("Owned"));
    // Codes 9 and 10 share one text, whereas 0 and 13 have none and give an empty string.
    row("CropTenureDescription", 9, QStringLiteral("Cash/RentOut"));
    row("CropTenureDescription", 10, QStringLiteral("Cash/RentOut"));
    row("CropTenureDescription", 12, QStringLiteral("Multiple"));
    row("CropTenureDescription", 0, QString());
    row("CropTenureDescription", 13, QString());
    // The sector is the first two digits of a six-digit code, 111150 giving 11; the four-digit
    // 9999 gives 0. The number is compared as text because the rows share one column for the
    // expected value.
    row("IndustrySector", 111150, QStringLiteral("11"));
    row("IndustrySector", 9999, QStringLiteral("0"));
}

void TestMSTFileClient::lookupsByCode()
{
    QFETCH(QString, lookup);
    QFETCH(int, code);
    QFETCH(QString, expected);
    Pair pair = loaded();
    TdmMSTFileClient &c = *pair.client;
    // Ties the lookup names of the rows to calls, so one test function serves them all. The two
    // static methods need no capture; the other lambdas refer to c and must not outlive the pair.
    // GetMktChEntDesc appears twice, its flag choosing the short or the long text.
    const QHash<QString, std::function<QString(int)>> lookups{
        {QStringLiteral("HDBReportTypeName"), [&](int n) { return c.GetHDBReportTypeName(n); }},
        {QStringLiteral("DocSectionName"), [&](int n) { return c.GetDocSectionName(n); }},
        {QStringLiteral("CropTypeDescription"), [&](int n) { return c.GetCropTypeDescription(n); }},
        {QStringLiteral("VaddDescription"), [&](int n) { return c.GetVaddDescription(n); }},
        {QStringLiteral("VaddShortDesc"), [&](int n) { return c.GetVaddShortDesc(n); }},
        {QStringLiteral("LaborCatDesc"), [&](int n) { return c.GetLaborCatDesc(n); }},
        {QStringLiteral("MktChEntShort"), [&](int n) { return c.GetMktChEntDesc(n, true); }},
        {QStringLiteral("MktChEntLong"), [&](int n) { return c.GetMktChEntDesc(n, false); }},
        {QStringLiteral("MktChOvhdExpAllocDesc"), [&](int n) { return c.GetMktChOvhdExpAllocDesc(n); }},
        {QStringLiteral("FileContentTypeDesc"), [&](int n) { return c.GetFileContentTypeDesc(n); }},
        {QStringLiteral("ImportCategoryDesc"), [&](int n) { return c.GetImportCategoryDesc(n); }},
        {QStringLiteral("TlQifCatDesc"), [&](int n) { return c.GetTlQifCatDesc(n); }},
        {QStringLiteral("BsImpLoanActionDesc"), [&](int n) { return c.GetBsImpLoanActionDesc(n); }},
        {QStringLiteral("CropTenureDescription"),
         [](int n) { return TdmMSTFileClient::GetCropTenureDescription(n); }},
        {QStringLiteral("IndustrySector"),
         [](int n) { return QString::number(TdmMSTFileClient::GetIndustrySector(n)); }},
    };
    // value() returns an empty std::function for an unknown key, and calling that throws
    // std::bad_function_call. A misspelt name in a row should fail here with a clear message
    // instead.
    QVERIFY(lookups.contains(lookup));
    QCOMPARE(lookups.value(lookup)(code), expected);
}

void TestMSTFileClient::lookupOnClosedListRaises()
{
    // Deliberately open and not loaded. On a loaded list this lookup answers even an unknown code
    // with text, so without an exception a forgotten LoadData would look like a normal answer.
    Pair pair = open(m_file);
    // Not loaded: asking a list that is not open is a programming error, not an unknown code.
    QVERIFY_THROWS_EXCEPTION(DataSetError, pair.client->GetLaborCatDesc(3));
}

// The transforms are not part of LoadData; the first question about one opens them. The name is
// asked for in differing upper and lower case and must be found each time.
void TestMSTFileClient::xmlTransformsAndFieldMaps()
{
    Pair pair = loaded();
    TdmMSTFileClient &c = *pair.client;
    QVERIFY(!c.cdsXMLTransforms->isActive());
    QCOMPARE(c.GetXMLSchema(QStringLiteral("farmexport")), QStringLiteral("<xs:schema/>"));
    QVERIFY(c.cdsXMLTransforms->isActive()); // opened on first use, stays open
    QCOMPARE(c.GetXMLTransform(QStringLiteral("FARMEXPORT")), QStringLiteral("<xsl:stylesheet/>"));
    QCOMPARE(c.GetXMLTransformVersion(QStringLiteral("FarmExport")), 3);
    // Takes no transform name: it answers for the transform that the previous lookup made current,
    // so the order of calls matters. After FarmExport, Farm and Acres give TotalAcres; after
    // CropExport the same question gives an empty string.
    QCOMPARE(c.GetXMLFieldMap(QStringLiteral("Farm"), QStringLiteral("Acres")), QStringLiteral("TotalAcres"));
    QCOMPARE(c.GetXMLFieldMap(QStringLiteral("Farm"), QStringLiteral("Owner")), QString());
    // The maps follow the current transform.
    QCOMPARE(c.GetXMLTransformVersion(QStringLiteral("CropExport")), 1);
    QCOMPARE(c.GetXMLFieldMap(QStringLiteral("Farm"), QStringLiteral("Acres")), QString());
    QCOMPARE(c.GetXMLSchema(QStringLiteral("NoSuchTransform")), QString());
    QCOMPARE(c.GetXMLTransformVersion(QStringLiteral("NoSuchTransform")), 0);
}

void TestMSTFileClient::kornstatGroups()
{
    Pair pair = loaded();
    TdmMSTFileClient &c = *pair.client;
    // Stale text at the start shows that the call really writes both values. The second call, for
    // an inactive group, must then empty the ids that the first one left behind, so a caller
    // cannot go on with the ids of another group.
    QString tenant = QStringLiteral("stale"), organization = QStringLiteral("stale");
    QVERIFY(
        c.GetTenantOrgIdsWithKornstatGroupCode(MasterListBuilder::KornstatGroupCode, tenant, organization));
    QCOMPARE(tenant, MasterListBuilder::kornstatTenantId());
    QCOMPARE(organization, MasterListBuilder::kornstatOrganizationId());
    QVERIFY(!c.GetTenantOrgIdsWithKornstatGroupCode(MasterListBuilder::InactiveKornstatGroupCode, tenant,
                                                    organization));
    QVERIFY(tenant.isEmpty() && organization.isEmpty());
    // The tenant id is passed in lower case and must still match.
    QCOMPARE(c.GetKornstatGroupCodeWithTenantOrgIds(MasterListBuilder::kornstatTenantId().toLower(),
                                                    MasterListBuilder::kornstatOrganizationId()),
             MasterListBuilder::KornstatGroupCode);
    // Both ids have to match: the right tenant with an empty organization gives 0, the answer for
    // no group.
    QCOMPARE(c.GetKornstatGroupCodeWithTenantOrgIds(MasterListBuilder::kornstatTenantId(), QString()), 0);
}

// Written forms with a hyphen or a leading blank must still lead to a county, while blank, empty
// or unknown input gives 0 and no error.
void TestMSTFileClient::countyByZip_data()
{
    QTest::addColumn<QString>("zip");
    QTest::addColumn<int>("county");
    QTest::newRow("five digits") << QStringLiteral("12345") << 19153;
    QTest::newRow("nine with hyphen") << QStringLiteral("50010-1234") << 19169;
    QTest::newRow("leading blank") << QStringLiteral(" 12345") << 19153;
    QTest::newRow("blanks") << QStringLiteral("     ") << 0;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("unknown") << QStringLiteral("99999") << 0;
    // The quote has to reach the query as part of the value. If it ended a text literal, the rest
    // of the string would run as SQL, and the second lookup in the test would no longer find its
    // table.
    QTest::newRow("quote") << QStringLiteral("1'; DROP TABLE ZipCodes; --") << 0;
}

void TestMSTFileClient::countyByZip()
{
    QFETCH(QString, zip);
    QFETCH(int, county);
    Pair pair = loaded();
    QCOMPARE(pair.client->GetCountyFIPSCodeByZip(zip), county);
    // cdsGeneric is the dataset that openGeneric fills for one-off queries, so the lookup has to
    // close it when done.
    QVERIFY(!pair.client->cdsGeneric->isActive());
    // The table is still there for the next question.
    QCOMPARE(pair.client->GetCountyFIPSCodeByZip(QStringLiteral("12345")), 19153);
}

void TestMSTFileClient::storedFormsAndTemplates()
{
    Pair pair = loaded();
    TdmMSTFileClient &c = *pair.client;
    // Starts with old bytes, here and again below, because a form that is not found must empty the
    // caller's buffer; otherwise the previous form could be taken for the one requested.
    QByteArray pdf("left over");
    c.GetFSAFormData(QStringLiteral("FSA-2001"), 1, pdf);
    QCOMPARE(pdf, QByteArray("%PDF-1.4 one loan"));
    c.GetFSAFormData(QStringLiteral("FSA-2001"), 3, pdf);
    QCOMPARE(pdf, QByteArray("%PDF-1.4 three"));
    c.GetFSAFormData(QStringLiteral("FSA-2001"), 2, pdf); // no form for two loans
    QVERIFY(pdf.isEmpty());
    pdf = "left over";
    // Ten loans must not fall back to the form for one loan.
    c.GetFSAFormData(QStringLiteral("FSA-2001"), 10, pdf);
    QVERIFY(pdf.isEmpty());
    c.GetFSAFormData(QStringLiteral("FSA-2002"), 1, pdf); // a stored form without data
    QVERIFY(pdf.isEmpty());
    // Unlike the transforms, the forms dataset is closed again after use.
    QVERIFY(!c.cdsFSAForms->isActive());

    QByteArray mw;
    c.GetCashvoMWTemplate(mw, 1);
    QCOMPARE(mw, QByteArray("FLO-MW template"));
    c.GetCashvoMWTemplate(mw, 2); // the commercial template is empty in the fixture
    QVERIFY(mw.isEmpty());
}

namespace {
// Moves through the dataset from its first record, so it returns the rows the current filter lets
// through, in the dataset's order. The cursor is left at the end.
QStringList visibleShortNames(ClientDataSet *ds)
{
    QStringList names;
    for (ds->first(); !ds->eof(); ds->next())
        names << ds->fieldByName(QStringLiteral("ShortName")).asString();
    return names;
}

// QVERIFY returns from this helper, not from the calling test. A code that cannot be located is
// recorded as a failure, and the caller carries on without that flag.
void include(ClientDataSet *ds, int code, bool value = true)
{
    QVERIFY(ds->locate(QStringLiteral("HistoricCode"), code));
    ds->edit();
    ds->fieldByName(QStringLiteral("Include")).setValue(value);
    ds->post();
}
} // namespace

// The choice is kept in the Include field of the rows, and the category filter decides which rows
// AnSpSortSelectedString reads. The steps build on one another: each starts from the filter and
// flags the previous one left, so they cannot be reordered freely.
void TestMSTFileClient::specialSortSelection()
{
    Pair pair = loaded();
    TdmMSTFileClient &c = *pair.client;
    ClientDataSet *sorts = c.cdsAnSpecialSorts;

    c.SetAnSpecialSortFilter(QStringLiteral("CROPS"), false);
    QCOMPARE(visibleShortNames(sorts), (QStringList{QStringLiteral("Irrig"), QStringLiteral("Organic")}));
    QCOMPARE(c.AnSpSortSelectedString(), QStringLiteral("None"));
    include(sorts, 11);
    include(sorts, 12);
    QCOMPARE(c.AnSpSortSelectedString(), QStringLiteral("Irrig, Organic"));

    // The same category again keeps the choice, unless asked to clear it.
    c.SetAnSpecialSortFilter(QStringLiteral("CROPS"), false);
    QCOMPARE(c.AnSpSortSelectedString(), QStringLiteral("Irrig, Organic"));
    c.SetAnSpecialSortFilter(QStringLiteral("CROPS"), true);
    QCOMPARE(c.AnSpSortSelectedString(), QStringLiteral("None"));

    // A category contained in the previous one (and in the filter's words) still switches the rows.
    include(sorts, 11);
    c.SetAnSpecialSortFilter(QStringLiteral("CROP"), false);
    QCOMPARE(visibleShortNames(sorts), QStringList{QStringLiteral("CornOnCorn")});
    QCOMPARE(c.lastSpSortCategory(), QStringLiteral("CROP"));
    c.SetAnSpecialSortFilter(QStringLiteral("CROPS"), false);
    QCOMPARE(c.AnSpSortSelectedString(), QStringLiteral("None")); // switching cleared the flags

    // Long selections are cut to 40 characters.
    c.SetAnSpecialSortFilter(QStringLiteral("LVST"), false);
    for (int code : {31, 32, 33, 34})
        include(sorts, code);
    // The names have 8 + 11 + 11 + 8 characters and the three separators 2 each, 44 in all. The
    // cut drops the last four, so the text ends in "Seas".
    const QString all = QStringLiteral("GrassFed, RoboticMilk, OrganicCert, Seasonal");
    QCOMPARE(c.AnSpSortSelectedString(), all.left(40));

    // Flags from another dataset's codes.
    ClientDataSet used;
    used.setFieldDefs({FieldDef(QStringLiteral("HistoricCode"), FieldType::Integer)});
    used.createDataSet();
    // 32 is among the sorts and 99 is not, so 99 must have no effect. The result also shows that
    // the flags set above for 31, 33 and 34 are replaced, not added to.
    used.appendRecord({32});
    used.appendRecord({99});
    c.SetAnSpSortIncludesFromCds(QStringLiteral("LVST"), &used);
    QCOMPARE(c.AnSpSortSelectedString(), QStringLiteral("RoboticMilk"));

    // An empty category shows every row.
    c.SetAnSpecialSortFilter(QString(), false);
    // Counts the sort records of the fixture across its categories, so it changes when the fixture
    // gains one.
    QCOMPARE(sorts->recordCount(), 8);
}

void TestMSTFileClient::specialSortNames()
{
    Pair pair = loaded();
    TdmMSTFileClient &c = *pair.client;
    QCOMPARE(c.GetAnSpecialSortName(QStringLiteral("LVST"), 32, QStringLiteral("FullName")),
             QStringLiteral("Robotic milking"));
    // The name lookup switches the category filter as a side effect, which is why the category
    // reads LVST without a call to SetAnSpecialSortFilter.
    QCOMPARE(c.lastSpSortCategory(), QStringLiteral("LVST"));
    QCOMPARE(c.GetAnSpecialSortName(QStringLiteral("LVST"), 32, QStringLiteral("ShortName")),
             QStringLiteral("RoboticMilk"));
    // A code of another category is not among the rows shown.
    QCOMPARE(c.GetAnSpecialSortName(QStringLiteral("LVST"), 11, QStringLiteral("FullName")), QString());
    QCOMPARE(c.GetAnSpecialSortName(QStringLiteral("CROPS"), 11, QStringLiteral("FullName")),
             QStringLiteral("Irrigated"));
    // An unknown field name gives an empty string here and does not raise an error.
    QCOMPARE(c.GetAnSpecialSortName(QStringLiteral("CROPS"), 11, QStringLiteral("NoSuchField")), QString());
}

// An empty name leaves out its own entry, and the remaining codes are not renumbered: without a
// male name the list holds 0 and 2. Mixed is expected in each row.
void TestMSTFileClient::genderList_data()
{
    QTest::addColumn<QString>("female");
    QTest::addColumn<QString>("male");
    QTest::addColumn<QStringList>("expected"); // "code:description" in code order
    QTest::newRow("both") << QStringLiteral("Cows") << QStringLiteral("Bulls")
                          << QStringList{QStringLiteral("0:Cows"), QStringLiteral("1:Bulls"),
                                         QStringLiteral("2:Mixed")};
    QTest::newRow("female only") << QStringLiteral("Ewes") << QString()
                                 << QStringList{QStringLiteral("0:Ewes"), QStringLiteral("2:Mixed")};
    QTest::newRow("male only") << QString() << QStringLiteral("Rams")
                               << QStringList{QStringLiteral("1:Rams"), QStringLiteral("2:Mixed")};
}

void TestMSTFileClient::genderList()
{
    QFETCH(QString, female);
    QFETCH(QString, male);
    QFETCH(QStringList, expected);
    Pair pair = loaded();
    ClientDataSet *g = pair.client->cdsLvstGender;
    pair.client->SetupLvstGenderList(female, male);
    // Sorts the finished list for the comparison, so the test does not depend on the order in
    // which the entries were added.
    g->setIndexFieldNames(QStringLiteral("HistoricCode"));
    QStringList rows;
    for (g->first(); !g->eof(); g->next()) {
        rows << QStringLiteral("%1:%2")
                    .arg(g->fieldByName(QStringLiteral("HistoricCode")).asInteger())
                    .arg(g->fieldByName(QStringLiteral("Description")).asString());
        QCOMPARE(g->fieldByName(QStringLiteral("LivestockGender_Guid")).asString().size(), 38);
        QVERIFY(g->fieldByName(QStringLiteral("Active")).asBoolean());
    }
    QCOMPARE(rows, expected);
}

void TestMSTFileClient::listFilters()
{
    Pair pair = loaded();
    TdmMSTFileClient &c = *pair.client;
    c.SetDocLoanRequestColumnFilter(20);
    QCOMPARE(c.cdsDocLoanRequestColumn->recordCount(), 1);
    QCOMPARE(c.cdsDocLoanRequestColumn->fieldByName(QStringLiteral("Description")).asString(),
             QStringLiteral("Rate"));
    c.SetFLOPlanTypeFilter(2);
    QCOMPARE(c.cdsFLOPlanType->recordCount(), 2);
    // Plan type 1 removes the filter instead of selecting rows of that type, so all three records
    // show, against two for type 2.
    c.SetFLOPlanTypeFilter(1);
    QVERIFY(!c.cdsFLOPlanType->filtered());
    QCOMPARE(c.cdsFLOPlanType->recordCount(), 3);
}

void TestMSTFileClient::rmaData()
{
    Pair pair = loaded();
    TdmMSTFileClient &c = *pair.client;
    // Success means exactly one matching row, which is then the current record, so its fields can
    // be read straight away.
    QVERIFY(c.FindRMAData(QStringLiteral("111150")));
    QCOMPARE(c.cdsRMAData->fieldByName(QStringLiteral("Sales")).asFloat(), 4200000.0);
    QCOMPARE(c.cdsRMAData->fieldByName(QStringLiteral("Cash")).asFloat(), 1234.5);
    QVERIFY(!c.FindRMAData(QStringLiteral("112111"))); // two rows
    QVERIFY(!c.FindRMAData(QStringLiteral("111110"))); // another section only
    QVERIFY(!c.FindRMAData(QStringLiteral("999999")));
    QVERIFY(c.cdsRMAData->isActive());
    // A search without a hit leaves the dataset open, as checked above, whereas an OpenRMAData
    // that returns false leaves it closed.
    QVERIFY(!c.OpenRMAData());
    QVERIFY(!c.cdsRMAData->isActive());
}

void TestMSTFileClient::updateScripts()
{
    Pair pair = loaded();
    TdmMSTFileClient &c = *pair.client;
    // Asks for the scripts of type 3 that lead from version 1 to 3. ScriptOrder ranks above the
    // version: the order-1 scripts of both steps, 1-2 and 2-3, come before the order-2 script of
    // step 1-2.
    QVERIFY(c.GetUpdateScripts(3, 1, 3));
    QStringList steps;
    for (c.cdsUpdateScripts->first(); !c.cdsUpdateScripts->eof(); c.cdsUpdateScripts->next())
        steps << QStringLiteral("%1-%2/%3")
                     .arg(c.cdsUpdateScripts->fieldByName(QStringLiteral("VersionBegin")).asInteger())
                     .arg(c.cdsUpdateScripts->fieldByName(QStringLiteral("VersionEnd")).asInteger())
                     .arg(c.cdsUpdateScripts->fieldByName(QStringLiteral("ScriptOrder")).asInteger());
    // In ScriptOrder; the type-1 script is not among them.
    QCOMPARE(steps, (QStringList{QStringLiteral("1-2/1"), QStringLiteral("2-3/1"), QStringLiteral("1-2/2")}));
    // Starting from version 2 drops both 1-2 scripts and leaves the single 2-3 script.
    QVERIFY(c.GetUpdateScripts(3, 2, 3));
    QCOMPARE(c.cdsUpdateScripts->recordCount(), 1);
    QVERIFY(c.GetUpdateData(3, 1, 2));
    QCOMPARE(c.cdsUpdateData->fieldByName(QStringLiteral("TableName")).asString(),
             QStringLiteral("UpgradeNotes"));

    // Closing the connection beneath the client makes its next queries fail. A caller must be able
    // to rely on the return value for that.
    pair.server->CloseConnection();
    QVERIFY(!c.GetUpdateScripts(3, 1, 3)); // answered, not raised
    QVERIFY(!c.GetUpdateData(3, 1, 2));
}

// Reads the variables of each demo report back through openGeneric and compares them with the
// definitions in DemoData.
void TestMSTFileClient::reportVariablesByVariableSet()
{
    Pair pair = loaded();
    TdmMSTFileClient &c = *pair.client;
    for (const DemoData::ReportDef &report : DemoData::reports()) {
        ParamList params;
        QString sql;
        // A report without a variable set GUID is selected by its report code, the others by the
        // GUID. In both branches the value travels as a named parameter, apart from the SQL text.
        if (report.variableSetGuid.isEmpty()) {
            sql = QStringLiteral("Select * from PercentileReportVars where ReportCode = :ReportCode "
                                 "order by SectionNumber, DisplayOrder");
            params.setValue(QStringLiteral("ReportCode"), report.reportCode);
        } else {
            // Found whatever the case of the GUID text.
            sql = QStringLiteral("Select * from PercentileReportVars where HDBReportMain_Guid = :Guid "
                                 "order by SectionNumber, DisplayOrder");
            params.setValue(QStringLiteral("Guid"), report.variableSetGuid.toLower());
        }
        c.openGeneric(sql, params);
        ClientDataSet *g = c.cdsGeneric;
        // Checked before the loop because it keeps lines.at(i) within range. The loop then
        // compares by position, so the definitions must be listed by section number and display
        // order, as the queries sort them.
        QCOMPARE(g->recordCount(), int(report.lines.size()));
        int i = 0;
        for (g->first(); !g->eof(); g->next(), ++i) {
            const DemoData::ReportLineDef &line = report.lines.at(i);
            QCOMPARE(g->fieldByName(QStringLiteral("HistoricCode")).asInteger(), line.variableCode);
            QCOMPARE(g->fieldByName(QStringLiteral("DbTableName")).asString(), line.tableName);
            QCOMPARE(g->fieldByName(QStringLiteral("DbVariableName")).asString(), line.columnName);
            QCOMPARE(g->fieldByName(QStringLiteral("SortAscending")).asBoolean(), line.sortAscending);
            QCOMPARE(g->fieldByName(QStringLiteral("DecimalPoints")).asInteger(), line.decimals);
            // Rows selected by GUID must carry the report's code as well, so that both ways of
            // selecting agree.
            QCOMPARE(g->fieldByName(QStringLiteral("ReportCode")).asInteger(), report.reportCode);
        }
    }
}

QTEST_GUILESS_MAIN(TestMSTFileClient)
#include "tst_mstfileclient.moc"

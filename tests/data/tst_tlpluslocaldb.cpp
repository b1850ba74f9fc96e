/*
 * Runs the local TlPlus database server and client against real files and checks what they leave
 * behind in the file, in memory and on disk. A test usually writes a fixture file, opens it as a
 * server and client pair, makes the call, then reads the result back through the objects or
 * straight from the file with readValue. One group covers version upgrades and new files, another
 * covers loading an analysis and copying its action row into a ticket, and the last covers
 * clearing view-only rows and comparing content lists. The message and crash report state is set
 * up afresh around each test, so init must run before anything that may report.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "CrashReporter.h"
#include "DbConnection.h"
#include "DmTlPlusLocalDbClient.h"
#include "LocalFileFixture.h"
#include "Messenger.h"
#include "TestFolders.h"
#include "TlplusControlTicketInfo.h"
#include "dmTlPlusLocalDbServer.h"
#include "testsupport_dataenv.h"

#include <QFile>
#include <QtTest>

// QFETCH and addColumn pass values through the meta-type system, so a column type that Qt does not
// know has to be declared here, at global scope.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

using DataTestSupport::readValue;

// Gives the whole file for byte comparison. A file that can't be opened yields the same empty
// array as an empty file.
QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using Scripts = std::vector<TlPlusUpdateScript>;

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template, which must
// happen at global scope. The alias is still visible here.
Q_DECLARE_METATYPE(Scripts)

class TestTlPlusLocalDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls init and cleanup around every data row as well as every plain test, so each
    // upgrade row gets its own environment.
    void init();
    void cleanup();

    void upgrade_data();
    void upgrade();
    void failedStepLeavesTheFileAsItWas();
    void newFileIsPrivateAndCurrent();

    void loadKeepsTheLoadedAnalysis();
    void loadFailureCarriesThePrefix();
    void controlTicketFromTheActionRow();

    void removeViewOnlyFilesStaysInItsFolder();
    void removeViewOnlyFilesWithoutDataFolder_data();
    void removeViewOnlyFilesWithoutDataFolder();
    void compareFileContents();

private:
    QString writeFixture(const LocalFileFixture::Options &options = {});
    // Members are destroyed in reverse order, so the client goes before this reference to the
    // server it works on. Keep the server declared first.
    struct Pair
    {
        std::shared_ptr<TdmTlPlusLocalDbServer> server;
        std::unique_ptr<TDmTlPlusLocalDbClient> client;
    };
    Pair open(const QString &file);

    TestFolders m_dir;
    // Rebuilt for each test. Its messenger collects the texts that the tests look up afterwards.
    std::unique_ptr<DataTestSupport::Scopes> m_env;
};

void TestTlPlusLocalDb::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestTlPlusLocalDb::init()
{
    m_env = std::make_unique<DataTestSupport::Scopes>();
    // The reset comes first so that the path and the active flag are set on a clean reporter. The
    // upgrade test looks for report files in this same folder.
    CrashReporter::instance().reset();
    CrashReporter::instance().setOutputPath(m_dir.filePath(QStringLiteral("crash")));
    CrashReporter::instance().setActive(true);
}

void TestTlPlusLocalDb::cleanup()
{
    // The reporter is reset while the environment still exists. Dropping m_env here also means the
    // next init never has two sets of scopes alive at once.
    CrashReporter::instance().reset();
    m_env.reset();
}

QString TestTlPlusLocalDb::writeFixture(const LocalFileFixture::Options &options)
{
    // The counter lives as long as the process, so calls get local1, local2 and so on, and no data
    // row sees a file that an earlier row has upgraded.
    static int n = 0;
    const QString folder = m_dir.filePath(QStringLiteral("local%1").arg(++n));
    QDir().mkpath(folder);
    QString error;
    const QString file = LocalFileFixture::write(folder, options, &error);
    // A failed write is only logged and returns an empty path, so the failure shows up later in
    // the caller, for example at the Connected() check in upgrade().
    if (file.isEmpty())
        qWarning() << error;
    return file;
}

TestTlPlusLocalDb::Pair TestTlPlusLocalDb::open(const QString &file)
{
    Pair p;
    p.server = std::make_shared<TdmTlPlusLocalDbServer>();
    p.server->OpenConnection(file, QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    // The server is handed over twice, once as the interface the client calls and once as the
    // shared pointer.
    p.client = std::make_unique<TDmTlPlusLocalDbClient>(nullptr, p.server->GetLocalRemoteServer(), p.server);
    return p;
}

void TestTlPlusLocalDb::upgrade_data()
{
    // The values in each row must follow this column order. A negative fileVersion asks for a new
    // file, and versionAfter is the version expected even when the result is false.
    QTest::addColumn<int>("fileVersion");
    QTest::addColumn<std::optional<int>>("target");
    QTest::addColumn<Scripts>("scripts");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("versionAfter");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("crashReport");

    // The scripts form a chain from 2 to 4 through 3. The broken one covers the same step as
    // addExtra but does not parse, so it fails only after addNote has run.
    const TlPlusUpdateScript addNote{2, 3, QStringLiteral("ALTER TABLE Version ADD COLUMN Note TEXT")};
    const TlPlusUpdateScript addExtra{3, 4, QStringLiteral("CREATE TABLE Extra (Id INTEGER)")};
    const TlPlusUpdateScript broken{3, 4, QStringLiteral("CREATE TABLE (")};
    const QString newer =
        QStringLiteral("The TlPlus.SET file is newer than expected. Unable to open this file.");

    QTest::newRow("new file") << -1 << std::optional<int>(1) << Scripts{} << true << 1 << QString() << false;
    // A new file is made with the current tables: it takes the master lists'
    // version as it is and runs none of the scripts on the way there.
    QTest::newRow("new file, later target")
        << -1 << std::optional<int>(4) << Scripts{addNote, addExtra} << true << 4 << QString() << false;
    // Together with the later "no target column" row this shows a missing target behaving like
    // version 0: a new file ends at 0, while a file at version 1 is refused as newer.
    QTest::newRow("new file, no target column")
        << -1 << std::optional<int>() << Scripts{} << true << 0 << QString() << false;
    QTest::newRow("equal") << 4 << std::optional<int>(4) << Scripts{} << true << 4 << QString() << false;
    QTest::newRow("file newer") << 6 << std::optional<int>(4) << Scripts{} << false << 6 << newer << false;
    QTest::newRow("no target column")
        << 1 << std::optional<int>() << Scripts{} << false << 1 << newer << false;
    QTest::newRow("two steps") << 2 << std::optional<int>(4) << Scripts{addNote, addExtra} << true << 4
                               << QString() << false;
    // The version ends at 3, not 2: the step from 2 to 3 is kept and only the failing step is
    // undone. This is the one row that expects a crash report.
    QTest::newRow("second step fails")
        << 2 << std::optional<int>(4) << Scripts{addNote, broken} << false << 3 << QString() << true;
    // The step from 2 to 3 runs and then nothing leads on to 4, so the file stays at 3. The
    // message still names the version the update began with, 2.
    QTest::newRow("missing step") << 2 << std::optional<int>(4) << Scripts{addNote} << false << 3
                                  << QStringLiteral(
                                         "Unable to update this file from version 2 to 4. Please contact "
                                         "technical support.")
                                  << false;
    QTest::newRow("no scripts at all")
        << 2 << std::optional<int>(4) << Scripts{} << false << 2
        << QStringLiteral("Unable to update this file from version 2 to 4. Please "
                          "contact technical support.")
        << false;
}

void TestTlPlusLocalDb::upgrade()
{
    QFETCH(int, fileVersion);
    QFETCH(std::optional<int>, target);
    QFETCH(Scripts, scripts);
    QFETCH(bool, result);
    QFETCH(int, versionAfter);
    QFETCH(QString, warning);
    QFETCH(bool, crashReport);
    LocalFileFixture::Options options;
    options.version = fileVersion;
    const QString file = writeFixture(options);
    auto p = open(file);
    QVERIFY(p.server->Connected());
    TlPlusUpgradeSource source;
    source.targetVersion = target;
    // Plays the script source: it hands out the scripts that lie wholly within the requested
    // range. Asked for 2 to 4 it gives both 2-3 and 3-4. It returns true even when nothing
    // matches, so an empty list means that no script exists, not that fetching failed.
    source.fetchScripts = [&scripts](int begin, int end, Scripts *out) {
        for (const auto &s : scripts) {
            if (s.versionBegin >= begin && s.versionEnd <= end)
                out->push_back(s);
        }
        return true;
    };
    QCOMPARE(p.server->CheckAndUpdateFileVersion(source), result);
    QCOMPARE(p.server->currentFileVersion(), versionAfter);
    QCOMPARE(m_env->messenger.texts().contains(warning), !warning.isEmpty());
    // A crash folder that was never created lists no files, which counts as no report.
    const bool reported = !QDir(m_dir.filePath(QStringLiteral("crash"))).entryList(QDir::Files).isEmpty();
    QCOMPARE(reported, crashReport);
    // The rows share this folder, so a report left here would count against the next row.
    QDir(m_dir.filePath(QStringLiteral("crash"))).removeRecursively();
    // Read from the file itself, because the text in the Version row shows that the file was
    // stamped as new and not upgraded step by step.
    if (fileVersion < 0)
        QCOMPARE(readValue(file, QStringLiteral("SELECT ChangesMade FROM Version")).toString(),
                 QStringLiteral("New File, should be up to date"));
}

void TestTlPlusLocalDb::failedStepLeavesTheFileAsItWas()
{
    LocalFileFixture::Options options;
    options.version = 3;
    const QString file = writeFixture(options);
    auto p = open(file);
    TlPlusUpgradeSource source;
    source.targetVersion = 4;
    // One step of two statements whose second one fails: the first must not stay.
    source.fetchScripts = [](int, int, Scripts *out) {
        // Both entries carry the same 3 to 4 range, which is what makes them a single step.
        out->push_back({3, 4, QStringLiteral("CREATE TABLE Extra (Id INTEGER)")});
        out->push_back({3, 4, QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")});
        return true;
    };
    // Taken after opening, so anything the connection itself writes on opening is not counted as a
    // change by the upgrade.
    const QByteArray before = fileBytes(file);
    QVERIFY(!p.server->CheckAndUpdateFileVersion(source));
    // Comparing bytes is stricter than the checks below, since it would also catch a leftover that
    // changes neither the version nor the table list.
    QCOMPARE(fileBytes(file), before);
    QCOMPARE(p.server->currentFileVersion(), 3);
    QVERIFY(!p.server->sqlconnLocal()->hasTable(QStringLiteral("Extra")));
    // The connection is usable afterwards (no transaction left open).
    QVERIFY(p.client->LoadData(LocalFileFixture::creditAnalysisId(0)));
}

void TestTlPlusLocalDb::newFileIsPrivateAndCurrent()
{
    const QString file = m_dir.filePath(QStringLiteral("new/TlPlus.SET"));
    // The parent folder is made first, as the path lies in a subfolder that nothing else here
    // creates.
    QDir().mkpath(QFileInfo(file).path());
    QString error;
    QVERIFY2(TdmTlPlusLocalDbServer::createLocalDbFile(file, &error), qPrintable(error));
    // The mask keeps only the read bits of group and others. An owner-only file leaves nothing,
    // while one readable by its group would leave ReadGroup.
    QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The path is now taken, and a second creation there must be refused.
    QVERIFY(!TdmTlPlusLocalDbServer::createLocalDbFile(file, &error));
    // No fetchScripts is set, so neither check below can rely on scripts being supplied.
    TlPlusUpgradeSource source;
    source.targetVersion = 4;
    {
        // The inner scope ends this server and client before the file is opened again, so the
        // second check reads what was stored and not what was held in memory.
        auto p = open(file);
        QVERIFY(p.server->CheckAndUpdateFileVersion(source));
        QCOMPARE(p.server->currentFileVersion(), 4);
        QVERIFY(p.client->GetDatabaseIsEmpty());
    }
    // Opened again it is current, not a file that asks for an upgrade.
    auto p = open(file);
    QVERIFY(p.server->CheckAndUpdateFileVersion(source));
    QCOMPARE(p.server->currentFileVersion(), 4);
    QVERIFY(m_env->messenger.texts().isEmpty());
}

void TestTlPlusLocalDb::loadKeepsTheLoadedAnalysis()
{
    LocalFileFixture::Options options;
    // The two analyses differ in the last number, which decides the editing check: 1 counts as
    // editing and 4 does not.
    options.analyses = {{QStringLiteral("Smith Farm"), false, 1}, {QStringLiteral("Jones Farm"), false, 4}};
    auto p = open(writeFixture(options));
    QVERIFY(p.client->LoadData(LocalFileFixture::creditAnalysisId(0)));
    QCOMPARE(p.client->cdsCreditAnalysis->fieldByName(QStringLiteral("FileName")).asString(),
             QStringLiteral("Smith Farm"));
    QCOMPARE(p.client->cdsLocalLocation->fieldByName(QStringLiteral("City")).asString(),
             QStringLiteral("Ames"));
    QCOMPARE(p.client->cdsFileContents->recordCount(), 1);
    // The name is given in lower case on purpose; the match with "Smith Farm" must ignore case.
    QVERIFY(p.client->CurrentActionTypeIsEditing(QStringLiteral("smith farm")));
    // An unsaved edit shows whether the rows were read again.
    p.client->cdsTlFileActionPlus->edit();
    p.client->cdsTlFileActionPlus->fieldByName(QStringLiteral("ShardKeyPrefix"))
        .setValue(QStringLiteral("edited"));
    p.client->cdsTlFileActionPlus->post();
    // The same id in lower case must be recognised as the loaded analysis. Reading the rows again
    // would drop the posted edit and bring the change count from 1 to 0.
    QVERIFY(p.client->LoadData(LocalFileFixture::creditAnalysisId(0).toLower()));
    QCOMPARE(p.client->cdsTlFileActionPlus->changeCount(), 1);
    // A different id does replace the rows, and the pending edit goes with them.
    QVERIFY(p.client->LoadData(LocalFileFixture::creditAnalysisId(1)));
    QCOMPARE(p.client->cdsTlFileActionPlus->changeCount(), 0);
    QVERIFY(!p.client->CurrentActionTypeIsEditing(QStringLiteral("Jones Farm")));
    QVERIFY(!p.client->GetDatabaseIsEmpty());
    QCOMPARE(p.client->GetAllCreditAnalysis()->recordCount(), 2);
}

void TestTlPlusLocalDb::loadFailureCarriesThePrefix()
{
    auto server = std::make_shared<TdmTlPlusLocalDbServer>(); // no file open
    TDmTlPlusLocalDbClient client(nullptr, server->GetLocalRemoteServer(), server);
    QVERIFY(!client.LoadData(LocalFileFixture::creditAnalysisId(0)));
    // Only the start is compared, because the text after the prefix comes from the exception.
    QVERIFY2(
        client.LoadDataErrMsg().startsWith(QStringLiteral("Unable to open the TlPlus database. Exception: ")),
        qPrintable(client.LoadDataErrMsg()));
    // A failed load must not leave the action table open, since other calls take an open table as
    // a sign that an analysis is loaded.
    QVERIFY(!client.TlFileActionTableActive());
}

void TestTlPlusLocalDb::controlTicketFromTheActionRow()
{
    auto p = open(writeFixture());
    TTlplusControlTicketInfo ticket;
    p.client->ResetControlTicketFromTlFileActionPlus(ticket); // closed: nothing changes
    QVERIFY(ticket.TlplusControlTicketGuid().isEmpty());
    QVERIFY(p.client->LoadData(LocalFileFixture::creditAnalysisId(0)));
    // The same call as before the load, now with an open row, so the difference in the ticket
    // comes from the row alone.
    p.client->ResetControlTicketFromTlFileActionPlus(ticket);
    QCOMPARE(ticket.TlplusControlTicketGuid(), LocalFileFixture::actionId(0));
    QCOMPARE(ticket.TenantId(), LocalFileFixture::organizationTenantId(0));
    QCOMPARE(ticket.FileVersionsId(), LocalFileFixture::fileVersionsId(0));
    QCOMPARE(ticket.TlSetupVersionNumber(), 3);
    QCOMPARE(ticket.ShardKeyPrefix(), QStringLiteral("shard-a"));
    TDmTlPlusLocalDbClient::ClearControlTicket(ticket);
    QVERIFY(ticket.TlplusControlTicketGuid().isEmpty());
    QVERIFY(ticket.TenantId().isEmpty());
    QCOMPARE(ticket.ActionType(), 0);
}

void TestTlPlusLocalDb::removeViewOnlyFilesStaysInItsFolder()
{
    const QString root = m_dir.filePath(QStringLiteral("clean"));
    const QString data = root + QStringLiteral("/data");
    QDir().mkpath(data);
    // QVERIFY returns from the function it stands in, so the lambda must return nothing, and a
    // failed open ends the lambda and not the test.
    const auto touch = [](const QString &path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("farm");
    };
    touch(data + QStringLiteral("/a.TLD"));
    touch(data + QStringLiteral("/b.TLD"));
    touch(data + QStringLiteral("/c.tld"));
    touch(data + QStringLiteral("/kept.TLD"));
    touch(root + QStringLiteral("/evil.TLD"));
    touch(root + QStringLiteral("/target.TLD"));
    // The link sits inside the data folder but points outside it, so a check on the name alone
    // would accept it.
    QVERIFY(QFile::link(root + QStringLiteral("/target.TLD"), data + QStringLiteral("/link.TLD")));

    LocalFileFixture::Options options;
    // Of the eight rows, "a", "b.TLD", "c.tld" and "missing" are removed. The parent path, the
    // absolute path, the link and the row not marked view-only stay, which gives the count of 4 in
    // each table below. The names also cover a missing extension, a given one and one in lower
    // case.
    options.analyses = {{QStringLiteral("a"), true, 5},       {QStringLiteral("b.TLD"), true, 5},
                        {QStringLiteral("c.tld"), true, 5},   {QStringLiteral("missing"), true, 5},
                        {QStringLiteral("../evil"), true, 5}, {root + QStringLiteral("/evil.TLD"), true, 5},
                        {QStringLiteral("link"), true, 5},    {QStringLiteral("kept"), false, 5}};
    const QString file = writeFixture(options);
    auto p = open(file);
    p.client->RemoveViewOnlyFiles(data);

    QVERIFY(!QFile::exists(data + QStringLiteral("/a.TLD")));
    QVERIFY(!QFile::exists(data + QStringLiteral("/b.TLD")));
    QVERIFY(!QFile::exists(data + QStringLiteral("/c.tld")));
    QVERIFY(QFile::exists(data + QStringLiteral("/kept.TLD")));
    QVERIFY(QFile::exists(root + QStringLiteral("/evil.TLD")));
    QVERIFY(QFile::exists(root + QStringLiteral("/target.TLD")));
    // Asks about the link itself, because QFile::exists would follow it and report on the target.
    QVERIFY(QFileInfo(data + QStringLiteral("/link.TLD")).isSymLink());

    // Rows go with their files (and their local records with them); rows
    // whose names were refused stay.
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM TlFileActionPlus")).toInt(), 4);
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM CreditAnalysis")).toInt(), 4);
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM LocalLocation")).toInt(), 4);
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM FileContents")).toInt(), 4);
    // A row whose file is already gone is still removed, as there is nothing left to delete for
    // it.
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM CreditAnalysis WHERE FileName = 'missing'"))
                 .toInt(),
             0);

    // The four rows that are left all carry 5, so this call empties the table, including the
    // "kept" row that the view-only pass spared.
    p.client->RemoveTlSetupFileRecord(5);
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM TlFileActionPlus")).toInt(), 0);
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM LocalDocumentTypeLookup")).toInt(), 0);
}

void TestTlPlusLocalDb::removeViewOnlyFilesWithoutDataFolder_data()
{
    QTest::addColumn<QString>("folder");
    // Neither case has a usable folder: the first path is never created, and the second is empty.
    QTest::newRow("folder missing") << QStringLiteral("no-such-folder/data");
    QTest::newRow("no folder known") << QString();
}

void TestTlPlusLocalDb::removeViewOnlyFilesWithoutDataFolder()
{
    QFETCH(QString, folder);
    LocalFileFixture::Options options;
    options.analyses = {{QStringLiteral("a"), true, 5},
                        {QStringLiteral("b.TLD"), true, 5},
                        {QStringLiteral("../evil"), true, 5},
                        {QStringLiteral("kept"), false, 5}};
    const QString file = writeFixture(options);
    auto p = open(file);
    // An empty folder is passed on unchanged, because filePath would turn it into a path and the
    // case of an unknown folder would not be tested.
    p.client->RemoveViewOnlyFiles(folder.isEmpty() ? folder : m_dir.filePath(folder));
    // No copy can be there, so the view-only rows go; a name that could
    // point elsewhere is still refused.
    const QString left =
        readValue(file, QStringLiteral("SELECT group_concat(FileName, '|') FROM "
                                       "(SELECT FileName FROM CreditAnalysis ORDER BY FileName)"))
            .toString();
    // The inner query sorts the names, so the joined text is predictable: "." sorts before "k".
    QCOMPARE(left, QStringLiteral("../evil|kept"));
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM TlFileActionPlus")).toInt(), 2);
}

void TestTlPlusLocalDb::compareFileContents()
{
    // No file is opened here; the comparison works on rows placed in the client's two lists by
    // hand.
    auto server = std::make_shared<TdmTlPlusLocalDbServer>();
    TDmTlPlusLocalDbClient client(nullptr, server->GetLocalRemoteServer(), server);
    const QDateTime t(QDate(2024, 5, 2), QTime(14, 0), Qt::UTC);
    const auto add = [](ClientDataSet *list, int type, const char *description, const QDateTime &modified) {
        list->append();
        list->fieldByName(QStringLiteral("ContentType")).setValue(type);
        list->fieldByName(QStringLiteral("ContentTypeDesc")).setValue(QStringLiteral("Kind"));
        list->fieldByName(QStringLiteral("Description")).setValue(QString::fromLatin1(description));
        list->fieldByName(QStringLiteral("DateModified")).setValue(modified);
        // Starts at -1, the value that a row without any difference still has after the
        // comparison.
        list->fieldByName(QStringLiteral("ChangeIndex")).setValue(-1);
        list->post();
    };
    ClientDataSet *local = client.cdsFileContentsLocal;
    ClientDataSet *service = client.cdsFileContentsTlplus;
    // One second apart and different in letter case must still count as equal, while the ten
    // seconds of type 2 must count as modified. The limit lies somewhere between, and these rows
    // do not fix it more closely.
    add(local, 1, "Balance sheet", t.addSecs(1));
    add(service, 1, "BALANCE SHEET", t);
    add(local, 2, "Cash flow", t.addSecs(10));
    add(service, 2, "Cash flow", t);
    add(local, 3, "Only here", t);
    add(service, 4, "Only there", t);
    // Type 201 has different descriptions on the two sides and would be reported if it took part.
    // Both rows must keep an empty status and -1.
    add(local, 201, "Never", t);
    add(service, 201, "Compared", t);
    client.CompareFileContents();

    // Moves the list to the first row of the given type, which is enough because each type occurs
    // once per list.
    const auto status = [](ClientDataSet *list, int type) {
        list->locate(QStringLiteral("ContentType"), type);
        return std::make_pair(list->fieldByName(QStringLiteral("ContentStatus")).asString(),
                              list->fieldByName(QStringLiteral("ChangeIndex")).asInteger());
    };
    QCOMPARE(status(local, 1), std::make_pair(QString(), -1));
    // The change index tells the kinds apart: 2 for a modified pair, on both sides, 1 for a row
    // found only locally and 0 for one found only in the service list.
    QCOMPARE(status(local, 2), std::make_pair(QStringLiteral("Modified : Kind - Cash flow"), 2));
    QCOMPARE(status(service, 2), std::make_pair(QStringLiteral("Out of date : Kind - Cash flow"), 2));
    QCOMPARE(status(local, 3), std::make_pair(QStringLiteral("Added : Kind - Only here"), 1));
    QCOMPARE(status(service, 4), std::make_pair(QStringLiteral("Deleted : Kind - Only there"), 0));
    QCOMPARE(status(local, 201), std::make_pair(QString(), -1));
    QCOMPARE(status(service, 201), std::make_pair(QString(), -1));
    // The modified pair gives one log entry, in the local wording; "Out of date" appears only as a
    // status. The extra parentheses keep the commas in the braces from splitting the macro
    // arguments.
    QCOMPARE(client.changeLogContents(), (QStringList{QStringLiteral("Modified : Kind - Cash flow"),
                                                      QStringLiteral("Added : Kind - Only here"),
                                                      QStringLiteral("Deleted : Kind - Only there")}));

    QVERIFY(!client.SetContentPosition(3, QStringLiteral("{X}")));
    QStringList added;
    // Asks for type 3 with change index 1, the values that the "Only here" row now has. The
    // expected list holds one empty string, which is not the same as an empty list.
    client.GetContentList(3, 1, added);
    QCOMPARE(added, QStringList{QString()});
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTlPlusLocalDb)
#include "tst_tlpluslocaldb.moc"

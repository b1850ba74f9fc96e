/*
 * Checks TTlProgramVars against files written for the purpose: each test lays out a program folder
 * with programFolder(), builds the object with makeVars() and then drives it, in most tests
 * through Initialize() and after that OpenSetupDB() or OpenTlPlusLocalDb(). The folder has to
 * exist first, because programFolder() also makes it the current program directory. What a user
 * would be told is read back from the messenger in m_env. That object and the process-wide
 * CrashReporter are the state tests could pass to one another, so init() and cleanup() renew or
 * reset both.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "CrashReporter.h"
#include "DmSetFileClient.h"
#include "LocalFileFixture.h"
#include "MasterListBuilder.h"
#include "Messenger.h"
#include "SetupDbBuilder.h"
#include "TestFolders.h"
#include "TlProgramSettings.h"
#include "TlProgramVars.h"
#include "dmMSTFileClient.h"
#include "dmTlMSTFileServer.h"
#include "dmTlPlusLocalDbServer.h"
#include "dmTlSetFileServer.h"
#include "testsupport_dataenv.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

// Qt calls init() and cleanup() around each data row as well as around each plain test, so the
// rows of one table do not see each other's messages or reporter settings.
class TestTlProgramVars : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void requiredFileMissing_data();
    void requiredFileMissing();
    void programFolderMissing();
    void dictionariesFromTheSystem();
    void initializeTakesMasterListValues();
    void wrongMasterListVersion_data();
    void wrongMasterListVersion();
    void masterListsThatDoNotLoad();
    void openSetupTwiceReloads();
    void setupOfAnotherVersion();
    void missingSetupFile();
    void updaterModeOpensNothing();
    void fileServerAddress_data();
    void fileServerAddress();
    void localFileUpgradedThroughMasterLists();
    void newLocalFileTakesTheMasterListsVersion();
    void serversGoWithTheirClients();

private:
    // A fresh program folder with the family's files; returns it.
    QString programFolder(const QStringList &skip = {}, const MasterListBuilder::Options &master = {});
    // The arguments are those after the program name; a test passes only the ones it is about.
    std::unique_ptr<TTlProgramVars> makeVars(const QStringList &args = {});
    // Gives the whole expected sentence, since the tests compare the complete list of texts. The
    // path must be the full one, folder included.
    static QString requiredText(const QString &path)
    {
        return QStringLiteral(
                   "The required file \"%1\" was not found. You may need to re-install the software.")
            .arg(path);
    }

    // Lives as long as the test object, so folders made by earlier tests are still there when a
    // later one runs.
    TestFolders m_dir;
    // Ends with a slash, so a file name can be appended to it directly.
    QString m_prog;
    // Holds the messenger that collects message boxes; it exists only between init() and
    // cleanup().
    std::unique_ptr<DataTestSupport::Scopes> m_env;
};

void TestTlProgramVars::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestTlProgramVars::init()
{
    // The tests compare the whole list of messages, so a text left over from the test before would
    // make them fail.
    m_env = std::make_unique<DataTestSupport::Scopes>();
    CrashReporter::instance().reset();
}

void TestTlProgramVars::cleanup()
{
    // Some tests switch the reporter on or give it an output path. It is a single shared instance,
    // so those settings would otherwise reach the next test.
    CrashReporter::instance().reset();
    m_env.reset();
}

// Writes both dictionary files, the master lists and the setup file, except those named in skip.
// Names in skip must be spelled exactly as they are here, because the comparison is by the full
// string. When TlLists.MST is skipped, the master options have no effect.
QString TestTlProgramVars::programFolder(const QStringList &skip, const MasterListBuilder::Options &master)
{
    // The counter outlives the call, so the folders are prog1/, prog2/ and so on, and a file
    // skipped in one test cannot be found left over from another.
    static int n = 0;
    m_prog = m_dir.filePath(QStringLiteral("prog%1/").arg(++n));
    QDir().mkpath(m_prog);
    // Objects built after this look for their files in the new folder; a TTlProgramVars is
    // therefore made only after this call.
    m_dir.setProgramDir(m_prog);
    // One line of content is enough, as the tests depend on the files being found and not on the
    // words in them.
    for (const char *name : {"en_US.aff", "en_US.dic"}) {
        if (skip.contains(QLatin1String(name)))
            continue;
        QFile f(m_prog + QLatin1String(name));
        if (f.open(QIODevice::WriteOnly))
            f.write("SET UTF-8\n");
    }
    if (!skip.contains(QStringLiteral("TlLists.MST")))
        MasterListBuilder::write(m_prog, master);
    if (!skip.contains(QStringLiteral("TlSetup.MST")))
        SetupDbBuilder::write(m_prog);
    return m_prog;
}

std::unique_ptr<TTlProgramVars> TestTlProgramVars::makeVars(const QStringList &args)
{
    // The program name goes first, as in a real argument list, so that args begin at the second
    // place.
    auto vars =
        std::make_unique<TTlProgramVars>(CommandLine(QStringList{QStringLiteral("myKornstat")} + args));
    // With no other folders to search, dictionaries installed on the machine that runs the test
    // cannot make up for the ones left out of the program folder.
    vars->setDictionaryFolders({});
    return vars;
}

void TestTlProgramVars::requiredFileMissing_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("affix file") << QStringLiteral("en_US.aff");
    QTest::newRow("dictionary") << QStringLiteral("en_US.dic");
    QTest::newRow("master lists") << QStringLiteral("TlLists.MST");
}

void TestTlProgramVars::requiredFileMissing()
{
    // The same name serves twice: to leave the file out and to build the expected message.
    QFETCH(QString, missing);
    const QString prog = programFolder({missing});
    auto vars = makeVars();
    QVERIFY(!vars->Initialize(true, false));
    // Comparing with a list of one also proves that a single missing file gives a single message.
    QCOMPARE(m_env->messenger.texts(), QStringList{requiredText(prog + missing)});
    QCOMPARE(m_env->messenger.messages().first().icon, Messenger::Icon::Error);
    // A missing dictionary has to stop Initialize() before the master lists are connected, even
    // though that file is present in two of the three rows.
    QVERIFY(!vars->masterListsDbServer()->Connected());
}

// All the required files are gone along with the folder, yet just one message is expected, the one
// about the folder. The folder must therefore be looked at before the files in it.
void TestTlProgramVars::programFolderMissing()
{
    const QString prog = programFolder();
    // The folder is created and then removed, so the program directory still names a path that no
    // longer exists.
    QVERIFY(QDir(prog).removeRecursively());
    auto vars = makeVars();
    QVERIFY(!vars->Initialize(true, false));
    QCOMPARE(m_env->messenger.texts(),
             QStringList{QStringLiteral("The program folder \"%1\" was not found. You may need to "
                                        "re-install the software.")
                             .arg(prog)});
    QCOMPARE(m_env->messenger.messages().first().icon, Messenger::Icon::Error);
    QVERIFY(!vars->masterListsDbServer()->Connected());
}

void TestTlProgramVars::dictionariesFromTheSystem()
{
    programFolder({QStringLiteral("en_US.aff"), QStringLiteral("en_US.dic")});
    const QString system = m_dir.filePath(QStringLiteral("hunspell"));
    QDir().mkpath(system);
    for (const char *name : {"en_US.aff", "en_US.dic"}) {
        // Opening for writing creates the file; it stays empty, which is enough for the search to
        // find it.
        QFile f(system + u'/' + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    auto vars = makeVars();
    // Replaces the empty list set by makeVars(), and must come before Initialize(), which does the
    // search.
    vars->setDictionaryFolders({system});
    QVERIFY(vars->Initialize(true, false));
    QVERIFY(m_env->messenger.texts().isEmpty());
}

// Two addresses stored in the master lists must reach their users: the error address goes to the
// crash reporter and the send address to the settings.
void TestTlProgramVars::initializeTakesMasterListValues()
{
    MasterListBuilder::Options master;
    master.errorFileURL = QStringLiteral("https://reports.example.invalid/upload");
    master.sendFileURL = QStringLiteral("https://files.example.invalid/send");
    programFolder({}, master);
    // Keeps anything the reporter writes inside the test's own folder.
    CrashReporter::instance().setOutputPath(m_dir.filePath(QStringLiteral("crash")));
    CrashReporter::instance().setActive(true);
    // Switched on beforehand so that the later check shows Initialize() switching it off, and not
    // merely a default.
    CrashReporter::instance().setScreenshots(true);
    auto vars = makeVars();
    QVERIFY(vars->Initialize(true, false));
    QVERIFY(m_env->messenger.texts().isEmpty());
    QVERIFY(vars->masterListsDbServer()->Connected());
    QCOMPARE(CrashReporter::instance().uploadUrl(), QUrl(master.errorFileURL));
    QVERIFY(!CrashReporter::instance().screenshots());
    QCOMPARE(vars->Settings()->SendFileURL, master.sendFileURL);
}

void TestTlProgramVars::wrongMasterListVersion_data()
{
    // Both rows expect the same text in the messenger; only the state of the reporter differs.
    QTest::addColumn<bool>("reporterActive");
    QTest::newRow("crash reporter active") << true;
    QTest::newRow("crash reporter inactive") << false;
}

void TestTlProgramVars::wrongMasterListVersion()
{
    QFETCH(bool, reporterActive);
    MasterListBuilder::Options master;
    // The program expects version 1, so 2 is the nearest number that must be refused.
    master.version = 2;
    programFolder({}, master);
    CrashReporter::instance().setActive(reporterActive);
    auto vars = makeVars();
    QVERIFY(!vars->Initialize(true, false));
    // Never lost: without the crash reporter the ordinary error box shows it.
    QCOMPARE(
        m_env->messenger.texts(),
        QStringList{QStringLiteral("The TlLists.MST database is not the correct version (Found version 2, "
                                   "expected version 1). The software may need to be re-installed.")});
}

void TestTlProgramVars::masterListsThatDoNotLoad()
{
    MasterListBuilder::Options master;
    // The file opens and has the right version, but loading fails for want of one table. This
    // reaches a later step than the version check does.
    master.omitTables = {QStringLiteral("LoanCalcPaymentFrequency")};
    programFolder({}, master);
    auto vars = makeVars();
    QVERIFY(!vars->Initialize(true, false));
    QCOMPARE(m_env->messenger.texts().size(), 1);
    // Only the start is compared, because the rest of the text carries the details of the failure.
    QVERIFY2(m_env->messenger.texts().first().startsWith(
                 QStringLiteral("Unable to open the TlLists.MST database.")),
             qPrintable(m_env->messenger.texts().first()));
}

void TestTlProgramVars::openSetupTwiceReloads()
{
    const QString prog = programFolder();
    auto vars = makeVars();
    QVERIFY(vars->Initialize(true, false));
    // Without a file name the setup file of the program folder is opened, the same file the test
    // changes further down.
    QVERIFY2(vars->OpenSetupDB(QString(), false), qPrintable(vars->SetupDB()->LoadDataErrMsg()));
    QVERIFY(vars->SetupDBServer()->Connected());
    QCOMPARE(vars->SetupDB()->cdsCrop->recordCount(), 2);
    {
        // Another program adds a crop meanwhile.
        const QString name = QUuid::createUuid().toString();
        {
            // A random name keeps this connection apart from those the program has open on the
            // same file.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(prog + SetupDbBuilder::fileName());
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral(
                "INSERT INTO crops (Crops_Guid, HistoricCode, Description) VALUES ('{C}', 3, 'Oats')")));
            db.close();
        }
        // Qt wants no QSqlDatabase or QSqlQuery object left on a connection when it is removed,
        // hence the inner block that ends first.
        QSqlDatabase::removeDatabase(name);
    }
    // Nothing is closed between the two calls, so the count going from 2 to 3 proves that the
    // second call reads the file again.
    QVERIFY(vars->OpenSetupDB(QString(), false));
    QCOMPARE(vars->SetupDB()->cdsCrop->recordCount(), 3);
    // The benchmark program only reads the setup.
    QCOMPARE(vars->SetupDB()->LockSetupDB(QStringLiteral("pat; ws1"), 1), -1);
}

void TestTlProgramVars::setupOfAnotherVersion()
{
    MasterListBuilder::Options master;
    // The setup file itself is version 1. Raising the number in the master lists to 2 shows that
    // the expected version is taken from there.
    master.versionSetup = 2;
    programFolder({}, master);
    auto vars = makeVars();
    QVERIFY(vars->Initialize(true, false));
    QVERIFY(!vars->OpenSetupDB(QString(), false));
    QVERIFY(
        vars->SetupDB()->LoadDataErrMsg().contains(QStringLiteral("(Found version 1, expected version 2)")));
}

void TestTlProgramVars::missingSetupFile()
{
    // Initialize() still succeeds without this file; its absence matters only when the setup is
    // opened.
    const QString prog = programFolder({QStringLiteral("TlSetup.MST")});
    auto vars = makeVars();
    QVERIFY(vars->Initialize(true, false));
    // SQLite by default creates a database that it is asked to open and cannot find, which is why
    // the test looks for the file afterwards.
    QVERIFY(!vars->OpenSetupDB(QString(), false));
    QVERIFY(!vars->SetupDBServer()->Connected());
    // Nothing was created in its place.
    QVERIFY(!QFile::exists(prog + SetupDbBuilder::fileName()));
}

void TestTlProgramVars::updaterModeOpensNothing()
{
    // Two files that a normal start insists on are left out, so success here shows that the
    // updater mode skips those checks.
    const QString prog = programFolder({QStringLiteral("en_US.aff"), QStringLiteral("TlLists.MST")});
    auto vars = makeVars();
    QVERIFY(vars->Initialize(true, true));
    QVERIFY(m_env->messenger.texts().isEmpty());
    QVERIFY(!vars->masterListsDbServer()->Connected());
    // The updater opens the setup without loading it.
    QVERIFY(vars->OpenSetupDB(prog + SetupDbBuilder::fileName(), true));
    // A connected server with an inactive dataset is the sign that the file was opened but its
    // tables were not read.
    QVERIFY(!vars->SetupDB()->cdsTlGeneral->isActive());
}

void TestTlProgramVars::fileServerAddress_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("url");
    const QString ticket = QStringLiteral("tlplus:{5B0E7C4A-1D2F-4E3A-9B8C-7D6E5F4A3B2C}");
    QTest::newRow("own argument") << QStringList{ticket, QStringLiteral("tlfsurl:https://a.example/f")}
                                  << QStringLiteral("https://a.example/f");
    // Here the ticket and the address arrive as one argument with a blank between them, and the
    // address must still be picked out.
    QTest::newRow("inside the ticket argument")
        << QStringList{ticket + QStringLiteral(" tlfsurl:https://b.example/g")}
        << QStringLiteral("https://b.example/g");
    QTest::newRow("no ticket") << QStringList{QStringLiteral("tlfsurl:https://c.example")}
                               << QStringLiteral("https://c.example");
    QTest::newRow("none") << QStringList{ticket} << QString();
}

void TestTlProgramVars::fileServerAddress()
{
    QFETCH(QStringList, args);
    QFETCH(QString, url);
    programFolder();
    auto vars = makeVars(args);
    // Initialize() is not called: the address is available from the arguments alone.
    QCOMPARE(vars->TlplusFileServerURL(), url);
    // Holds for the rows with a ticket too; having one on the command line does not yet make the
    // program controlled.
    QVERIFY(!vars->TlplusControlled());
}

void TestTlProgramVars::localFileUpgradedThroughMasterLists()
{
    MasterListBuilder::Options master;
    // The target version comes from the master lists, and the script row supplies the step that
    // leads to it.
    master.versionTlPlusLocalDb = 2;
    master.scripts = {{3, 1, 2, 1, QStringLiteral("CREATE TABLE Extra (Id INTEGER)")}};
    programFolder({}, master);
    const QString local = LocalFileFixture::write(m_dir.filePath(QStringLiteral("personal")));
    QVERIFY(!local.isEmpty());
    auto vars = makeVars();
    QVERIFY(vars->Initialize(true, false));
    // Unlike OpenSetupDB(), this call has no default file: without a name it fails and leaves
    // nothing connected. It is tried first, while no local file is open.
    QVERIFY(!vars->OpenTlPlusLocalDb(QString()));
    QVERIFY(!vars->TlPlusLocalDbIsConnected());
    QVERIFY(vars->OpenTlPlusLocalDb(local));
    QVERIFY(vars->TlPlusLocalDbIsConnected());
    QCOMPARE(vars->TlPlusLocalDbServer()->currentFileVersion(), 2);
}

void TestTlProgramVars::newLocalFileTakesTheMasterListsVersion()
{
    MasterListBuilder::Options master;
    // The test supplies no upgrade scripts, so a newly created file can only arrive at 4 by taking
    // over the number from the master lists.
    master.versionTlPlusLocalDb = 4;
    programFolder({}, master);
    const QString local = m_dir.filePath(QStringLiteral("new-local/TlPlus.SET"));
    // The folder is made first, as the file is to be created inside it.
    QVERIFY(QDir().mkpath(QFileInfo(local).path()));
    QString error;
    QVERIFY2(TdmTlPlusLocalDbServer::createLocalDbFile(local, &error), qPrintable(error));
    auto vars = makeVars();
    QVERIFY(vars->Initialize(true, false));
    QVERIFY(vars->OpenTlPlusLocalDb(local));
    QCOMPARE(vars->TlPlusLocalDbServer()->currentFileVersion(), 4);
    // Opened again, it is current: no upgrade is asked for.
    QVERIFY(vars->OpenTlPlusLocalDb(local));
    QCOMPARE(vars->TlPlusLocalDbServer()->currentFileVersion(), 4);
    QVERIFY(m_env->messenger.texts().isEmpty());
}

void TestTlProgramVars::serversGoWithTheirClients()
{
    programFolder();
    auto vars = makeVars();
    QVERIFY(vars->Initialize(true, false));
    QVERIFY(vars->OpenSetupDB(QString(), false));
    // Weak pointers let the test watch the servers without keeping them alive itself.
    std::weak_ptr<TdmTlCustomServer> setup = vars->SetupDB()->GetTlSOAPServer();
    std::weak_ptr<TdmTlCustomServer> master = vars->MasterListsDB()->GetTlSOAPServer();
    QVERIFY(!setup.expired());
    // The client and SetupDBServer() must refer to one and the same server, not to two on the same
    // file.
    QCOMPARE(setup.lock().get(), static_cast<TdmTlCustomServer *>(vars->SetupDBServer()));
    // Both servers have to go with this call. An owner left over, such as a server and client
    // holding each other, would keep a weak pointer from expiring.
    vars.reset();
    QVERIFY(setup.expired());
    QVERIFY(master.expired());
}

// Runs with a QCoreApplication, so no display is needed; messages end in the messenger and not in
// windows.
QTEST_GUILESS_MAIN(TestTlProgramVars)
#include "tst_tlprogramvars.moc"

/*
 * Exercises the setup client and its server against setup database files written for the tests. A
 * test usually writes a fixture, joins a server and a client over it with open(), then checks the
 * client's datasets and reads the file separately to see what was really stored. The tests fall
 * into three groups: loading the lists, the lock that programs sharing the file use, and the setup
 * password. A version row and a test environment are built anew before each test, and the static
 * reconcile handler is cleared before and after it.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "CrashReporter.h"
#include "DbConnection.h"
#include "DmSetFileClient.h"
#include "Messenger.h"
#include "SetupDbBuilder.h"
#include "TestFolders.h"
#include "TextDigest.h"
#include "dmHDBReportsSetupClient.h"
#include "dmTlSetFileServer.h"
#include "testsupport_dataenv.h"

#include <QPointer>
#include <QtTest>

using DataTestSupport::execOn;
using DataTestSupport::readValue;

class TestSetFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void foundByInterfaceName();
    void loadsListsAndDetails();
    void versionMismatchStopsTheLoad();
    void masterListsNotLoaded();
    void unreadableGeneralRow();
    void country_data();
    void country();
    void emptyLenderInfoStaysInMemory();
    void otherInfoRowsFollowTheGuid();
    void childClientsCreatedOnceAndReleased();

    void lockStates_data();
    void lockStates();
    void unlockOnlyByOwnerForceByAnyone();
    void twoProgramsClaimOnce();
    void readOnlyFileRefusesLock();
    void missingGeneralTableCountsAsLocked();
    void clientWithoutSetupServer();

    void passwordDigestRoundTrip();
    void passwordChangedMeanwhileIsReconciled();

private:
    // Members are destroyed in reverse order, so the client goes before the server it works over.
    struct Pair
    {
        std::shared_ptr<TdmTlSetFileServer> server;
        std::unique_ptr<TDmSetFileClient> client;
    };
    Pair open(const QString &file, bool readOnly = false);
    QString writeFixture(const SetupDbBuilder::Options &options = {});

    TestFolders m_dir;
    // Clients receive a plain pointer to this row. The pairs are local to their tests, so they are
    // gone before init() replaces the row.
    std::unique_ptr<ClientDataSet> m_versionRow;
    std::unique_ptr<DataTestSupport::Scopes> m_env;
};

void TestSetFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestSetFile::init()
{
    // Qt Test calls init() for each data row as well, so the sleep time that lockStates() compares
    // starts afresh for every case.
    m_env = std::make_unique<DataTestSupport::Scopes>();
    // The master lists' version row, as the program variables hand it over.
    m_versionRow = std::make_unique<ClientDataSet>();
    m_versionRow->setFieldDefs({FieldDef(QStringLiteral("VersionSetup"), FieldType::Integer)});
    m_versionRow->createDataSet();
    // Version 1 is what a default fixture loads against; versionMismatchStopsTheLoad() raises it
    // to 6 to force a difference.
    m_versionRow->appendRecord({1});
    TdmTlCustomClient::setReconcileDialog(nullptr);
}

void TestSetFile::cleanup()
{
    // The handler is static and would reach the next test's clients. The one in
    // passwordChangedMeanwhileIsReconciled() also captures a local variable by reference, so it
    // must not outlive that test.
    TdmTlCustomClient::setReconcileDialog(nullptr);
    // Ends the old environment before init() constructs the next one; plain assignment there would
    // let the two overlap for a moment.
    m_env.reset();
}

QString TestSetFile::writeFixture(const SetupDbBuilder::Options &options)
{
    // Counts across all tests and data rows, giving folders setup1, setup2 and so on, so that no
    // test sees a file changed by another.
    static int n = 0;
    const QString folder = m_dir.filePath(QStringLiteral("setup%1").arg(++n));
    QDir().mkpath(folder);
    QString error;
    const QString file = SetupDbBuilder::write(folder, options, &error);
    if (file.isEmpty())
        qWarning() << error;
    // Empty when writing failed; the reason has then gone to the log.
    return file;
}

TestSetFile::Pair TestSetFile::open(const QString &file, bool readOnly)
{
    Pair pair;
    pair.server = std::make_shared<TdmTlSetFileServer>();
    pair.server->OpenConnection(file, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), readOnly);
    pair.client =
        std::make_unique<TDmSetFileClient>(nullptr, pair.server->GetLocalRemoteServer(), pair.server);
    // Has to come before LoadData(), which compares the version in the file with this row.
    pair.client->setMasterListsVersionRow(m_versionRow.get());
    return pair;
}

void TestSetFile::foundByInterfaceName()
{
    registerTlServerDataModules();
    // The list's connection is never opened. That is enough here, because the setup server opens
    // its file through its own connection.
    TTlServerDMList list(std::make_shared<DbConnection>());
    const auto module = list.GetServerDataModule(QStringLiteral("IdmTlSetFileServer"));
    const auto server = std::dynamic_pointer_cast<TdmTlSetFileServer>(module);
    QVERIFY(server);
    // It keeps its own connection rather than the list's.
    const QString file = writeFixture();
    QVERIFY(server->OpenConnection(file, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), false));
    QCOMPARE(server->FileName(), file);
}

void TestSetFile::loadsListsAndDetails()
{
    const QString file = writeFixture();
    QVERIFY(!file.isEmpty());
    // Opened read-only, which shows that loading does not depend on being able to write to the
    // file.
    auto p = open(file, true);
    QVERIFY(p.server->Connected());
    QVERIFY2(p.client->LoadData(QString()), qPrintable(p.client->LoadDataErrMsg()));
    QCOMPARE(p.client->cdsCrop->recordCount(), 2);
    QCOMPARE(p.client->cdsStates->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("Iowa"));
    // These two switches come from the file; the default fixture turns crop allocations on and
    // leaves livestock allocations off.
    QVERIFY(p.client->TlUseCropAlloc());
    QVERIFY(!p.client->TlUseLvstAlloc());
    // GUID key columns come back as GUID fields, texts with their widths.
    QCOMPARE(p.client->cdsTlGeneral->fieldByName(QStringLiteral("TlGeneral_GUID")).type(), FieldType::Guid);
    QCOMPARE(p.client->cdsTlGeneral->fieldByName(QStringLiteral("InUseByDesc")).size(), 80);
    // A nested detail follows its master's row, in DisplayOrder.
    QVERIFY(p.client->cdsLvstEnt->locate(QStringLiteral("LvstEnterprise_Guid"),
                                         SetupDbBuilder::beefEnterprise()));
    QVERIFY(p.client->cdsLvstProd);
    QCOMPARE(p.client->cdsLvstProd->recordCount(), 2);
    QCOMPARE(p.client->cdsLvstProd->fieldByName(QStringLiteral("ProductName")).asString(),
             QStringLiteral("Cull cows"));
    QVERIFY(p.client->cdsLvstEnt->locate(QStringLiteral("LvstEnterprise_Guid"),
                                         SetupDbBuilder::dairyEnterprise()));
    // Moving the master from beef to dairy is enough to change the detail from two rows to one,
    // with no reload in between.
    QCOMPARE(p.client->cdsLvstProd->recordCount(), 1);
    QCOMPARE(p.client->cdsLvstProd->fieldByName(QStringLiteral("ProductName")).asString(),
             QStringLiteral("Milk"));
    QCOMPARE(p.client->cdsCropDist->recordCount(), 1);
    QCOMPARE(p.client->cdsScorecardYearData->fieldByName(QStringLiteral("Year")).asInteger(), 2023);
    // A second load reopens everything.
    QVERIFY(p.client->LoadData(QString()));
    // Still 2 and not 4: the second load replaces the rows instead of adding to them.
    QCOMPARE(p.client->cdsCrop->recordCount(), 2);
}

void TestSetFile::versionMismatchStopsTheLoad()
{
    SetupDbBuilder::Options options;
    // The file says 5 and the version row below says 6, so the message shows which number is the
    // found one and which the expected one.
    options.version = 5;
    auto p = open(writeFixture(options));
    m_versionRow->edit();
    m_versionRow->field(0).setValue(6);
    m_versionRow->post();
    QVERIFY(!p.client->LoadData(QString()));
    QCOMPARE(
        p.client->LoadDataErrMsg(),
        QStringLiteral("The setup database is a different version than expected (Found version 5, expected "
                       "version 6). The software may need to be re-installed."));
    // The comparison comes before the lists are opened, so a refused load leaves this one closed.
    QVERIFY(!p.client->cdsValidFiles->isActive());
}

void TestSetFile::masterListsNotLoaded()
{
    auto p = open(writeFixture());
    // A closed version row is how the client recognises that the master lists are missing; the
    // load then stops with its own message and opens no crop list.
    m_versionRow->close();
    QVERIFY(!p.client->LoadData(QString()));
    QVERIFY(p.client->LoadDataErrMsg().contains(QStringLiteral("master lists are not loaded")));
    QVERIFY(!p.client->cdsCrop->isActive());
}

void TestSetFile::unreadableGeneralRow()
{
    SetupDbBuilder::Options options;
    // Leaving the table out makes the general row impossible to open. The check below compares
    // just the start of the message, because the text after "Exception: " comes from the failure
    // itself.
    options.omitTables = {QStringLiteral("TlGeneral")};
    auto p = open(writeFixture(options));
    QVERIFY(!p.client->LoadData(QString()));
    QVERIFY2(p.client->LoadDataErrMsg().startsWith(QStringLiteral(
                 "Unable to open the setup database. The software may need to be re-installed. Exception: ")),
             qPrintable(p.client->LoadDataErrMsg()));
    QVERIFY(!p.client->cdsTlGeneral->isActive());
}

void TestSetFile::country_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expectedCountry");
    QTest::addColumn<double>("barley");
    // Code 0 writes no country row, and the client then falls back to country 1. The barley factor
    // is 0.6 for countries 1 and 2 and 1.0 for country 3.
    QTest::newRow("no country row") << 0 << 1 << 0.6;
    QTest::newRow("country 2") << 2 << 2 << 0.6;
    QTest::newRow("country 3") << 3 << 3 << 1.0;
}

void TestSetFile::country()
{
    QFETCH(int, code);
    QFETCH(int, expectedCountry);
    QFETCH(double, barley);
    SetupDbBuilder::Options options;
    options.countryCode = code;
    // 7 differs from all the country codes used here, so mixing up the two values would show.
    options.dictionaryCode = code == 0 ? 0 : 7;
    auto p = open(writeFixture(options));
    QVERIFY(p.client->LoadData(QString()));
    QCOMPARE(p.client->CountryCode(), expectedCountry);
    QCOMPARE(p.client->DictionaryCode(), code == 0 ? 0 : 7);
    QCOMPARE(p.client->BarleyConvFactor(), barley);
}

void TestSetFile::emptyLenderInfoStaysInMemory()
{
    const QString file = writeFixture();
    auto p = open(file);
    QVERIFY(p.client->LoadData(QString()));
    // The table in the file is empty, yet the client shows one row, a placeholder with lender type
    // -1 and empty text.
    QCOMPARE(p.client->cdsFSALenderInfo->recordCount(), 1);
    QCOMPARE(p.client->cdsFSALenderInfo->fieldByName(QStringLiteral("LenderType")).asInteger(), -1);
    QCOMPARE(p.client->cdsFSALenderInfo->fieldByName(QStringLiteral("NameAddress1")).value(),
             QVariant(QString()));
    QVERIFY(p.client->SaveData());
    // SaveData() succeeds without writing the placeholder, so the file still has no lender row.
    QCOMPARE(readValue(file, QStringLiteral("SELECT COUNT(*) FROM FSALenderInfo")).toInt(), 0);
}

void TestSetFile::otherInfoRowsFollowTheGuid()
{
    auto p = open(writeFixture());
    QVERIFY(p.client->LoadData(QString()));
    ClientDataSet *beef = p.client->GetLvstAnOtherOutput(SetupDbBuilder::beefOtherInfo());
    // Must be checked before the next call: both calls return the same dataset, which is then set
    // to the dairy rows and no longer shows these two.
    QCOMPARE(beef->recordCount(), 2);
    // Keys written by other programs may differ in case.
    ClientDataSet *dairy = p.client->GetLvstAnOtherOutput(SetupDbBuilder::dairyOtherInfo().toLower());
    QCOMPARE(dairy, beef);
    QCOMPARE(dairy->recordCount(), 3);
    QList<int> codes;
    for (dairy->first(); !dairy->eof(); dairy->next())
        codes << dairy->fieldByName(QStringLiteral("HistoricCode")).asInteger();
    QCOMPARE(codes, (QList<int>{601, 602, 603}));
    // An unknown key gives an empty dataset, not a null pointer, so callers can use the result
    // directly.
    QVERIFY(
        p.client->GetLvstAnOtherOutput(QStringLiteral("{00000000-0000-0000-0000-000000000000}"))->isEmpty());
    QCOMPARE(p.client->GetLvstAnOtherInput(SetupDbBuilder::beefOtherInfo())->recordCount(), 2);
}

void TestSetFile::childClientsCreatedOnceAndReleased()
{
    auto p = open(writeFixture());
    QVERIFY(p.client->LoadData(QString()));
    // QPointer turns null when its object is destroyed, which is how the test sees that the
    // release below really deletes the child.
    QPointer<TdmHDBReportsSetupClient> first = p.client->HDBReports();
    QVERIFY(first);
    QCOMPARE(p.client->HDBReports(), first.data());
    // The child works over the same server's providers.
    QVERIFY(first->LoadData(QStringLiteral("{00000160-0000-4000-8000-000000000160}")));
    QCOMPARE(first->cdsHDBReportMain->recordCount(), 1);
    p.client->ReleaseOneHDBReport();
    QVERIFY(first.isNull());
    // After a release the next call creates a new child, so pointers kept from before must not be
    // used again.
    QVERIFY(p.client->HDBReports());
    // The model clients come on first read too (tst_modelclients tests them).
    QVERIFY(p.client->RiskModels());
    QVERIFY(p.client->ScorecardModels());
}

// --- lock ------------------------------------------------------------------------

void TestSetFile::lockStates_data()
{
    // The expected code is 0 when the lock was taken, 1 when the caller already held it and 2 when
    // someone else does. Other tests cover -1, for a claim that could not be tried. The pauses are
    // waits of half a second each.
    QTest::addColumn<QString>("owner");
    QTest::addColumn<int>("ownerMachine");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<int>("machine");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("pauses");
    QTest::addColumn<QString>("ownerAfter");
    QTest::addColumn<bool>("lockedBefore");

    QTest::newRow("free") << QString() << 0 << "pat; ws1" << 11 << 0 << 0 << "pat; ws1" << false;
    // Claiming a lock one already holds still waits 5 pauses, 2.5 seconds, before it is confirmed
    // with code 1.
    QTest::newRow("own lock renewed") << "pat; ws1" << 11 << "pat; ws1" << 11 << 1 << 5 << "pat; ws1" << true;
    // The owner is text and machine number together: equal text with machine 12 instead of 11
    // counts as someone else, and the claim gives up after 10 pauses.
    QTest::newRow("same text other machine")
        << "pat; ws1" << 11 << "pat; ws1" << 12 << 2 << 10 << "pat; ws1" << true;
    QTest::newRow("someone else") << "lee; ws2" << 22 << "pat; ws1" << 11 << 2 << 10 << "lee; ws2" << true;
    // Empty owner text with a machine number: not free for the check, but
    // a claim takes it.
    QTest::newRow("empty owner, machine set") << "" << 5 << "pat; ws1" << 11 << 0 << 0 << "pat; ws1" << true;
}

void TestSetFile::lockStates()
{
    QFETCH(QString, owner);
    QFETCH(int, ownerMachine);
    QFETCH(QString, desc);
    QFETCH(int, machine);
    QFETCH(int, code);
    QFETCH(int, pauses);
    QFETCH(QString, ownerAfter);
    QFETCH(bool, lockedBefore);
    SetupDbBuilder::Options options;
    options.lockOwner = owner;
    options.lockMachineId = ownerMachine;
    const QString file = writeFixture(options);
    auto p = open(file);
    // Asked before the claim, as the claim changes the answer for a free file.
    QCOMPARE(p.client->SetupDBIsLocked(), lockedBefore);
    QCOMPARE(p.client->LockSetupDB(desc, machine), code);
    // The environment's clock adds up the time slept; 10 pauses must come to exactly 5000 ms, so a
    // changed number or length of waits fails here.
    QCOMPARE(m_env->clock.slept(), std::chrono::milliseconds(500 * pauses));
    QCOMPARE(readValue(file, QStringLiteral("SELECT InUseByDesc FROM TlGeneral")).toString(), ownerAfter);
    // Holds for every row: after the attempt the file is locked, either by the caller or by the
    // earlier owner.
    QVERIFY(p.client->SetupDBIsLocked());
}

void TestSetFile::unlockOnlyByOwnerForceByAnyone()
{
    SetupDbBuilder::Options options;
    options.lockOwner = QStringLiteral("lee; ws2");
    options.lockMachineId = 22;
    const QString file = writeFixture(options);
    auto p = open(file);
    QVERIFY(!p.client->UnlockSetupDB(QStringLiteral("pat; ws1"), 11));
    QVERIFY(p.client->SetupDBIsLocked());
    // The right text with machine 23 instead of 22 must not release the lock.
    QVERIFY(!p.client->UnlockSetupDB(QStringLiteral("lee; ws2"), 23));
    QVERIFY(p.client->SetupDBIsLocked());
    QVERIFY(p.client->UnlockSetupDB(QStringLiteral("lee; ws2"), 22));
    QVERIFY(!p.client->SetupDBIsLocked());
    // The number has to be cleared along with the text, because a machine number left behind would
    // still count as locked.
    QCOMPARE(readValue(file, QStringLiteral("SELECT InUseByMachineID FROM TlGeneral")).toInt(), 0);

    // Code 0 and not 1, since the unlock above left nothing to renew.
    QCOMPARE(p.client->LockSetupDB(QStringLiteral("lee; ws2"), 22), 0);
    // Takes no owner arguments and releases whatever lock is there.
    p.client->forceUnlockSetupDb();
    QVERIFY(!p.client->SetupDBIsLocked());
}

void TestSetFile::twoProgramsClaimOnce()
{
    const QString file = writeFixture();
    auto a = open(file);
    // Opened before the first claim, so the second program must read the lock from the file when
    // it claims, not rely on what it saw on opening.
    auto b = open(file);
    QCOMPARE(a.client->LockSetupDB(QStringLiteral("pat; ws1"), 11), 0);
    QCOMPARE(b.client->LockSetupDB(QStringLiteral("lee; ws2"), 22), 2);
    // The losing claim leaves the winner's machine number in place.
    QCOMPARE(readValue(file, QStringLiteral("SELECT InUseByMachineID FROM TlGeneral")).toInt(), 11);
}

void TestSetFile::readOnlyFileRefusesLock()
{
    const QString file = writeFixture();
    auto p = open(file, true);
    // -1 says the claim could not be written, as opposed to 2 for a lock held by another. The
    // column checked next stays NULL.
    QCOMPARE(p.client->LockSetupDB(QStringLiteral("pat; ws1"), 11), -1);
    QVERIFY(readValue(file, QStringLiteral("SELECT InUseByDesc FROM TlGeneral")).isNull());
}

void TestSetFile::missingGeneralTableCountsAsLocked()
{
    SetupDbBuilder::Options options;
    options.omitTables = {QStringLiteral("TlGeneral")};
    auto p = open(writeFixture(options));
    // When the lock cannot be read the answer is "locked", so that a caller does not go on to
    // write.
    QVERIFY(p.client->SetupDBIsLocked());
    QCOMPARE(p.client->LockSetupDB(QStringLiteral("pat; ws1"), 11), -1);
}

void TestSetFile::clientWithoutSetupServer()
{
    // A base server has no setup functions, so claiming and unlocking fail. The check answers "not
    // locked" here, unlike with a missing table; a false result alone therefore does not promise
    // that a lock can be had.
    auto other = std::make_shared<TdmTlCustomServer>();
    TDmSetFileClient client(nullptr, other.get(), other);
    QCOMPARE(client.LockSetupDB(QStringLiteral("pat; ws1"), 11), -1);
    QVERIFY(!client.SetupDBIsLocked());
    QVERIFY(!client.UnlockSetupDB(QStringLiteral("pat; ws1"), 11));
}

// --- password ----------------------------------------------------------------------

void TestSetFile::passwordDigestRoundTrip()
{
    const QString file = writeFixture(); // the stored password is NULL
    auto p = open(file);
    QVERIFY(p.client->LoadData(QString()));
    QVERIFY(p.client->SetSetupPassword(QStringLiteral("Harvest2024")));
    const QString digest = p.client->GetSetupPassword();
    QCOMPARE(digest, DigestRipeMD256(QStringLiteral("Harvest2024")));
    // A RIPEMD-256 digest has 32 bytes. Base64 turns the first 30 into 40 characters and the last
    // 2 into 3 characters and one "=", which makes 44.
    QCOMPARE(digest.size(), 44);
    QVERIFY(digest.endsWith(u'='));
    QCOMPARE(readValue(file, QStringLiteral("SELECT Password FROM TlGeneral")).toString(), digest);
    // No change is left waiting: setting the password also saves it to the file.
    QCOMPARE(p.client->cdsTlGeneral->changeCount(), 0);

    QVERIFY(p.client->SetSetupPassword(QString()));
    QCOMPARE(p.client->GetSetupPassword(), QString());
    const QVariant stored = readValue(file, QStringLiteral("SELECT Password FROM TlGeneral"));
    // Clearing the password stores an empty text and not NULL, so the column does not return to
    // the state it had in the fixture.
    QVERIFY(!stored.isNull());
    QCOMPARE(stored.toString(), QString());
}

void TestSetFile::passwordChangedMeanwhileIsReconciled()
{
    SetupDbBuilder::Options options;
    options.password = DigestRipeMD256(QStringLiteral("old"));
    const QString file = writeFixture(options);
    auto p = open(file);
    QVERIFY(p.client->LoadData(QString()));
    // Another program sets its own password after this one read the row.
    QVERIFY(execOn(file, QStringLiteral("UPDATE TlGeneral SET Password = 'theirs'")));
    // Counts the calls for modified rows; the handler below captures it by reference and runs
    // inside SetSetupPassword().
    int conflicts = 0;
    TdmTlCustomClient::setReconcileDialog([&conflicts](ClientDataSet &, UpdateKind kind, ReconcileError &) {
        if (kind == UpdateKind::Modify)
            ++conflicts;
        // Skip leaves the row in the file as the other program wrote it and keeps this client's
        // change unsaved.
        return ReconcileAction::Skip;
    });
    // The update finds a stored password other than the one this client loaded, so it is refused
    // and the caller gets false.
    QVERIFY(!p.client->SetSetupPassword(QStringLiteral("mine")));
    QCOMPARE(conflicts, 1);
    QCOMPARE(readValue(file, QStringLiteral("SELECT Password FROM TlGeneral")).toString(),
             QStringLiteral("theirs"));
    // The change waits in the log; nothing was lost silently.
    QCOMPARE(p.client->cdsTlGeneral->changeCount(), 1);
}

QTEST_GUILESS_MAIN(TestSetFile)
#include "tst_setfile.moc"

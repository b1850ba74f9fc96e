/*
 * Exercises the client base class through TdmExampleClient against a fresh SQLite file: loading,
 * new records, saving, conflicts, locks, deletion, XML transfer and change notices. init builds
 * the file and installs a standing clock and a recording messenger; makeClient then joins a server
 * and a client on that file. Tests change data through the client and mostly check the result with
 * readRow, which reads the file by a separate connection. The reconcile dialog and the crash
 * reporter are shared by the whole process, so cleanup puts them back after each test.
 */
#include "Clock.h"
#include "CrashReporter.h"
#include "DataPacketXml.h"
#include "Messenger.h"
#include "TestFolders.h"
#include "testsupport_example.h"

#include <QtTest>

using namespace Example;

// Qt Test runs initTestCase once, and init and cleanup around each test. The folder lasts for the
// whole run, while the file, clock and scopes are made anew for each test.
class TestCustomClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void loadOneRecord();
    void loadWithoutMainDataSet();
    void missingRecordClearsMessage();
    void failingLoadKeepsMessageAndNotifies();
    void multiLoadBindsEachKeyAndIsReadOnly();
    void newRecordDefaults();
    void saveEditAndInsert();
    void reconcileDialogGetsFailingRow();
    void reconcileDialogSwitchedOff();
    void lockAndUnlock();
    void lockRefusedWithPendingEdits();
    void deleteByKey();
    void exportImportRoundTrip();
    void importRefusesGarbage();
    void dataEntryModified();
    void activeGuidSetter();

private:
    std::unique_ptr<TdmExampleClient> makeClient();

    TestFolders m_dir;
    QString m_file;
    // The scope refers to the clock and is declared after it, so it is destroyed first. The same
    // order holds for the messenger and its scope.
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ClockScope> m_clockScope;
    RecordingMessenger m_messenger;
    std::unique_ptr<MessengerScope> m_messengerScope;
};

void TestCustomClient::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The registered factory makes a server without a file and so without a connection. The tests
    // do not rely on it for data, since makeClient passes its server in directly.
    ServerModuleRegistry::instance().registerModule(IdmExampleServer,
                                                    [] { return std::make_shared<TdmExampleServer>(); });
}

void TestCustomClient::init()
{
    // The counter survives between tests and gives each its own file, so changes made by one test
    // cannot reach the next.
    static int n = 0;
    m_file = m_dir.filePath(QStringLiteral("farms%1.TLD").arg(++n));
    QString error;
    QVERIFY2(createFixture(m_file, &error), qPrintable(error));
    // Assigning m_clock destroys the previous clock, so the scope that refers to it must already
    // be gone; cleanup sees to that.
    m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC));
    m_clockScope = std::make_unique<ClockScope>(*m_clock);
    m_messenger.clear();
    m_messengerScope = std::make_unique<MessengerScope>(m_messenger);
    TdmTlCustomClient::setReconcileDialog(nullptr);
}

// Also runs after a failed test. The dialogs set by the tests capture local variables by
// reference, so they must be dropped before another test could call them.
void TestCustomClient::cleanup()
{
    TdmTlCustomClient::setReconcileDialog(nullptr);
    CrashReporter::instance().reset();
    m_messengerScope.reset();
    m_clockScope.reset();
}

std::unique_ptr<TdmExampleClient> TestCustomClient::makeClient()
{
    // The server acts as its own remote server, so remote is a plain pointer into the same object.
    // The shared pointer is handed to the client as well, because server itself ends with this
    // function.
    auto server = std::make_shared<TdmExampleServer>(m_file);
    ServerModule *remote = server->GetLocalRemoteServer();
    return std::make_unique<TdmExampleClient>(remote, server);
}

void TestCustomClient::loadOneRecord()
{
    auto client = makeClient();
    QVERIFY(client->LoadData(QStringLiteral("{B}")));
    QCOMPARE(client->cdsFarms->recordCount(), 1);
    QCOMPARE(client->cdsFarms->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("South Farm"));
    QCOMPARE(client->ActiveMainCDSGuid(), QStringLiteral("{B}"));
    QCOMPARE(client->AllMainCDSGuidList(), QStringList{QStringLiteral("{B}")});
    QVERIFY(client->IsSingle());
    // The clock moves only when a test advances it, so the time stamp can be compared exactly.
    QCOMPARE(client->LastModifiedDateTime(), m_clock->nowUtc());
    QVERIFY(client->LoadDataErrMsg().isEmpty());
}

void TestCustomClient::loadWithoutMainDataSet()
{
    // A client with no server and no main data set. Loading has nothing to fetch but still
    // succeeds and stamps the time, while the key queries answer with empty values.
    class NoMain : public TdmTlCustomClient
    {
    public:
        NoMain() : TdmTlCustomClient(nullptr, nullptr, nullptr) {}
    } client;
    QVERIFY(client.LoadData(QStringLiteral("{X}")));
    QCOMPARE(client.LastModifiedDateTime(), m_clock->nowUtc());
    QVERIFY(client.AllMainCDSGuidList().isEmpty());
    QVERIFY(client.ActiveMainCDSGuid().isEmpty());
}

void TestCustomClient::missingRecordClearsMessage()
{
    auto client = makeClient();
    // Not finding the record returns false without counting as an error, so the message is
    // emptied. Compare failingLoadKeepsMessageAndNotifies, where the fetch itself fails and the
    // message stays.
    client->setLoadDataErrMsg(QStringLiteral("an old failure"));
    QVERIFY(!client->LoadData(QStringLiteral("{NOPE}")));
    // No stale message is left for the caller to show.
    QVERIFY(client->LoadDataErrMsg().isEmpty());
}

void TestCustomClient::failingLoadKeepsMessageAndNotifies()
{
    // The crash reporter needs an existing folder and has to be switched on; cleanup resets it.
    const QString reports = m_dir.filePath(QStringLiteral("reports"));
    QVERIFY(QDir().mkpath(reports));
    CrashReporter::instance().setOutputPath(reports);
    CrashReporter::instance().setActive(true);
    auto client = makeClient();
    client->cdsFarms->setProvider(nullptr); // nothing to fetch from
    QVERIFY(!client->LoadData(QStringLiteral("{A}")));
    QVERIFY(!client->LoadDataErrMsg().isEmpty());
    QCOMPARE(m_messenger.messages().size(), 1); // the crash reporter's box
    QVERIFY(m_messenger.messages().constFirst().text.contains(client->LoadDataErrMsg()));
}

void TestCustomClient::multiLoadBindsEachKeyAndIsReadOnly()
{
    auto client = makeClient();
    // An empty item between the keys is dropped; a key with a quote is only data.
    QVERIFY(client->LoadData(QStringLiteral("{A},,{C}, {X}') OR ('1'='1")));
    // {A} and {C} match. The last item is bound whole as one value, equals no key and finds
    // nothing. Had it become part of the SQL text, its OR would have let {B} in too.
    QCOMPARE(client->cdsFarms->recordCount(), 2);
    QVERIFY(!client->IsSingle());
    QVERIFY(client->cdsFarms->commandText().contains(QStringLiteral("IN (")));
    // The command holds placeholders in its IN list, not the keys themselves.
    QVERIFY(!client->cdsFarms->commandText().contains(QStringLiteral("{A}")));

    // With no change pending, a save succeeds even after a multi-record load; only the edit that
    // follows makes it return false.
    QVERIFY(client->SaveData()); // nothing pending
    client->cdsFarms->first();
    client->cdsFarms->edit();
    client->cdsFarms->fieldByName(QStringLiteral("Acres")).setValue(1.0);
    client->cdsFarms->post();
    // Edits of a read-only multi-record load are not saved and not reported as saved.
    QVERIFY(!client->SaveData());
    QCOMPARE(readRow(m_file, QStringLiteral("{A}")).value(QStringLiteral("Acres")).toDouble(), 120.5);

    // A single load afterwards runs the keyed query again, not the old IN list.
    QVERIFY(client->LoadData(QStringLiteral("{B}")));
    QCOMPARE(client->cdsFarms->recordCount(), 1);
    QCOMPARE(client->ActiveMainCDSGuid(), QStringLiteral("{B}"));
    // An empty command text means that the provider's own keyed SELECT is in use again.
    QVERIFY(client->cdsFarms->commandText().isEmpty());
}

void TestCustomClient::newRecordDefaults()
{
    auto client = makeClient();
    QVERIFY(client->LoadData(QStringLiteral("{A}")));
    // Appending fires the new-record handlers: the generic defaults first, then FarmsNewRecord.
    client->cdsFarms->append();
    ClientDataSet *ds = client->cdsFarms;
    // The key must be a GUID in braces with capital hex digits, the form of a key made on the
    // client.
    QVERIFY(QRegularExpression(
                QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                .match(ds->field(0).asString())
                .hasMatch());
    // Defaults depend on the column type: the BIT column gets false and the FLOAT column 0.0,
    // while the date and the text stay null, so that a missing name is not hidden by an empty one.
    QCOMPARE(ds->fieldByName(QStringLiteral("Active")).value(), QVariant(false));
    QCOMPARE(ds->fieldByName(QStringLiteral("Acres")).value(), QVariant(0.0));
    QVERIFY(ds->fieldByName(QStringLiteral("Created")).isNull());
    QVERIFY(ds->fieldByName(QStringLiteral("Name")).isNull());
    // The descendant's own handler ran after the generic one.
    QCOMPARE(client->ownNewRecordCalls, 1);
    QCOMPARE(ds->fieldByName(QStringLiteral("Visits")).value(), QVariant(0));
    // Drops the record that was never posted.
    ds->cancel();
}

void TestCustomClient::saveEditAndInsert()
{
    auto client = makeClient();
    QVERIFY(client->LoadData(QStringLiteral("{A}")));
    client->cdsFarms->edit();
    client->cdsFarms->fieldByName(QStringLiteral("Acres")).setValue(99.5);
    client->cdsFarms->append(); // posts the edit first
    client->cdsFarms->fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("West Farm"));
    // The key is set when the record is appended, so it is known before the save and can be used
    // to find the row in the file.
    const QString newKey = client->cdsFarms->field(0).asString();
    // One call sends both the changed row and the new one. Afterwards the change count is 0, so
    // nothing would be sent twice.
    QVERIFY(client->SaveData());
    QCOMPARE(client->cdsFarms->changeCount(), 0);
    QCOMPARE(readRow(m_file, QStringLiteral("{A}")).value(QStringLiteral("Acres")).toDouble(), 99.5);
    QCOMPARE(readRow(m_file, newKey).value(QStringLiteral("Name")).toString(), QStringLiteral("West Farm"));
}

void TestCustomClient::reconcileDialogGetsFailingRow()
{
    QList<ReconcileError> seen;
    // The error is stored before the data set name is filled in. Skip leaves the row's change
    // pending and the stored row as it was.
    TdmTlCustomClient::setReconcileDialog([&](ClientDataSet &ds, UpdateKind kind, ReconcileError &error) {
        seen << error;
        error.dataSetName = ds.objectName();
        Q_UNUSED(kind);
        return ReconcileAction::Skip;
    });
    auto client = makeClient();
    QVERIFY(client->LoadData(QStringLiteral("{B}")));
    client->cdsFarms->edit();
    // Name is unique without regard to case, so this collides with "North Farm" of {A} and the
    // database refuses the update.
    client->cdsFarms->fieldByName(QStringLiteral("Name"))
        .setValue(QStringLiteral("north farm")); // not unique
    QVERIFY(!client->SaveData());
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.constFirst().updateKind, UpdateKind::Modify);
    QVERIFY(!seen.constFirst().message.isEmpty());
    // The change stays for the user to correct.
    QCOMPARE(client->cdsFarms->changeCount(), 1);
    QCOMPARE(readRow(m_file, QStringLiteral("{B}")).value(QStringLiteral("Name")).toString(),
             QStringLiteral("South Farm"));

    // Correcting the value in the dialog and saving again succeeds.
    TdmTlCustomClient::setReconcileDialog([](ClientDataSet &, UpdateKind, ReconcileError &error) {
        // The dialog answers by writing newValue into the error's field list. Correct takes that
        // value over into the pending row.
        for (auto &f : error.fields) {
            if (f.name == QLatin1String("Name"))
                f.newValue = QStringLiteral("South Farm 2");
        }
        return ReconcileAction::Correct;
    });
    QVERIFY(!client->SaveData()); // the corrected row is sent on the next save
    // The dialog is removed before the second save, so its success comes from the corrected row
    // alone.
    TdmTlCustomClient::setReconcileDialog(nullptr);
    QVERIFY(client->SaveData());
    QCOMPARE(readRow(m_file, QStringLiteral("{B}")).value(QStringLiteral("Name")).toString(),
             QStringLiteral("South Farm 2"));
}

void TestCustomClient::reconcileDialogSwitchedOff()
{
    int calls = 0;
    TdmTlCustomClient::setReconcileDialog([&](ClientDataSet &, UpdateKind, ReconcileError &) {
        ++calls;
        return ReconcileAction::Abort;
    });
    auto client = makeClient();
    client->setShowReconcileDialog(false);
    QVERIFY(client->LoadData(QStringLiteral("{B}")));
    client->cdsFarms->edit();
    // Collides with "East Farm" of {C}, so the save does fail; the test shows that it fails
    // without asking the dialog.
    client->cdsFarms->fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("EAST FARM"));
    QVERIFY(!client->SaveData());
    QCOMPARE(calls, 0);
}

void TestCustomClient::lockAndUnlock()
{
    auto client = makeClient();
    // No LoadData is needed first: the call takes the key, and the main data set shows the locked
    // row afterwards.
    QVERIFY(client->UpdateLock(QStringLiteral("{A}"), QStringLiteral("anna"), true));
    QVariantMap row = readRow(m_file, QStringLiteral("{A}"));
    QCOMPARE(row.value(QStringLiteral("Locked")).toInt(), 1);
    QCOMPARE(row.value(QStringLiteral("LockedBy")).toString(), QStringLiteral("anna"));
    // The lock time comes from the standing clock. Only the part up to the seconds is compared, so
    // the fraction may be written in any way.
    QVERIFY(
        row.value(QStringLiteral("DateLocked")).toString().startsWith(QStringLiteral("2024-05-06T07:08:09")));
    QVERIFY(client->cdsFarms->fieldByName(QStringLiteral("Locked")).asBoolean());

    // Another user cannot take or drop it.
    QVERIFY(!client->UpdateLock(QStringLiteral("{A}"), QStringLiteral("bert"), true));
    // A refusal leaves a message that the caller can show.
    QVERIFY(!client->LoadDataErrMsg().isEmpty());
    QVERIFY(!client->UpdateLock(QStringLiteral("{A}"), QStringLiteral("bert"), false));
    QCOMPARE(readRow(m_file, QStringLiteral("{A}")).value(QStringLiteral("LockedBy")).toString(),
             QStringLiteral("anna"));
    // Locking again by the holder is fine; unlocking clears all three fields.
    QVERIFY(client->UpdateLock(QStringLiteral("{A}"), QStringLiteral("anna"), true));
    QVERIFY(client->UpdateLock(QStringLiteral("{A}"), QStringLiteral("anna"), false));
    row = readRow(m_file, QStringLiteral("{A}"));
    QCOMPARE(row.value(QStringLiteral("Locked")).toInt(), 0);
    QCOMPARE(row.value(QStringLiteral("LockedBy")).toString(), QString());
    QVERIFY(row.value(QStringLiteral("DateLocked")).isNull());
    QVERIFY(!client->cdsFarms->fieldByName(QStringLiteral("Locked")).asBoolean());
    QVERIFY(client->cdsFarms->fieldByName(QStringLiteral("DateLocked")).isNull());

    // A lock stored by an older program as -1 counts as held.
    QVERIFY(!client->UpdateLock(QStringLiteral("{C}"), QStringLiteral("anna"), true));
    // {C} is refused because of its holder, {NOPE} because there is no such row to lock.
    QVERIFY(!client->UpdateLock(QStringLiteral("{NOPE}"), QStringLiteral("anna"), true));
}

void TestCustomClient::lockRefusedWithPendingEdits()
{
    auto client = makeClient();
    QVERIFY(client->LoadData(QStringLiteral("{A}")));
    client->cdsFarms->edit();
    client->cdsFarms->fieldByName(QStringLiteral("Acres")).setValue(5.0);
    client->cdsFarms->post();
    // The lock is refused before anything is written, so the posted edit is neither lost nor saved
    // by the way. Once it has been saved, the same call succeeds.
    QVERIFY(!client->UpdateLock(QStringLiteral("{A}"), QStringLiteral("anna"), true));
    // The edit is still there to be saved, and nothing was locked.
    QCOMPARE(client->cdsFarms->changeCount(), 1);
    QCOMPARE(readRow(m_file, QStringLiteral("{A}")).value(QStringLiteral("Locked")).toInt(), 0);
    QVERIFY(client->SaveData());
    QVERIFY(client->UpdateLock(QStringLiteral("{A}"), QStringLiteral("anna"), true));
}

void TestCustomClient::deleteByKey()
{
    auto client = makeClient();
    // Moves the clock on so that the time stamped by the delete differs from the time the test
    // started with.
    m_clock->advance(std::chrono::minutes(5));
    QVERIFY(client->DeleteData(QStringLiteral("{B}")));
    QVERIFY(readRow(m_file, QStringLiteral("{B}")).isEmpty());
    QVERIFY(!readRow(m_file, QStringLiteral("{A}")).isEmpty());
    QCOMPARE(client->LastModifiedDateTime(), m_clock->nowUtc());
    // No row to delete is still an answered delete.
    QVERIFY(client->DeleteData(QStringLiteral("{B}")));

    // Deleting goes through the generic data set. Without one the call returns false, although {A}
    // exists.
    client->setGenericCDS(nullptr);
    QVERIFY(!client->DeleteData(QStringLiteral("{A}")));
}

void TestCustomClient::exportImportRoundTrip()
{
    auto client = makeClient();
    QVERIFY(client->LoadData(QStringLiteral("{A}")));
    const QString file = m_dir.filePath(QStringLiteral("farm.xml"));
    QVERIFY(client->ExportData(file));

    // The second client never calls LoadData, so what it shows can only have come from the
    // exported file.
    auto other = makeClient();
    QVERIFY(other->ImportData(file));
    QCOMPARE(other->ActiveMainCDSGuid(), QStringLiteral("{A}"));
    QCOMPARE(other->cdsFarms->recordCount(), 1);
    QCOMPARE(other->cdsFarms->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("North Farm"));
    QCOMPARE(other->cdsFarms->fieldByName(QStringLiteral("Acres")).asFloat(), 120.5);
    // The date is stored as text without a zone and is read as UTC.
    QCOMPARE(other->cdsFarms->fieldByName(QStringLiteral("Created")).asDateTime(),
             QDateTime(QDate(2023, 4, 1), QTime(10, 0), Qt::UTC));
}

void TestCustomClient::importRefusesGarbage()
{
    auto client = makeClient();
    QVERIFY(client->LoadData(QStringLiteral("{A}")));
    const QString file = m_dir.filePath(QStringLiteral("garbage.xml"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // A document type with an entity of its own, which a data packet has no use for.
    out.write("<!DOCTYPE x [<!ENTITY a \"aaaa\">]><DATAPACKET Version=\"2.0\">&a;</DATAPACKET>");
    // Closing flushes the text to disk before ImportData opens the file.
    out.close();
    QVERIFY(!client->ImportData(file));
    // {A} was loaded before. A refused import leaves the data set closed, so the old record does
    // not look like the imported one.
    QVERIFY(!client->cdsFarms->isActive());
    QVERIFY(!client->ImportData(m_dir.filePath(QStringLiteral("missing.xml"))));
}

void TestCustomClient::dataEntryModified()
{
    auto client = makeClient();
    QVERIFY(client->LoadData(QStringLiteral("{A}")));
    int calls = 0;
    QObject *sender = nullptr;
    client->SetDataEntryModifiedEvent([&](QObject *s) {
        ++calls;
        sender = s;
    });
    // Kept to show that edits made while notices are off leave the time stamp alone, although the
    // clock has moved on by 30 seconds.
    const QDateTime loaded = client->LastModifiedDateTime();
    m_clock->advance(std::chrono::seconds(30));

    // Disabled until the owner enables it.
    client->cdsFarms->edit();
    client->cdsFarms->fieldByName(QStringLiteral("Acres")).setValue(2.0);
    client->cdsFarms->post();
    QCOMPARE(calls, 0);
    QCOMPARE(client->LastModifiedDateTime(), loaded);

    client->EnableDataEntryModified(client->cdsFarms);
    client->cdsFarms->edit();
    client->cdsFarms->fieldByName(QStringLiteral("Acres")).setValue(3.0);
    client->cdsFarms->post();
    // One post gives one notice, however many steps the edit took. The sender is the data set, not
    // the client.
    QCOMPARE(calls, 1);
    QCOMPARE(sender, client->cdsFarms);
    QCOMPARE(client->LastModifiedDateTime(), m_clock->nowUtc());
    // A delete needs no post and notifies at once.
    client->cdsFarms->deleteRecord();
    QCOMPARE(calls, 2);

    client->DisableDataEntryModified(client->cdsFarms);
    client->cdsFarms->append();
    client->cdsFarms->fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("X"));
    client->cdsFarms->post();
    QCOMPARE(calls, 2);
}

void TestCustomClient::activeGuidSetter()
{
    auto client = makeClient();
    QVERIFY(client->LoadData(QStringLiteral("{A},{B}")));
    // Sorting by key makes {A} the first record, whatever order the rows were fetched in.
    client->cdsFarms->setIndexFieldNames(QStringLiteral("FarmGuid"));
    client->cdsFarms->first();
    QCOMPARE(client->ActiveMainCDSGuid(), QStringLiteral("{A}"));
    m_clock->advance(std::chrono::seconds(1));
    // Setting the key moves the data set to that record and stamps the time. {C}, tried below, is
    // in the file but was not loaded, so the position stays at {B}.
    client->setActiveMainCDSGuid(QStringLiteral("{B}"));
    QCOMPARE(client->ActiveMainCDSGuid(), QStringLiteral("{B}"));
    QCOMPARE(client->cdsFarms->field(0).asString(), QStringLiteral("{B}"));
    QCOMPARE(client->LastModifiedDateTime(), m_clock->nowUtc());
    // A key that was not loaded changes nothing.
    client->setActiveMainCDSGuid(QStringLiteral("{C}"));
    QCOMPARE(client->ActiveMainCDSGuid(), QStringLiteral("{B}"));
}

// The .moc include after this is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestCustomClient)
#include "tst_customclient.moc"

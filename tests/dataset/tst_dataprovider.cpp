/*
 * Runs DataProvider and ClientDataSet against a real SQLite file, following rows from the query
 * into the dataset and edited rows back into the file. Every test starts from the farms and fields
 * that init() writes. Datasets open through a provider, edits collect in a change log, and
 * applyUpdates() sends that log. What reached the file is read with queryColumn() by path, so the
 * dataset's view and the file's content are checked apart. Rows that fail go to a reconcile
 * handler whose answer decides what stays in the log. The last test covers the registry that makes
 * server modules by name.
 */
#include "DataProvider.h"
#include "ServerModule.h"
#include "testsupport_dataset.h"

#include <QTemporaryDir>
#include <QTest>

class TestDataProvider : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function and also around each data row,
    // so no edit is carried over to the next one.
    void init();
    void cleanup();
    void fetchTypesFromDeclaredColumns();
    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row. Renaming one of the two breaks the pair.
    void parametersStayData_data();
    void parametersStayData();
    void appliesInsertUpdateDelete();
    void conflictingRowGoesToReconcile();
    void reconcileActions_data();
    void reconcileActions();
    void abortRollsBackAndKeepsLog();
    void tooManyErrorsRollBack();
    void readOnlyRefusesApply();
    void nestedDetailsFetchAndApply();
    void registryCreatesByName();

private:
    // The default query sorts by Name, which puts North before South. Tests that call first() and
    // next() depend on that order.
    std::shared_ptr<DataProvider> farmsProvider(const QString &sql = "SELECT * FROM Farms ORDER BY Name");

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_db;
    std::shared_ptr<DbConnection> m_conn;
};

void TestDataProvider::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = m_dir->filePath("Farm.TLD");
    // North has a value in every column, while South holds NULL in Acres, Visits and Notes. Owned
    // is stored as -1 and 0, and Opened appears once with a T and milliseconds and once with a
    // blank and whole seconds. Limit is an SQL keyword, hence its quotes.
    QCOMPARE(
        buildSqliteFile(
            m_db,
            {"CREATE TABLE Farms (FarmId GUID PRIMARY KEY, Name VARCHAR(40) COLLATE NOCASE NOT NULL, "
             "Acres REAL, Owned BIT, Visits SMALLINT, Opened DATETIME, Notes MEMO, \"Limit\" INTEGER)",
             "INSERT INTO Farms VALUES ('{00000000-0000-0000-0000-00000000000A}', 'North', 120.5, -1, 3, "
             "'2023-04-05T06:07:08.009', 'first', 1)",
             "INSERT INTO Farms VALUES ('{00000000-0000-0000-0000-00000000000B}', 'South', NULL, 0, NULL, "
             "'2020-01-01 00:00:00', NULL, 2)",
             "CREATE TABLE Fields (FieldId GUID PRIMARY KEY, FarmId GUID, Crop TEXT)",
             "INSERT INTO Fields VALUES ('{F1}', '{00000000-0000-0000-0000-00000000000A}', 'Wheat')",
             "INSERT INTO Fields VALUES ('{F2}', '{00000000-0000-0000-0000-00000000000A}', 'Oats')"}),
        QString());
    // If building the file fails, QCOMPARE returns before this point and Qt Test skips the test
    // function, so no test runs with a null m_conn.
    m_conn = std::make_shared<DbConnection>();
    QVERIFY(m_conn->openFile(m_db));
}

void TestDataProvider::cleanup()
{
    // The connection goes before the directory, because some platforms refuse to delete a file
    // that is still open.
    m_conn.reset();
    m_dir.reset();
}

std::shared_ptr<DataProvider> TestDataProvider::farmsProvider(const QString &sql)
{
    // Each call makes a new provider on the shared m_conn, so an update mode or read-only flag is
    // set on that one provider object.
    return std::make_shared<DataProvider>(m_conn, sql);
}

void TestDataProvider::fetchTypesFromDeclaredColumns()
{
    ClientDataSet ds;
    ds.setProvider(farmsProvider());
    ds.open();
    QCOMPARE(ds.recordCount(), 2);
    // SQLite has no GUID, BIT or MEMO storage type of its own, so these field types have to come
    // from the type text in CREATE TABLE. VARCHAR(40) gives a String of size 40, and NOT NULL
    // makes Name required.
    QCOMPARE(ds.fieldByName("FarmId").type(), FieldType::Guid);
    QVERIFY(ds.fieldByName("FarmId").def().inKey);
    QCOMPARE(ds.fieldByName("Name").type(), FieldType::String);
    QCOMPARE(ds.fieldByName("Name").size(), 40);
    QVERIFY(ds.fieldByName("Name").required());
    QCOMPARE(ds.fieldByName("Acres").type(), FieldType::Float);
    QCOMPARE(ds.fieldByName("Owned").type(), FieldType::Boolean);
    QCOMPARE(ds.fieldByName("Visits").type(), FieldType::SmallInt);
    QCOMPARE(ds.fieldByName("Opened").type(), FieldType::DateTime);
    QCOMPARE(ds.fieldByName("Notes").type(), FieldType::Memo);
    QCOMPARE(ds.fieldByName("Limit").type(), FieldType::Integer);
    ds.first();
    QCOMPARE(ds.fieldByName("Name").asString(), QStringLiteral("North"));
    QVERIFY(ds.fieldByName("Owned").asBoolean()); // -1 reads as True
    QCOMPARE(ds.fieldByName("Acres").asFloat(), 120.5);
    // The stored text names no time zone and is read as UTC, with .009 kept as 9 milliseconds.
    QCOMPARE(ds.fieldByName("Opened").asDateTime(), QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8, 9), Qt::UTC));
    ds.next();
    QVERIFY(!ds.fieldByName("Owned").asBoolean());
    QVERIFY(ds.fieldByName("Acres").isNull());
    QCOMPARE(ds.fieldByName("Opened").asDateTime().date(), QDate(2020, 1, 1));
    // Loading rows is not an edit, so the change log is still empty after open().
    QCOMPARE(ds.changeCount(), 0);

    // A failing query leaves the dataset as it was.
    ds.setCommandText("SELECT * FROM NoSuchTable");
    // The new command text takes effect at the next open(), which throws when the query fails and
    // leaves the dataset inactive.
    ds.close();
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.open());
    QVERIFY(!ds.isActive());
}

void TestDataProvider::parametersStayData_data()
{
    QTest::addColumn<QString>("name");
    // Pasted into the statement, the first text would end its literal early and the second would
    // add a DROP TABLE. The third looks just like the placeholder in the query.
    QTest::newRow("quote") << "O'Brien";
    QTest::newRow("statement") << "x'; DROP TABLE Farms; --";
    QTest::newRow("placeholder text") << ":Name";
}

void TestDataProvider::parametersStayData()
{
    QFETCH(QString, name);
    ClientDataSet ds;
    // No farm has the test's name and :id has no value at the first open, so nothing matches. Once
    // id is set, the second open finds South by its key alone.
    ds.setProvider(farmsProvider("SELECT * FROM Farms WHERE Name = :Name OR FarmId = :id"));
    ds.params().setValue("name", name);
    ds.open();
    QCOMPARE(ds.recordCount(), 0);
    ds.close();
    ds.params().setValue("id", "{00000000-0000-0000-0000-00000000000B}");
    ds.open();
    QCOMPARE(ds.recordCount(), 1);
    // The same text written through applyUpdates stays data too.
    ds.edit();
    ds.fieldByName("Name").setAsString(name);
    ds.post();
    QCOMPARE(ds.applyUpdates(0), 0);
    QCOMPARE(
        queryColumn(m_db, "SELECT Name FROM Farms WHERE FarmId = '{00000000-0000-0000-0000-00000000000B}'"),
        QStringList{name});
    // A count of 2 shows that the table still exists and that the write changed a row instead of
    // adding one.
    QCOMPARE(queryColumn(m_db, "SELECT count(*) FROM Farms"), QStringList{"2"});
}

void TestDataProvider::appliesInsertUpdateDelete()
{
    ClientDataSet ds;
    ds.setObjectName("cdsFarms");
    ds.setProvider(farmsProvider());
    ds.open();
    QVERIFY(ds.locate("Name", "North"));
    ds.edit();
    ds.fieldByName("Acres").setAsFloat(99.25);
    ds.fieldByName("Limit").setAsInteger(7); // a reserved word as column name
    ds.fieldByName("Owned").setAsBoolean(false);
    ds.post();
    QVERIFY(ds.locate("Name", "South"));
    ds.deleteRecord();
    ds.append();
    ds.fieldByName("FarmId").setAsString("{00000000-0000-0000-0000-00000000000C}");
    ds.fieldByName("Name").setAsString("East");
    ds.fieldByName("Opened").setAsDateTime(QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::UTC));
    ds.post();
    // The log counts rows, not fields. North with three edited fields, the deleted South and the
    // new East make 3.
    QCOMPARE(ds.changeCount(), 3);
    QCOMPARE(ds.applyUpdates(0), 0);
    QCOMPARE(ds.changeCount(), 0);
    // In SQL, joining text with NULL gives NULL, so ifnull() keeps the line whole. East has no
    // Acres, Limit or Owned, which leaves nothing between its colons. False is written as 0, and
    // dates are written with a T, milliseconds and no zone.
    QCOMPARE(queryColumn(m_db,
                         "SELECT Name || ':' || ifnull(Acres,'') || ':' || ifnull(\"Limit\",'') || ':' || "
                         "ifnull(Owned,'') || ':' || ifnull(Opened,'') FROM Farms ORDER BY Name"),
             QStringList({"East::::2024-02-29T12:00:00.000", "North:99.25:7:0:2023-04-05T06:07:08.009"}));
    QCOMPARE(ds.applyUpdates(0), 0); // nothing pending: nothing sent
}

void TestDataProvider::conflictingRowGoesToReconcile()
{
    ClientDataSet ds;
    ds.setObjectName("cdsFarms");
    ds.setProvider(farmsProvider());
    ds.open();
    QVERIFY(ds.locate("Name", "North"));
    ds.edit();
    ds.fieldByName("Acres").setAsFloat(1);
    ds.post();
    QVERIFY(ds.locate("Name", "South"));
    ds.edit();
    ds.fieldByName("Acres").setAsFloat(2);
    ds.post();
    // Someone else removes North behind our back: the update hits no row.
    QCOMPARE(buildSqliteFile(m_db, {"DELETE FROM Farms WHERE Name = 'North'"}), QString());
    QList<ReconcileError> seen;
    ds.setReconcileHandler([&](ClientDataSet &d, ReconcileError &e) {
        // On failure QCOMPARE executes a plain return, which does not compile in a lambda that
        // returns a ReconcileAction. The inner lambda returns void and gives it a place to return
        // from.
        [&] { QCOMPARE(&d, &ds); }();
        // The error is copied, so it can be examined after applyUpdates() has returned.
        seen << e;
        return ReconcileAction::Skip;
    });
    // With -1 the failed row does not undo the batch: South is committed and the result is the
    // number of failed rows, here 1.
    QCOMPARE(ds.applyUpdates(-1), 1);
    QCOMPARE(seen.size(), 1);
    const ReconcileError &e = seen.front();
    QCOMPARE(e.updateKind, UpdateKind::Modify);
    QCOMPARE(e.message, QStringLiteral("Record not found or changed by another user"));
    // The UPDATE itself ran without an SQL error and merely hit no row, so there is no database
    // code to report.
    QCOMPARE(e.errorCode, 0);
    QCOMPARE(e.dataSetName, QStringLiteral("cdsFarms"));
    QCOMPARE(e.context, QStringLiteral("UPDATE Farms"));
    QVERIFY(!e.hasConflict()); // the row is gone: no current values
    const auto acres =
        std::find_if(e.fields.begin(), e.fields.end(), [](const auto &f) { return f.name == "Acres"; });
    // A field carries a new value only if it was edited. Acres has old 120.5 and new 1, while Name
    // has no new value at all.
    QVERIFY(acres->changed && acres->hasNewValue);
    QCOMPARE(acres->newValue.toDouble(), 1.0);
    QCOMPARE(acres->oldValue.toDouble(), 120.5);
    const auto name =
        std::find_if(e.fields.begin(), e.fields.end(), [](const auto &f) { return f.name == "Name"; });
    QVERIFY(!name->hasNewValue); // "<Unchanged>"
    // South went through and left the log; the skipped row stays in it.
    QCOMPARE(ds.changeCount(), 1);
    // North is gone from the file, so the query needs no WHERE: South's 2 is the one value left.
    QCOMPARE(queryColumn(m_db, "SELECT Acres FROM Farms"), QStringList{"2"});

    // A duplicate key on insert is an SQL failure with the database's code and current values.
    seen.clear();
    // The skipped change to North is still in the log and would fail again. Dropping it leaves the
    // insert as the only change, reported to the same handler.
    ds.cancelUpdates();
    ds.append();
    ds.fieldByName("FarmId").setAsString("{00000000-0000-0000-0000-00000000000B}");
    ds.fieldByName("Name").setAsString("Dup");
    ds.post();
    QCOMPARE(ds.applyUpdates(-1), 1);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.front().updateKind, UpdateKind::Insert);
    QVERIFY(seen.front().errorCode != 0);
    // The key belongs to South, which is still in the file, so there are current values to show,
    // unlike for the vanished North.
    QVERIFY(seen.front().hasConflict());
}

void TestDataProvider::reconcileActions_data()
{
    // In each row the user has changed Acres from 120.5 to 1 while the file has moved on to 500.
    // Skip keeps the 1 pending.
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("changesAfter");
    QTest::addColumn<QString>("acresInDataSet");
    QTest::addColumn<QString>("acresInFile");
    // The file's row was changed by someone else to 500 (WhereAll finds no row).
    QTest::newRow("skip") << int(ReconcileAction::Skip) << 1 << "1"
                          << "500";
    // Cancel returns to the value first fetched, 120.5, and not to the 500 now in the file.
    QTest::newRow("cancel") << int(ReconcileAction::Cancel) << 0 << "120.5"
                            << "500";
    // Refresh drops the edit and takes over the file's current 500.
    QTest::newRow("refresh") << int(ReconcileAction::Refresh) << 0 << "500"
                             << "500";
    // Merge sends the edit again over the changed row, so the user's 1 replaces the 500.
    QTest::newRow("merge") << int(ReconcileAction::Merge) << 0 << "1"
                           << "1";
    // Correct takes the handler's 7 into the dataset but does not send it in this run: the change
    // stays in the log and the file keeps 500.
    QTest::newRow("correct") << int(ReconcileAction::Correct) << 1 << "7"
                             << "500";
}

void TestDataProvider::reconcileActions()
{
    QFETCH(int, action);
    QFETCH(int, changesAfter);
    QFETCH(QString, acresInDataSet);
    QFETCH(QString, acresInFile);
    auto provider = farmsProvider();
    // WhereAll also compares old values, so the UPDATE looks for Acres 120.5, finds 500 in the
    // file and hits no row. That is what calls the handler.
    provider->setUpdateMode(DataProvider::UpdateMode::WhereAll);
    ClientDataSet ds;
    ds.setProvider(provider);
    ds.open();
    QVERIFY(ds.locate("Name", "North"));
    ds.edit();
    ds.fieldByName("Acres").setAsFloat(1);
    ds.post();
    QCOMPARE(buildSqliteFile(m_db, {"UPDATE Farms SET Acres = 500 WHERE Name = 'North'"}), QString());
    ds.setReconcileHandler([&](ClientDataSet &, ReconcileError &e) {
        // The handler sets 7 whatever the action is, which shows that Correct alone uses it. The
        // other rows expect 1, 120.5 or 500.
        for (auto &f : e.fields)
            if (f.name == "Acres")
                f.newValue = 7.0;
        return ReconcileAction(action);
    });
    const int errors = ds.applyUpdates(-1);
    // A merged row ends up written and is not counted as an error. Correct still counts as one, as
    // its new value has yet to be applied.
    QCOMPARE(errors, action == int(ReconcileAction::Merge) ? 0 : 1);
    QCOMPARE(ds.changeCount(), changesAfter);
    QVERIFY(ds.locate("Name", "North"));
    QCOMPARE(ds.fieldByName("Acres").asString(), acresInDataSet);
    // Both sides are compared as numbers, since a REAL column may come back as 500 or as 500.0.
    QCOMPARE(queryColumn(m_db, "SELECT Acres FROM Farms WHERE Name = 'North'").front().toDouble(),
             acresInFile.toDouble());
}

void TestDataProvider::abortRollsBackAndKeepsLog()
{
    ClientDataSet ds;
    ds.setProvider(farmsProvider());
    ds.open();
    ds.append(); // this one would succeed ...
    ds.fieldByName("FarmId").setAsString("{00000000-0000-0000-0000-00000000000C}");
    ds.fieldByName("Name").setAsString("East");
    ds.post();
    ds.append(); // ... this one fails (duplicate key)
    ds.fieldByName("FarmId").setAsString("{00000000-0000-0000-0000-00000000000A}");
    ds.fieldByName("Name").setAsString("Dup");
    ds.post();
    int calls = 0;
    ds.setReconcileHandler([&](ClientDataSet &, ReconcileError &) {
        ++calls;
        return ReconcileAction::Abort;
    });
    // Abort wins over the -1 that would otherwise let the good row commit, and the handler is not
    // asked again.
    QCOMPARE(ds.applyUpdates(-1), 1);
    QCOMPARE(calls, 1);
    QCOMPARE(ds.changeCount(), 2);                                               // nothing left the log
    QCOMPARE(queryColumn(m_db, "SELECT count(*) FROM Farms"), QStringList{"2"}); // East rolled back
    // The connection is shared, so a transaction left open here would take in whatever is written
    // next.
    QVERIFY(!m_conn->inTransaction());
}

void TestDataProvider::tooManyErrorsRollBack()
{
    ClientDataSet ds;
    ds.setProvider(farmsProvider());
    ds.open();
    ds.first();
    ds.edit();
    ds.fieldByName("Acres").setAsFloat(5);
    ds.post();
    ds.append();
    ds.fieldByName("FarmId").setAsString("{00000000-0000-0000-0000-00000000000B}");
    ds.fieldByName("Name").setAsString("Dup");
    ds.post();
    // No handler: Skip. One error is more than the zero allowed: all is rolled back.
    QCOMPARE(ds.applyUpdates(0), 1);
    // The rollback also keeps the good change in the log, which is why the second call can send
    // both rows again.
    QCOMPARE(ds.changeCount(), 2);
    QCOMPARE(queryColumn(m_db, "SELECT Acres FROM Farms WHERE Name = 'North'"), QStringList{"120.5"});
    // With one error allowed the good row commits.
    QCOMPARE(ds.applyUpdates(1), 1);
    // North's change was committed and left the log, so only the duplicate is still pending.
    QCOMPARE(ds.changeCount(), 1);
    QCOMPARE(queryColumn(m_db, "SELECT Acres FROM Farms WHERE Name = 'North'"), QStringList{"5"});
}

void TestDataProvider::readOnlyRefusesApply()
{
    auto ro = std::make_shared<DbConnection>();
    QVERIFY(ro->openFile(m_db, DbConnection::OpenMode::ReadOnly));
    ClientDataSet ds;
    // Only the connection is read-only here, not the provider. The dataset can therefore be
    // edited, and the refusal comes as an exception from applyUpdates(), with the edit still in
    // the log.
    ds.setProvider(std::make_shared<DataProvider>(ro, "SELECT * FROM Farms"));
    ds.open();
    ds.first();
    ds.edit();
    ds.fieldByName("Name").setAsString("Changed");
    ds.post();
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.applyUpdates(0));
    QCOMPARE(ds.changeCount(), 1);
    QCOMPARE(queryColumn(m_db, "SELECT count(*) FROM Farms WHERE Name = 'Changed'"), QStringList{"0"});
    // A read-only provider makes its datasets read-only.
    auto provider = farmsProvider();
    // The flag is set before open(), and the open dataset then refuses edit() itself, so no change
    // can pile up that could not be applied.
    provider->setReadOnly(true);
    ClientDataSet locked;
    locked.setProvider(provider);
    locked.open();
    QVERIFY(locked.readOnly());
    QVERIFY_THROWS_EXCEPTION(DataSetError, locked.edit());
}

void TestDataProvider::nestedDetailsFetchAndApply()
{
    // The detail query's :FarmId is filled from the master column of that name, so the master
    // query has to select FarmId.
    auto master = farmsProvider("SELECT FarmId, Name FROM Farms ORDER BY Name");
    auto detail =
        std::make_shared<DataProvider>(m_conn, "SELECT * FROM Fields WHERE FarmId = :FarmId ORDER BY Crop");
    master->addDetail("Fields", detail);
    ClientDataSet ds;
    ds.setProvider(master);
    ds.open();
    QCOMPARE(ds.fieldByName("Fields").type(), FieldType::DataSet);
    // One nested dataset serves all master rows: the same pointer shows two fields while ds is on
    // North and none once it moves to South. It is obtained from ds and used only while ds lives.
    ClientDataSet *fields = ds.nestedDataSet("Fields");
    QVERIFY(ds.locate("Name", "North"));
    QCOMPARE(fields->recordCount(), 2);
    fields->first();
    QCOMPARE(fields->fieldByName("Crop").asString(), QStringLiteral("Oats"));
    QVERIFY(ds.locate("Name", "South"));
    QCOMPARE(fields->recordCount(), 0);
    // A detail row added under South takes South's key on apply.
    fields->append();
    fields->fieldByName("FieldId").setAsString("{F3}");
    fields->fieldByName("Crop").setAsString("Barley");
    fields->post();
    QVERIFY(ds.locate("Name", "North"));
    fields->first();
    // The detail query sorts by Crop, so first() stands on Oats and Wheat is what remains.
    fields->deleteRecord();
    // Detail changes count in the master's log. One insert and one delete make 2, though no farm
    // was edited.
    QCOMPARE(ds.changeCount(), 2);
    QCOMPARE(ds.applyUpdates(0), 0);
    QCOMPARE(ds.changeCount(), 0);
    QCOMPARE(queryColumn(m_db, "SELECT Crop || ':' || FarmId FROM Fields ORDER BY Crop"),
             QStringList({"Barley:{00000000-0000-0000-0000-00000000000B}",
                          "Wheat:{00000000-0000-0000-0000-00000000000A}"}));
    // Deleting a master row deletes its details with it.
    QVERIFY(ds.locate("Name", "North"));
    ds.deleteRecord();
    QCOMPARE(ds.applyUpdates(0), 0);
    // North takes its Wheat with it, while Barley under South stays, which leaves one row in each
    // table.
    QCOMPARE(queryColumn(m_db, "SELECT count(*) FROM Fields"), QStringList{"1"});
    QCOMPARE(queryColumn(m_db, "SELECT count(*) FROM Farms"), QStringList{"1"});
}

namespace {
// A minimal module for the factory below: it overrides attachConnection() and shares ownership of
// the connection it is handed.
class TestServer : public ServerModule
{
public:
    std::shared_ptr<DbConnection> connection;
    void attachConnection(const std::shared_ptr<DbConnection> &c) override { connection = c; }
};
} // namespace

void TestDataProvider::registryCreatesByName()
{
    // A local registry keeps the test's module out of the one that instance() shares.
    ServerModuleRegistry registry;
    registry.registerModule("IdmTlHdbServer", [] { return std::make_shared<TestServer>(); });
    QVERIFY(registry.contains("IdmTlHdbServer"));
    auto a = registry.create("IdmTlHdbServer");
    auto b = registry.create("IdmTlHdbServer");
    // The factory runs at every create(), so the two modules are separate objects, each with its
    // own providers.
    QVERIFY(a && b && a != b);
    QVERIFY(!registry.create("Nope"));
    // Module names must match in case, whereas provider names need not: DSPFARMS finds dspFarms
    // further down.
    QVERIFY(!registry.create("idmtlhdbserver"));
    a->addProvider("dspFarms", farmsProvider());
    QVERIFY(a->provider("DSPFARMS"));
    QCOMPARE(a->provider("dspFarms")->name(), QStringLiteral("dspFarms"));
    QVERIFY(!b->provider("dspFarms"));
    std::weak_ptr<ServerModule> weak = a;
    a.reset();
    QVERIFY(weak.expired()); // shared lifetime: gone with its last holder
    QVERIFY(&ServerModuleRegistry::instance() == &ServerModuleRegistry::instance());
}

// Runs the tests without a GUI application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDataProvider)
#include "tst_dataprovider.moc"

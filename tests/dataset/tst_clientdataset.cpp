/*
 * Pins down the behaviour of ClientDataSet: cursor movement, hooks, type checks, indexes, filters,
 * ranges, clones, the change log and nested details. Each test builds its own dataset in memory,
 * so no state passes between them. Rows come in two ways that differ in effect: addPerson() goes
 * through append() and post() and is logged as an insert, while loadPeople() uses the bulk loader
 * and leaves the change log empty. Tests that count changes depend on that difference.
 */
#include "ClientDataSet.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The order matters: filters and change records in these tests address columns by position, with 1
// for Name and 2 for Age. Only Id is required.
FieldDefs peopleDefs()
{
    return {FieldDef(QStringLiteral("Id"), FieldType::Guid, 38, true),
            FieldDef(QStringLiteral("Name"), FieldType::String, 40),
            FieldDef(QStringLiteral("Age"), FieldType::Integer),
            FieldDef(QStringLiteral("Active"), FieldType::Boolean),
            FieldDef(QStringLiteral("Amount"), FieldType::Float)};
}

// Uses the ordinary append and post, so hooks run and the row counts as a change. Active and
// Amount are not set and stay null.
void addPerson(ClientDataSet &ds, const QString &id, const QString &name, int age)
{
    ds.append();
    ds.fieldByName(QStringLiteral("Id")).setAsString(id);
    ds.fieldByName(QStringLiteral("Name")).setAsString(name);
    ds.fieldByName(QStringLiteral("Age")).setAsInteger(age);
    ds.post();
}

// Lists what is visible in the current order, with filter, range and index applied. It moves the
// cursor and leaves it at the end, so a caller that needs a certain row must go there again.
QStringList column(ClientDataSet &ds, const QString &field)
{
    QStringList out;
    ds.first();
    while (!ds.eof()) {
        out << ds.fieldByName(field).asString();
        ds.next();
    }
    return out;
}

} // namespace

namespace {

// Ann 10, Bob 20 and Cid 30, loaded (no changes).
void loadPeople(ClientDataSet &ds)
{
    ds.setFieldDefs(peopleDefs());
    // Rows added through the loader count as already stored, so changeCount() is 0 afterwards.
    ClientDataSet::BulkLoader loader(ds);
    const char *names[] = {"Ann", "Bob", "Cid"};
    for (int i = 0; i < 3; ++i) {
        // Values are written straight into the row by column position; Active and Amount are left
        // null.
        QVariant *row = loader.addRow();
        row[0] = QStringLiteral("{%1}").arg(i);
        row[1] = QString::fromLatin1(names[i]);
        // Gives 10, 20 and 30 for i = 0, 1 and 2.
        row[2] = 10 * (i + 1);
    }
}

} // namespace

class TestClientDataSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cursorWalksAndFlags();
    void eventsRunInOrder();
    void failingHookStopsOperation();
    void requiredFieldAndTypeChecks();
    void emptyDataSetReadsNull();
    void indexReSortsLive();
    void filtersAndLocate();
    void filterText_data();
    void filterText();
    void rangeOnIndex();
    void cloneSharesRowsNotHooks();
    void changeLogHoldsEveryKindOfChange();
    void cancelUpdatesPutsRowsBack();
    void mergeChangeLogKeepsTheValues();
    void deleteLoopReachesEof();
    void nestedDetailsFollowMaster();
    void bulkLoadAndControls();
};

void TestClientDataSet::cursorWalksAndFlags()
{
    ClientDataSet ds;
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    // With no rows, both ends are reached at once, and there is no current record to number.
    QVERIFY(ds.eof() && ds.bof() && ds.isEmpty());
    QCOMPARE(ds.recNo(), -1);
    addPerson(ds, "{A}", "Ann", 30);
    addPerson(ds, "{B}", "Bob", 20);
    addPerson(ds, "{C}", "Cid", 40);
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(ds.recNo(), 3); // the appended row is current
    ds.first();
    QVERIFY(ds.bof() && !ds.eof());
    // Two steps lead from row 1 to row 3. Standing on the last row is not yet Eof; only the
    // attempt to go further sets it.
    ds.next();
    ds.next();
    QVERIFY(!ds.eof());
    ds.next(); // past the last row: Eof, the cursor stays
    QVERIFY(ds.eof());
    QCOMPARE(ds.fieldByName("Name").asString(), QStringLiteral("Cid"));
    // From row 3 only two rows lie above, so the answer is the distance really moved, -2, and the
    // failed remainder sets Bof.
    QCOMPARE(ds.moveBy(-5), -2);
    QVERIFY(ds.bof());
    QCOMPARE(ds.recNo(), 1);
    // Unlike arriving at the last row with next(), last() sets Eof at once.
    ds.last();
    QVERIFY(ds.eof());
    // Goes from row 3 to row 2, which also shows that Eof does not hold the cursor back.
    ds.prior();
    QCOMPARE(ds.fieldByName("name").asString(), QStringLiteral("Bob")); // names ignore case
    const auto mark = ds.bookmark();
    ds.first();
    QVERIFY(ds.gotoBookmark(mark));
    QCOMPARE(ds.recNo(), 2);
    // findField() answers null for an unknown name where fieldByName() throws.
    QVERIFY(!ds.findField("Missing"));
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.fieldByName("Missing"));
}

void TestClientDataSet::eventsRunInOrder()
{
    ClientDataSet ds;
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    QStringList log;
    // Edit events are not in this list, which is why the log further down shows nothing for
    // edit().
    const std::pair<DataSetEvent, const char *> names[] = {
        {DataSetEvent::BeforeInsert, "BeforeInsert"}, {DataSetEvent::OnNewRecord, "OnNewRecord"},
        {DataSetEvent::AfterInsert, "AfterInsert"},   {DataSetEvent::BeforePost, "BeforePost"},
        {DataSetEvent::AfterPost, "AfterPost"},       {DataSetEvent::BeforeCancel, "BeforeCancel"},
        {DataSetEvent::AfterCancel, "AfterCancel"},   {DataSetEvent::BeforeDelete, "BeforeDelete"},
        {DataSetEvent::AfterDelete, "AfterDelete"}};
    for (const auto &[event, name] : names)
        ds.setHook(event, [&log, n = QString::fromLatin1(name)](ClientDataSet &) { log << n; });
    // OnNewRecord defaults do not count as a user change, and Eof tells an append.
    bool eofInAfterInsert = false;
    // Replaces the logging hook set in the loop, so this one has to write its own name. An event
    // has one hook: the expected log shows each name once.
    ds.setHook(DataSetEvent::OnNewRecord, [&](ClientDataSet &d) {
        log << "OnNewRecord";
        d.fieldByName("Id").setAsString("{NEW}");
    });
    // The checks sit inside the hook because the state is of interest at that moment: the Id has
    // been set by OnNewRecord, yet modified() is still false.
    ds.setHook(DataSetEvent::AfterInsert, [&](ClientDataSet &d) {
        log << "AfterInsert";
        eofInAfterInsert = d.eof();
        QVERIFY(!d.modified());
    });
    ds.append();
    // Read after append() has returned, by which time the hook has stored the flag.
    QVERIFY(eofInAfterInsert);
    ds.fieldByName("Name").setAsString("Ann");
    ds.post();
    QCOMPARE(log, QStringList({"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost", "AfterPost"}));
    QCOMPARE(ds.fieldByName("Id").asString(), QStringLiteral("{NEW}"));
    log.clear();
    ds.edit();
    ds.fieldByName("Name").setAsString("Anne");
    // The edit is dropped before any post, so the stored name returns and no post event is logged.
    ds.cancel();
    QCOMPARE(ds.fieldByName("Name").asString(), QStringLiteral("Ann"));
    ds.deleteRecord();
    QCOMPARE(log, QStringList({"BeforeCancel", "AfterCancel", "BeforeDelete", "AfterDelete"}));
    QVERIFY(ds.isEmpty());
    // A cleared hook is silent.
    log.clear();
    for (const auto &[event, name] : names)
        ds.clearHook(event);
    // A complete insert and post runs through five of the events and must leave the log empty.
    addPerson(ds, "{X}", "X", 1);
    QVERIFY(log.isEmpty());
}

void TestClientDataSet::failingHookStopsOperation()
{
    ClientDataSet ds;
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    addPerson(ds, "{A}", "Ann", 30);
    // Throwing is how a hook refuses an operation; the exception passes through post() to the
    // caller.
    ds.setHook(DataSetEvent::BeforePost, [](ClientDataSet &) { throw DataSetError("no"); });
    ds.edit();
    ds.fieldByName("Age").setAsInteger(31);
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.post());
    QCOMPARE(ds.state(), ClientDataSet::State::Edit); // still editing, nothing stored
    // The refused value 31 is still in the edit buffer here, and cancel() goes back to the stored
    // 30.
    ds.cancel();
    QCOMPARE(ds.fieldByName("Age").asInteger(), 30);
    ds.clearHook(DataSetEvent::BeforePost);
    ds.setHook(DataSetEvent::OnNewRecord, [](ClientDataSet &) { throw DataSetError("no"); });
    // Unlike a refused post, which keeps the edit open, a failure while the new row is being set
    // up drops the row and returns to browsing.
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.append());
    QCOMPARE(ds.state(), ClientDataSet::State::Browse);
    QCOMPARE(ds.recordCount(), 1);
}

void TestClientDataSet::requiredFieldAndTypeChecks()
{
    ClientDataSet ds;
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    ds.append();
    ds.fieldByName("Name").setAsString("NoKey");
    // The failed post leaves the new row open, and the lines below go on with that same row until
    // it is complete.
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.post()); // Id is required
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.fieldByName("Age").setAsString("abc"));
    // Blanks around a number are accepted, while the text "abc" above is refused when it is
    // assigned, not at post.
    ds.fieldByName("Age").setAsString(" 42 ");
    ds.fieldByName("Active").setValue(-1); // any non-zero number is True
    ds.fieldByName("Id").setAsString("{K}");
    ds.post();
    // The value was given as text but is held as an integer, so the field's type decides what is
    // stored.
    QCOMPARE(ds.fieldByName("Age").value().typeId(), QMetaType::Int);
    QCOMPARE(ds.fieldByName("Age").asInteger(), 42);
    QVERIFY(ds.fieldByName("Active").asBoolean());
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.fieldByName("Age").setAsInteger(1)); // not in edit mode
    // Read-only is enforced when editing starts, not only when the row is posted.
    ds.setReadOnly(true);
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.edit());
}

// With no current record, reading gives null or the type's neutral value and does not throw, but
// deleting does. A dataset that was never created refuses even to move its cursor.
void TestClientDataSet::emptyDataSetReadsNull()
{
    ClientDataSet ds;
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    QVERIFY(ds.fieldByName("Age").isNull());
    QCOMPARE(ds.fieldByName("Age").asInteger(), 0);
    QCOMPARE(ds.fieldByName("Name").asString(), QString());
    QVERIFY(!ds.fieldByName("Active").asBoolean());
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.deleteRecord());
    ClientDataSet closed;
    QVERIFY(closed.fieldDefs().empty());
    QVERIFY_THROWS_EXCEPTION(DataSetError, closed.first());
}

void TestClientDataSet::indexReSortsLive()
{
    ClientDataSet ds;
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    addPerson(ds, "{A}", "Ann", 30);
    addPerson(ds, "{B}", "bob", 20);
    addPerson(ds, "{C}", "Cid", 40);
    addPerson(ds, "{D}", "Dan", 20);
    // Name decides between the two rows aged 20. "bob" comes before "Dan" although a capital
    // letter has the lower character code.
    ds.setIndexFieldNames("Age;Name");
    QCOMPARE(column(ds, "Name"), QStringList({"bob", "Dan", "Ann", "Cid"}));
    ds.setIndexFieldNames("Name");
    QCOMPARE(column(ds, "Name"), QStringList({"Ann", "bob", "Cid", "Dan"})); // text without regard to case
    ds.setIndexFieldNames("Age");
    // Editing moves the row to its place and the cursor goes with it.
    QVERIFY(ds.locate("Name", "Ann"));
    ds.edit();
    // Ann goes from 30 to 99 and so from third place to fourth. The cursor is then on the last
    // row, but Eof stays false because no move ran past it.
    ds.fieldByName("Age").setAsInteger(99);
    ds.post();
    QCOMPARE(ds.fieldByName("Name").asString(), QStringLiteral("Ann"));
    QCOMPARE(ds.recNo(), 4);
    QVERIFY(ds.eof() == false);
    // An inserted row also takes its place; equal keys stay in natural order.
    ds.first();
    // insert() puts the row before the current one, and by Age the first row is bob.
    ds.insert();
    ds.fieldByName("Id").setAsString("{E}");
    ds.fieldByName("Name").setAsString("Eve");
    ds.fieldByName("Age").setAsInteger(20);
    ds.post();
    QCOMPARE(ds.recNo(), 1); // inserted before bob in natural order: first among the 20s
    // By age the rows are 20, 20, 20, 40 and 99. Eve precedes bob only because she was inserted
    // before him.
    QCOMPARE(column(ds, "Name"), QStringList({"Eve", "bob", "Dan", "Cid", "Ann"}));
    // Clearing the index brings back the natural order, where Eve stands between Ann and bob.
    ds.setIndexFieldNames(QString());
    QCOMPARE(column(ds, "Name"), QStringList({"Ann", "Eve", "bob", "Cid", "Dan"}));
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setIndexFieldNames("Nope"));
}

void TestClientDataSet::filtersAndLocate()
{
    ClientDataSet ds;
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    addPerson(ds, "{A}", "Ann", 30);
    addPerson(ds, "{B}", "Bob", 20);
    addPerson(ds, "{C}", "Cid", 40);
    QVERIFY(ds.locate("Name", "bob", ClientDataSet::LocateOption::CaseInsensitive));
    QCOMPARE(ds.fieldByName("Id").asString(), QStringLiteral("{B}"));
    QVERIFY(!ds.locate("Name", "bob")); // case matters by default; the cursor stays
    QCOMPARE(ds.fieldByName("Id").asString(), QStringLiteral("{B}"));
    // "Ci" matches the beginning of "Cid"; case still counts with this option alone.
    QVERIFY(ds.locate("Name", "Ci", ClientDataSet::LocateOption::PartialKey));
    // Several fields are named with semicolons between them, and the values are matched to them in
    // the same order; all must agree.
    QVERIFY(ds.locate("Name;Age", QVariantList{"Ann", 30}));
    QVERIFY(!ds.locate("Name;Age", QVariantList{"Ann", 31}));
    // A value that cannot be turned into the field's type is simply not found; no exception is
    // thrown.
    QVERIFY(!ds.locate("Age", "not a number"));
    QCOMPARE(ds.lookup("Id", "{C}", "Age").toInt(), 40);
    // An invalid QVariant marks "no such row".
    QVERIFY(!ds.lookup("Id", "{Z}", "Age").isValid());

    // Setting the condition and switching it on are separate steps. The 2 is the position of Age
    // in peopleDefs().
    ds.setFilter([](const RowRef &r) { return r.value(2).toInt() >= 30; });
    QCOMPARE(ds.recordCount(), 3); // not yet switched on
    ds.setFiltered(true);
    QCOMPARE(column(ds, "Name"), QStringList({"Ann", "Cid"}));
    QVERIFY(!ds.locate("Name", "Bob")); // locate sees only visible rows
    // A posted row that leaves the filter leaves the view.
    ds.first();
    ds.edit();
    // Ann is current and falls from 30 to 10, below the limit of 30. She disappears on post, and
    // the cursor passes to Cid, the one row left.
    ds.fieldByName("Age").setAsInteger(10);
    ds.post();
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.fieldByName("Name").asString(), QStringLiteral("Cid"));
    // The hidden rows were not removed: all three are counted again.
    ds.setFiltered(false);
    QCOMPARE(ds.recordCount(), 3);
}

void TestClientDataSet::filterText_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("equal") << "Age = 20" << QStringList{"Bob"};
    // Compares a boolean field with a number: Ann and Cid are active, and the age then leaves only
    // Ann.
    QTest::newRow("not equal and") << "(Active <> 0) AND (Age = 30)" << QStringList{"Ann"};
    QTest::newRow("or parens") << "(Age < 25) OR (Name = 'Cid')" << QStringList{"Bob", "Cid"};
    QTest::newRow("not") << "NOT (Age >= 30)" << QStringList{"Bob"};
    QTest::newRow("is null") << "Amount IS NULL" << QStringList{"Bob", "Cid"};
    QTest::newRow("is not null") << "[Amount] IS NOT NULL" << QStringList{"Ann"};
    // A comparison with null is false even for "not equal", so Bob and Cid, who have no amount,
    // are left out.
    QTest::newRow("null compares false") << "Amount <> 5" << QStringList{"Ann"};
    // Two quotes inside a text stand for one. No row has this name; the point is that the filter
    // is accepted and matches nothing.
    QTest::newRow("quote in string") << "Name = 'O''Neil'" << QStringList{};
    QTest::newRow("boolean false") << "Active = FALSE" << QStringList{"Bob"};
}

void TestClientDataSet::filterText()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, names);
    ClientDataSet ds;
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    // Ann is active with an amount, Bob is inactive without one, and Cid is active without one.
    // The expected names in the table follow from these three rows.
    ds.appendRecord({"{A}", "Ann", 30, true, 1.5});
    ds.appendRecord({"{B}", "Bob", 20, false, QVariant()});
    ds.appendRecord({"{C}", "Cid", 40, true, QVariant()});
    ds.setFilterText(filter);
    ds.setFiltered(true);
    QCOMPARE(column(ds, "Name"), names);
    QCOMPARE(ds.filterText(), filter);
}

void TestClientDataSet::rangeOnIndex()
{
    ClientDataSet ds;
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    // Makes the ages 10, 20 and so on up to 60.
    for (int i = 1; i <= 6; ++i)
        addPerson(ds, QStringLiteral("{%1}").arg(i), QStringLiteral("P%1").arg(i), i * 10);
    // A range needs an index to apply to, so this fails until the index has been set.
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setRange({20}, {40}));
    ds.setIndexFieldNames("Age");
    // Both ends belong to the range: 20 and 40 are listed along with 30.
    ds.setRange({20}, {40});
    QCOMPARE(column(ds, "Age"), QStringList({"20", "30", "40"}));
    ds.cancelRange();
    QCOMPARE(ds.recordCount(), 6);
    QVERIFY(ds.filterText().isEmpty());
    // Filter texts are checked when they are set. An unfinished expression and an unknown field
    // both throw here, before the filter is switched on.
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setFilterText("Age = "));
    QVERIFY_THROWS_EXCEPTION(DataSetError, ds.setFilterText("Nope = 1"));
}

void TestClientDataSet::cloneSharesRowsNotHooks()
{
    ClientDataSet ds;
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    addPerson(ds, "{A}", "Ann", 30);
    addPerson(ds, "{B}", "Bob", 20);
    int posts = 0;
    ds.setHook(DataSetEvent::AfterPost, [&](ClientDataSet &) { ++posts; });
    ds.setIndexFieldNames("Age");
    // Lets Ann with 30 through and hides Bob with 20, so that a clone that takes over the filter
    // can be told from one that does not.
    ds.setFilter([](const RowRef &r) { return r.value(2).toInt() > 25; });
    ds.setFiltered(true);

    auto plain = ds.cloneCursor();
    QCOMPARE(plain->recordCount(), 2); // own filter and index: none
    QCOMPARE(column(*plain, "Name"), QStringList({"Ann", "Bob"}));
    // With true the clone takes over the filter and index of the original, so only Ann is visible.
    auto kept = ds.cloneCursor(true);
    QCOMPARE(column(*kept, "Name"), QStringList({"Ann"}));

    QVERIFY(plain->locate("Name", "Bob"));
    plain->edit();
    // Raises Bob from 20 to 50, which brings him past the original's filter of more than 25.
    plain->fieldByName("Age").setAsInteger(50);
    plain->post();
    QCOMPARE(posts, 0); // the clone has no hooks
    // The rows are shared: the original and the other clone see the change.
    QCOMPARE(ds.recordCount(), 2);
    // By Age, Ann with 30 now comes before Bob with 50. The original re-sorts and filters again
    // after a change made through the clone.
    QCOMPARE(column(ds, "Name"), QStringList({"Ann", "Bob"}));
    QCOMPARE(ds.changeCount(), 2); // an edit of an inserted row stays one insert
    plain->append();
    plain->fieldByName("Id").setAsString("{C}");
    // The age of 60 lets the new row pass the original's filter, so its count rises to 3.
    plain->fieldByName("Age").setAsInteger(60);
    plain->post();
    QCOMPARE(ds.recordCount(), 3);
    // The change log is shared along with the rows, so both report the same number.
    QCOMPARE(ds.changeCount(), plain->changeCount());
    QCOMPARE(posts, 0);
    // Deleting on the original is seen by the clone's cursor.
    ds.first();
    // Removes Ann, the first row by Age, and the clone goes from three rows to two.
    ds.deleteRecord();
    QCOMPARE(plain->recordCount(), 2);
}

void TestClientDataSet::changeLogHoldsEveryKindOfChange()
{
    ClientDataSet ds;
    loadPeople(ds);
    QCOMPARE(ds.changeCount(), 0); // loaded rows are not changes
    QVERIFY(ds.locate("Name", "Bob"));
    ds.edit();
    ds.fieldByName("Age").setAsInteger(21);
    ds.post();
    ds.edit();
    ds.fieldByName("Age").setAsInteger(22); // a second edit keeps the first original
    ds.post();
    // Still 20, the loaded value, and not the 21 posted in between.
    QCOMPARE(ds.fieldByName("Age").oldValue().toInt(), 20);
    QCOMPARE(ds.updateStatus(), RowStatus::Modified);
    QVERIFY(ds.locate("Name", "Cid"));
    ds.deleteRecord();
    addPerson(ds, "{N}", "New", 5);
    // One each for Bob, Cid and the new row; the two edits of Bob count once.
    QCOMPARE(ds.changeCount(), 3);
    const auto delta = ds.delta();
    QCOMPARE(int(delta.size()), 3);
    // The delta is ordered by kind and not by time: the deletion comes first although Bob was
    // edited before it.
    QCOMPARE(delta[0].kind, UpdateKind::Delete);
    QCOMPARE(delta[0].oldValues[1].toString(), QStringLiteral("Cid"));
    QCOMPARE(delta[1].kind, UpdateKind::Modify);
    // The two posts are merged into one step from 20 to 22.
    QCOMPARE(delta[1].oldValues[2].toInt(), 20);
    QCOMPARE(delta[1].newValues[2].toInt(), 22);
    QCOMPARE(delta[2].kind, UpdateKind::Insert);
    // An edit that changes nothing is no change.
    ds.first();
    ds.edit();
    // Ann already has the age 10, so this post stores the same value.
    ds.fieldByName("Age").setAsInteger(10);
    ds.post();
    QCOMPARE(ds.changeCount(), 3);
}

void TestClientDataSet::cancelUpdatesPutsRowsBack()
{
    ClientDataSet ds;
    loadPeople(ds);
    QVERIFY(ds.locate("Name", "Bob"));
    ds.edit();
    ds.fieldByName("Age").setAsInteger(22);
    ds.post();
    QVERIFY(ds.locate("Name", "Cid"));
    ds.deleteRecord();
    // Completes one change of each kind, so the undo below has to restore a value, bring back a
    // row and remove a row.
    addPerson(ds, "{N}", "New", 5);
    QCOMPARE(ds.changeCount(), 3);

    // Goes back to the state the rows were loaded in, not just to the one before the last post.
    ds.cancelUpdates();
    QCOMPARE(ds.changeCount(), 0);
    QCOMPARE(column(ds, "Name"), QStringList({"Ann", "Bob", "Cid"})); // deleted row back in its place
    QVERIFY(ds.locate("Name", "Bob"));
    QCOMPARE(ds.fieldByName("Age").asInteger(), 20);
}

void TestClientDataSet::mergeChangeLogKeepsTheValues()
{
    ClientDataSet ds;
    loadPeople(ds);
    QVERIFY(ds.locate("Name", "Bob"));
    ds.edit();
    ds.fieldByName("Age").setAsInteger(23);
    ds.post();
    // Accepts the changes: the log is emptied, the rows keep their new values, and a later
    // cancelUpdates() would have nothing left to undo.
    ds.mergeChangeLog();
    QCOMPARE(ds.changeCount(), 0);
    // The accepted value is the new starting point, so the old value is now 23 and not the loaded
    // 20.
    QCOMPARE(ds.fieldByName("Age").oldValue().toInt(), 23);
    ds.emptyDataSet();
    QVERIFY(ds.isEmpty());
}

void TestClientDataSet::deleteLoopReachesEof()
{
    ClientDataSet ds;
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    for (int i = 0; i < 5; ++i)
        addPerson(ds, QStringLiteral("{%1}").arg(i), QStringLiteral("P%1").arg(i), i);
    // Delete the odd ages while walking.
    ds.first();
    // After a deletion the following row becomes current, so next() belongs in the other branch
    // only. When 1 is deleted the cursor is on 2, and a further step would skip it.
    while (!ds.eof()) {
        if (ds.fieldByName("Age").asInteger() % 2)
            ds.deleteRecord();
        else
            ds.next();
    }
    QCOMPARE(column(ds, "Age"), QStringList({"0", "2", "4"}));
    ds.first();
    // The loop ends only because deleting the last remaining row sets Eof.
    while (!ds.eof())
        ds.deleteRecord();
    QVERIFY(ds.isEmpty());
}

void TestClientDataSet::nestedDetailsFollowMaster()
{
    FieldDef lines(QStringLiteral("Lines"), FieldType::DataSet);
    lines.children = {FieldDef(QStringLiteral("LineId"), FieldType::Integer),
                      FieldDef(QStringLiteral("Text"), FieldType::String)};
    ClientDataSet master;
    master.setFieldDefs({FieldDef(QStringLiteral("Id"), FieldType::Guid, 38), lines});
    master.createDataSet();
    // Found without regard to case, as with field names. The same object serves for the whole test
    // and shows the details of whichever master row is current.
    ClientDataSet *detail = master.nestedDataSet("lines");
    QVERIFY(detail);
    QCOMPARE(detail->masterDataSet(), &master);
    // Id exists but holds no rows, so the answer is null.
    QVERIFY(!master.nestedDataSet("Id"));

    int detailPosts = 0;
    detail->setHook(DataSetEvent::AfterPost, [&](ClientDataSet &) { ++detailPosts; });
    master.append();
    master.fieldByName("Id").setAsString("{M1}");
    // The master row has not been posted yet; its details can be added already and stay with it
    // when post() follows.
    detail->appendRecord({1, "one"}); // rows of a master row being inserted
    detail->appendRecord({2, "two"});
    master.post();
    QCOMPARE(detail->recordCount(), 2);
    master.append();
    master.fieldByName("Id").setAsString("{M2}");
    master.post();
    // The new master row begins without details, and the two of the first row are out of view but
    // not lost.
    QCOMPARE(detail->recordCount(), 0);
    detail->appendRecord({3, "three"});
    master.first();
    QCOMPARE(column(*detail, "Text"), QStringList({"one", "two"}));
    master.last();
    QCOMPARE(column(*detail, "Text"), QStringList({"three"}));
    // appendRecord() posts each row, so the hook ran for "one", "two" and "three".
    QCOMPARE(detailPosts, 3);
    QCOMPARE(master.changeCount(), 5); // two masters and three details
    // Starts the count again at 0, so that the next checks see only the detail edit.
    master.mergeChangeLog();
    // A detail change is a change of the master's data; cancel undoes it.
    detail->first();
    detail->edit();
    detail->fieldByName("Text").setAsString("THREE");
    detail->post();
    // The detail has no log of its own to ask: the edit is counted and undone through the master.
    QCOMPARE(master.changeCount(), 1);
    master.cancelUpdates();
    QCOMPARE(detail->fieldByName("Text").asString(), QStringLiteral("three"));
    // Deleting a master row deletes its details too.
    master.deleteRecord();
    // The row {M2} and its one detail, "three", make two changes. The details of {M1} are not
    // touched.
    QCOMPARE(master.changeCount(), 2);
    // A master insert that is cancelled drops its detail rows.
    master.append();
    master.fieldByName("Id").setAsString("{M3}");
    detail->appendRecord({9, "nine"});
    // The detail row was already posted, yet it goes with the master row it belonged to; the
    // counts below are the same as before the append.
    master.cancel();
    QCOMPARE(master.recordCount(), 1);
    QCOMPARE(master.changeCount(), 2);
}

void TestClientDataSet::bulkLoadAndControls()
{
    ClientDataSet ds;
    ds.setFieldDefs(peopleDefs());
    ds.createDataSet();
    // Counts the signals sent to whoever displays the dataset.
    QSignalSpy spy(&ds, &ClientDataSet::changed);
    // Calls are counted: two disables need two enables before signals are sent again.
    ds.disableControls();
    ds.disableControls();
    addPerson(ds, "{A}", "Ann", 1);
    addPerson(ds, "{B}", "Bob", 2);
    ds.enableControls();
    // One enable is still owing, so the two added rows have not been announced.
    QCOMPARE(spy.count(), 0);
    ds.enableControls(); // the last enable tells once
    QCOMPARE(spy.count(), 1);
    ds.first();
    // With the controls enabled again, moving the cursor alone is enough to send the signal.
    QVERIFY(spy.count() > 1);
}

QTEST_GUILESS_MAIN(TestClientDataSet)
#include "tst_clientdataset.moc"

/*
 * Exercises the display-order numbers that a client module keeps on its dataset, and the helpers
 * that copy records and structures between datasets. The numbering tests seed rows with add(),
 * call setupDisplayOrders() where the automatic numbering is under test, then change rows through
 * newRow() or a reorder method. orders() reads the result back in index order without moving the
 * dataset itself. Numbers go up in steps of 2; when the dataset has a FromBalanceSheet field,
 * balance-sheet rows count from 1 and user rows from 10001.
 */
#include "ClientDataSet.h"
#include "ZephCDSUtil.h"
#include "dmTlCustomClient.h"

#include <QtTest>

namespace {

// A client module over in-memory datasets, as the data-entry modules hold them.
class MemoryClient : public TdmTlCustomClient
{
public:
    // The order of the field definitions matters: add() fills them by position, with the key at 0,
    // the description at 1 and the order at 2. The two optional fields turn the single run of
    // numbers into two bands.
    explicit MemoryClient(bool withBalanceSheet) : TdmTlCustomClient(nullptr, nullptr, nullptr)
    {
        cds = new ClientDataSet(this);
        cds->setObjectName(QStringLiteral("cdsLines"));
        cds->addFieldDef(FieldDef(QStringLiteral("LineGuid"), FieldType::Guid, 38));
        cds->addFieldDef(FieldDef(QStringLiteral("Description"), FieldType::String, 40));
        cds->addFieldDef(FieldDef(QStringLiteral("DisplayOrder"), FieldType::Integer));
        if (withBalanceSheet) {
            cds->addFieldDef(FieldDef(QStringLiteral("FromBalanceSheet"), FieldType::Boolean));
            cds->addFieldDef(FieldDef(QStringLiteral("LoanTerm"), FieldType::Integer));
        }
        cds->createDataSet();
        registerClientDataSet(cds);
    }
    using TdmTlCustomClient::setupDisplayOrders;

    // The key is built from the name, so "A" gets "{A}". Tests can then find or compare a row by
    // key, and names within one dataset must differ. The numbering tests seed their rows before
    // setupDisplayOrders(), with whatever numbers the case needs.
    void add(const QString &name, int order, bool bs = false, const QVariant &term = {})
    {
        QVariantList values{QStringLiteral("{%1}").arg(name), name, order};
        // More than three fields means the constructor added the balance-sheet pair, so the value
        // list has to grow to match.
        if (cds->fieldCount() > 3)
            values << bs << term;
        cds->appendRecord(values);
    }
    // "name:order" in index order.
    QStringList orders()
    {
        QStringList list;
        // The clone has its own position and index. Walking cds itself would leave it at the end,
        // and several tests look at its current row after calling this.
        const auto clone = cds->cloneCursor(false);
        clone->setIndexFieldNames(QStringLiteral("DisplayOrder"));
        for (clone->first(); !clone->eof(); clone->next())
            list << clone->fieldByName(QStringLiteral("Description")).asString() + u':' +
                        QString::number(clone->fieldByName(QStringLiteral("DisplayOrder")).asInteger());
        return list;
    }
    bool go(const QString &name) { return cds->locate(QStringLiteral("Description"), name); }
    // Sets the description and nothing else, so the number seen afterwards comes from the handlers
    // that run during insert, append and post. With append false the new row goes before the
    // current one.
    void newRow(const QString &name, bool append)
    {
        append ? cds->append() : cds->insert();
        cds->fieldByName(QStringLiteral("Description")).setValue(name);
        cds->post();
    }

    ClientDataSet *cds = nullptr;
};

} // namespace

class TestDisplayOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertBeforeRenumbers();
    void appendTakesNextNumber();
    void emptyDataSet();
    void renumberIgnoresOddityOfOtherRows();
    void cancelledInsertLeavesNumbers();
    void twoBands();
    void setupIsIdempotentAndSorts();
    void toggleAndReset();
    void reorderLoans();
    void populateOverwritesOrAppends();
    void sameDataSetCopyKeepsTheCursor();
    void structureCopyDropsNestedFields();
    void duplicateKeepsTheFilter();
};

void TestDisplayOrder::insertBeforeRenumbers()
{
    MemoryClient client(false);
    client.add("A", 1);
    client.add("B", 3);
    client.add("C", 5);
    client.setupDisplayOrders();
    QVERIFY(client.go("B"));
    client.newRow("N", false);
    // N takes over the 3 of the row it was put before; B and C each move up by 2, to 5 and 7.
    QCOMPARE(client.orders(), (QStringList{"A:1", "N:3", "B:5", "C:7"}));
    // The dataset stays on the inserted row.
    QCOMPARE(client.cds->fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("N"));
}

void TestDisplayOrder::appendTakesNextNumber()
{
    MemoryClient client(false);
    client.add("A", 1);
    client.add("B", 3);
    client.add("C", 5);
    client.setupDisplayOrders();
    QVERIFY(client.go("C"));
    client.newRow("D", true);
    // The last number is 5, so the new row gets 5 + 2 = 7.
    QCOMPARE(client.orders(), (QStringList{"A:1", "B:3", "C:5", "D:7"}));
    // Appending from a middle row gives no second 7.
    QVERIFY(client.go("B"));
    client.newRow("E", true);
    QCOMPARE(client.orders(), (QStringList{"A:1", "B:3", "C:5", "D:7", "E:9"}));
}

void TestDisplayOrder::emptyDataSet()
{
    MemoryClient one(false);
    one.setupDisplayOrders();
    one.newRow("A", true);
    QCOMPARE(one.orders(), QStringList{"A:1"});

    MemoryClient bs(true);
    bs.setupDisplayOrders();
    // An empty dataset has no row to take the band from, so this setting decides: the first row
    // gets 1 with it, and 10001 without it in the next case.
    bs.setWorkingWithBsRecords(true);
    bs.newRow("A", true);
    QCOMPARE(bs.orders(), QStringList{"A:1"});

    MemoryClient user(true);
    user.setupDisplayOrders();
    user.newRow("U", true);
    QCOMPARE(user.orders(), QStringList{"U:10001"});
}

void TestDisplayOrder::renumberIgnoresOddityOfOtherRows()
{
    MemoryClient client(false);
    client.add("A", 1);
    client.add("B", 4); // an even number left by an older program
    client.add("C", 6);
    client.setupDisplayOrders();
    QVERIFY(client.go("B"));
    client.newRow("N", false);
    // The walk goes on to the inserted row, known by its key.
    QCOMPARE(client.orders(), (QStringList{"A:1", "N:4", "B:6", "C:8"}));
}

void TestDisplayOrder::cancelledInsertLeavesNumbers()
{
    MemoryClient client(false);
    client.add("A", 1);
    client.add("B", 3);
    client.setupDisplayOrders();
    QVERIFY(client.go("B"));
    // The insert before B is given up, so no row may move. The ordinary edit that follows checks
    // that its post does not carry out a renumbering left over from the cancelled insert.
    client.cds->insert();
    client.cds->cancel();
    QVERIFY(client.go("A"));
    client.cds->edit();
    client.cds->fieldByName(QStringLiteral("Description")).setValue(QStringLiteral("A2"));
    client.cds->post();
    QCOMPARE(client.orders(), (QStringList{"A2:1", "B:3"}));
}

void TestDisplayOrder::twoBands()
{
    MemoryClient client(true);
    client.add("BS1", 1, true);
    client.add("BS2", 3, true);
    client.setupDisplayOrders();
    QVERIFY(client.go("BS2"));
    client.newRow("U1", true);
    // The new row joins the user band although the current row belongs to the balance sheet. With
    // no user row present it is expected at 10003, not at 10001.
    QCOMPARE(client.orders(), (QStringList{"BS1:1", "BS2:3", "U1:10003"}));
    // With user rows 10001/10003 present, appending from a balance-sheet row gives no duplicate.
    MemoryClient second(true);
    second.add("BS1", 3, true);
    second.add("U1", 10001);
    second.add("U2", 10003);
    second.setupDisplayOrders();
    QVERIFY(second.go("BS1"));
    second.newRow("U3", true);
    // The highest user number counts, not the current row: 10003 + 2 = 10005, although the cursor
    // was on BS1 with 3.
    QCOMPARE(second.orders(), (QStringList{"BS1:3", "U1:10001", "U2:10003", "U3:10005"}));
    // Inserting a user row renumbers only the user band.
    QVERIFY(second.go("U2"));
    second.newRow("U0", false);
    // U0 takes the 10003 of U2, which moves to 10005 and pushes U3 to 10007. U1 lies before the
    // insert and BS1 in the other band, so both keep their numbers.
    QCOMPARE(second.orders(), (QStringList{"BS1:3", "U1:10001", "U0:10003", "U2:10005", "U3:10007"}));
}

void TestDisplayOrder::setupIsIdempotentAndSorts()
{
    MemoryClient client(false);
    client.add("B", 3);
    client.add("A", 1);
    client.setupDisplayOrders();
    // The second call must not add its handlers again; the counts below would then be higher, and
    // each new row would be numbered twice.
    client.setupDisplayOrders();
    QCOMPARE(client.cds->indexFieldNames(), QStringLiteral("DisplayOrder"));
    QCOMPARE(client.eventHandlers(client.cds)->List(ehtBeforeInsert)->Count(), 1);
    QCOMPARE(client.eventHandlers(client.cds)->List(ehtOnNewRecord)->Count(), 2); // generic + display order
    client.cds->first();
    QCOMPARE(client.cds->fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("A"));
}

void TestDisplayOrder::toggleAndReset()
{
    MemoryClient client(false);
    client.add("A", 1);
    client.add("B", 3);
    client.add("C", 5);
    client.setupDisplayOrders();
    client.ToggleOrderOfDataSet(client.cds);
    // The same three numbers are handed out in reverse, so the last row comes first.
    QCOMPARE(client.orders(), (QStringList{"C:1", "B:3", "A:5"}));

    MemoryClient reset(false);
    reset.add("X", 7);
    reset.add("Y", 9);
    reset.add("Z", 30);
    reset.setupDisplayOrders();
    QVERIFY(reset.go("Y"));
    reset.ResetDisplayOrder(reset.cds);
    // The gaps in 7, 9 and 30 close up to 1, 3 and 5 while the rows keep their order. The cursor
    // has to come back to Y after the walk.
    QCOMPARE(reset.orders(), (QStringList{"X:1", "Y:3", "Z:5"}));
    QCOMPARE(reset.cds->fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("Y"));
}

void TestDisplayOrder::reorderLoans()
{
    MemoryClient client(true);
    client.add("Tractor", 11, true, 4);
    client.add("Barn", 13, true, 7);
    client.add("Seed", 15, true, 3);
    client.add("Auto", 17, true, 3);
    client.add("Land", 19, true, 1);
    client.add("Mystery", 21, true, QVariant());
    client.add("Private", 5, false, 2);
    client.add("Friend", 7, false, 7);
    client.ReOrderLoansFromBSDataSet(client.cds);
    client.cds->setIndexFieldNames(QStringLiteral("DisplayOrder"));
    // Balance-sheet loans come out by term as 1, 3, 3, 7, 4 and then no term, so this is not plain
    // numeric order: 7 stands before 4. Auto and Seed share term 3 and are expected by name,
    // against their old numbers 17 and 15. The user loans start their own band at 10001.
    QCOMPARE(client.orders(), (QStringList{"Land:1", "Auto:3", "Seed:5", "Barn:7", "Tractor:9", "Mystery:11",
                                           "Private:10001", "Friend:10003"}));

    MemoryClient bands(true);
    bands.add("U", 1, false);
    bands.add("B2", 9, true);
    bands.add("B1", 7, true);
    bands.cds->setIndexFieldNames(QStringLiteral("DisplayOrder"));
    bands.ReorderFromBSDataSet(bands.cds);
    // The band comes before the old number: U had the lowest, 1, and still goes to 10001. Within
    // the balance-sheet band the old order holds, so 7 and 9 become 1 and 3.
    QCOMPARE(bands.orders(), (QStringList{"B1:1", "B2:3", "U:10001"}));
}

void TestDisplayOrder::populateOverwritesOrAppends()
{
    MemoryClient source(false);
    source.add("S", 9);
    MemoryClient dest(false);
    dest.add("D", 1);
    // One row each side: the destination row is overwritten and keeps its key.
    QStringList matches;
    QVERIFY(dest.PopulateDS(source.cds, dest.cds, 1, false, nullptr, nullptr, nullptr, &matches));
    QCOMPARE(dest.cds->recordCount(), 1);
    QCOMPARE(dest.cds->field(0).asString(), QStringLiteral("{D}"));
    QCOMPARE(dest.cds->fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("S"));
    // Each entry reads source key, equals sign, destination key, so a caller can follow which row
    // was copied to which.
    QCOMPARE(matches, QStringList{QStringLiteral("{S}={D}")});

    // Appending, with a single value; a bad single value stops the copy and keeps earlier rows.
    source.add("T", 11);
    const QStringList names{QStringLiteral("DisplayOrder")};
    const QStringList good{QStringLiteral("42")};
    QVERIFY(dest.PopulateDS(source.cds, dest.cds, 1, true, nullptr, &names, &good));
    // One row was there and both source rows are appended, which makes 3.
    QCOMPARE(dest.cds->recordCount(), 3);
    const QStringList bad{QStringLiteral("not a number")};
    // DisplayOrder is an integer field and cannot take this text. The call returns false, and no
    // half-filled row may be left behind, so the count stays at 3.
    QVERIFY(!dest.PopulateDS(source.cds, dest.cds, 1, true, nullptr, &names, &bad));
    QCOMPARE(dest.cds->recordCount(), 3);
}

void TestDisplayOrder::sameDataSetCopyKeepsTheCursor()
{
    MemoryClient source(false);
    source.add("S", 9);
    source.add("T", 11);
    QVERIFY(source.go("S"));
    // Source and destination are the same dataset, so appending moves the cursor off the row being
    // copied. The values have to come from S, and the cursor has to return there.
    AppendRecordCopy(source.cds, source.cds, QStringLiteral("{S2}"), 0);
    QCOMPARE(source.cds->fieldByName(QStringLiteral("Description")).asString(), QStringLiteral("S"));
    QCOMPARE(source.cds->recordCount(), 3);
    QVERIFY(source.cds->locate(QStringLiteral("LineGuid"), QStringLiteral("{S2}")));
    // The copy carries the 9 of S, not the 11 of T, and differs from S in its key.
    QCOMPARE(source.cds->fieldByName(QStringLiteral("DisplayOrder")).asInteger(), 9);
}

// Structure copies drop nested fields and keep size and required flag.
void TestDisplayOrder::structureCopyDropsNestedFields()
{
    ClientDataSet withNested;
    withNested.addFieldDef(FieldDef(QStringLiteral("Key"), FieldType::Guid, 38, true));
    // The nested field stands between the two plain ones, so Name moves from index 2 to index 1 in
    // the copy.
    FieldDef nested(QStringLiteral("Details"), FieldType::DataSet);
    nested.children.push_back(FieldDef(QStringLiteral("X"), FieldType::Integer));
    withNested.addFieldDef(nested);
    withNested.addFieldDef(FieldDef(QStringLiteral("Name"), FieldType::String, 25));
    withNested.createDataSet();
    ClientDataSet copy;
    CopyFieldDefs(&withNested, &copy, true);
    QVERIFY(copy.isActive());
    QCOMPARE(copy.fieldNames(), (QStringList{"Key", "Name"}));
    QCOMPARE(copy.fieldDefs().at(0).required, true);
    QCOMPARE(copy.fieldDefs().at(1).size, 25);
    // The copy has no rows, so this also covers deleting from an empty dataset.
    DeleteAllRecords(&copy);
}

void TestDisplayOrder::duplicateKeepsTheFilter()
{
    MemoryClient source(false);
    source.add("S", 9);
    source.add("T", 11);
    source.add("S2", 9);
    MemoryClient dest(false);
    ClientDataSet duplicate;
    source.cds->setFilterText(QStringLiteral("DisplayOrder = 9"));
    source.cds->setFiltered(true);
    dest.DuplicateClientDataSet(source.cds, &duplicate);
    QVERIFY(duplicate.filtered());
    // Two of the three rows have order 9. A count of 3 would mean that the filter was lost on the
    // way.
    QCOMPARE(duplicate.recordCount(), 2);
    DeleteAllRecords(&duplicate);
    QVERIFY(duplicate.isEmpty());
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestDisplayOrder)
#include "tst_displayorder.moc"

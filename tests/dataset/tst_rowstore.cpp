/*
 * Fills a store through both ways of adding rows, keeps the cell pointers it hands out, and
 * compares values and pointers once the store has grown. The other tests undo a mix of changes,
 * and fill a store again after clearing it. Each test builds its own store from the same two field
 * definitions, so no state passes between them.
 */
#include "RowStore.h"

#include <QtTest>

// The row store allocates its cells in blocks that grow with the store; a
// row must keep its values and its address whatever block it lands in.
class TestRowStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsKeepValuesAndPlaces_data();
    void rowsKeepValuesAndPlaces();
    void changeLogAcrossBlocks();
    void clearedStoreStartsAgain();

private:
    static FieldDefs defs()
    {
        return {FieldDef(QStringLiteral("Id"), FieldType::Integer),
                FieldDef(QStringLiteral("Name"), FieldType::String, 20)};
    }
    static QString name(int i) { return QStringLiteral("row %1").arg(i); }
};

void TestRowStore::rowsKeepValuesAndPlaces_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("blank"); // bulk load instead of addRow
    // The sizes step across 16 and 1024 one row at a time, so a mistake at such an edge shows just
    // before, on or after it.
    for (int rows : {1, 15, 16, 17, 48, 1023, 1024, 1025, 5000}) {
        QTest::addRow("%d added", rows) << rows << false;
        QTest::addRow("%d loaded", rows) << rows << true;
    }
}

void TestRowStore::rowsKeepValuesAndPlaces()
{
    QFETCH(int, rows);
    QFETCH(bool, blank);
    RowStore store(defs());
    std::vector<const QVariant *> places;
    for (int i = 0; i < rows; ++i) {
        if (blank) {
            // The bulk path writes straight into the returned cells, in the field order of defs().
            QVariant *cells = store.appendBlankRow();
            cells[0] = i;
            cells[1] = name(i);
        } else {
            store.addRow({i, name(i)}, RowStatus::Unmodified);
        }
        places.push_back(store.row(i));
    }
    QCOMPARE(store.liveCount(), rows);
    for (int i = 0; i < rows; ++i) {
        // Pointers are compared only after the last row is in, because later growth is what could
        // move an earlier row.
        QCOMPARE(store.row(i), places[size_t(i)]);
        QCOMPARE(store.cell(i, 0).toInt(), i);
        QCOMPARE(store.cell(i, 1).toString(), name(i));
    }
}

void TestRowStore::changeLogAcrossBlocks()
{
    RowStore store(defs());
    for (int i = 0; i < 2000; ++i)
        store.addRow({i, name(i)}, RowStatus::Unmodified);
    store.updateRow(1500, {-1, QStringLiteral("changed")});
    store.deleteRow(20);
    const int added = store.addRow({2000, name(2000)});
    // Rows loaded as Unmodified are not changes; the update, the delete and the add make 3.
    QCOMPARE(store.changeCount(), 3);
    QCOMPARE(store.originalValues(1500)[1].toString(), name(1500));
    store.cancelUpdates();
    QCOMPARE(store.cell(1500, 0).toInt(), 1500);
    QVERIFY(store.isLive(20));
    QVERIFY(!store.isLive(added));
    QCOMPARE(store.liveCount(), 2000);
}

void TestRowStore::clearedStoreStartsAgain()
{
    RowStore store(defs());
    for (int i = 0; i < 40; ++i)
        store.addRow({i, name(i)}, RowStatus::Unmodified);
    store.clear();
    QCOMPARE(store.liveCount(), 0);
    for (int i = 0; i < 40; ++i)
        store.addRow({100 + i, name(i)}, RowStatus::Unmodified);
    // 100 + 39 = 139; a value left over from the first fill would read 39.
    QCOMPARE(store.cell(39, 0).toInt(), 139);
    QCOMPARE(store.cell(0, 1).toString(), name(0));
}

QTEST_GUILESS_MAIN(TestRowStore)
#include "tst_rowstore.moc"

// The result-line list of the thermometer report and its loader.
#include "ClientDataSet.h"
#include "ThermoGrid.h"
#include "ThermoOptRec.h"
#include "ZephTypes.h"

#include <QtTest>

namespace {

// One ThermoChartResults row; every number is derived from `seed` so that a
// column copied into the wrong field shows.
QVariantList resultRow(int seed)
{
    // Columns are positional, so later tests can patch one by index: 6 is DecimalPoints, 7 is
    // FarmValue. Seed 14 gives section 14 / 10 + 1 = 2, decile 14 % 10 + 1 = 5, farm value 21.0
    // and group count 54.
    QVariantList v{seed,                                // ID
                   7,                                   // ReportID
                   seed,                                // LineNumber
                   QStringLiteral("Line %1").arg(seed), // LineTitle
                   20000 + seed,                        // LineVariableCode
                   seed / 10 + 1,                       // SectionNumber
                   2,                                   // DecimalPoints
                   seed * 1.5,                          // FarmValue
                   seed % 10 + 1,                       // FarmDecile
                   seed * 2.5,                          // GroupValue
                   40 + seed};                          // GroupCount
    // Thirty decile columns follow the 11 above, 41 in total. The blocks differ by 100, so for
    // seed 14 and k = 1 they hold 14.25, 114.25 and 214.25, and a swapped block cannot pass.
    for (int block = 0; block < 3; ++block)
        for (int k = 1; k <= 10; ++k)
            v.append(seed + block * 100 + k * 0.25);
    return v;
}

// Builds an in-memory dataset with one record per row; the caller owns it. The field definitions
// must be set before createDataSet, and the dataset must exist before records are appended.
std::unique_ptr<ClientDataSet> resultsWith(const QList<QVariantList> &rows)
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->setFieldDefs(ThermoChartResultsFieldDefs());
    ds->createDataSet();
    for (const QVariantList &r : rows)
        ds->appendRecord(r);
    return ds;
}

} // namespace

// A slot ending in _data supplies the rows for the slot of the same name, which then runs once per
// row. Every test builds its own grid, so none depends on another having run.
class TestThermoGrid : public QObject
{
    Q_OBJECT
private slots:
    void newLinesAreEmptyAndTheListHoldsAtMost1000();
    void deleteOneLine_data();
    void deleteOneLine();
    void loaderCopiesEveryColumn();
    void loaderNullHandling();
    void loaderClampsDecimals_data();
    void loaderClampsDecimals();
    void loaderRefusesMoreThan1000Lines();
};

void TestThermoGrid::newLinesAreEmptyAndTheListHoldsAtMost1000()
{
    TDataForThermoGrid grid;
    QCOMPARE(grid.iTotalLines(), 0);
    QVERIFY(grid.sEnterpriseDesc.isEmpty() && grid.sOneLineOptsDesc.isEmpty());
    TOneThermoLine *first = grid.AddOneMoreLine();
    QVERIFY(first);
    QVERIFY(first->sLineTitle.isEmpty());
    QCOMPARE(first->dFarmValue, 0.0);
    QCOMPARE(first->iFarmDecile, 0);
    // decile() counts from 1, so 10 is the last cell of a fresh line.
    QCOMPARE(first->decile(10), 0.0);
    // Starts at 2 because one line is already in the grid; 999 more bring it to the limit.
    for (int i = 2; i <= TDataForThermoGrid::kMaxLines; ++i)
        QVERIFY(grid.AddOneMoreLine());
    QCOMPARE(grid.iTotalLines(), 1000);
    // At the limit a further add yields null and leaves the count alone, so callers have to check
    // the returned pointer.
    QVERIFY(!grid.AddOneMoreLine());
    QCOMPARE(grid.iTotalLines(), 1000);
    // Compares pointers: a line handed out earlier must stay at its address while 999 others are
    // added.
    QCOMPARE(grid.Line(1), first);
    QVERIFY(grid.Line(1000));
    QVERIFY(!grid.Line(0));
    QVERIFY(!grid.Line(1001));
    grid.Clear();
    QCOMPARE(grid.iTotalLines(), 0);
}

void TestThermoGrid::deleteOneLine_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("first of three") << 1 << QStringList{"b", "c"};
    QTest::newRow("middle") << 2 << QStringList{"a", "c"};
    QTest::newRow("last") << 3 << QStringList{"a", "b"};
    // Numbers outside 1 to the total must leave the list as it was, without an error.
    QTest::newRow("above the total") << 4 << QStringList{"a", "b", "c"};
    QTest::newRow("zero") << 0 << QStringList{"a", "b", "c"};
    QTest::newRow("negative") << -1 << QStringList{"a", "b", "c"};
}

void TestThermoGrid::deleteOneLine()
{
    QFETCH(int, number);
    QFETCH(QStringList, left);
    TDataForThermoGrid grid;
    for (const char *t : {"a", "b", "c"})
        grid.AddOneMoreLine()->sLineTitle = QString::fromLatin1(t);
    grid.DeleteOneLine(number);
    QStringList titles;
    for (int i = 1; i <= grid.iTotalLines(); ++i)
        titles << grid.Line(i)->sLineTitle;
    QCOMPARE(titles, left);
    QVERIFY(!grid.Line(grid.iTotalLines() + 1));
}

void TestThermoGrid::loaderCopiesEveryColumn()
{
    auto ds = resultsWith({resultRow(3), resultRow(14)});
    TDataForThermoGrid grid;
    QVERIFY(FillThermoGridFromResults(*ds, grid));
    // The loader walks the dataset to its end, so a caller that wants to read it again has to
    // reposition it.
    QVERIFY(ds->eof());
    QCOMPARE(grid.iTotalLines(), 2);
    // The second row is the one checked in detail because seed 14 gives section and decile values
    // that differ from each other and from the row number.
    const TOneThermoLine &l = *grid.Line(2);
    QCOMPARE(l.sLineTitle, QStringLiteral("Line 14"));
    QCOMPARE(l.iLineCode, 20014);
    QCOMPARE(l.iSectionNum, 2);
    QCOMPARE(l.iDecimalPts, 2);
    QCOMPARE(l.dFarmValue, 21.0);
    QCOMPARE(l.iFarmDecile, 5);
    QCOMPARE(l.dGroupValue, 35.0);
    QCOMPARE(l.iGroupCount, 54);
    // No result column feeds this field, so it keeps its initial zero.
    QCOMPARE(l.dGroupTotal, 0.0);
    for (int k = 1; k <= 10; ++k) {
        // The arrays count from 0 while the deciles count from 1.
        const auto i = static_cast<size_t>(k - 1);
        QCOMPARE(l.aDecileLine[i], 14 + k * 0.25);
        QCOMPARE(l.aLeftValues[i], 114 + k * 0.25);
        QCOMPARE(l.aRightValues[i], 214 + k * 0.25);
    }
    QCOMPARE(grid.Line(1)->sLineTitle, QStringLiteral("Line 3"));
}

void TestThermoGrid::loaderNullHandling()
{
    // Seed 5 carries decile 6, which the loader must drop once the farm value is NULL. The group
    // value stays 5 * 2.5 = 12.5.
    QVariantList nullFarm = resultRow(5);
    nullFarm[7] = QVariant(); // FarmValue
    // As many empty variants as resultRow makes columns: 11 single ones plus 3 * 10 deciles.
    QVariantList allNull(41);
    allNull[0] = 99; // the key
    auto ds = resultsWith({nullFarm, allNull});
    TDataForThermoGrid grid;
    QVERIFY(FillThermoGridFromResults(*ds, grid));

    // A farm without a value prints "n/a" and highlights no cell, even when
    // the service sent a decile.
    const TOneThermoLine &a = *grid.Line(1);
    QCOMPARE(a.dFarmValue, NotAvailableValue);
    QCOMPARE(a.iFarmDecile, 0);
    QCOMPARE(a.dGroupValue, 12.5);

    // Every other NULL reads as 0 or empty.
    const TOneThermoLine &b = *grid.Line(2);
    QVERIFY(b.sLineTitle.isEmpty());
    QCOMPARE(b.iLineCode, 0);
    QCOMPARE(b.iSectionNum, 0);
    QCOMPARE(b.iDecimalPts, 0);
    QCOMPARE(b.dGroupValue, 0.0);
    QCOMPARE(b.iGroupCount, 0);
    QCOMPARE(b.aDecileLine[9], 0.0);
    QCOMPARE(b.aRightValues[0], 0.0);
    QCOMPARE(b.dFarmValue, NotAvailableValue);
    QCOMPARE(b.iFarmDecile, 0);
}

void TestThermoGrid::loaderClampsDecimals_data()
{
    // Stored decimals are limited to -4 through 15. Both bounds are tested as they stand and from
    // far outside, for example 300 becomes 15.
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("loaded");
    QTest::newRow("in range") << 3 << 3;
    QTest::newRow("-4") << -4 << -4;
    QTest::newRow("far below") << -200 << -4;
    QTest::newRow("15") << 15 << 15;
    QTest::newRow("far above") << 300 << 15;
}

void TestThermoGrid::loaderClampsDecimals()
{
    QFETCH(int, stored);
    QFETCH(int, loaded);
    QVariantList row = resultRow(1);
    row[6] = stored;
    auto ds = resultsWith({row});
    TDataForThermoGrid grid;
    QVERIFY(FillThermoGridFromResults(*ds, grid));
    QCOMPARE(grid.Line(1)->iDecimalPts, loaded);
}

void TestThermoGrid::loaderRefusesMoreThan1000Lines()
{
    QList<QVariantList> rows;
    for (int i = 1; i <= 1001; ++i)
        rows.append(resultRow(i));
    auto ds = resultsWith(rows);
    TDataForThermoGrid grid;
    QString error;
    // Row 1001 makes the load fail with a message, yet the first 1000 lines stay in the grid and
    // the dataset still ends at eof. A caller must look at the result, not at the line count.
    QVERIFY(!FillThermoGridFromResults(*ds, grid, &error));
    QCOMPARE(error, QStringLiteral("The report has more than 1000 lines"));
    QCOMPARE(grid.iTotalLines(), 1000);
    QCOMPARE(grid.Line(1000)->sLineTitle, QStringLiteral("Line 1000"));
    QVERIFY(ds->eof());

    // Exactly 1000 is fine.
    rows.removeLast();
    auto full = resultsWith(rows);
    TDataForThermoGrid grid2;
    QVERIFY(FillThermoGridFromResults(*full, grid2));
    QCOMPARE(grid2.iTotalLines(), 1000);
}

// Loading and list handling need no GUI application. The moc include below is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestThermoGrid)
#include "tst_thermogrid.moc"

/*
 * Tests the way from a report's variables to a farm's value and decile on each report line.
 * GatherFarmerData yields the variables and the farm's row, buildFarmQuery makes the SQL text,
 * MergeFarmerData writes values into the result lines, and decileOf ranks one value against nine
 * bounds. The first tests need no database and build their own variables and lines. The gathering
 * tests share one fixture set up in initTestCase(), and gatherFailures() changes its master lists
 * on disk, so it has to stay last.
 */
#include "ClientDataSet.h"
#include "DemoReportLines.h"
#include "FarmDataGathering.h"
#include "FarmFileBuilder.h"
#include "FarmFileSession.h"
#include "Field.h"
#include "MasterListBuilder.h"
#include "ServerModule.h"
#include "TestFolders.h"
#include "ThermoOptRec.h"
#include "ZephTypes.h"
#include "dmHdbClient.h"
#include "dmMSTFileClient.h"
#include "dmTlHdbServer.h"
#include "dmTlMSTFileServer.h"
#include "testsupport_farmrun.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cmath>
#include <limits>

// farmQuery_data() has a column holding a list of these records, and Qt Test passes column data
// through the meta-type system.
Q_DECLARE_METATYPE(TThermoVarRec)

using namespace FarmData;

// The farm's own values: the decile rule, the farm query, the merge into
// the result lines and the gathering from the master lists and a farm file.
class TestFarmData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void decile_data();
    void decile();
    void farmQuery_data();
    void farmQuery();
    void farmQueryRefusesUnsafeOrUnknownNames();
    void mergeWritesValueAndDecile();
    void gatherReadsTheDemoFarm();
    // Qt Test runs the slots in the order they are declared. A test placed after this one would
    // find the master lists already altered.
    void gatherFailures();

private:
    static TThermoVarRec var(int code, const QString &table, const QString &column, bool ascending = true);
    static std::unique_ptr<ClientDataSet> results();
    static void addLine(ClientDataSet &ds, int line, int code, const DecileBounds &bounds);

    // Declared before the fixture, so it is destroyed after it: the folder outlives the fixture
    // that was set up inside it.
    TestFolders m_dir{TestFolders::Layout::Shared};
    FarmRunFixture m_fixture;
};

void TestFarmData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_fixture.setUp(m_dir.path(), &error), qPrintable(error));
}

TThermoVarRec TestFarmData::var(int code, const QString &table, const QString &column, bool ascending)
{
    // The combined name is built from the two parts, so "FM_GUIDE" and "A" give "FM_GUIDE.A" and
    // the three fields cannot disagree.
    TThermoVarRec v;
    v.iHistoricCode = code;
    v.sTableName = table;
    v.sVariableName = column;
    v.sTableAndVariable = table + QLatin1Char('.') + column;
    v.bSortAscending = ascending;
    return v;
}

void TestFarmData::decile_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ascending");
    // Counted from 1 like the deciles, so 3 empties the third bound, which sits at index 2.
    QTest::addColumn<int>("nanAt"); // 0: no NaN bound
    QTest::addColumn<int>("expected");
    // Ascending lines (a high value is good) have bounds 90, 80, ..., 10;
    // descending lines 10, 20, ..., 90 (the line's own sort direction).
    QTest::newRow("asc 20") << 20.0 << true << 0 << 8;
    // 95 already reaches the first bound, 90, which gives decile 1. In the next row 5 reaches none
    // of the nine bounds, which leaves decile 10.
    QTest::newRow("asc 95") << 95.0 << true << 0 << 1;
    QTest::newRow("asc 5") << 5.0 << true << 0 << 10;
    // A value equal to a bound belongs to that bound's decile: 90 is still decile 1, and 10 is
    // decile 9 rather than 10.
    QTest::newRow("asc tie 90") << 90.0 << true << 0 << 1;
    QTest::newRow("asc tie 10") << 10.0 << true << 0 << 9;
    // Descending lines turn the comparison round. 20 is above the first bound, 10, but not above
    // the second, 20, so the decile is 2.
    QTest::newRow("desc 20") << 20.0 << false << 0 << 2;
    QTest::newRow("desc 5") << 5.0 << false << 0 << 1;
    QTest::newRow("desc 95") << 95.0 << false << 0 << 10;
    QTest::newRow("desc tie 50") << 50.0 << false << 0 << 5;
    // The bounds are tried in order and an empty one ends the search. 5 misses 90 and 80, then
    // meets the NaN at bound 3 and gets decile 3, where a full set of bounds would give 10.
    QTest::newRow("asc NaN bound 3 selects") << 5.0 << true << 3 << 3;
    // 95 is settled at bound 1, so the NaN further on is not reached.
    QTest::newRow("asc NaN bound after the decile") << 95.0 << true << 3 << 1;
    QTest::newRow("desc NaN bound 3 selects") << 95.0 << false << 3 << 3;
}

void TestFarmData::decile()
{
    QFETCH(double, value);
    QFETCH(bool, ascending);
    QFETCH(int, nanAt);
    QFETCH(int, expected);
    DecileBounds bounds;
    // Bound k is 100 - 10k for ascending lines and 10k for descending ones, so k = 3 gives 70 or
    // 30.
    for (int k = 1; k <= 9; ++k)
        bounds[size_t(k - 1)] = ascending ? 100.0 - 10.0 * k : 10.0 * k;
    if (nanAt > 0)
        bounds[size_t(nanAt - 1)] = std::numeric_limits<double>::quiet_NaN();
    QCOMPARE(decileOf(value, bounds, ascending), expected);
}

void TestFarmData::farmQuery_data()
{
    QTest::addColumn<QList<TThermoVarRec>>("vars");
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("offset");

    // Shared by the queries for a single year. The plan query below expects no ORDER BY.
    const QString order = QStringLiteral(" ORDER BY HdbMainData.AnalysisType, HdbMainData.HdbMainDataId");
    // Both variables come from one table, so it appears once in FROM and has one join condition.
    // Each variable still has its own select column, in list order, because values are later
    // matched to variables by position.
    QTest::newRow("one table joined once")
        << QList<TThermoVarRec>{var(1, "FM_GUIDE", "A"), var(2, "FM_GUIDE", "B")} << 2
        << QStringLiteral(
               "SELECT \"FM_GUIDE\".\"A\", \"FM_GUIDE\".\"B\" FROM HdbMainData, \"FM_GUIDE\" WHERE "
               "(HdbMainData.Year = 2023) AND (HdbMainData.HdbMainDataId = "
               "\"FM_GUIDE\".HdbMainDataId)") +
               order
        << 0;
    // The skipped variables leave no trace in the SQL: their table FM_HHOLD is not joined either.
    // Variable 3 therefore reads from the first column of the row, although it is third in the
    // list.
    QTest::newRow("codes 0 and 62000 are skipped")
        << QList<TThermoVarRec>{var(0, "FM_HHOLD", "X"), var(62000, "FM_HHOLD", "Y"), var(3, "FM_PRFLQ", "C")}
        << 3
        << QStringLiteral(
               "SELECT \"FM_PRFLQ\".\"C\" FROM HdbMainData, \"FM_PRFLQ\" WHERE (HdbMainData.Year = "
               "2023) AND (HdbMainData.HdbMainDataId = \"FM_PRFLQ\".HdbMainDataId)") +
               order
        << 0;
    // FM_GEN is the beginning of FM_GENIN but needs its own join, so a search for part of a name
    // would lose it. Fm_GenIn differs from FM_GENIN in case only, so it adds no third table, while
    // its select column keeps the spelling it was given.
    QTest::newRow("whole names, any case")
        << QList<TThermoVarRec>{var(1, "FM_GENIN", "A"), var(2, "FM_GEN", "B"), var(3, "Fm_GenIn", "C")} << 4
        << QStringLiteral("SELECT \"FM_GENIN\".\"A\", \"FM_GEN\".\"B\", \"Fm_GenIn\".\"C\" FROM HdbMainData, "
                          "\"FM_GENIN\", \"FM_GEN\" WHERE (HdbMainData.Year = 2023) AND "
                          "(HdbMainData.HdbMainDataId = \"FM_GENIN\".HdbMainDataId) AND "
                          "(HdbMainData.HdbMainDataId = \"FM_GEN\".HdbMainDataId)") +
               order
        << 0;
    // Report 29 reads several years at once: for 2023 these are 2024 down to 2021. AnalysisType
    // and Year come before the values, so the first value is in column 2, which the offset
    // reports.
    QTest::newRow("plan years and analyses")
        << QList<TThermoVarRec>{var(5, "FM_GUIDE", "A")} << 29
        << QStringLiteral(
               "SELECT AnalysisType, Year, \"FM_GUIDE\".\"A\" FROM HdbMainData, \"FM_GUIDE\" WHERE "
               "(HdbMainData.Year IN (2024, 2023, 2022, 2021))  AND AnalysisType in (0, 5) AND "
               "(HdbMainData.HdbMainDataId = \"FM_GUIDE\".HdbMainDataId)")
        << 2;
}

void TestFarmData::farmQuery()
{
    QFETCH(QList<TThermoVarRec>, vars);
    QFETCH(int, report);
    QFETCH(QString, sql);
    QFETCH(int, offset);
    const FarmQuery q = buildFarmQuery(vars, report, 2023);
    // Checked before the text, so that a refused query shows its own error rather than a mismatch
    // with an empty string.
    QVERIFY2(q.ok(), qPrintable(q.error));
    QCOMPARE(q.sql, sql);
    QCOMPARE(q.valueColumnOffset, offset);
}

void TestFarmData::farmQueryRefusesUnsafeOrUnknownNames()
{
    // Table and column names become part of the SQL text and cannot be bound as values. A
    // semicolon and spaces, a quotation mark, an empty name and a leading digit must each be
    // refused, and a refused query carries no SQL.
    for (const auto &[table, column] :
         {std::pair{"FM_GUIDE", "x; drop table HdbMainData"}, std::pair{"FM_GUIDE\"--", "A"},
          std::pair{"", "A"}, std::pair{"FM_GUIDE", "1abc"}}) {
        const FarmQuery q = buildFarmQuery({var(1, table, column)}, 2, 2023);
        QVERIFY2(!q.ok() && q.sql.isEmpty(), column);
    }
    QVERIFY(!buildFarmQuery({var(0, "FM_GUIDE", "A")}, 2, 2023).ok()); // nothing to read

    // With a schema given, a well-formed name must also exist in the farm file. Letter case does
    // not matter, so fm_guide finds FM_GUIDE. CurrentRatioEnd is known, but under FM_NOSUCH it is
    // still refused, because a column counts for its own table only.
    FarmFileColumns schema;
    schema.addColumn(QStringLiteral("FM_GUIDE"), QStringLiteral("CurrentRatioEnd"));
    QVERIFY(buildFarmQuery({var(1, "fm_guide", "CURRENTRATIOEND")}, 2, 2023, &schema).ok());
    QVERIFY(!buildFarmQuery({var(1, "FM_GUIDE", "NoSuchColumn")}, 2, 2023, &schema).ok());
    QVERIFY(!buildFarmQuery({var(1, "FM_NOSUCH", "CurrentRatioEnd")}, 2, 2023, &schema).ok());
}

std::unique_ptr<ClientDataSet> TestFarmData::results()
{
    auto ds = std::make_unique<ClientDataSet>();
    ds->setFieldDefs(ThermoChartResultsFieldDefs());
    ds->createDataSet();
    return ds;
}

void TestFarmData::addLine(ClientDataSet &ds, int line, int code, const DecileBounds &bounds)
{
    // The caller's data set must be open, as results() returns it. The new line becomes the last
    // one, and it is left without a farm value or decile for the merge to fill.
    ds.append();
    ds.fieldByName(QStringLiteral("ReportID")).setAsInteger(7);
    ds.fieldByName(QStringLiteral("LineNumber")).setAsInteger(line);
    ds.fieldByName(QStringLiteral("LineTitle")).setAsString(QStringLiteral("Line %1").arg(line));
    ds.fieldByName(QStringLiteral("LineVariableCode")).setAsInteger(code);
    for (int k = 1; k <= 9; ++k) {
        const double b = bounds[size_t(k - 1)];
        // The number is padded to two digits, so bound 3 goes into RightValue03.
        const Field f = ds.fieldByName(QStringLiteral("RightValue%1").arg(k, 2, 10, QLatin1Char('0')));
        if (std::isnan(b))
            f.clear(); // the service left the bound empty
        else
            f.setAsFloat(b);
    }
    ds.post();
}

void TestFarmData::mergeWritesValueAndDecile()
{
    // Best decile first in both lists: falling bounds for ascending lines, rising bounds for
    // descending ones. The sort direction given with the variable must fit the list its line uses.
    const DecileBounds high{90, 80, 70, 60, 50, 40, 30, 20, 10};
    const DecileBounds low{10, 20, 30, 40, 50, 60, 70, 80, 90};
    DecileBounds emptyThird = high;
    emptyThird[2] = std::numeric_limits<double>::quiet_NaN();
    auto ds = results();
    addLine(*ds, 1, 100, high);
    addLine(*ds, 2, 200, low);
    addLine(*ds, 3, 300, high); // no variable for it
    addLine(*ds, 4, 400, high);
    addLine(*ds, 5, 500, emptyThird);
    addLine(*ds, 6, 100, high); // a second line of code 100: only the first takes the value

    // The variables with codes 0 and 62000 have no column in the row, so the two lists are not
    // parallel. After the two leading columns, 20 belongs to code 100, 20 to code 200, the null to
    // 400, 5 to 500 and 1 to 999. That makes seven row entries for seven variables, but by
    // coincidence only.
    const QList<TThermoVarRec> vars{var(0, "T", "skipped"),    var(100, "T", "a"), var(62000, "T", "skipped"),
                                    var(200, "T", "b", false), var(400, "T", "c"), var(500, "T", "d"),
                                    var(999, "T", "e")};
    // Two leading columns stand for the plan's AnalysisType and Year.
    const QVariantList row{0, 2023, 20.0, 20.0, QVariant(), 5.0, 1.0};
    // Four lines take a value: codes 100, 200, 400 and 500. Code 999 has no line and is not
    // counted.
    QCOMPARE(MergeFarmerData(*ds, vars, row, 2), 4);
    // The merge leaves the data set on its first line, not on the last one it wrote.
    QCOMPARE(ds->recNo(), 1);

    struct Expect
    {
        double value;
        int decile;
        bool touched;
    };
    // The same value 20 gives decile 8 on the falling bounds and decile 2 on the rising ones. The
    // null for code 400 is stored as NotAvailableValue with decile 0, which differs from an
    // untouched line, where FarmValue stays null. The 5 for code 500 stops at the empty third
    // bound, hence decile 3.
    const Expect expected[] = {{20.0, 8, true}, {20.0, 2, true}, {0, 0, false}, {NotAvailableValue, 0, true},
                               {5.0, 3, true},  {0, 0, false}};
    int i = 0;
    for (ds->first(); !ds->eof(); ds->next(), ++i) {
        const Expect &e = expected[i];
        const Field value = ds->fieldByName(QStringLiteral("FarmValue"));
        QCOMPARE(value.isNull(), !e.touched);
        if (e.touched) {
            QCOMPARE(value.asFloat(), e.value);
            QCOMPARE(ds->fieldByName(QStringLiteral("FarmDecile")).asInteger(), e.decile);
        }
    }
}

void TestFarmData::gatherReadsTheDemoFarm()
{
    // The expected result is taken from the definitions of the demo data, so a line added to the
    // demo report is tested without a change here.
    const DemoData::ReportDef *report = DemoData::findReport(DemoData::kEnterpriseFarm, 3);
    QVERIFY(report);
    const GatherResult r = GatherFarmerData(*m_fixture.masterLists(), *m_fixture.history(), 3, 2024);
    QVERIFY2(r.ok(), qPrintable(r.detail));
    QCOMPARE(r.data.vars.size(), report->lines.size());
    QCOMPARE(r.data.farmRow.size(), report->lines.size());
    for (int i = 0; i < report->lines.size(); ++i) {
        const DemoData::ReportLineDef &line = report->lines.at(i);
        // Report line, variable and row value share one index. A variable out of order would give
        // its value to another line.
        QCOMPARE(r.data.vars.at(i).iHistoricCode, line.variableCode);
        QCOMPARE(r.data.vars.at(i).bSortAscending, line.sortAscending);
        // demoValue() works out the value from table, column and year, so a value from the wrong
        // column or year shows up as a difference.
        QCOMPARE(r.data.farmRow.at(i).toDouble(),
                 FarmFileBuilder::demoValue(line.tableName, line.columnName, 2024));
    }
}

void TestFarmData::gatherFailures()
{
    TdmHdbClient &history = *m_fixture.history();
    TdmMSTFileClient &master = *m_fixture.masterLists();
    // Report 7 has no variable set at all. Report 2 has one, as the later check with 2024 relies
    // on, but the farm has no row for 1990.
    QCOMPARE(GatherFarmerData(master, history, 7, 2024).failure, GatherResult::Failure::NoVariableSet);
    QCOMPARE(GatherFarmerData(master, history, 2, 1990).failure, GatherResult::Failure::NoFarmRow);

    // The plan keeps every row of its years, by position: the analyses of
    // 2021 to 2024 (the 2024 projection has no figures to join).
    const GatherResult plan = GatherFarmerData(master, history, 29, 2023);
    QVERIFY2(plan.ok(), qPrintable(plan.detail));
    QCOMPARE(plan.data.farmRows.size(), 4);
    QSet<int> years;
    for (const QVariantList &row : plan.data.farmRows) {
        QCOMPARE(row.at(0).toInt(), 0); // AnalysisType
        years.insert(row.at(1).toInt());
        // Each plan row has the two leading columns and then one value for each variable, the
        // layout the merge reads with an offset of 2.
        QCOMPARE(row.size(), 2 + plan.data.vars.size());
    }
    QCOMPARE(years, (QSet<int>{2021, 2022, 2023, 2024}));

    // A variable naming a column the farm file lacks fails the gathering
    // before any farm query runs.
    const QString guid = variableSetGuid(2);
    // A second connection edits the master list file behind the open fixture. Each statement takes
    // effect at once, as no transaction is opened, so the gathering below reads the altered lists.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("patch-master"));
    db.setDatabaseName(m_fixture.masterFile(m_dir.path()));
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("UPDATE PercentileReportVars SET DbVariableName = 'NoSuchColumn' WHERE "
                                  "HistoricCode = 20010")));
    // A variable set without rows.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM PercentileReportVars WHERE HDBReportMain_Guid = '%1'")
                       .arg(variableSetGuid(29))));
    // The query lets go of its statement before the connection closes, so neither keeps hold of
    // the file while the gathering reads it.
    q.finish();
    db.close();
    const GatherResult bad = GatherFarmerData(master, history, 2, 2024);
    // The same call with the original variables finds the farm's 2024 row, so the renamed column
    // alone causes this failure, and the detail has to name it.
    QCOMPARE(bad.failure, GatherResult::Failure::BadVariable);
    QVERIFY(bad.detail.contains(QLatin1String("NoSuchColumn")));
    // The set for report 29 still exists but is now empty. That is reported differently from
    // report 7, which has no set.
    QCOMPARE(GatherFarmerData(master, history, 29, 2024).failure, GatherResult::Failure::NoVariables);
}

QTEST_MAIN(TestFarmData)
#include "tst_farmdata.moc"

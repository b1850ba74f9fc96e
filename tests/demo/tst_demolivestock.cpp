/*
 * Writes the four demo files once into a temporary folder, then queries them over read-only SQLite
 * connections and checks them against each other and against the report definitions in DemoData.
 * The early tests compare codes and column names; the last one recomputes report lines from the
 * farm's rows. initTestCase() has to succeed first, since it sets the paths that the queries use.
 * The queries go through rows(), which gets its connection from open(); cleanupTestCase() removes
 * the connections at the end.
 */
#include "DemoReportLines.h"
#include "FarmFileBuilder.h"
#include "MasterListBuilder.h"
#include "OptionsDbBuilder.h"
#include "SetupDbBuilder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>

// The demo's livestock comparison spans four files written by four
// builders: the farm's enterprises and their rows, the report variables of
// the master lists, the other-output lists of the setup database and the
// kinds of the options database. These tests read the written files back
// and check that they fit together as the comparison reads them.
class TestDemoLivestock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void pickListKindsAreInTheOptions();
    void reportVariablesNameWhatTheFarmHolds_data();
    void reportVariablesNameWhatTheFarmHolds();
    void otherOutputsAreTheReportsLines_data();
    void otherOutputsAreTheReportsLines();
    void farmRowsGiveTheDemoFigures_data();
    void farmRowsGiveTheDemoFigures();

private:
    QSqlDatabase open(const QString &file);
    QList<QVariantList> rows(const QString &file, const QString &sql, const QVariantList &values = {});

    // Owns the folder that holds the written files, so they last as long as the test object.
    QTemporaryDir m_dir;
    QString m_farm, m_lists, m_setup, m_options;
    // Names of the connections open() has registered, kept so that cleanupTestCase() can remove
    // them.
    QStringList m_connections;
};

// Keeps one connection per file. Its name is built from the path, so a second call for the same
// file finds it registered and adds nothing.
QSqlDatabase TestDemoLivestock::open(const QString &file)
{
    const QString name = QStringLiteral("demo-livestock-") + file;
    if (!QSqlDatabase::contains(name)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Options count only if set before the connection opens. Read-only also keeps SQLite from
        // creating an empty database when the file does not exist.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_connections << name;
    }
    // Fetching a connection by name also opens it if it is still closed, which is why open() is
    // not called on it here.
    QSqlDatabase db = QSqlDatabase::database(name);
    return db;
}

// Runs one query and returns its result as a list of rows, each a list of column values. The
// values are bound in the order of the question marks in the SQL. A failing query only logs a
// warning and gives an empty list, so callers notice it through a size check or through value(0),
// which returns an empty default when there is no row.
QList<QVariantList> TestDemoLivestock::rows(const QString &file, const QString &sql,
                                            const QVariantList &values)
{
    QSqlQuery query(open(file));
    query.prepare(sql);
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    QList<QVariantList> out;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        out << row;
    }
    return out;
}

void TestDemoLivestock::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    // Each builder returns the path of its file, or an empty string with the reason in error. A
    // failed check here makes Qt Test skip the test functions, so none of them queries a file that
    // was not written.
    m_farm = FarmFileBuilder::writeDemoFarm(m_dir.path(), &error);
    QVERIFY2(!m_farm.isEmpty(), qPrintable(error));
    m_lists = MasterListBuilder::write(m_dir.path(), &error);
    QVERIFY2(!m_lists.isEmpty(), qPrintable(error));
    m_setup = SetupDbBuilder::write(m_dir.path(), &error);
    QVERIFY2(!m_setup.isEmpty(), qPrintable(error));
    m_options = OptionsDbBuilder::write(m_dir.path(), &error);
    QVERIFY2(!m_options.isEmpty(), qPrintable(error));
}

void TestDemoLivestock::cleanupTestCase()
{
    // A connection may be removed only when no query uses it any more; the queries are locals of
    // rows() and are gone by now.
    for (const QString &name : std::as_const(m_connections))
        QSqlDatabase::removeDatabase(name);
}

// Each year the farm marks the combined dairy and the contract-grown pigs
// for analysis; the options database names both kinds as the pick list
// looks them up (the combined dairy as 101), with a weight and a head unit.
void TestDemoLivestock::pickListKindsAreInTheOptions()
{
    const QList<QVariantList> kinds =
        rows(m_farm, QStringLiteral(
                         "SELECT DISTINCT LivestockHistoricCode, Combined, ContractCode, GenderType, Shared, "
                         "GeneralDescription FROM LV_GENIN g JOIN HdbMainData m ON m.HdbMainDataId = "
                         "g.HdbMainDataId WHERE m.AnalysisType = 0 AND g.EnterpriseAnalysis = 1 ORDER BY 1"));
    // DISTINCT folds the years together, so two rows also mean that no selected attribute of a
    // kind differs from one year to the next. Sorting by the first column puts 2020 before 2420,
    // which the two comparisons below rely on.
    QCOMPARE(kinds.size(), 2);
    QCOMPARE(kinds[0], (QVariantList{2020, 0, 1, -1, 0, QStringLiteral("East barn")}));
    QCOMPARE(kinds[1], (QVariantList{2420, 5, 2, -1, 0, QStringLiteral("Home dairy")}));
    // Without DISTINCT a kind counts once for each year it is marked: 2 kinds over 6 years give
    // 12.
    QCOMPARE(
        rows(m_farm, QStringLiteral("SELECT count(*) FROM LV_GENIN g JOIN HdbMainData m ON m.HdbMainDataId = "
                                    "g.HdbMainDataId WHERE m.AnalysisType = 0 AND g.EnterpriseAnalysis = 1"))
            .value(0)
            .value(0)
            .toInt(),
        12); // 2019 .. 2024
    // The contract codes are those of the farm's rows, 2 for the dairy and 1 for the pigs; only
    // the dairy's own code changes, from 2420 to 101.
    for (const auto &[code, contract] : {std::pair{101, 2}, std::pair{2020, 1}}) {
        const QList<QVariantList> found =
            rows(m_options,
                 QStringLiteral(
                     "SELECT Description, Divisor1, Divisor2, AvailableForBenchmark FROM Livestock WHERE "
                     "HistoricCode = ? AND ContractCode = ?"),
                 {code, contract});
        // Exactly one row must match. The check also guards found[0] below, since a failed
        // comparison leaves the function.
        QCOMPARE(found.size(), 1);
        QVERIFY(!found[0][0].toString().isEmpty());
        QVERIFY(!found[0][1].toString().isEmpty() && !found[0][2].toString().isEmpty());
        QVERIFY(found[0][3].toBool());
    }
}

void TestDemoLivestock::reportVariablesNameWhatTheFarmHolds_data()
{
    QTest::addColumn<int>("reportCode");
    QTest::newRow("dairy") << 2420;
    QTest::newRow("finishing pigs") << 2020;
    // The farm stores its contract-grown pigs under 2020; 2021 is the code of the report they are
    // compared with, as the pairs in farmRowsGiveTheDemoFigures_data() show.
    QTest::newRow("contract-grown pigs") << 2021;
}

// Every variable of a livestock report is one the gathering classifies
// into something it can fill: no expense code without its type, and every
// enterprise item names a column of the farm's livestock table.
void TestDemoLivestock::reportVariablesNameWhatTheFarmHolds()
{
    QFETCH(int, reportCode);
    QStringList columns;
    for (const QVariantList &c : rows(m_farm, QStringLiteral("PRAGMA table_info(LV_GENIN)")))
        columns << c.value(1).toString().toLower();
    const QList<QVariantList> vars =
        rows(m_lists,
             QStringLiteral(
                 "SELECT HistoricCode, VariableType, DbTableName, DbVariableName FROM PercentileReportVars "
                 "WHERE ReportCode = ? ORDER BY SectionNumber, DisplayOrder"),
             {reportCode});
    const DemoData::ReportDef *report = DemoData::findReport(DemoData::kEnterpriseLivestock, 0, reportCode);
    QVERIFY(report);
    // Comparing the counts catches a report line that never reached the master lists, which the
    // loop over the written variables could not see.
    QCOMPARE(vars.size(), report->lines.size());
    int items = 0, expenses = 0, others = 0;
    for (const QVariantList &v : vars) {
        const int h = v[0].toInt();
        const int type = v[1].toInt();
        // The size of the code picks the branch: under 1000 is feed, then under 50000 an expense,
        // 57001 to 61999 an other output, and what remains below 62000 a column of the farm's
        // table. The order of the tests matters, because each relies on the ones before it. Codes
        // from 62000 on pass through uncounted.
        if (h < 1000)
            continue; // feed
        if (h < 50000) {
            QVERIFY2(type == 1 || type == 2, qPrintable(QString::number(h)));
            // Expense 5780 as a direct cost becomes 5781, whose last digit 1 equals its type; as
            // an overhead it would become 5782 with type 2.
            QCOMPARE(h % 10, type); // expense code + 1 (direct) or + 2 (overhead)
            ++expenses;
        } else if (h > 57000 && h < 62000) {
            ++others;
        } else if (h < 62000) {
            QCOMPARE(v[2].toString(), QStringLiteral("LV_GENIN"));
            QVERIFY2(columns.contains(v[3].toString().toLower()), qPrintable(v[3].toString()));
            ++items;
        }
    }
    // The minimums make sure that each of the three branches really ran, so the checks inside them
    // cannot pass merely by never being reached.
    QVERIFY(items >= 6 && expenses >= 7 && others >= 2);
}

void TestDemoLivestock::otherOutputsAreTheReportsLines_data()
{
    QTest::addColumn<int>("reportCode");
    QTest::addColumn<bool>("contractee");
    QTest::addColumn<int>("leftOut"); // rows of the list the comparison does not gather
    QTest::newRow("dairy") << 2420 << false << 2;
    QTest::newRow("finishing pigs") << 2020 << false << 0;
    QTest::newRow("contract-grown pigs") << 2021 << true << 1;
}

// The other-output rows the comparison gathers (UsageCode 0 or 2, a code
// divisible by ten) are exactly the report's other-output lines, in their
// sort direction.
void TestDemoLivestock::otherOutputsAreTheReportsLines()
{
    QFETCH(int, reportCode);
    QFETCH(bool, contractee);
    QFETCH(int, leftOut);
    // The contract grower's report reaches its output list through another column of
    // LvstEnterprise. The column name is put into the text with arg() because a bound value cannot
    // stand for a name.
    const QString guidColumn = contractee ? QStringLiteral("LvstAnOtherInfoContractee_Guid")
                                          : QStringLiteral("LvstAnOtherInfo_Guid");
    const QList<QVariantList> outputs =
        rows(m_setup,
             QStringLiteral(
                 "SELECT o.HistoricCode, o.UsageCode, o.PlaceraSortAscending FROM LvstEnterprise e JOIN "
                 "LvstAnOthOutput o ON o.LvstAnOtherInfo_guid = e.%1 WHERE e.HistoricCode = ?")
                 .arg(guidColumn),
             {reportCode});
    std::map<int, bool> gathered;
    int skipped = 0;
    for (const QVariantList &o : outputs) {
        const int code = o[0].toInt();
        const int usage = o[1].toInt();
        // A row with code 120 and usage 0 would be stored under 57120, the numbering of the report
        // lines. Code 125, or a usage of 1, would count as skipped.
        if ((usage == 0 || usage == 2) && code % 10 == 0)
            gathered[57000 + code] = o[2].toBool();
        else
            ++skipped;
    }
    std::map<int, bool> lines;
    for (const DemoData::ReportLineDef &l :
         DemoData::findReport(DemoData::kEnterpriseLivestock, 0, reportCode)->lines)
        if (l.variableCode > 57000 && l.variableCode < 62000)
            lines[l.variableCode] = l.sortAscending;
    // Two empty maps would compare equal, so there has to be something to compare first.
    QVERIFY(!lines.empty());
    // Both maps are sorted by variable code, so this compares the set of codes and the sort
    // direction of each, whatever order the rows came in.
    QVERIFY(gathered == lines);
    QCOMPARE(skipped, leftOut);
}

void TestDemoLivestock::farmRowsGiveTheDemoFigures_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("reportCode");
    QTest::addColumn<int>("perUnit");
    QTest::addColumn<int>("year");
    // The cases cover both kinds, both divisors, and the first and last of the farm's years.
    QTest::newRow("dairy per cwt") << 2420 << 2420 << 0 << 2024;
    QTest::newRow("dairy per cow") << 2420 << 2420 << 1 << 2021;
    QTest::newRow("contract-grown pigs per head") << 2020 << 2021 << 1 << 2024;
    QTest::newRow("contract-grown pigs per cwt") << 2020 << 2021 << 0 << 2019;
}

// The farm's figures of every line, summed from the written rows as the
// comparison sums them, are the figures the builder promises the tests.
void TestDemoLivestock::farmRowsGiveTheDemoFigures()
{
    QFETCH(int, code);
    QFETCH(int, reportCode);
    QFETCH(int, perUnit);
    QFETCH(int, year);
    // The main sums, the detail sums and the column sums all use these two fragments, so they pick
    // the same enterprise rows.
    const QString from =
        QStringLiteral("FROM HdbMainData m JOIN LV_GENIN g ON m.HdbMainDataId = g.HdbMainDataId ");
    const QString where =
        QStringLiteral("WHERE m.Year = ? AND m.AnalysisType = 0 AND g.EnterpriseAnalysis = 1 "
                       "AND g.LivestockHistoricCode = ?");
    // Same order as the two question marks in the WHERE text. A query that adds a condition puts
    // it behind them and appends its value.
    const QVariantList key{year, code};
    const QVariantList sums =
        rows(m_farm,
             QStringLiteral(
                 "SELECT count(*), sum(PerWeightDivisor), sum(PerHeadOrUnitDivisor), sum(CopDivisor), "
                 "sum(TotalDirectExpenses), sum(TotalExpenses), sum(TotCostWithOtherRev), "
                 "sum(TotCostWithLabAndOthRev) ") +
                 from + where,
             key)
            .value(0);
    // One enterprise row must match, so each sum below is simply that row's own value, and
    // dividing by the count leaves an amount unchanged.
    QCOMPARE(sums.value(0).toInt(), 1);
    // Column 1 is the weight divisor and column 2 the head or unit divisor, so perUnit 0 gives
    // figures per weight and 1 figures per head.
    const double divisor = sums.value(perUnit == 0 ? 1 : 2).toDouble();
    const double cop = sums.value(3).toDouble();
    // Sums one amount column of a detail table over the rows with the given code. With no matching
    // row SQL's sum() is NULL, and this returns NaN, which survives the later division and fails
    // the check at the end of the loop.
    const auto detail = [&](const QString &table, const QString &codeColumn, const QString &amount,
                            int rowCode) {
        const QVariantList r =
            rows(m_farm,
                 QStringLiteral("SELECT sum(d.%1) ").arg(amount) + from +
                     QStringLiteral("JOIN %1 d ON d.LV_GENIN_Guid = g.LV_GENIN_Guid ").arg(table) + where +
                     QStringLiteral(" AND d.%1 = ?").arg(codeColumn),
                 key + QVariantList{rowCode})
                .value(0);
        return r.value(0).isNull() ? std::nan("") : r.value(0).toDouble();
    };
    int checked = 0;
    for (const DemoData::ReportLineDef &line : DemoData::findReport(6, 0, reportCode)->lines) {
        const int h = line.variableCode;
        double value = 0;
        // The four cost totals follow each other in steps of 10 and match columns 4 to 7 of the
        // sums: 54030 gives 4 + 20 / 10 = 6, TotCostWithOtherRev. They are divided by CopDivisor
        // whatever perUnit says. This test must come before the last branch, which would look for
        // a column instead.
        if (h >= 54010 && h <= 54040) {
            value = sums.value(4 + (h - 54010) / 10).toDouble() / cop;
        } else if (h > 57000 && h < 62000) {
            // Taking off 57000 gives back the item code, so 57120 would read item 120. The amount
            // is divided by the number of enterprises, not by weight or head.
            value = detail(QStringLiteral("LV_OTH_O"), QStringLiteral("ItemHistoricCode"),
                           QStringLiteral("ItemValue"), h - 57000) /
                    sums.value(0).toDouble();
        } else if (h == 62001) {
            value = 0;
            // This line adds up five direct expenses. One the farm does not have counts as zero,
            // unlike in a line of its own; if all were absent, the total of 0 would still fail the
            // check below.
            for (int c : {5780, 5790, 5800, 5820, 5830}) {
                const double v = detail(QStringLiteral("LV_DIREX"), QStringLiteral("ExpenseHistoricCode"),
                                        QStringLiteral("ExpenseValue"), c);
                value += std::isnan(v) ? 0 : v;
            }
            value /= divisor;
        } else if (h < 1000) {
            value = detail(QStringLiteral("LV_FDEXP"), QStringLiteral("FeedCode"),
                           QStringLiteral("FeedQuantity"), h) /
                    divisor;
        } else if (h < 50000) {
            // The line's type chooses both the table and the offset: a direct 5781 reads code 5780
            // from LV_DIREX, an overhead 5782 reads 5780 from LV_OVHEX.
            const bool direct = line.variableType == DemoData::kVariableDirect;
            value = detail(direct ? QStringLiteral("LV_DIREX") : QStringLiteral("LV_OVHEX"),
                           QStringLiteral("ExpenseHistoricCode"), QStringLiteral("ExpenseValue"),
                           h - (direct ? 1 : 2)) /
                    divisor;
        } else {
            // What is left is a plain column of the livestock table, named by the report line
            // itself.
            value = rows(m_farm, QStringLiteral("SELECT sum(g.%1) ").arg(line.columnName) + from + where, key)
                        .value(0)
                        .value(0)
                        .toDouble() /
                    divisor;
        }
        const double promised = FarmFileBuilder::demoLivestockValue(h, year, code, perUnit);
        // Besides catching NaN, the test for a positive value is needed by the next comparison:
        // qFuzzyCompare() works with a relative difference and is of no use around zero.
        QVERIFY2(!std::isnan(value) && value > 0, qPrintable(line.description));
        QVERIFY2(qFuzzyCompare(value, promised),
                 qPrintable(QStringLiteral("%1: %2 != %3").arg(line.description).arg(value).arg(promised)));
        ++checked;
    }
    QCOMPARE(checked, DemoData::findReport(6, 0, reportCode)->lines.size());
}

QTEST_GUILESS_MAIN(TestDemoLivestock)
#include "tst_demolivestock.moc"

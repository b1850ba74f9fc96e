/*
 * Tests how livestock figures are gathered from a farm file and merged into benchmark lines.
 * initTestCase() fills one SQLite farm file that the slots share and do not change, and init()
 * gives each test run a fresh statement recorder, fake setup source and empty message list. Most
 * slots then build a list of wanted items and an LvstChoice, pass both through gather(), and
 * compare the divisors, items or failure that come back. The merge slot carries the gathered items
 * on into a ClientDataSet, while the last slot replaces the fake with SetupLvstOtherOutput over a
 * setup database it builds itself.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "DmSetFileClient.h"
#include "Field.h"
#include "LvstDataGathering.h"
#include "Messenger.h"
#include "ResultMerge.h"
#include "SetupDbBuilder.h"
#include "TestFolders.h"
#include "ThermoOptRec.h"
#include "dmTlSetFileServer.h"
#include "schema/FarmFileSchema.h"
#include "testsupport_cropfarm.h"

#include <QTest>

#include <stdexcept>

namespace {

// Other-output lines as the setup database would give them, with the
// questions asked of it.
class FakeOtherOutput final : public ILvstOtherOutputSource
{
public:
    // The question is recorded before the failure check, so a call that throws still shows up in
    // the list. Tests rely on that list to prove whether the setup database was consulted at all.
    std::optional<QString> otherInfoGuid(int reportCode, bool contractee) override
    {
        asked << qMakePair(reportCode, contractee);
        if (failing)
            throw std::runtime_error("setup database gone");
        return QStringLiteral("info-%1").arg(reportCode);
    }
    // The guid is ignored: every kind gets the same four lines, so differences between tests come
    // from the farm rows and not from here.
    std::vector<OtherOutputRow> rows(const QString &) override
    {
        // 30 and 60 are compared (usage 0 and 2); 35 is not on a ten, 40 is
        // not in use for the comparison.
        return {{30, 0, true}, {35, 0, false}, {40, 1, true}, {60, 2, false}};
    }

    // Report code and contractee flag of each call, in call order.
    QList<QPair<int, bool>> asked;
    bool failing = false;
};

// The farm file's statements, recorded; one of them fails on demand.
class RecordingFarmSql final : public FarmSql
{
public:
    // The recorder keeps its own handle to the connection, so it has to be destroyed before that
    // connection is removed.
    explicit RecordingFarmSql(QSqlDatabase db) : m_inner(std::move(db)) {}
    FarmSqlRows select(const QString &sql, const QVariantMap &params) override
    {
        // Recorded ahead of the failure check, so the list also holds a statement that then
        // throws.
        statements << sql;
        // The empty test is needed because contains() finds an empty string in any text, which
        // would make each statement fail. Matching ignores case, so a table name may be spelled
        // either way in the test data.
        if (!failOn.isEmpty() && sql.contains(failOn, Qt::CaseInsensitive))
            throw std::runtime_error("disk I/O error");
        return m_inner.select(sql, params);
    }

    QStringList statements;
    QString failOn;

private:
    QSqlFarmSql m_inner;
};

// The sort order defaults to descending. Expense, feed and other-output items come back with an
// order of their own, so a true in their results cannot have come from this default.
rOneLvstDataItem var(int code, int type = 0, const QString &column = {}, bool ascending = false)
{
    rOneLvstDataItem v;
    v.ItemHistCode = code;
    v.ItemVarType = type;
    v.ItemVarName = column;
    v.bSortAscending = ascending;
    return v;
}

// A report with every kind of line: a column, the cost-of-production
// items, direct and overhead expenses, feed and other output.
std::vector<rOneLvstDataItem> fullReport()
{
    // Codes 40000 and 57030 each switch on a whole kind: the result holds one item per code found,
    // such as 5781 or 57060, and not just the code listed here. The four 54xxx items carry no
    // column name because their figures come from fixed cost columns.
    return {var(52010, 0, QStringLiteral("GrossReturn"), true),
            var(54010),
            var(54020),
            var(54030),
            var(54040),
            var(40000, 1),
            var(40000, 2),
            var(500),
            var(57030),
            var(62001)};
}

// The year is fixed at 2023, which makes the 2022 row in the farm file a decoy. The farm code is
// derived from the item code, so 101 gives 2420 here as it is stored in the rows.
LvstChoice choiceOf(int itemCode, int contract = 0, int combined = 0, const QString &enterprise = {},
                    int perUnit = 0)
{
    LvstChoice c;
    c.year = 2023;
    c.itemCode = itemCode;
    c.farmCode = LvstData::farmFileCode(itemCode);
    c.combinedCode = combined;
    c.contractCode = contract;
    c.enterprise = enterprise;
    c.perUnitCode = perUnit;
    return c;
}

// Returns the first item with the code, or null if there is none. The pointer leads into the
// gathering's own vector, so it is valid only while that gathering lives and its vector is
// unchanged.
const rOneLvstDataItem *item(const LvstGathering &g, int code)
{
    for (const rOneLvstDataItem &i : g.items) {
        if (i.ItemHistCode == code)
            return &i;
    }
    return nullptr;
}

} // namespace

// The farm's livestock figures from a small farm file, the setup
// database's other-output lines, and how the figures go into the
// benchmark's lines.
class TestLvstData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void reportCode_data();
    void reportCode();
    void classification_data();
    void classification();
    void everyKindOfLine();
    void perUnitDivisor_data();
    void perUnitDivisor();
    void rowChoice_data();
    void rowChoice();
    void otherOutputOnlyWhenAsked();
    void unknownCodesGiveOneMessage();
    void columnsOnlyFromTheSchema();
    void endsWithoutAWord_data();
    void endsWithoutAWord();
    void mergeWritesValueAndDecile();
    void setupDatabaseOtherOutput();

private:
    // Runs the gathering against the current recorder and fake. It needs the m_farm that init()
    // creates.
    LvstData::GatherResult gather(std::vector<rOneLvstDataItem> v, const LvstChoice &c);

    // Declared first and so destroyed last among these members, after the recorder that has the
    // farm file open.
    TestFolders m_dir;
    QString m_connection = QStringLiteral("lvstdata");
    // Must stay declared before m_scope: members are destroyed in reverse order, so the scope ends
    // while the messenger it was given still exists.
    RecordingMessenger m_messages;
    std::unique_ptr<MessengerScope> m_scope;
    FakeOtherOutput m_other;
    // Made anew for each test run, which also clears the recorded statements and the failOn text.
    std::unique_ptr<RecordingFarmSql> m_farm;
};

void TestLvstData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_scope = std::make_unique<MessengerScope>(m_messages);
    const QString file = m_dir.filePath(QStringLiteral("herd.TLD"));
    QString error;
    QVERIFY2(FarmFileSchema::createFile(file, &error), qPrintable(error));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(file);
    QVERIFY(db.open());
    QSqlQuery q(db);
    // The decoy rows carry large, distinct values so that a wrongly chosen row is plain in the
    // sums: with L3 included the weight would be 904000 instead of 4000. The zero lines X3 and F3
    // must give no item at all, and T5's code 50 is one the fake setup source does not list. The
    // doubled quote is SQL's escape, so the stored name is Joe's pen.
    const QStringList rows = {
        // The analysis of 2023, a projection of 2023 and the analysis of 2022.
        QStringLiteral("INSERT INTO HdbMainData (HdbMainDataId, Year, AnalysisType) VALUES "
                       "('M1', 2023, 0), ('P1', 2023, 5), ('M0', 2022, 0)"),
        // L1 and L2: hogs (2020) as contractor and as contractee; L3 a
        // projection, L4 not marked, L5 another year; D1 the combined dairy,
        // D2 a dairy row not combined.
        QStringLiteral(
            "INSERT INTO LV_GENIN (LV_GENIN_Guid, HdbMainDataId, LivestockHistoricCode, ContractCode, "
            "Combined, GeneralDescription, EnterpriseAnalysis, PerWeightDivisor, PerHeadOrUnitDivisor, "
            "CopDivisor, TotalDirectExpenses, TotalExpenses, TotCostWithOtherRev, TotCostWithLabAndOthRev, "
            "GrossReturn) VALUES "
            "('L1', 'M1', 2020, 0, 0, 'Barn A', 1, 1000, 10, 500, 300, 600, 550, 700, 2000),"
            "('L2', 'M1', 2020, 1, 0, 'Joe''s pen', 1, 3000, 30, 1500, 900, 1800, 1650, 2100, 4000),"
            "('L3', 'P1', 2020, 0, 0, 'Barn A', 1, 9e5, 9e5, 9e5, 9e5, 9e5, 9e5, 9e5, 9e5),"
            "('L4', 'M1', 2020, 0, 0, 'Barn A', 0, 7e5, 7e5, 7e5, 7e5, 7e5, 7e5, 7e5, 7e5),"
            "('L5', 'M0', 2020, 0, 0, 'Barn A', 1, 5e5, 5e5, 5e5, 5e5, 5e5, 5e5, 5e5, 5e5),"
            "('D1', 'M1', 2420, 0, 5, 'Parlor', 1, 800, 100, 400, 200, 500, 450, 650, 3000),"
            "('D2', 'M1', 2420, 0, 0, 'Heifers', 1, 60, 6, 30, 20, 40, 35, 45, 70)"),
        // Zero values are left out; the projection's lines are not the farm's.
        QStringLiteral(
            "INSERT INTO LV_DIREX (LV_DIREX_Guid, LV_GENIN_Guid, ExpenseHistoricCode, ExpenseValue) "
            "VALUES ('X1', 'L1', 5780, 20), ('X2', 'L2', 5790, 30), ('X3', 'L1', 5030, 0), "
            "('X4', 'L3', 5780, 1000), ('X5', 'L1', 5100, 7)"),
        QStringLiteral(
            "INSERT INTO LV_OVHEX (LV_OVHEX_Guid, LV_GENIN_Guid, ExpenseHistoricCode, ExpenseValue) "
            "VALUES ('O1', 'L1', 6000, 12), ('O2', 'L2', 6000, 8), ('O3', 'L3', 6000, 500)"),
        QStringLiteral("INSERT INTO LV_FDEXP (LV_FDEXP_Guid, LV_GENIN_Guid, FeedCode, FeedQuantity) VALUES "
                       "('F1', 'L1', 300, 50), ('F2', 'L2', 300, 150), ('F3', 'L2', 310, 0)"),
        QStringLiteral(
            "INSERT INTO LV_OTH_O (LV_OTH_O_Guid, LV_GENIN_Guid, ItemHistoricCode, ItemValue) VALUES "
            "('T1', 'L1', 30, 40), ('T2', 'L2', 30, 20), ('T3', 'L1', 35, 5), ('T4', 'L1', 40, 9), "
            "('T5', 'L2', 50, 11), ('T6', 'D1', 30, 70), ('T7', 'L2', 60, 6)"),
    };
    for (const QString &sql : rows)
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
}

void TestLvstData::cleanupTestCase()
{
    // The recorder holds a copy of the connection, and Qt requires such copies to be gone before
    // the connection is removed.
    m_farm.reset();
    QSqlDatabase::removeDatabase(m_connection);
}

void TestLvstData::init()
{
    m_messages.clear();
    // A new fake clears both the recorded questions and the failing flag, so a failure set by one
    // data row does not reach the next.
    m_other = FakeOtherOutput();
    m_farm = std::make_unique<RecordingFarmSql>(QSqlDatabase::database(m_connection));
}

LvstData::GatherResult TestLvstData::gather(std::vector<rOneLvstDataItem> v, const LvstChoice &c)
{
    return LvstData::gather(std::move(v), *m_farm, m_other, c);
}

// A contractee gets the code one above the item's, but only for kinds that have such a variant:
// 2020 becomes 2021, while 2060 stays 2060. The farm file code does not depend on the contract, so
// it remains 2020 in both hog rows.
void TestLvstData::reportCode_data()
{
    QTest::addColumn<int>("itemCode");
    QTest::addColumn<int>("contract");
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("farmCode");
    QTest::newRow("combined dairy") << 101 << 0 << 2420 << 2420;
    QTest::newRow("hogs, contractee") << 2020 << 1 << 2021 << 2020;
    QTest::newRow("hogs, contractor") << 2020 << 0 << 2020 << 2020;
    QTest::newRow("no contractee variant") << 2060 << 1 << 2060 << 2060;
    QTest::newRow("last listed, contractee") << 3340 << 1 << 3341 << 3340;
}

void TestLvstData::reportCode()
{
    QFETCH(int, itemCode);
    QFETCH(int, contract);
    QFETCH(int, report);
    QFETCH(int, farmCode);
    QCOMPARE(LvstData::reportCode(itemCode, contract), report);
    QCOMPARE(LvstData::farmFileCode(itemCode), farmCode);
}

// The rows pin the edges between kinds. Feed is decided by code 500 before the type is looked at;
// 57000 is still an item while 57030 and 61999 are other output; 40000 needs type 1 or 2 to be an
// expense, and 62001 counts as direct even with type 0.
void TestLvstData::classification_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("kind");
    QTest::newRow("feed") << 500 << 0 << "feed";
    QTest::newRow("feed before direct") << 500 << 1 << "feed";
    QTest::newRow("direct") << 40000 << 1 << "direct";
    QTest::newRow("overhead") << 40000 << 2 << "overhead";
    QTest::newRow("inputs' sum") << 62001 << 0 << "direct";
    QTest::newRow("other output") << 57030 << 0 << "other";
    QTest::newRow("other output's last code") << 61999 << 2 << "other";
    QTest::newRow("item") << 54020 << 0 << "item";
    QTest::newRow("other output's base is an item") << 57000 << 0 << "item";
    QTest::newRow("expense code of no kind") << 40000 << 0 << "item";
    QTest::newRow("50000 as direct is an item") << 50000 << 1 << "item";
}

void TestLvstData::classification()
{
    QFETCH(int, code);
    QFETCH(int, type);
    QFETCH(QString, kind);
    const LvstData::Classified c = LvstData::classify({var(code, type, QStringLiteral("Col"), true)});
    QCOMPARE(c.feed, kind == QLatin1String("feed"));
    QCOMPARE(c.direct, kind == QLatin1String("direct"));
    QCOMPARE(c.overhead, kind == QLatin1String("overhead"));
    QCOMPARE(c.otherOutput, kind == QLatin1String("other"));
    // Only a plain item is kept in the list; the other kinds leave just their flag, because their
    // items are made later from the lines found in the farm file.
    QCOMPARE(c.items.size(), size_t(kind == QLatin1String("item") ? 1 : 0));
    if (!c.items.empty()) {
        QCOMPARE(c.items[0].ItemHistCode, code);
        // The type is reset to 0 even when it came in as something else, as in the row with code
        // 50000 and type 1.
        QCOMPARE(c.items[0].ItemVarType, 0);
        QCOMPARE(c.items[0].ItemVarName, QStringLiteral("Col"));
        QVERIFY(c.items[0].bSortAscending);
    }
}

void TestLvstData::everyKindOfLine()
{
    const LvstData::GatherResult r = gather(fullReport(), choiceOf(2020));
    QVERIFY2(r.ok(), qPrintable(r.detail));
    const LvstGathering &g = r.data;
    // L1 and L2, contract kinds together: not the projection, the unmarked
    // row, another year or the dairy.
    QCOMPARE(g.FCountDivisor, 2);
    // Sums over L1 and L2: weight 1000 + 3000, heads 10 + 30, and cost-of-production units 500 +
    // 1500.
    QCOMPARE(g.FWgtDivisor, 4000.0);
    QCOMPARE(g.FHeadDivisor, 40.0);
    QCOMPARE(g.FCopDivisor, 2000.0);

    struct Expect
    {
        int code;
        int type;
        double total;
        double value;
        bool ascending;
    };
    // The order is part of the expectation, since items are compared by position. The inputs' sum
    // is 20 + 30 from codes 5780 and 5790; the 7 under 5100 has its own item but is not in it.
    // Other output is divided by the number of rows, so (40 + 20) / 2 gives 30. The cost items
    // leave the total at 0 and fill only the value.
    const Expect expected[] = {
        {52010, 0, 6000, 1.5, true},         // a column, per weight
        {54010, 0, 0, 1200.0 / 2000, false}, // cost of production: direct,
        {54020, 0, 0, 2400.0 / 2000, false}, // total,
        {54030, 0, 0, 2200.0 / 2000, false}, // with other revenue,
        {54040, 0, 0, 2800.0 / 2000, false}, // with labour and other revenue
        {5101, 1, 7, 7.0 / 4000, true},      // direct expense code + 1
        {5781, 1, 20, 20.0 / 4000, true},
        {5791, 1, 30, 30.0 / 4000, true},
        {62001, 1, 50, 50.0 / 4000, true}, // the inputs' sum
        {6002, 2, 20, 20.0 / 4000, true},  // overhead code + 2
        {300, 0, 200, 200.0 / 4000, true}, // feed
        {57030, 0, 60, 30, true},          // other output, per row
        {57060, 0, 6, 3, false},
    };
    // A size mismatch ends the test here, which keeps the indexing in the loop within the vector.
    QCOMPARE(g.items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expect &e = expected[i];
        QCOMPARE(g.items[i].ItemHistCode, e.code);
        QCOMPARE(g.items[i].ItemVarType, e.type);
        QCOMPARE(g.items[i].ItemTotal, e.total);
        // QCOMPARE compares doubles with a relative tolerance, so quotients such as 7 / 4000 need
        // not match to the last bit.
        QCOMPARE(g.items[i].ReportValue, e.value);
        QCOMPARE(g.items[i].bSortAscending, e.ascending);
    }
    // One question for the whole gathering, although two rows were chosen; contract code 0 asks
    // for the lines that are not the contractee's.
    QCOMPARE(m_other.asked, (QList<QPair<int, bool>>{{2020, false}}));
    QVERIFY(m_messages.messages().isEmpty());
}

// The same totals over two divisors: the column's 6000 is 1.5 over a weight of 4000 and 150 over
// 40 heads, and the feed's 200 is 0.05 or 5.
void TestLvstData::perUnitDivisor_data()
{
    QTest::addColumn<int>("perUnit");
    QTest::addColumn<double>("column");
    QTest::addColumn<double>("feed");
    QTest::newRow("per weight") << 0 << 1.5 << 0.05;
    QTest::newRow("per head") << 1 << 150.0 << 5.0;
}

void TestLvstData::perUnitDivisor()
{
    QFETCH(int, perUnit);
    QFETCH(double, column);
    QFETCH(double, feed);
    const LvstData::GatherResult r = gather(fullReport(), choiceOf(2020, 0, 0, {}, perUnit));
    QVERIFY2(r.ok(), qPrintable(r.detail));
    QCOMPARE(item(r.data, 52010)->ReportValue, column);
    QCOMPARE(item(r.data, 300)->ReportValue, feed);
    // Not by the unit: cost of production and the other output per row.
    QCOMPARE(item(r.data, 54020)->ReportValue, 1.2);
    QCOMPARE(item(r.data, 57030)->ReportValue, 30.0);
}

// An empty enterprise and the word All both mean no filter. In the last row the quotes are simply
// part of the name looked for, so nothing matches and the gathering ends with no rows. The
// uncombined dairy finds D2, which has no other-output lines, hence a total of 0.
void TestLvstData::rowChoice_data()
{
    QTest::addColumn<int>("itemCode");
    QTest::addColumn<int>("contract");
    QTest::addColumn<int>("combined");
    QTest::addColumn<QString>("enterprise");
    QTest::addColumn<double>("weight");      // 0: no rows
    QTest::addColumn<int>("askedReport");    // the report code the setup is asked for
    QTest::addColumn<double>("otherOutput"); // item 57030's total
    QTest::newRow("every enterprise") << 2020 << 0 << 0 << "All" << 4000.0 << 2020 << 60.0;
    QTest::newRow("no enterprise text") << 2020 << 0 << 0 << "" << 4000.0 << 2020 << 60.0;
    QTest::newRow("one enterprise") << 2020 << 0 << 0 << "Barn A" << 1000.0 << 2020 << 40.0;
    QTest::newRow("contractee, apostrophe") << 2020 << 1 << 0 << "Joe's pen" << 3000.0 << 2021 << 20.0;
    QTest::newRow("combined dairy") << 101 << 0 << 5 << "All" << 800.0 << 2420 << 70.0;
    QTest::newRow("dairy, not combined") << 2420 << 0 << 0 << "All" << 60.0 << 2420 << 0.0;
    QTest::newRow("no such enterprise") << 2020 << 0 << 0 << "Barn A' OR 'x'='x" << 0.0 << 0 << 0.0;
}

void TestLvstData::rowChoice()
{
    QFETCH(int, itemCode);
    QFETCH(int, contract);
    QFETCH(int, combined);
    QFETCH(QString, enterprise);
    QFETCH(double, weight);
    QFETCH(int, askedReport);
    QFETCH(double, otherOutput);
    const LvstData::GatherResult r = gather({var(57030)}, choiceOf(itemCode, contract, combined, enterprise));
    // With no rows the gathering has to stop before it asks the setup database anything, so the
    // remaining columns of the data row do not apply.
    if (weight == 0) {
        QCOMPARE(r.failure, LvstData::GatherResult::Failure::NoLvstRows);
        QVERIFY(m_other.asked.isEmpty());
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.detail));
    QCOMPARE(r.data.FWgtDivisor, weight);
    QCOMPARE(m_other.asked, (QList<QPair<int, bool>>{{askedReport, contract == 1}}));
    // An item is made only for lines the farm has, so a null here stands for a total of 0.
    const rOneLvstDataItem *other = item(r.data, 57030);
    QCOMPARE(other ? other->ItemTotal : 0.0, otherOutput);
}

void TestLvstData::otherOutputOnlyWhenAsked()
{
    // Neither the setup database nor the farm's other-output lines are read
    // for a report without other-output codes; nor the lines of kinds it
    // does not ask for.
    const LvstData::GatherResult r =
        gather({var(52010, 0, QStringLiteral("GrossReturn")), var(500)}, choiceOf(2020));
    QVERIFY2(r.ok(), qPrintable(r.detail));
    QVERIFY(m_other.asked.isEmpty());
    QCOMPARE(m_farm->statements.size(), 2); // the rows and the feed
    QVERIFY(m_farm->statements[1].contains(QLatin1String("lv_fdexp")));
}

void TestLvstData::unknownCodesGiveOneMessage()
{
    // Two rows, two codes without a rule (one listed twice): one message
    // naming each once; the column item is still summed.
    const LvstData::GatherResult r =
        gather({var(40000), var(52010, 0, QStringLiteral("GrossReturn")), var(50000, 1), var(40000)},
               choiceOf(2020));
    QVERIFY2(r.ok(), qPrintable(r.detail));
    // Codes are named in the order they first appear, and the repeated 40000 adds nothing to the
    // text.
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("Whoops, unknown code 40000, 50000")});
    // An unknown code is not a failure: its item stays in the result with a total of 0.
    QCOMPARE(item(r.data, 40000)->ItemTotal, 0.0);
    QCOMPARE(item(r.data, 52010)->ItemTotal, 6000.0);
}

void TestLvstData::columnsOnlyFromTheSchema()
{
    // A column name from the master lists reaches the statement only when
    // the farm file has that column; otherwise its item reads 0.
    const LvstData::GatherResult r =
        gather({var(52010, 0, QStringLiteral("grossreturn")),
                var(52020, 0, QStringLiteral("GrossReturn) FROM HdbMainData --")),
                var(52030, 0, QStringLiteral("NoSuchColumn"))},
               choiceOf(2020));
    QVERIFY2(r.ok(), qPrintable(r.detail));
    // The column is found although its case differs from the schema's.
    QCOMPARE(item(r.data, 52010)->ItemTotal, 6000.0);
    QCOMPARE(item(r.data, 52020)->ItemTotal, 0.0);
    QCOMPARE(item(r.data, 52030)->ItemTotal, 0.0);
    // The two rejected names do not disturb the statement: both rows are still counted and the
    // good column is summed beside them.
    QCOMPARE(r.data.FCountDivisor, 2);
    QVERIFY(!m_farm->statements[0].contains(QLatin1String("--")));
}

// An empty failOn lets each statement through. The failure is held as an int so that the enum
// needs no meta type registration for the data table.
void TestLvstData::endsWithoutAWord_data()
{
    QTest::addColumn<bool>("withVars");
    QTest::addColumn<int>("itemCode");
    QTest::addColumn<QString>("failOn");
    QTest::addColumn<bool>("setupFails");
    QTest::addColumn<int>("failure");
    using F = LvstData::GatherResult::Failure;
    QTest::newRow("no variables") << false << 2020 << "" << false << int(F::NoVariables);
    QTest::newRow("no kind chosen") << true << 0 << "" << false << int(F::BadChoice);
    QTest::newRow("rows query fails") << true << 2020 << "FROM Lv_Genin," << false << int(F::QueryFailed);
    QTest::newRow("direct expenses fail") << true << 2020 << "lv_direx" << false << int(F::QueryFailed);
    QTest::newRow("feed fails") << true << 2020 << "lv_fdexp" << false << int(F::QueryFailed);
    QTest::newRow("other output fails") << true << 2020 << "lv_oth_o" << false << int(F::QueryFailed);
    QTest::newRow("setup database fails") << true << 2020 << "" << true << int(F::QueryFailed);
}

void TestLvstData::endsWithoutAWord()
{
    QFETCH(bool, withVars);
    QFETCH(int, itemCode);
    QFETCH(QString, failOn);
    QFETCH(bool, setupFails);
    QFETCH(int, failure);
    // Set on the objects init() has just made, so neither setting outlives this data row.
    m_farm->failOn = failOn;
    m_other.failing = setupFails;
    const LvstData::GatherResult r =
        gather(withVars ? fullReport() : std::vector<rOneLvstDataItem>{}, choiceOf(itemCode));
    QCOMPARE(int(r.failure), failure);
    // The caller learns of the failure from the result alone: it carries a text, and no message is
    // shown.
    QVERIFY(!r.detail.isEmpty());
    QVERIFY(m_messages.messages().isEmpty());
}

void TestLvstData::mergeWritesValueAndDecile()
{
    ClientDataSet ds;
    // The fields have to be defined before the data set is created from them.
    ds.setFieldDefs(ThermoChartResultsFieldDefs());
    ds.createDataSet();
    for (int line = 1; line <= 2; ++line) {
        ds.append();
        ds.fieldByName(QStringLiteral("LineNumber")).setAsInteger(line);
        ds.fieldByName(QStringLiteral("LineVariableCode")).setAsInteger(line == 1 ? 52010 : 57030);
        // The number is padded to two digits to match the field names, RightValue01 to
        // RightValue09, with bounds 90, 80 and so on down to 10.
        for (int k = 1; k <= 9; ++k)
            ds.fieldByName(QStringLiteral("RightValue%1").arg(k, 2, 10, QLatin1Char('0')))
                .setAsFloat(100 - 10 * k);
        ds.post();
    }
    // Chosen per head so that the first line's value is 6000 / 40 = 150, above the highest bound.
    // The second line's 30 equals the seventh bound and still belongs to the seventh decile.
    const LvstData::GatherResult r = gather(fullReport(), choiceOf(2020, 0, 0, {}, 1));
    QVERIFY2(r.ok(), qPrintable(r.detail));
    // Only the two items with a line are written (bounds 90..10, both
    // ascending): 150 per head in the first decile, 30 per row in the
    // seventh.
    QCOMPARE(ResultMerge::mergeItems(ds, r.data.items), 2);
    // The merge leaves the data set on its first line, which the reads below depend on.
    QCOMPARE(ds.recNo(), 1);
    QCOMPARE(ds.fieldByName(QStringLiteral("FarmValue")).asFloat(), 150.0);
    QCOMPARE(ds.fieldByName(QStringLiteral("FarmDecile")).asInteger(), 1);
    ds.next();
    QCOMPARE(ds.fieldByName(QStringLiteral("FarmValue")).asFloat(), 30.0);
    QCOMPARE(ds.fieldByName(QStringLiteral("FarmDecile")).asInteger(), 7);
}

void TestLvstData::setupDatabaseOtherOutput()
{
    FakeClock clock(QDateTime(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC));
    ClockScope clockScope(clock);
    const QString folder = m_dir.filePath(QStringLiteral("setup"));
    QVERIFY(QDir().mkpath(folder));
    QString error;
    const QString file = SetupDbBuilder::write(folder, &error);
    // The builder signals failure by an empty path and puts the reason in error.
    QVERIFY2(!file.isEmpty(), qPrintable(error));
    {
        // The beef kind's contractee lines: the dairy's.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("setup-edit"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE LvstEnterprise SET LvstAnOtherInfoContractee_Guid = :info "
                                 "WHERE HistoricCode = 10"));
        // After this edit the two guids of kind 10 differ, so an answer that mixed up contractor
        // and contractee would show below.
        q.bindValue(QStringLiteral(":info"), SetupDbBuilder::dairyOtherInfo());
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        db.close();
    }
    // Placed after the block so that the handle and the query are already destroyed, as Qt
    // requires before a connection is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("setup-edit"));

    auto server = std::make_shared<TdmTlSetFileServer>();
    QVERIFY(server->OpenConnection(file, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), true));
    TDmSetFileClient setup(nullptr, server->GetLocalRemoteServer(), server);
    // Built before the data is loaded and used again afterwards, so it has to look into the client
    // at each call and not keep what it saw at the start.
    SetupLvstOtherOutput source(setup);
    // Before the lists are open no kind is known.
    QCOMPARE(source.otherInfoGuid(10, false), std::nullopt);

    QVERIFY2(setup.LoadData(QString()), qPrintable(setup.LoadDataErrMsg()));
    QCOMPARE(source.otherInfoGuid(10, false), std::optional<QString>(SetupDbBuilder::beefOtherInfo()));
    QCOMPARE(source.otherInfoGuid(10, true), std::optional<QString>(SetupDbBuilder::dairyOtherInfo()));
    // A kind that exists but has no contractee lines gives the same empty answer as the unknown
    // kind 9999; it does not fall back to the contractor's lines.
    QCOMPARE(source.otherInfoGuid(20, true), std::nullopt); // no contractee lines
    QCOMPARE(source.otherInfoGuid(9999, false), std::nullopt);

    // The beef lines as the builder writes them, in display order.
    const std::vector<OtherOutputRow> beef = source.rows(SetupDbBuilder::beefOtherInfo());
    // Checked first, because the lines below index the first two rows directly.
    QVERIFY(beef.size() >= 2);
    QCOMPARE(beef[0].historicCode, 501);
    QCOMPARE(beef[0].sortAscending, false);
    QCOMPARE(beef[1].historicCode, 502);
    QCOMPARE(beef[1].sortAscending, true);
    QCOMPARE(beef[1].usageCode, 1);
    // A guid that matches nothing gives an empty list, not an exception.
    QVERIFY(source.rows(QStringLiteral("{00000000-0000-0000-0000-00000000dead}")).empty());
}

// Runs the slots without a GUI application, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLvstData)
#include "tst_lvstdata.moc"

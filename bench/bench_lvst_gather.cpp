// The livestock comparison's gathering and merge on a 30-year farm file
// (every history table filled): the farm's dairy figures of every year
// gathered (enterprise columns, cost of production, direct and overhead
// expenses, feed and other output) and merged into the report's lines,
// against the same sums run as bare QSqlQuery statements on the same file.
//
//   cmake -S . -B build -DKORNSTAT_BUILD_BENCH=ON && cmake --build build --target bench_lvst_gather
//   build/bench/bench_lvst_gather
// Read BM_LvstGatherAndMerge against BM_BareLvstSums from the same run.
#include "ClientDataSet.h"
#include "FarmFileBuilder.h"
#include "LvstDataGathering.h"
#include "ResultMerge.h"
#include "ThermoOptRec.h"
#include "testsupport_cropfarm.h"

#include "bench_main.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The loops cover 2024 - 30 + 1 = 1995 up to 2024. kYears also sets how many years are written to
// the farm file, so the two stay in step.
constexpr int kYears = 30;
constexpr int kLastYear = 2024;

// The report's enterprise columns, by code.
const struct
{
    // The code ties a figure to the report line of the same LineVariableCode; the column name goes
    // into the gathering's variables and into the bare SQL sums, so both sides read the same
    // columns.
    int code;
    const char *column;
} kColumns[] = {{52010, "GrossReturn"},           {52020, "GrossMargin"},
                {52030, "TotalDirectExpenses"},   {52040, "ReturnOverDirectExpenses"},
                {52050, "TotalOverheadExpenses"}, {52060, "NetReturnForEnterprise"},
                {52070, "TotalLaborHours"},       {52080, "AverageNumberOfHead"}};
const int kCopCodes[] = {54010, 54020, 54030, 54040};

// The setup database's other-output lines: the farm file's other-output
// rows of the large farm carry code 0.
class OtherOutput final : public ILvstOtherOutputSource
{
public:
    // Both answers are constants that ignore their arguments, so no setup database enters the
    // measured time. The first row has the code 0 that the farm file's rows carry.
    std::optional<QString> otherInfoGuid(int, bool) override { return QStringLiteral("dairy"); }
    std::vector<OtherOutputRow> rows(const QString &) override { return {{0, 0, true}, {10, 2, false}}; }
};

// Owns the temporary folder, the file in it and the named connection. The file is written once and
// shared by both benchmarks, which therefore read the same data.
class LargeFarm
{
public:
    LargeFarm()
    {
        QString error;
        m_file = FarmFileBuilder::writeLargeFarm(m_dir.path(), kYears, &error);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-lvst"));
        db.setDatabaseName(m_file);
        // Connection options take effect only when set before open(). Read-only access keeps one
        // benchmark from changing the file for the other.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (m_file.isEmpty() || !db.open())
            qFatal("the large farm file could not be written or opened: %s", qPrintable(error));
        // The dairy is the combined one when its rows say so.
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("SELECT Combined FROM LV_GENIN WHERE LivestockHistoricCode = :code LIMIT 1"));
        q.bindValue(QStringLiteral(":code"), FarmFileBuilder::DairyCode);
        // A failed query or a file without dairy rows gives 0.
        m_combined = q.exec() && q.next() ? q.value(0).toInt() : 0;
    }
    // The body runs before the members are destroyed, so the connection is removed before the
    // folder with its file.
    ~LargeFarm() { QSqlDatabase::removeDatabase(QStringLiteral("bench-lvst")); }
    // Looks the connection up by name instead of keeping a QSqlDatabase member, which would still
    // be in use when the destructor removes the connection.
    QSqlDatabase db() const { return QSqlDatabase::database(QStringLiteral("bench-lvst")); }
    int combined() const { return m_combined; }

private:
    QTemporaryDir m_dir;
    QString m_file;
    int m_combined = 0;
};

// Built on the first call. Both benchmarks make that call ahead of their loops, so writing the
// file is not timed.
LargeFarm &farm()
{
    static LargeFarm f;
    return f;
}

LvstChoice dairyOf(int year)
{
    LvstChoice c;
    c.year = year;
    c.combinedCode = farm().combined();
    // farmCode is derived from itemCode, so this choice has to come first.
    c.itemCode = c.combinedCode == 5 ? 101 : FarmFileBuilder::DairyCode;
    c.farmCode = LvstData::farmFileCode(c.itemCode);
    c.enterprise = QStringLiteral("All");
    c.perUnitCode = 1;
    return c;
}

std::vector<rOneLvstDataItem> reportVars()
{
    std::vector<rOneLvstDataItem> vars;
    const auto add = [&vars](int code, int type, const char *column) {
        rOneLvstDataItem v;
        v.ItemHistCode = code;
        v.ItemVarType = type;
        v.ItemVarName = QLatin1String(column);
        // True for 52010 and 52020, and also for the small codes 40000 and 500; false from 52030
        // upwards.
        v.bSortAscending = code < 52030;
        vars.push_back(v);
    };
    for (const auto &c : kColumns)
        add(c.code, 0, c.column);
    for (const int code : kCopCodes)
        add(code, 0, "");
    // The same code is entered twice, so only ItemVarType tells these two items apart.
    add(40000, 1, "");
    add(40000, 2, "");
    add(500, 0, "");
    add(57030, 0, "");
    return vars;
}

void BM_LvstGatherAndMerge(benchmark::State &state)
{
    QSqlFarmSql sql(farm().db());
    OtherOutput other;
    ClientDataSet results;
    results.setFieldDefs(ThermoChartResultsFieldDefs());
    results.createDataSet();
    int line = 0;
    // Fills RightValue01 to RightValue09 with falling values, 900 down to 100. The two-digit
    // padding is part of the field names.
    const auto addLine = [&](int code) {
        results.append();
        results.fieldByName(QStringLiteral("LineNumber")).setAsInteger(++line);
        results.fieldByName(QStringLiteral("LineVariableCode")).setAsInteger(code);
        for (int k = 1; k <= 9; ++k)
            results.fieldByName(QStringLiteral("RightValue%1").arg(k, 2, 10, QLatin1Char('0')))
                .setAsFloat(1000.0 - 100 * k);
        results.post();
    };
    // Only the 8 column codes and 4 cost codes get a line; the items with codes 40000, 500 and
    // 57030 have none here.
    for (const auto &c : kColumns)
        addLine(c.code);
    for (const int code : kCopCodes)
        addLine(code);
    // Makes the prepared lines part of the base data, so they are no pending changes when the
    // timing starts.
    results.mergeChangeLog();
    const std::vector<rOneLvstDataItem> vars = reportVars();
    for (auto _ : state) {
        // One round covers all 30 years, so the reported time has to be divided by 30 for a single
        // year.
        for (int year = kLastYear - kYears + 1; year <= kLastYear; ++year) {
            const LvstData::GatherResult r = LvstData::gather(vars, sql, other, dairyOf(year));
            if (!r.ok())
                state.SkipWithError("the gathering failed");
            // Each year is merged into the same data set, so later merges meet lines that earlier
            // ones have already filled.
            benchmark::DoNotOptimize(ResultMerge::mergeItems(results, r.data.items));
        }
    }
    state.counters["years"] = kYears;
}

// The same five statements per year, with the row sums done by SQL.
void BM_BareLvstSums(benchmark::State &state)
{
    QSqlDatabase db = farm().db();
    QString sums = QStringLiteral("SELECT count(*), sum(PerWeightDivisor), sum(PerHeadOrUnitDivisor), "
                                  "sum(CopDivisor), sum(TotalExpenses), sum(TotCostWithOtherRev), "
                                  "sum(TotCostWithLabAndOthRev)");
    for (const auto &c : kColumns)
        sums += QStringLiteral(", sum(%1)").arg(QLatin1String(c.column));
    sums += QStringLiteral(" FROM Lv_Genin, HdbMaindata WHERE ");
    // The 7 fixed columns, count(*) included, plus the 8 of kColumns make 15. A sum added to the
    // text above must be counted here, or the last column is not read.
    const int columns = 7 + int(std::size(kColumns));
    // Adds up the columns from `from` up to but not including `to`, over all rows; NULL counts as
    // 0. The statement is prepared anew in each call, so that cost is part of the bare time.
    const auto run = [&db](const QString &text, const QVariantMap &params, int from, int to) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(text);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.bindValue(QLatin1Char(':') + it.key(), it.value());
        q.exec();
        double sum = 0;
        while (q.next())
            for (int i = from; i < to; ++i)
                sum += q.value(i).toDouble();
        return sum;
    };
    for (auto _ : state) {
        for (int year = kLastYear - kYears + 1; year <= kLastYear; ++year) {
            const LvstData::Condition w = LvstData::buildCondition(dairyOf(year));
            double sum = run(sums + w.text, w.params, 0, columns);
            // The range 1 to 2 reads only the second column of these statements.
            for (const QString &text : {LvstData::directExpenseSql(w), LvstData::overheadExpenseSql(w),
                                        LvstData::feedSql(w), LvstData::otherOutputSql(w)})
                sum += run(text, w.params, 1, 2);
            benchmark::DoNotOptimize(sum);
        }
    }
    state.counters["years"] = kYears;
}

} // namespace

BENCHMARK(BM_LvstGatherAndMerge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLvstSums)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Created before the benchmarks, as Qt's SQL drivers are plugins that need the application
    // object.
    QCoreApplication app(argc, argv);
    return BenchMain::runBenchmarks(argc, argv);
}

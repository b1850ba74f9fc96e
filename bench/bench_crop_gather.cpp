// The crop comparison's gathering and merge on a 30-year farm file (corn,
// soybeans, spring wheat and every history table filled): the farm's corn
// figures of every year gathered and merged into the report's lines, against
// the same sums run as bare QSqlQuery statements on the same file.
//
//   cmake -S . -B build -DKORNSTAT_BUILD_BENCH=ON && cmake --build build --target bench_crop_gather
//   build/bench/bench_crop_gather
// Read BM_CropGatherAndMerge against BM_BareCropSums from the same run.
#include "ClientDataSet.h"
#include "CropDataGathering.h"
#include "FarmFileBuilder.h"
#include "ResultMerge.h"
#include "ThermoOptRec.h"
#include "testsupport_cropfarm.h"

#include "bench_main.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks walk the years kLastYear - kYears + 1 to kLastYear, that is 1995 to 2024.
constexpr int kYears = 30;
constexpr int kLastYear = 2024;
const int kCodes[] = {41010, 41030, 41050, 41130, 42020, 42030, 43020, 43030, 43040, 45010, 45020, 45070};

// Writes the large farm file into a temporary folder and keeps a read-only connection to it under
// a fixed name. A failure ends the program, since no figure could be measured without the file.
class LargeFarm
{
public:
    LargeFarm()
    {
        QString error;
        m_file = FarmFileBuilder::writeLargeFarm(m_dir.path(), kYears, &error);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-crop"));
        db.setDatabaseName(m_file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (m_file.isEmpty() || !db.open())
            qFatal("the large farm file could not be written or opened: %s", qPrintable(error));
    }
    // The destructor body runs before the members are destroyed, so the connection is dropped
    // before m_dir deletes the folder that holds the file.
    ~LargeFarm() { QSqlDatabase::removeDatabase(QStringLiteral("bench-crop")); }
    QSqlDatabase db() const { return QSqlDatabase::database(QStringLiteral("bench-crop")); }

private:
    QTemporaryDir m_dir;
    QString m_file;
};

// The file is written on the first call. Both benchmarks make that call ahead of their timed loop,
// so the writing is not measured.
LargeFarm &farm()
{
    static LargeFarm f;
    return f;
}

// Shared by both benchmarks so that they select the same rows; a change here moves both sides of
// the comparison.
CropChoice cornOf(int year)
{
    return {year, FarmFileBuilder::CornCode, false, QStringLiteral("(1)"), QStringLiteral("All")};
}

// The result lines and the variable list are set up once. The timed part gathers and merges every
// year, so one iteration stands for 30 years and not for one.
void BM_CropGatherAndMerge(benchmark::State &state)
{
    QSqlFarmSql sql(farm().db());
    ClientDataSet results;
    results.setFieldDefs(ThermoChartResultsFieldDefs());
    results.createDataSet();
    int line = 0;
    for (const int code : kCodes) {
        results.append();
        results.fieldByName(QStringLiteral("LineNumber")).setAsInteger(++line);
        results.fieldByName(QStringLiteral("LineVariableCode")).setAsInteger(code);
        // The limits fall from RightValue01 = 900 to RightValue09 = 100. The number is padded to
        // two digits to match the field names.
        for (int k = 1; k <= 9; ++k)
            results.fieldByName(QStringLiteral("RightValue%1").arg(k, 2, 10, QLatin1Char('0')))
                .setAsFloat(1000.0 - 100 * k);
        results.post();
    }
    results.mergeChangeLog();
    std::vector<rOneCropDataItem> vars;
    // The last member is true for the codes below 42000: 41130 gets true, 42020 gets false.
    for (const int code : kCodes)
        vars.push_back({code, 0, 0, code < 42000});
    for (auto _ : state) {
        for (int year = kLastYear - kYears + 1; year <= kLastYear; ++year) {
            const CropData::GatherResult r = CropData::gather(vars, sql, cornOf(year));
            if (!r.ok())
                state.SkipWithError("the gathering failed");
            // Each year is merged into the same twelve lines, so the dataset does not grow with
            // the years.
            benchmark::DoNotOptimize(ResultMerge::mergeItems(results, r.data.items));
        }
    }
    state.counters["years"] = kYears;
}

// The same three statements per year, with the row sums done by SQL.
void BM_BareCropSums(benchmark::State &state)
{
    QSqlDatabase db = farm().db();
    for (auto _ : state) {
        for (int year = kLastYear - kYears + 1; year <= kLastYear; ++year) {
            // The condition is built inside the timed loop, so the cost of making its text counts
            // here as well.
            const CropData::Condition w = CropData::buildCondition(cornOf(year));
            QSqlQuery rows(db);
            // Forward-only tells the driver that it need not keep rows for going back.
            rows.setForwardOnly(true);
            rows.prepare(
                QStringLiteral(
                    "SELECT count(*), sum(NormalAcres), sum(NormalAcres * Yield), "
                    "sum(ValuePerUnit * NormalAcres * Yield), sum(GrossReturn * NormalAcres), "
                    "sum(TotalDirectExpenses * NormalAcres), sum(ReturnOverDirectExp * NormalAcres), "
                    "sum(TotalOverheadExpenses * NormalAcres), sum(TotalExpenses * NormalAcres), "
                    "sum(NetReturn * NormalAcres), sum(EstLaborHoursPerAcre * NormalAcres) "
                    "FROM Cp_Genin, HdbMaindata WHERE ") +
                w.text);
            // The parameter map holds bare names; the colon that marks a placeholder in the SQL
            // text is added here.
            for (auto it = w.params.cbegin(); it != w.params.cend(); ++it)
                rows.bindValue(QLatin1Char(':') + it.key(), it.value());
            rows.exec();
            // The total has no meaning as a figure. It makes sure that every result value is read
            // and converted, and that the compiler cannot drop the work.
            double sum = 0;
            while (rows.next())
                for (int i = 0; i < 11; ++i)
                    sum += rows.value(i).toDouble();
            // Both expense statements use the same condition and so take the same bindings; the
            // amount is read from their second column.
            for (const QString &text : {CropData::directExpenseSql(w), CropData::overheadExpenseSql(w)}) {
                QSqlQuery q(db);
                q.setForwardOnly(true);
                q.prepare(text);
                for (auto it = w.params.cbegin(); it != w.params.cend(); ++it)
                    q.bindValue(QLatin1Char(':') + it.key(), it.value());
                q.exec();
                while (q.next())
                    sum += q.value(1).toDouble();
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    state.counters["years"] = kYears;
}

} // namespace

BENCHMARK(BM_CropGatherAndMerge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCropSums)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The application object comes first because Qt's SQL drivers are plugins; the farm file is
    // built later, when a benchmark first asks for it.
    QCoreApplication app(argc, argv);
    return BenchMain::runBenchmarks(argc, argv);
}

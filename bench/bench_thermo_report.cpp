// The thermometer comparison report into an in-memory PDF at 200 and 1000
// lines, the loader of 1000 result lines, and in the same run the report
// writer's own floor (its sample thermometer-like report of 1000 rows).
//
//   cmake -S . -B build -DKORNSTAT_BUILD_BENCH=ON && cmake --build build --target bench_thermo_report
//   QT_QPA_PLATFORM=offscreen build/bench/bench_thermo_report
#include "../tests/report/sample_report.h"

#include "ClientDataSet.h"
#include "ThermoGrid.h"
#include "ThermoOptRec.h"
#include "frmPDFThermoComparePc.h"

#include "bench_main.h"

#include <QApplication>
#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

// Fills the grid directly rather than through a result set, so the report benchmark leaves the
// loader's cost out. The values vary with i alone, which makes every run draw the same report.
void fillGrid(TDataForThermoGrid &grid, int lines)
{
    for (int i = 0; i < lines; ++i) {
        TOneThermoLine *l = grid.AddOneMoreLine();
        l->sLineTitle = QStringLiteral("Measure %1 of the farm").arg(i + 1);
        // Integer division puts nine lines in a section: i 0 to 8 gives section 1, i 9 gives
        // section 2, and the last of 1000 lines (i 999) lands in section 112.
        l->iSectionNum = 1 + i / 9;
        l->iDecimalPts = i % 3;
        l->dFarmValue = i % 13 == 0 ? NotAvailableValue : i * 37.25;
        l->iFarmDecile = i % 11;
        l->dGroupValue = i * 31.5;
        l->iGroupCount = 40 + i % 50;
        for (int k = 1; k <= 10; ++k)
            l->decile(k) = (i + 1) * 1000.0 / k;
    }
}

void BM_ThermoReportPdf(benchmark::State &state)
{
    // The grid is filled once, ahead of the loop, and each iteration reads it again; only building
    // and running the report is timed.
    TDataForThermoGrid grid;
    fillGrid(grid, static_cast<int>(state.range(0)));
    const QStringList options{QStringLiteral("My Information"), QStringLiteral("     Year to compare: 2023")};
    int pages = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray out;
        QBuffer stream(&out);
        TfrmPDFThermoComparePc report;
        pages =
            report.Execute(false, QStringLiteral("Financial Standards Measures"), {}, {}, {},
                           QStringLiteral("Demo Farm; 2023 analysis"), options, {}, rdScreen, &stream, &grid);
        bytes = out.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pages"] = pages;
    // Both counters hold the figures of the last iteration, not a sum or an average.
    state.counters["pdf_bytes"] = double(bytes);
}

void BM_FillThermoGrid(benchmark::State &state)
{
    ClientDataSet results;
    results.setFieldDefs(ThermoChartResultsFieldDefs());
    results.createDataSet();
    const int rows = static_cast<int>(state.range(0));
    for (int i = 0; i < rows; ++i) {
        // Values go in by position, so their order must match the field definitions: 11 fixed
        // values here, then 30 from the loop below, 41 in all.
        QVariantList v{i,          1,         i, QStringLiteral("Line %1").arg(i),
                       20000 + i,  1 + i / 9, 2, i * 1.5,
                       i % 10 + 1, i * 2.5,   40};
        for (int k = 0; k < 30; ++k)
            v.append(i + k * 0.5);
        results.appendRecord(v);
    }
    for (auto _ : state) {
        // A new grid for each iteration keeps lines from piling up across iterations.
        TDataForThermoGrid grid;
        FillThermoGridFromResults(results, grid);
        benchmark::DoNotOptimize(grid.iTotalLines());
    }
}

// The writer's floor: its sample report of the same shape, drawn by the
// writer into an in-memory PDF.
void BM_WriterSamplePdf(benchmark::State &state)
{
    const auto rows = makeSampleRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        SampleReport report(rows);
        report.writeReport(rdPDFScreen);
        benchmark::DoNotOptimize(report.GetScreenResultAsStream().size());
    }
}

} // namespace

BENCHMARK(BM_ThermoReportPdf)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillThermoGrid)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriterSamplePdf)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // A platform the caller has set is kept; offscreen is used only when the variable is unset or
    // empty. QApplication picks its platform while it is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    return BenchMain::runBenchmarks(argc, argv);
}

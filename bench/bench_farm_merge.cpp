// The merge of the farm's own values into 1000 result lines (value and
// decile of every line, each line found by its variable code).
//
//   cmake -S . -B build -DKORNSTAT_BUILD_BENCH=ON && cmake --build build --target bench_farm_merge
//   build/bench/bench_farm_merge
// Read it against bench_thermo_report's BM_WriterSamplePdf/1000 (the report
// writer's floor) from the same build.
#include "ClientDataSet.h"
#include "FarmDataGathering.h"
#include "ThermoOptRec.h"

#include "bench_main.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_MergeFarmerData(benchmark::State &state)
{
    const int lines = static_cast<int>(state.range(0));
    ClientDataSet results;
    results.setFieldDefs(ThermoChartResultsFieldDefs());
    results.createDataSet();
    QList<TThermoVarRec> vars;
    QVariantList farmRow;
    for (int i = 0; i < lines; ++i) {
        QVariantList v{i, 1, i + 1, QStringLiteral("Line %1").arg(i + 1), 20000 + i, 1 + i / 9, 2};
        v << QVariant() << QVariant() << i * 1.5 << 40; // FarmValue, FarmDecile, GroupValue, GroupCount
        for (int k = 0; k < 10; ++k)
            v << i + (10 - k) * 3.0; // DecileValue01..10
        for (int k = 0; k < 10; ++k)
            v << i + (9 - k) * 3.0; // LeftValue01..10
        for (int k = 0; k < 10; ++k)
            v << i + (10 - k) * 3.0 - 1.5; // RightValue01..10
        results.appendRecord(v);
        TThermoVarRec var;
        var.iHistoricCode = 20000 + i;
        var.bSortAscending = i % 2 == 0;
        vars << var;
        farmRow << (i % 17 == 0 ? QVariant() : QVariant(i + 10.0));
    }
    results.mergeChangeLog();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FarmData::MergeFarmerData(results, vars, farmRow));
        state.PauseTiming();
        results.mergeChangeLog();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
}

} // namespace

BENCHMARK(BM_MergeFarmerData)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchMain::runBenchmarks(argc, argv);
}

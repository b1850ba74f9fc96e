// Opening a farm file the way the main window does: the read-only
// connection, the customer-information check, the history server by
// interface name over that connection, the history client and its three
// history queries, then closing in the safe order. The file carries a long
// history (years in every table); the demo farm is the everyday size.
#include "ClientDataSet.h"
#include "DmFarmFileSql.h"
#include "FarmFileBuilder.h"
#include "dmHdbClient.h"

#include "bench_main.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

QString farmFile(int years)
{
    static QTemporaryDir dir;
    static std::map<int, QString> files;
    auto it = files.find(years);
    if (it == files.end()) {
        const QString file = years > 0 ? FarmFileBuilder::writeLargeFarm(dir.path(), years)
                                       : FarmFileBuilder::writeDemoFarm(dir.path());
        it = files.emplace(years, file).first;
    }
    return it->second;
}

bool openAndQuery(const QString &file, int *rows)
{
    TDmFarmFileSql farm;
    if (!farm.OpenDataFile(file, QStringLiteral("farm"), QStringLiteral("Microsoft.Jet.OLEDB.4.0"), true,
                           true, false, true, false))
        return false;
    if (!farm.openGeneric(QStringLiteral("select Version, FileType from CustomerInfo")) ||
        !farm.sdsGeneric().next())
        return false;
    farm.closeGeneric();
    auto list = std::make_unique<TTlServerDMList>(farm.GetSQLConnection());
    auto server = list->GetServerDataModule(TdmHdbClient::serverInterface());
    auto client = std::make_unique<TdmHdbClient>(nullptr, server->GetLocalRemoteServer(), server);
    server.reset();
    const std::pair<ClientDataSet *, QString> queries[] = {
        {client->cdsFmGeneric, HdbHistoryQueries::fmGeneric()},
        {client->cdsCpGeneric, HdbHistoryQueries::cpGeneric()},
        {client->cdsLvGeneric, HdbHistoryQueries::lvGeneric()}};
    *rows = 0;
    for (const auto &[dataSet, sql] : queries) {
        dataSet->setCommandText(sql);
        dataSet->open();
        *rows += dataSet->recordCount();
    }
    client.reset();
    list.reset();
    farm.CloseDataFile(false);
    return true;
}

// years: 0 the demo farm (six years), else that many years in every table.
void BM_OpenFarmFile(benchmark::State &state)
{
    const QString file = farmFile(int(state.range(0)));
    if (file.isEmpty()) {
        state.SkipWithError("the farm file could not be written");
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        if (!openAndQuery(file, &rows)) {
            state.SkipWithError("open failed");
            return;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["history_rows"] = rows;
}
BENCHMARK(BM_OpenFarmFile)->Arg(0)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    registerTlServerDataModules();
    return BenchMain::runBenchmarks(argc, argv);
}

// The benchmark service: one 50-line report over 10,000, 100,000 and
// 1,000,000 farm-years against a bare pass that only copies each line's group
// values; a trigger over a population held in memory against its
// computation alone (and the first trigger, which reads the population);
// one full client round trip on loopback (store, read back, trigger, fetch
// 50 lines) against an EchoString round trip, in the same run.
#include "DataPacketXml.h"
#include "DemoPopulation.h"
#include "DemoReportLines.h"
#include "DemoSeed.h"
#include "KornstatService.h"
#include "KornstatSoapDispatcher.h"
#include "KornstatStore.h"
#include "NetworkSoapTransport.h"
#include "ReportComputation.h"
#include "SoapCall.h"
#include "bench_kornstat_support.h"

#include "bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

#include <sys/resource.h>

namespace {

// The braces fill ReportLineSpec by position, so this order must stay in step with its fields; two
// swapped integers would still compile.
QList<ReportLineSpec> specsOf(const DemoData::ReportDef &r)
{
    QList<ReportLineSpec> specs;
    for (const auto &l : r.lines)
        specs.append(
            {l.lineNumber, l.description, l.variableCode, l.sectionNumber, l.decimals, l.sortAscending});
    return specs;
}

// Keyed by column name, the way RequestFilter::fromRow takes a row. The report benchmark and its
// floor both use it, so they work on the same group.
QHash<QString, QVariant> allFarmsRequest()
{
    return {{QStringLiteral("Enterprise"), 4},
            {QStringLiteral("ReportType"), 50},
            {QStringLiteral("Years"), QStringLiteral("2019, 2020, 2021, 2022, 2023")},
            {QStringLiteral("GroupName"), QStringLiteral("{ffffffff-ffff-ffff-ffff-ffffffffffff}")}};
}

// A population of `copies` times `base`, each copy another set of farms;
// cheaper to make than a generated million.
Population repeated(const Population &base, int copies)
{
    std::vector<Population::FarmYearRow> rows;
    rows.reserve(base.farmYears().size() * size_t(copies));
    int farmOffset = 0;
    // The offset is one above the highest farm id, which keeps the copies apart: ids 1 to 4 give
    // offset 5, so the second copy has 6 to 9 and the third 11 to 14.
    for (const auto &r : base.farmYears())
        farmOffset = std::max(farmOffset, r.farmId + 1);
    for (int c = 0; c < copies; ++c) {
        for (Population::FarmYearRow r : base.farmYears()) {
            r.farmId += c * farmOffset;
            // Numbered afresh from 1 over all copies, since the ids of the base would repeat.
            r.farmYearId = int(rows.size()) + 1;
            rows.push_back(std::move(r));
        }
    }
    // Values belong to rows by position only. The columns are therefore repeated copy after copy,
    // in the same order as the rows above; a variable the base lacks stays absent.
    QHash<int, std::vector<double>> values;
    for (int code : DemoData::variableCodes(DemoData::kEnterpriseFarm)) {
        const std::vector<double> *column = base.farmValues(code);
        if (!column)
            continue;
        std::vector<double> &out = values[code];
        out.reserve(rows.size());
        for (int c = 0; c < copies; ++c)
            out.insert(out.end(), column->begin(), column->end());
    }
    return Population::fromColumns(std::move(rows), {}, std::move(values), {});
}

// Builds each size once and keeps it for all benchmarks. A std::map does not move its elements on
// insertion, so references handed out earlier stay valid when a further size is added.
const Population &population(int farmYears)
{
    static std::map<int, Population> cache;
    auto it = cache.find(farmYears);
    if (it == cache.end()) {
        if (farmYears > 100000) {
            // The recursive call puts the 100,000 base into the same cache. The division is whole,
            // so sizes above that should be multiples of it: 1,000,000 gives 10 copies, while
            // 250,000 would give 2 and thus only 200,000 rows.
            const Population &base = population(100000);
            it = cache.emplace(farmYears, repeated(base, farmYears / 100000)).first;
        } else {
            DemoData::PopulationOptions o;
            o.farmYears = farmYears;
            o.withEnterprises = false;
            it = cache.emplace(farmYears, DemoSeed::population(DemoData::generatePopulation(o))).first;
        }
    }
    return it->second;
}

void BM_Compute50LineReport(benchmark::State &state)
{
    // Fetched before the loop, so that building the population stays out of the measured time.
    const Population &pop = population(int(state.range(0)));
    const QList<ReportLineSpec> specs = specsOf(BenchKornstat::fiftyLineReport());
    const RequestFilter filter = RequestFilter::fromRow(allFarmsRequest());
    for (auto _ : state) {
        const QList<ResultLine> lines = ReportComputation::computeReport(filter, specs, pop, 10);
        benchmark::DoNotOptimize(lines.size());
        if (lines.size() != 50)
            state.SkipWithError("wrong line count");
    }
    // Reports the rows really present rather than the number asked for.
    state.counters["farmYears"] = double(pop.farmYears().size());
}
// Large groups spread their lines over a few threads: "Time" is the wall
// clock, "CPU" the whole process's.
BENCHMARK(BM_Compute50LineReport)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The floor of a report: select the group, then copy each line's group
// values into a vector, as the computation does before its statistics.
void BM_CopyGroupValuesFloor(benchmark::State &state)
{
    const Population &pop = population(int(state.range(0)));
    const QList<ReportLineSpec> specs = specsOf(BenchKornstat::fiftyLineReport());
    const RequestFilter filter = RequestFilter::fromRow(allFarmsRequest());
    // Lives across lines and rounds: clear() keeps the capacity, so after the first fill the loop
    // measures copying rather than allocation.
    std::vector<double> values;
    for (auto _ : state) {
        // Selected anew in each round, because finding the group is part of the floor.
        const std::vector<int> group = ReportComputation::selectGroup(filter, pop);
        double check = 0;
        for (const ReportLineSpec &spec : specs) {
            values.clear();
            values.reserve(group.size());
            if (const std::vector<double> *column = pop.farmValues(spec.variableCode))
                for (int row : group)
                    values.push_back((*column)[size_t(row)]);
            benchmark::DoNotOptimize(values.data());
            // Uses one value of each copy, so that the work has a visible result; a variable
            // without a column adds 0.
            check += values.empty() ? 0 : values.front();
        }
        benchmark::DoNotOptimize(check);
    }
    state.counters["farmYears"] = double(pop.farmYears().size());
}
BENCHMARK(BM_CopyGroupValuesFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The trigger as the service runs it the first time: load the population
// from SQLite, compute, write the lines and the Filename.
void BM_TriggerFromDatabase(benchmark::State &state)
{
    BenchKornstat::TempStore tmp;
    KornstatStore &store = tmp.store;
    QString error;
    // The order counts: prepare opens the store and writes the report lines, and only then can the
    // population be saved. No demo options are passed, so the population comes from savePopulation
    // alone.
    if (!tmp.prepare(&error) || !store.savePopulation(population(int(state.range(0))), &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    FieldDefs defs = {FieldDef(QStringLiteral("Enterprise"), FieldType::SmallInt),
                      FieldDef(QStringLiteral("ReportType"), FieldType::SmallInt),
                      FieldDef(QStringLiteral("Years"), FieldType::Memo)};
    RowStore delta(defs);
    delta.addRow({4, 50, QStringLiteral("2019, 2020, 2021, 2022, 2023")});
    KornstatStore::ApplyResult applied;
    KornstatStore::Failure failure;
    // This is the first request in a new database, and runReport(1) below relies on it having Id
    // 1.
    store.applyUpdates(QStringLiteral("dspvdrMatchingOptions"), delta, &applied, &failure);
    for (auto _ : state) {
        state.PauseTiming();
        // Constructed while the clock is stopped. It goes out of scope at the end of the round,
        // with the clock running again.
        KornstatStore fresh(tmp.options); // a new store: the population is read again
        state.ResumeTiming();
        if (fresh.runReport(1, &error) != KornstatStore::TriggerResult::Done)
            state.SkipWithError(qPrintable(error));
    }
}
// The fixed count keeps the library from repeating the load until its usual minimum time is
// reached.
BENCHMARK(BM_TriggerFromDatabase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The trigger as a running service answers it: the population is in memory
// since the start; read the request, compute, write the lines.
void BM_TriggerHeldPopulation(benchmark::State &state)
{
    BenchKornstat::TempStore tmp;
    KornstatStore &store = tmp.store;
    QString error;
    // The last condition reads the population into memory before the loop. Without it the first
    // round would pay for the load that BM_TriggerFromDatabase measures.
    if (!tmp.prepare(&error) || !store.savePopulation(population(int(state.range(0))), &error) ||
        !store.population(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    FieldDefs defs = {FieldDef(QStringLiteral("Enterprise"), FieldType::SmallInt),
                      FieldDef(QStringLiteral("ReportType"), FieldType::SmallInt),
                      FieldDef(QStringLiteral("Years"), FieldType::Memo)};
    RowStore delta(defs);
    delta.addRow({4, 50, QStringLiteral("2019, 2020, 2021, 2022, 2023")});
    KornstatStore::ApplyResult applied;
    KornstatStore::Failure failure;
    store.applyUpdates(QStringLiteral("dspvdrMatchingOptions"), delta, &applied, &failure);
    // Each round runs the same request again, so runReport has to accept one that is already
    // finished.
    for (auto _ : state) {
        if (store.runReport(1, &error) != KornstatStore::TriggerResult::Done)
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_TriggerHeldPopulation)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// CPU time of the whole process, client and service threads together: on a
// loaded machine a steadier measure of the work than the wall clock.
double processCpuMs()
{
    // Adds user and system time, seconds and microseconds apart: 2 s + 1 s and 300,000 us +
    // 900,000 us give 3000 + 1200 = 4200 ms. The microseconds may add up to more than a second
    // without harm.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3) +
           (double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
}

// Makes the asynchronous transport blocking: a local event loop runs until the reply reports its
// end, and the result is then interpreted. The loop is left only through finished, so that signal
// must arrive after exec() has begun; a quit() before it would have no effect.
SoapCallResult call(NetworkSoapTransport &transport, const QUrl &url, const QByteArray &body)
{
    auto reply = transport.post(url, Soap::kSoapAction, body);
    SoapHttpResult http;
    QEventLoop loop;
    QObject::connect(reply.get(), &SoapTransportReply::finished, &loop, [&](const SoapHttpResult &r) {
        // Copied out, since the signal's argument need not outlive the handler. Writing to the
        // local by reference works because this function does not return before the loop ends.
        http = r;
        loop.quit();
    });
    loop.exec();
    return SoapCall::interpret(http);
}

// The floor of a round trip: one EchoString call through the same transport.
void BM_EchoRoundTrip(benchmark::State &state)
{
    BenchKornstat::TempStore tmp;
    QString error;
    // Without demo options, as an echo needs no population.
    if (!tmp.prepare(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    KornstatService service(tmp.store, {});
    if (!service.start(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QNetworkAccessManager nam;
    NetworkSoapTransport transport(nam);
    const QUrl url(service.soapUrl());
    const QByteArray body = Soap::buildRequest(
        QStringLiteral("EchoString"),
        {Soap::Parameter::string(QStringLiteral("aInputString"), QStringLiteral("myKornstat"))});
    // Read after the service has started, so its start-up is left out. Client and service share
    // this process, so the difference covers both sides, and kAvgIterations divides it by the
    // number of rounds.
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        const SoapCallResult r = call(transport, url, body);
        if (!r.ok) {
            state.SkipWithError("echo failed");
            // Leaves the loop rather than the function, so the service is still stopped below.
            break;
        }
    }
    state.counters["process_cpu_ms"] =
        benchmark::Counter(processCpuMs() - cpuBefore, benchmark::Counter::kAvgIterations);
    service.stop();
}
BENCHMARK(BM_EchoRoundTrip)->Unit(benchmark::kMillisecond);

// Does what one client of the load test does, but alone and with the time split by step. Setup,
// service start and stop lie outside the loop. A step that fails ends the benchmark with an error.
void BM_ClientRoundTrip(benchmark::State &state)
{
    BenchKornstat::TempStore tmp;
    KornstatStore &store = tmp.store;
    QString error;
    if (!tmp.prepare(&error, DemoData::PopulationOptions{})) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    KornstatService service(store, {});
    if (!service.start(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QNetworkAccessManager nam;
    NetworkSoapTransport transport(nam);
    const QUrl url(service.soapUrl());
    // Where the time goes: each step's total, reported per round trip.
    enum Step { Store, ReadBack, Trigger, Fetch, Parse, StepCount };
    // Indexed by Step, so a new step needs its name at the same position, before StepCount.
    static constexpr const char *kStepNames[StepCount] = {"store_ms", "readback_ms", "trigger_ms", "fetch_ms",
                                                          "parse_ms"};
    qint64 stepNanoseconds[StepCount] = {};
    QElapsedTimer stepTimer;
    // Charges the time since the previous lap to the given step and restarts the clock, so the
    // steps follow each other without gaps. Work between two laps, such as building a request,
    // belongs to the later one.
    const auto lap = [&](Step step) {
        stepNanoseconds[step] += stepTimer.nsecsElapsed();
        stepTimer.restart();
    };
    int n = 0;
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        ++n;
        stepTimer.start();
        // Moves on one second per round, which makes the row of the current round the newest one
        // for the read-back.
        const QDateTime stamp = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addSecs(n);
        FieldDefs defs = {FieldDef(QStringLiteral("RecDate"), FieldType::DateTime),
                          FieldDef(QStringLiteral("IP"), FieldType::String, 50),
                          FieldDef(QStringLiteral("Enterprise"), FieldType::SmallInt),
                          FieldDef(QStringLiteral("ReportType"), FieldType::SmallInt),
                          FieldDef(QStringLiteral("Years"), FieldType::Memo)};
        RowStore delta(defs);
        delta.addRow({stamp, QStringLiteral("777"), 4, 50, QStringLiteral("2021, 2022, 2023")});
        Soap::Parameter packet =
            Soap::Parameter::base64(QStringLiteral("Delta"), DataPacketXml::writeDelta(delta));
        packet.varArrayType = 8209;
        SoapCallResult r =
            call(transport, url,
                 Soap::buildRequest(QStringLiteral("SAS_ApplyUpdates"),
                                    {Soap::Parameter::string(QStringLiteral("ProviderName"),
                                                             QStringLiteral("dspvdrMatchingOptions")),
                                     packet, Soap::Parameter::integer(QStringLiteral("MaxErrors"), 0)}));
        lap(Store);
        auto getRecords = [&](const QString &provider, const QString &sql) {
            return call(transport, url,
                        Soap::buildRequest(QStringLiteral("SAS_GetRecords"),
                                           {Soap::Parameter::string(QStringLiteral("ProviderName"), provider),
                                            Soap::Parameter::integer(QStringLiteral("Count"), -1),
                                            Soap::Parameter::integer(QStringLiteral("Options"), 9),
                                            Soap::Parameter::string(QStringLiteral("CommandText"), sql)}));
        };
        // The program's read-back: this machine's rows within two seconds.
        r = getRecords(QStringLiteral("dsprvdrMyOptions"),
                       QStringLiteral("Select * from KornstatUserQuery where IP = '777' and RecDate > '%1' "
                                      "and RecDate < '%2' order by RecDate desc")
                           .arg(FieldTypes::isoDateTimeText(stamp.addSecs(-2)),
                                FieldTypes::isoDateTimeText(stamp.addSecs(2))));
        QString why;
        const auto rows =
            r.ok ? DataPacketXml::read(*r.message.value(QStringLiteral("return"))->toBase64(), &why)
                 : nullptr;
        // liveCount is tested before the first row is taken, as front() on an empty order would be
        // undefined.
        if (!rows || rows->liveCount() == 0) {
            state.SkipWithError("read-back failed");
            break;
        }
        // The previous round's row also lies within the two seconds, so this depends on the
        // descending order: the first row is the one just stored. Cell 0 must be the Id, which
        // with "Select *" rests on the table's column order.
        const int id = rows->cell(rows->order().front(), 0).toInt();
        lap(ReadBack);
        QNetworkRequest trigger(QUrl(service.triggerUrl() + QString::number(id)));
        trigger.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/x-www-form-urlencoded"));
        QNetworkReply *reply = nam.post(trigger, QByteArray());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // The reply belongs to the caller. deleteLater leaves its deletion to a later run of the
        // event loop, such as the one in the next call().
        reply->deleteLater();
        // The trigger's HTTP status is not looked at; a report that was not computed shows up as
        // missing lines below.
        lap(Trigger);
        r = getRecords(
            QStringLiteral("dsprvdrPercentileResults"),
            QStringLiteral("select * from ThermoChartResults where ReportID = %1 order by LineNumber")
                .arg(id));
        // Fetch ends once the SOAP reply is interpreted. Parse then covers only the base64
        // decoding and the packet of the lines; the read-back's decoding counts as ReadBack.
        lap(Fetch);
        const auto lines =
            r.ok ? DataPacketXml::read(*r.message.value(QStringLiteral("return"))->toBase64(), &why)
                 : nullptr;
        if (!lines || lines->liveCount() != 50) {
            state.SkipWithError("lines missing");
            break;
        }
        lap(Parse);
    }
    // Taken before the stop, so shutting down the service does not count.
    state.counters["process_cpu_ms"] =
        benchmark::Counter(processCpuMs() - cpuBefore, benchmark::Counter::kAvgIterations);
    service.stop();
    // Turns totals into milliseconds per round: 30,000,000 ns over 10 rounds is 3 ms. The guard
    // avoids dividing by zero when no round ran.
    for (int step = 0; step < StepCount; ++step)
        state.counters[kStepNames[step]] = n > 0 ? double(stepNanoseconds[step]) / 1e6 / n : 0.0;
}
BENCHMARK(BM_ClientRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, since their network calls and event loops depend on
    // it.
    QCoreApplication app(argc, argv);
    return BenchMain::runBenchmarks(argc, argv);
}

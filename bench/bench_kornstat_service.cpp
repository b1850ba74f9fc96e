// The benchmark service: one 50-line report over 10,000 and 100,000
// farm-years (the computation alone, and from the database), and one full
// client round trip on loopback (store, read back, trigger, fetch 50 lines).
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
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

QList<ReportLineSpec> specsOf(const DemoData::ReportDef &r)
{
    QList<ReportLineSpec> specs;
    for (const auto &l : r.lines)
        specs.append(
            {l.lineNumber, l.description, l.variableCode, l.sectionNumber, l.decimals, l.sortAscending});
    return specs;
}

QHash<QString, QVariant> allFarmsRequest()
{
    return {{QStringLiteral("Enterprise"), 4},
            {QStringLiteral("ReportType"), 50},
            {QStringLiteral("Years"), QStringLiteral("2019, 2020, 2021, 2022, 2023")},
            {QStringLiteral("GroupName"), QStringLiteral("{ffffffff-ffff-ffff-ffff-ffffffffffff}")}};
}

const Population &population(int farmYears)
{
    static std::map<int, Population> cache;
    auto it = cache.find(farmYears);
    if (it == cache.end()) {
        DemoData::PopulationOptions o;
        o.farmYears = farmYears;
        o.withEnterprises = false;
        it = cache.emplace(farmYears, DemoSeed::population(DemoData::generatePopulation(o))).first;
    }
    return it->second;
}

void BM_Compute50LineReport(benchmark::State &state)
{
    const Population &pop = population(int(state.range(0)));
    const QList<ReportLineSpec> specs = specsOf(BenchKornstat::fiftyLineReport());
    const RequestFilter filter = RequestFilter::fromRow(allFarmsRequest());
    for (auto _ : state) {
        const QList<ResultLine> lines = ReportComputation::computeReport(filter, specs, pop, 10);
        benchmark::DoNotOptimize(lines.size());
        if (lines.size() != 50)
            state.SkipWithError("wrong line count");
    }
    state.counters["farmYears"] = double(pop.farmYears().size());
}
BENCHMARK(BM_Compute50LineReport)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The trigger as the service runs it the first time: load the population
// from SQLite, compute, write the lines and the Filename.
void BM_TriggerFromDatabase(benchmark::State &state)
{
    BenchKornstat::TempStore tmp;
    KornstatStore &store = tmp.store;
    QString error;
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
    store.applyUpdates(QStringLiteral("dspvdrMatchingOptions"), delta, &applied, &failure);
    for (auto _ : state) {
        state.PauseTiming();
        KornstatStore fresh(tmp.options); // a new store: the population is read again
        state.ResumeTiming();
        if (fresh.runReport(1, &error) != KornstatStore::TriggerResult::Done)
            state.SkipWithError(qPrintable(error));
    }
}
BENCHMARK(BM_TriggerFromDatabase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

SoapCallResult call(NetworkSoapTransport &transport, const QUrl &url, const QByteArray &body)
{
    auto reply = transport.post(url, Soap::kSoapAction, body);
    SoapHttpResult http;
    QEventLoop loop;
    QObject::connect(reply.get(), &SoapTransportReply::finished, &loop, [&](const SoapHttpResult &r) {
        http = r;
        loop.quit();
    });
    loop.exec();
    return SoapCall::interpret(http);
}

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
    int n = 0;
    for (auto _ : state) {
        ++n;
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
        auto getRecords = [&](const QString &provider, const QString &sql) {
            return call(transport, url,
                        Soap::buildRequest(QStringLiteral("SAS_GetRecords"),
                                           {Soap::Parameter::string(QStringLiteral("ProviderName"), provider),
                                            Soap::Parameter::integer(QStringLiteral("Count"), -1),
                                            Soap::Parameter::integer(QStringLiteral("Options"), 9),
                                            Soap::Parameter::string(QStringLiteral("CommandText"), sql)}));
        };
        r = getRecords(
            QStringLiteral("dsprvdrMyOptions"),
            QStringLiteral("Select * from KornstatUserQuery where IP = '777' order by RecDate desc"));
        QString why;
        const auto rows =
            r.ok ? DataPacketXml::read(*r.message.value(QStringLiteral("return"))->toBase64(), &why)
                 : nullptr;
        if (!rows || rows->liveCount() == 0) {
            state.SkipWithError("read-back failed");
            break;
        }
        const int id = rows->cell(rows->order().front(), 0).toInt();
        QNetworkRequest trigger(QUrl(service.triggerUrl() + QString::number(id)));
        trigger.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/x-www-form-urlencoded"));
        QNetworkReply *reply = nam.post(trigger, QByteArray());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
        r = getRecords(
            QStringLiteral("dsprvdrPercentileResults"),
            QStringLiteral("select * from ThermoChartResults where ReportID = %1 order by LineNumber")
                .arg(id));
        const auto lines =
            r.ok ? DataPacketXml::read(*r.message.value(QStringLiteral("return"))->toBase64(), &why)
                 : nullptr;
        if (!lines || lines->liveCount() != 50) {
            state.SkipWithError("lines missing");
            break;
        }
    }
    service.stop();
}
BENCHMARK(BM_ClientRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchMain::runBenchmarks(argc, argv);
}

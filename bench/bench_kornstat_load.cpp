// Bounded loopback load test of the benchmark service: 50 concurrent clients
// each store, read back, trigger and fetch 20 requests (the program's four
// exchanges). Afterwards every request must be stored exactly once, be
// finished and have all its lines. Prints the figures; exit status 0 only
// when nothing was lost or duplicated.
#include "DataPacketXml.h"
#include "DemoPopulation.h"
#include "DemoReportLines.h"
#include "KornstatService.h"
#include "KornstatStore.h"
#include "SoapCodec.h"
#include "bench_kornstat_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// Client and request number together make each of the 50 x 20 = 1000 requests distinct. The audit
// in main expects exactly that many stored rows, so the store must hold no requests when the
// clients start.
constexpr int kClients = 50;
constexpr int kRequestsPerClient = 20;

// Unwraps a reply in three layers: SOAP message, base64 text of its "return" value, data packet.
// Null means there are no rows to read. A "return" that is missing or not base64 leaves *why as it
// was, so the caller's message then ends without a reason.
std::shared_ptr<RowStore> packetOf(const std::string &body, QString *why)
{
    const Soap::ParseResult p = Soap::parse(QByteArray::fromStdString(body));
    // Inside this branch a parse that succeeded can only be a fault, so the fault text is there to
    // read; otherwise the parser's own error is passed on.
    if (!p.ok || p.message.isFault()) {
        *why = p.ok ? p.message.fault->string : p.error;
        return nullptr;
    }
    const Soap::Value *ret = p.message.value(QStringLiteral("return"));
    const auto xml = ret ? ret->toBase64() : std::nullopt;
    return xml ? DataPacketXml::read(*xml, why) : nullptr;
}

// Written by one client thread alone and read by main after the join, so it needs no lock.
struct ClientResult
{
    // Counts requests given up, not single errors: each failing step ends its request, so failures
    // plus cycleMs.size() comes to 20 per client.
    int failures = 0;
    QString firstFailure;
    std::vector<double> cycleMs;
};

// Runs on its own thread with its own connection. The steps of a request build on each other (the
// trigger needs the Id that the read-back found), so a failed step skips the rest of that request
// and goes on with the next one.
void runClient(int client, int port, ClientResult *out)
{
    httplib::Client http("127.0.0.1", port);
    http.set_read_timeout(120);
    const httplib::Headers soapHeaders = {{"SOAPAction", "\"urn:sdmMain-ISOAPdmMain#EchoMessage\""}};
    // Stands for the client's machine. The read-back filters on it, so clients running at the same
    // time do not see each other's rows.
    const QString ip = QStringLiteral("load%1").arg(client);
    auto fail = [out](const QString &why) {
        if (out->failures++ == 0)
            out->firstFailure = why;
    };
    for (int r = 0; r < kRequestsPerClient; ++r) {
        QElapsedTimer timer;
        timer.start();
        // Clients lie 1000 s apart and send only 20 requests one second apart, so their times
        // cannot overlap: client 3, request 2 gets 08:00:00 + 3002 s + 3 ms = 08:50:02.003. The
        // last one, client 49, request 19, is 21:36:59.049, still the same day.
        const QDateTime stamp =
            QDateTime(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC).addSecs(client * 1000 + r).addMSecs(client);
        FieldDefs defs = {FieldDef(QStringLiteral("RecDate"), FieldType::DateTime),
                          FieldDef(QStringLiteral("IP"), FieldType::String, 50),
                          FieldDef(QStringLiteral("Enterprise"), FieldType::SmallInt),
                          FieldDef(QStringLiteral("ReportType"), FieldType::SmallInt),
                          FieldDef(QStringLiteral("Years"), FieldType::Memo),
                          FieldDef(QStringLiteral("QueryDesc"), FieldType::Memo)};
        RowStore delta(defs);
        // The values follow the order of defs. ReportType 50 selects the fifty-line report, on
        // which both checks for 50 lines rest. The last text, such as "c3 r2", is the unique mark
        // by which the audit finds lost and duplicated requests.
        delta.addRow({stamp, ip, 4, 50, QStringLiteral("2021, 2022, 2023"),
                      QStringLiteral("c%1 r%2").arg(client).arg(r)});
        Soap::Parameter packet =
            Soap::Parameter::base64(QStringLiteral("Delta"), DataPacketXml::writeDelta(delta));
        packet.varArrayType = 8209;
        const QByteArray apply = Soap::buildRequest(
            QStringLiteral("SAS_ApplyUpdates"),
            {Soap::Parameter::string(QStringLiteral("ProviderName"), QStringLiteral("dspvdrMatchingOptions")),
             packet, Soap::Parameter::integer(QStringLiteral("MaxErrors"), 0)});
        auto res = http.Post(KornstatService::kSoapPath, soapHeaders, apply.toStdString(),
                             "text/xml; charset=\"utf-8\"");
        // HTTP 200 alone does not show that the row was stored, so the reply must also state an
        // error count of 0. The null test comes first because the other two read through res.
        if (!res || res->status != 200 || res->body.find(">0</ErrorCount>") == std::string::npos) {
            fail(res ? QStringLiteral("store failed: HTTP %1 %2")
                           .arg(res->status)
                           .arg(QString::fromStdString(res->body).left(300))
                     : QStringLiteral("store failed: %1")
                           .arg(QString::fromStdString(httplib::to_string(res.error()))));
            continue;
        }
        auto getRecords = [&](const QString &provider, const QString &sql) {
            const QByteArray body =
                Soap::buildRequest(QStringLiteral("SAS_GetRecords"),
                                   {Soap::Parameter::string(QStringLiteral("ProviderName"), provider),
                                    Soap::Parameter::integer(QStringLiteral("Count"), -1),
                                    Soap::Parameter::integer(QStringLiteral("Options"), 9),
                                    Soap::Parameter::string(QStringLiteral("CommandText"), sql)});
            return http.Post(KornstatService::kSoapPath, soapHeaders, body.toStdString(),
                             "text/xml; charset=\"utf-8\"");
        };
        // The program's read-back: its machine's rows within two seconds of
        // the time it sent, newest first; the one stamped with that time.
        res = getRecords(
            QStringLiteral("dsprvdrMyOptions"),
            QStringLiteral("Select * from KornstatUserQuery where IP = '%1' and RecDate > '%2' and "
                           "RecDate < '%3' order by RecDate desc")
                .arg(ip, FieldTypes::isoDateTimeText(stamp.addSecs(-2)),
                     FieldTypes::isoDateTimeText(stamp.addSecs(2))));
        QString why;
        const auto mine = res ? packetOf(res->body, &why) : nullptr;
        int id = -1;
        if (mine) {
            // The columns are looked up by name, as "Select *" leaves their order to the table.
            const int idField = FieldTypes::indexOf(mine->fieldDefs(), QStringLiteral("Id"));
            const int dateField = FieldTypes::indexOf(mine->fieldDefs(), QStringLiteral("RecDate"));
            // Stops at the first match. A request stored twice goes unnoticed here and is left to
            // the audit.
            for (int row : mine->order())
                if (mine->cell(row, dateField).toDateTime() == stamp) {
                    id = mine->cell(row, idField).toInt();
                    break;
                }
        }
        // Covers a missing reply, an unreadable packet and a packet without the stamped row.
        if (id < 0) {
            fail(QStringLiteral("read-back failed: %1").arg(why));
            continue;
        }
        // The Id travels in the address and the body stays empty. Nothing polls afterwards: the
        // lines are fetched straight after the 200, so the report has to be finished when the
        // trigger answers.
        res = http.Post((std::string(KornstatService::kTriggerPath) + "?RecId=" + std::to_string(id)).c_str(),
                        std::string(), "application/x-www-form-urlencoded");
        if (!res || res->status != 200) {
            fail(QStringLiteral("trigger failed"));
            continue;
        }
        res = getRecords(
            QStringLiteral("dsprvdrPercentileResults"),
            QStringLiteral("select * from ThermoChartResults where ReportID = %1 order by LineNumber")
                .arg(id));
        const auto lines = res ? packetOf(res->body, &why) : nullptr;
        if (!lines || lines->liveCount() != 50) {
            fail(QStringLiteral("lines incomplete: %1").arg(lines ? lines->liveCount() : -1));
            continue;
        }
        // Only complete cycles are timed, and they include the client's own encoding and decoding.
        out->cycleMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchKornstat::TempStore tmp;
    KornstatStore &store = tmp.store;
    QString error;
    if (!tmp.prepare(&error, DemoData::PopulationOptions{})) { // 2000 farm-years
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(error));
        return 1;
    }
    // Declared after tmp, so it is destroyed before the store it works on.
    KornstatService service(store, {});
    if (!service.start(&error)) {
        std::fprintf(stderr, "start failed: %s\n", qPrintable(error));
        return 1;
    }

    // Sized before the threads start: each holds a pointer to its element, which growing the
    // vector would invalidate.
    std::vector<ClientResult> results(kClients);
    std::vector<std::thread> threads;
    QElapsedTimer wall;
    wall.start();
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back(runClient, c, service.port(), &results[size_t(c)]);
    // The main thread blocks here and runs no event loop, so the service has to answer from
    // threads of its own.
    for (auto &t : threads)
        t.join();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    service.stop();
    store.resumeQueries(); // the stop refused further reads; the audit reads once more

    // Audit: every request once, finished, with all its lines.
    int failures = 0;
    std::vector<double> cycles;
    for (const ClientResult &r : results) {
        failures += r.failures;
        if (r.failures)
            std::fprintf(stderr, "client failure: %s\n", qPrintable(r.firstFailure));
        cycles.insert(cycles.end(), r.cycleMs.begin(), r.cycleMs.end());
    }
    // The audit reads the store directly, not over HTTP. Cells are addressed by number below, so
    // the column order in these two statements matters.
    KornstatStore::Failure f;
    const auto rows =
        store.select(QStringLiteral("dsprvdrMyOptions"),
                     QStringLiteral("select Id, IP, QueryDesc, Filename from KornstatUserQuery"), {}, &f);
    const auto lines =
        store.select(QStringLiteral("dsprvdrPercentileResults"),
                     QStringLiteral("select ReportID, LineNumber from ThermoChartResults"), {}, &f);
    if (!rows || !lines) {
        std::fprintf(stderr, "audit failed: %s\n", qPrintable(f.message));
        return 1;
    }
    QSet<QString> descs;
    int duplicates = 0, unfinished = 0;
    QHash<int, int> linesPerReport;
    for (int row : lines->order())
        ++linesPerReport[lines->cell(row, 0).toInt()];
    int incomplete = 0;
    for (int row : rows->order()) {
        const QString desc = rows->cell(row, 2).toString();
        if (descs.contains(desc))
            ++duplicates;
        descs.insert(desc);
        const int id = rows->cell(row, 0).toInt();
        // A finished request carries its own Id as file name: Id 17 needs "17.pdf".
        if (rows->cell(row, 3).toString() != QStringLiteral("%1.pdf").arg(id))
            ++unfinished;
        // value() yields 0 for a report without lines, so such a request counts as incomplete too.
        if (linesPerReport.value(id) != 50)
            ++incomplete;
    }
    const int expected = kClients * kRequestsPerClient;
    // Counts missing texts, not missing rows. With 1001 rows and 998 distinct texts, 2 are lost
    // and 3 duplicated, so neither hides the other.
    const int lost = expected - int(descs.size());
    std::sort(cycles.begin(), cycles.end());
    // Takes the element at the rounded-down rank of the sorted times: with 1000 cycles, p95 is
    // index 0.95 * 999 = 949.05, so 949.
    auto pct = [&cycles](double p) {
        return cycles.empty() ? 0.0 : cycles[size_t(p * double(cycles.size() - 1))];
    };
    std::printf("clients %d x requests %d = %d; stored rows %d, lost %d, duplicated %d, unfinished %d, "
                "incomplete line sets %d, client failures %d\n",
                kClients, kRequestsPerClient, expected, int(rows->liveCount()), lost, duplicates, unfinished,
                incomplete, failures);
    std::printf("wall %.2f s, %.1f full cycles/s; cycle (store, read back, trigger, fetch 50 lines) "
                "p50 %.1f ms, p95 %.1f ms, max %.1f ms\n",
                seconds, double(cycles.size()) / seconds, pct(0.5), pct(0.95),
                cycles.empty() ? 0.0 : cycles.back());
    // Rows with unexpected texts can push lost below zero, which fails the run as well.
    const bool ok = lost == 0 && duplicates == 0 && unfinished == 0 && incomplete == 0 && failures == 0 &&
                    int(rows->liveCount()) == expected;
    return ok ? 0 : 1;
}

// Hostile load on the services, run as the executables they ship as: a few
// hundred slow connections, bodies of 1 GiB (chunked, compressed, declared),
// expensive queries, 100,000 requests, SIGTERM in the middle of a query, a
// link out of the update service's release folder. Prints each figure; exit
// status 0 only when every bound held.
//
//   bench_service_hostile [requests]      (100000 unless given)
#include "DemoPopulation.h"
#include "KornstatService.h"
#include "SoapCodec.h"
#include "SqliteDb.h"
#include "UpdateService.h"
#include "bench_kornstat_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <httplib.h>
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr qint64 kGiB = 1024LL * 1024 * 1024;
constexpr qint64 kMiB = 1024LL * 1024;

// Bounds that did not hold so far. Only report() changes it, on the main thread, and main() turns
// it into the exit status.
int g_failures = 0;

// Prints one result line and counts it if it failed. The flush makes each line visible at once,
// even when a later step hangs or dies.
void report(bool ok, const char *what, const QString &figure)
{
    std::printf("%-4s %-58s %s\n", ok ? "ok" : "FAIL", what, qPrintable(figure));
    std::fflush(stdout);
    if (!ok)
        ++g_failures;
}

// Resident and peak resident memory of a process, in bytes.
qint64 memoryOf(qint64 pid, const char *field)
{
    // The answer is -1 when the process has no readable status, for example once it has ended.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The field name is passed with its colon, and the kernel gives the figure in kB: "VmRSS: 2048
    // kB" yields 2048 * 1024 = 2,097,152.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}
qint64 rss(qint64 pid)
{
    return memoryOf(pid, "VmRSS:");
}
// A high-water mark since the last resetPeak(), so reset it before the load to be measured.
qint64 peak(qint64 pid)
{
    return memoryOf(pid, "VmHWM:");
}
// Starts the peak anew at the present resident size.
void resetPeak(qint64 pid)
{
    // Writing 5 here is the Linux way to reset VmHWM. If the file cannot be opened, the old peak
    // stays.
    QFile f(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Opens a blocking connection to the loopback address and returns its descriptor, which the caller
// must close, or -1 when the service does not accept. The close-on-exec flag keeps processes
// started later from inheriting the socket.
int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Repeats because send() may take only part of the data. MSG_NOSIGNAL turns a connection closed by
// the service into an error return; otherwise SIGPIPE would end the benchmark, and being cut off
// is an expected outcome here.
bool sendAll(int fd, const char *data, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

// The status of the answer, 0 when the service closed without one.
int readStatus(int fd, int waitMs = 30000)
{
    QByteArray got;
    char buffer[4096];
    // Reads until the first line is complete, which is all that is needed: "HTTP/1.1 413 ..."
    // gives the three digits at offset 9. The wait applies to each poll, not to the whole answer,
    // and a timeout also yields 0.
    while (!got.contains("\r\n")) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0)
            break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        got.append(buffer, n);
    }
    return got.startsWith("HTTP/1.1 ") ? got.mid(9, 3).toInt() : 0;
}

// Headers of a raw SOAP request. The framing argument must consist of whole header lines, each
// ending in CR LF, because the CR LF added after it forms the empty line that ends the headers.
QByteArray soapHead(const QByteArray &framing)
{
    return QByteArray("POST ") + KornstatService::kSoapPath +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml\r\n"
           "SOAPAction: \"urn:sdmMain-ISOAPdmMain#EchoMessage\"\r\nConnection: close\r\n" +
           framing + "\r\n";
}

QByteArray echo(const QString &text)
{
    return Soap::buildRequest(QStringLiteral("EchoString"),
                              {Soap::Parameter::string(QStringLiteral("aInputString"), text)});
}

// Wraps the SQL text in a record request. It serves both the expensive queries and the ordinary
// reads mixed into manyRequests().
QByteArray getRecords(const QString &sql)
{
    return Soap::buildRequest(
        QStringLiteral("SAS_GetRecords"),
        {Soap::Parameter::string(QStringLiteral("ProviderName"), QStringLiteral("dsprvdrPercentileResults")),
         Soap::Parameter::integer(QStringLiteral("Count"), -1),
         Soap::Parameter::integer(QStringLiteral("Options"), 9),
         Soap::Parameter::string(QStringLiteral("CommandText"), sql)});
}

// The 300 lines added in main() are numbered 1 to 300, so no sum among them is below zero. The
// query has 300^4 = 8,100,000,000 combinations of them to go through and none to return, which
// keeps the service busy without a large answer.
const char *kSelfJoin =
    "select a.ReportID from ThermoChartResults a, ThermoChartResults b, ThermoChartResults c, "
    "ThermoChartResults d where a.LineNumber + b.LineNumber + c.LineNumber + d.LineNumber < 0";

// A service executable run for the benchmark, ended on destruction.
class ServiceProcess
{
public:
    // Starts the executable and waits for its first line of output, which must name the port it
    // listens on. False means that it did not start, stayed silent for 30 s or printed something
    // else first.
    bool start(const QString &exe, const QStringList &args)
    {
        m_process.start(exe, args);
        if (!m_process.waitForStarted() || !m_process.waitForReadyRead(30000))
            return false;
        const QByteArray first = m_process.readLine();
        // "port 40123" gives 40123; any other line gives 0, which counts as a failed start.
        m_port = first.startsWith("port ") ? first.mid(5).trimmed().toInt() : 0;
        return m_port > 0;
    }
    ~ServiceProcess()
    {
        // Kills a service that is still running, so an early return leaves no process behind.
        // After terminate() has succeeded there is nothing left to do.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    int port() const { return m_port; }
    // Qt answers 0 here once the process has ended, so memory readings and terminate() need a
    // running service; kill() with 0 would signal the benchmark's own process group.
    qint64 pid() const { return m_process.processId(); }
    // Milliseconds from SIGTERM to its end; -1 when it did not end in 10 s.
    qint64 terminate()
    {
        QElapsedTimer t;
        t.start();
        ::kill(pid_t(pid()), SIGTERM);
        return m_process.waitForFinished(10000) ? t.elapsed() : -1;
    }

private:
    QProcess m_process;
    int m_port = 0;
};

// Holds hundreds of unfinished requests open and checks two things: that normal requests are still
// answered meanwhile, and that the service closes the unfinished ones by itself.
void slowConnections(const ServiceProcess &svc)
{
    constexpr int kSlow = 400;
    std::vector<int> fds;
    for (int i = 0; i < kSlow; ++i) {
        const int fd = connectTo(svc.port());
        if (fd < 0)
            continue;
        // Headers that never end, or a body that never ends.
        const QByteArray start = i % 4 == 0 ? soapHead("Content-Length: 100000\r\n") + "<x"
                                            : QByteArray("POST / HTTP/1.1\r\nHost: 1");
        // Every fourth connection, 100 of 400, sends complete headers but only 2 of the 100,000
        // bytes it declares. The other 300 stop in the middle of a header.
        sendAll(fd, start.constData(), size_t(start.size()));
        fds.push_back(fd);
    }
    // One more byte on each, as a slow client sends.
    for (int fd : fds)
        sendAll(fd, "x", 1);
    httplib::Client http("127.0.0.1", svc.port());
    http.set_read_timeout(10);
    qint64 worstMs = 0;
    int answered = 0;
    // Sent one after another, so the slowest time shows how long a single ordinary client waits.
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        const auto res =
            http.Post(KornstatService::kSoapPath, {{"SOAPAction", "\"urn:sdmMain-ISOAPdmMain#EchoMessage\""}},
                      echo(QStringLiteral("echo %1").arg(i)).toStdString(), "text/xml");
        worstMs = std::max(worstMs, t.elapsed());
        // The result is empty when the request failed, so it is tested before use. The body must
        // contain the echoed text too, not just a good status.
        answered += res && res->status == 200 && res->body.find("echo ") != std::string::npos;
    }
    report(answered == 20, "EchoString answered with slow connections open",
           QStringLiteral("%1 of 20 answered, slowest %2 ms, %3 slow connections open")
               .arg(answered)
               .arg(worstMs)
               .arg(fds.size()));
    // The service drops them once their time is up: 10 s for headers, 30 s more for a body.
    QElapsedTimer t;
    // The clock starts after the echo requests. The 45 s below cover the service's 10 s and 30 s
    // limits with some to spare.
    t.start();
    size_t closed = 0;
    std::vector<bool> done(fds.size(), false);
    char buffer[256];
    while (closed < fds.size() && t.elapsed() < 45000) {
        // Built anew each round from the connections still open; a closed one would report an
        // event at once and keep poll() from waiting.
        std::vector<pollfd> p;
        for (size_t i = 0; i < fds.size(); ++i)
            if (!done[i])
                p.push_back({fds[i], POLLIN, 0});
        if (::poll(p.data(), p.size(), 1000) < 0)
            break;
        // Data received, such as an error answer, does not count as dropped; the connection is
        // looked at again next round. Only an end of stream or an error counts.
        for (const pollfd &q : p)
            if (q.revents && ::recv(q.fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) {
                // Finds the position from the descriptor. This works because none is closed until
                // the counting is over, so no number occurs twice.
                const auto it = std::find(fds.begin(), fds.end(), q.fd);
                done[size_t(it - fds.begin())] = true;
                ++closed;
            }
    }
    report(closed == fds.size(), "slow connections dropped by the service",
           QStringLiteral("%1 of %2 within %3 ms").arg(closed).arg(fds.size()).arg(t.elapsed()));
    for (int fd : fds)
        ::close(fd);
}

// Sends up to `total` bytes made by `next` after the headers; answers the
// status and how much the service took before it stopped taking.
struct BodyOutcome
{
    int status = 0;
    // Bytes of whole pieces handed to the socket, chunk framing included and headers left out.
    // Some may still have been in socket buffers when the service stopped reading.
    qint64 sent = 0;
    // Peak resident size during the request minus the resident size just before it.
    qint64 peakAboveRest = 0;
    qint64 ms = 0;
};

BodyOutcome hugeBody(const ServiceProcess &svc, const QByteArray &head,
                     const std::function<QByteArray(qint64 offset)> &next, qint64 total)
{
    BodyOutcome o;
    // The resting size is read and the peak reset before connecting, so the difference covers this
    // request and not the ones before.
    const qint64 rest = rss(svc.pid());
    resetPeak(svc.pid());
    QElapsedTimer t;
    t.start();
    const int fd = connectTo(svc.port());
    sendAll(fd, head.constData(), size_t(head.size()));
    // A failed send is the usual end: the service has refused the body and closed. An empty piece
    // ends the loop too, and the answer is read afterwards in either case.
    while (o.sent < total) {
        const QByteArray piece = next(o.sent);
        if (piece.isEmpty() || !sendAll(fd, piece.constData(), size_t(piece.size())))
            break;
        o.sent += piece.size();
    }
    o.status = readStatus(fd);
    o.ms = t.elapsed();
    ::close(fd);
    o.peakAboveRest = peak(svc.pid()) - rest;
    return o;
}

// One piece in HTTP chunked framing, with its length in hex: 1 MiB is announced as 100000. The
// closing zero-length chunk is not sent by this benchmark, so the body stays open-ended.
QByteArray chunk(const QByteArray &data)
{
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

// gzip of n zero bytes, made in pieces.
QByteArray gzipZeros(qint64 n)
{
    z_stream z{};
    // A window size of 31 is zlib's 15 bits plus 16, which asks for a gzip header and trailer
    // instead of the zlib ones.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(int(4 * kMiB), '\0');
    QByteArray out;
    char buffer[64 * 1024];
    // Feeds the zeros in 4 MiB pieces, so 1 GiB takes 256 rounds and is not held in memory. Taking
    // the last piece brings left to 0, and the same round then finishes the stream.
    for (qint64 left = n; left > 0 || z.avail_in > 0;) {
        if (z.avail_in == 0) {
            const qint64 take = std::min<qint64>(left, zeros.size());
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
            z.avail_in = uInt(take);
            left -= take;
        }
        // A completely filled buffer means more output may be waiting, so deflate() is called
        // again until it leaves room.
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, left > 0 ? Z_NO_FLUSH : Z_FINISH);
            out.append(buffer, int(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

// Sends 1 GiB in three ways. Each must be refused while the service's memory stays less than 64
// MiB above its resting size, so a refusal after buffering the body fails as well.
void hugeBodies(const ServiceProcess &svc)
{
    const QByteArray block(int(kMiB), 'x');
    // No total is announced here, so the service can only notice the size by counting as the
    // chunks arrive.
    const BodyOutcome c = hugeBody(
        svc, soapHead("Transfer-Encoding: chunked\r\n"), [&](qint64) { return chunk(block); }, kGiB);
    report(c.status == 413 && c.peakAboveRest < 64 * kMiB, "1 GiB chunked body refused",
           QStringLiteral("HTTP %1 after %2 MiB sent, %3 ms, peak %4 MiB above resting")
               .arg(c.status)
               .arg(c.sent / kMiB)
               .arg(c.ms)
               .arg(double(c.peakAboveRest) / kMiB, 0, 'f', 1));

    // The declared length is that of the compressed bytes, about a thousandth of the content, so
    // only inflating reveals the real size. Status 415 passes as well, since refusing the encoding
    // altogether also keeps the data out.
    const QByteArray bomb = gzipZeros(kGiB);
    const BodyOutcome z = hugeBody(
        svc,
        soapHead("Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(bomb.size()) + "\r\n"),
        [&](qint64 offset) { return bomb.mid(offset, 256 * 1024); }, bomb.size());
    report((z.status == 413 || z.status == 415) && z.peakAboveRest < 64 * kMiB,
           "compressed body inflating to 1 GiB refused",
           QStringLiteral("HTTP %1 for %2 KiB of gzip, %3 ms, peak %4 MiB above resting")
               .arg(z.status)
               .arg(bomb.size() / 1024)
               .arg(z.ms)
               .arg(double(z.peakAboveRest) / kMiB, 0, 'f', 1));

    // The declared length alone is enough for a refusal, before any of the body is read.
    const BodyOutcome d = hugeBody(
        svc, soapHead("Content-Length: " + QByteArray::number(kGiB) + "\r\n"), [&](qint64) { return block; },
        kGiB);
    report(d.status == 413 && d.peakAboveRest < 64 * kMiB, "1 GiB declared body refused",
           QStringLiteral("HTTP %1 after %2 MiB sent, %3 ms, peak %4 MiB above resting")
               .arg(d.status)
               .arg(d.sent / kMiB)
               .arg(d.ms)
               .arg(double(d.peakAboveRest) / kMiB, 0, 'f', 1));
}

void expensiveQueries(const ServiceProcess &svc)
{
    httplib::Client http("127.0.0.1", svc.port());
    // Far above the 11 s bound checked below, so a late answer is measured and reported instead of
    // being cut off by the client.
    http.set_read_timeout(60);
    const httplib::Headers headers = {{"SOAPAction", "\"urn:sdmMain-ISOAPdmMain#EchoMessage\""}};
    // Each query comes with words its fault must contain, which shows that it was stopped by the
    // intended limit and not by some other error.
    const struct
    {
        const char *what;
        QString sql;
        const char *expect;
    } queries[] = {
        {"self-join ends with a fault within its 10 s limit", QString::fromLatin1(kSelfJoin),
         "took longer than"},
        {"cross join of 90,000 rows x 50 columns refused",
         QStringLiteral("select * from ThermoChartResults a, "
                        "ThermoChartResults b"),
         "larger than"},
    };
    for (const auto &q : queries) {
        const qint64 rest = rss(svc.pid());
        resetPeak(svc.pid());
        QElapsedTimer t;
        t.start();
        const auto res =
            http.Post(KornstatService::kSoapPath, headers, getRecords(q.sql).toStdString(), "text/xml");
        const qint64 ms = t.elapsed();
        // The expected answer is a SOAP fault, which travels with status 500; a 200 would mean
        // that the query was carried out.
        const bool fault = res && res->status == 500 && res->body.find(q.expect) != std::string::npos;
        // The bound is the 10 s query limit plus one second for stopping and answering.
        report(fault && ms < 11000, q.what,
               QStringLiteral("HTTP %1 in %2 ms, peak %3 MiB above resting")
                   .arg(res ? res->status : 0)
                   .arg(ms)
                   .arg(double(peak(svc.pid()) - rest) / kMiB, 0, 'f', 1));
    }
}

// 0 to 4095 characters, every size once in each 4,096 requests but spread
// over them, so that any few hundred requests (as many as the service's log
// keeps) have the sizes of all: the service does the same work around
// request 1,000 as around request 100,000, and the memory compared at these
// points is that of the same load.
int padding(int i)
{
    int reversed = 0; // the 12 low bits of i in reverse order
    // Bit 0 moves to bit 11, bit 1 to bit 10 and so on: i = 1 gives 2048, i = 2 gives 1024, i = 3
    // gives 3072. Higher bits are ignored, so i = 4096 gives 0 again.
    for (int bit = 0; bit < 12; ++bit)
        reversed |= ((i >> bit) & 1) << (11 - bit);
    return reversed;
}

// Sends the requests from eight threads and compares the service's resident size after about 1,000
// of them with the size after the last.
void manyRequests(const ServiceProcess &svc, int total)
{
    constexpr int kThreads = 8;
    // Shared by all threads. Each next++ hands out a number once, so no request is sent twice or
    // left out.
    std::atomic<int> next{0}, answered{0}, faults{0};
    const std::vector<int> marks = {1000, 10000, 50000};
    // One slot for each mark, starting at 0. A mark not below the total is not reached and keeps
    // that 0.
    std::vector<std::atomic<qint64>> samples(marks.size());
    auto worker = [&](int id) {
        httplib::Client http("127.0.0.1", svc.port());
        http.set_keep_alive(id % 2 == 0); // half of them on a new connection each time
        http.set_read_timeout(30);
        const httplib::Headers headers = {{"SOAPAction", "\"urn:sdmMain-ISOAPdmMain#EchoMessage\""}};
        for (int i = next++; i < total; i = next++) {
            // One request in ten reads the database, going through 30 report numbers from 900000
            // to 900290; the rest echo a text of varying length.
            const QByteArray body =
                i % 10 == 0
                    ? getRecords(QStringLiteral("select * from ThermoChartResults where ReportID = %1")
                                     .arg(900000 + i % 300))
                    : echo(QStringLiteral("request %1 ").arg(i) + QString(padding(i), QLatin1Char('y')));
            const auto res = http.Post(KornstatService::kSoapPath, headers, body.toStdString(), "text/xml");
            if (res && res->status == 200)
                ++answered;
            else
                ++faults;
            // Taken by the thread that got this number, right after its answer. The other threads
            // are still working, so the count at that moment is approximate.
            for (size_t m = 0; m < marks.size(); ++m)
                if (i == marks[m])
                    samples[m] = rss(svc.pid());
        }
    };
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(worker, i);
    for (auto &th : threads)
        th.join();
    // Read after all threads have ended, so no request of this run is in progress.
    const qint64 afterAll = rss(svc.pid());
    const qint64 after1000 = samples[0];
    QStringList trail;
    for (size_t m = 0; m < marks.size(); ++m)
        trail << QStringLiteral("%1: %2 MiB").arg(marks[m]).arg(double(samples[m]) / kMiB, 0, 'f', 1);
    // Growth relative to the first mark: from 40 to 43 MiB is 0.075 and passes the 10% bound.
    // Without a first sample it is set to 1.0, which fails.
    const double growth = after1000 > 0 ? double(afterAll - after1000) / double(after1000) : 1.0;
    report(answered == total && growth <= 0.10, "memory flat over many requests",
           QStringLiteral("%1 answered, %2 faults, %3 s; RSS after 1,000: %4 MiB, after %5: %6 MiB (%7%)")
               .arg(answered.load())
               .arg(faults.load())
               .arg(double(t.elapsed()) / 1000, 0, 'f', 1)
               .arg(double(after1000) / kMiB, 0, 'f', 1)
               .arg(total)
               .arg(double(afterAll) / kMiB, 0, 'f', 1)
               .arg(growth * 100, 0, 'f', 1));
    std::printf("     (RSS after %s)\n", qPrintable(trail.join(QStringLiteral(", "))));
}

// Ends the service, so it has to be the last check run on it.
void sigtermWhileBusy(ServiceProcess &svc)
{
    const int query = connectTo(svc.port());
    const QByteArray body = getRecords(QString::fromLatin1(kSelfJoin));
    const QByteArray request = soapHead("Content-Length: " + QByteArray::number(body.size()) + "\r\n") + body;
    sendAll(query, request.constData(), size_t(request.size()));
    std::vector<int> slow;
    for (int i = 0; i < 100; ++i) {
        slow.push_back(connectTo(svc.port()));
        // 17 is the length of this request line with its CR LF. The headers never follow, so these
        // connections stay unfinished.
        sendAll(slow.back(), "POST / HTTP/1.1\r\n", 17);
    }
    // Give the query time to be running.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The query would otherwise run to its 10 s limit, so ending within a second shows that it was
    // not waited for.
    const qint64 ms = svc.terminate();
    // The query's status is read after the service has ended; an answer sent before that is still
    // in the socket, and 0 means there was none.
    report(ms >= 0 && ms < 1000, "SIGTERM ends it during a query and 100 slow connections",
           QStringLiteral("ended after %1 ms; the query's client got HTTP %2")
               .arg(ms)
               .arg(readStatus(query, 1000)));
    ::close(query);
    for (int fd : slow)
        ::close(fd);
}

// Puts a file beside the release folder and a link to it inside, then asks the update service for
// the link. Only 404 passes.
void symlinkOut(const QString &exe, const QTemporaryDir &tmp)
{
    const QString release = tmp.filePath(QStringLiteral("release"));
    QDir().mkpath(release);
    QFile secret(tmp.filePath(QStringLiteral("secret.txt")));
    secret.open(QIODevice::WriteOnly);
    secret.write("outside");
    secret.close();
    QFile::link(secret.fileName(), release + QStringLiteral("/KsSetup.exe"));
    // A process of its own, separate from the service tested before, and ended when this function
    // returns.
    ServiceProcess svc;
    if (!svc.start(
            exe, {QStringLiteral("--release-dir"), release, QStringLiteral("--port"), QStringLiteral("0")})) {
        report(false, "update service started", {});
        return;
    }
    httplib::Client http("127.0.0.1", svc.port());
    const auto res = http.Get("/updates/KsSetup.exe");
    report(res && res->status == 404, "link out of the release folder",
           QStringLiteral("HTTP %1").arg(res ? res->status : 0));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least 2,000 requests, so that the first memory mark at 1,000 is reached. Text that is not
    // a number counts as 0 and gives 2,000.
    const int total = argc > 1 ? std::max(2000, atoi(argv[1])) : 100000;
    // Declared before the service, so it is destroyed after it and the database outlives the
    // process using it.
    BenchKornstat::TempStore tmp;
    QString error;
    DemoData::PopulationOptions demo;
    demo.farmYears = 200;
    if (!tmp.prepare(&error, demo)) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(error));
        return 1;
    }
    // 300 result lines: joins of the table with itself grow fast.
    Sqlite::Database db;
    // Adds reports 900001 to 900300 with one line each, numbered 1 to 300. Padding the number to
    // 40 digits makes each title 45 characters long, so large joins also return much data.
    if (!db.open(tmp.options.fileName, Sqlite::Database::Mode::ReadWrite, &error) ||
        !db.exec(
            QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300) "
                           "INSERT INTO ThermoChartResults (ReportID, LineNumber, LineTitle) "
                           "SELECT 900000 + x, x, printf('line %040d', x) FROM n"),
            &error)) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(error));
        return 1;
    }
    // Closed before the service starts, so the benchmark's own connection holds nothing in the
    // database while the service works on it.
    db.close();

    ServiceProcess svc;
    // Port 0 lets the system choose a free port, which start() then reads from the service's first
    // line.
    if (!svc.start(QStringLiteral(KORNSTAT_SERVICE_EXE), {QStringLiteral("--db"), tmp.options.fileName,
                                                          QStringLiteral("--port"), QStringLiteral("0")})) {
        std::fprintf(stderr, "kornstat-service did not start\n");
        return 1;
    }
    std::printf("kornstat-service pid %lld, resting %.1f MiB\n", svc.pid(), double(rss(svc.pid())) / kMiB);
    // These run one after another on the same process, and each memory check takes its own
    // starting figure.
    slowConnections(svc);
    hugeBodies(svc);
    expensiveQueries(svc);
    manyRequests(svc, total);
    sigtermWhileBusy(svc);
    symlinkOut(QStringLiteral(UPDATE_SERVICE_EXE), tmp.dir);
    std::printf("%s\n", g_failures ? "some bounds did not hold" : "every bound held");
    return g_failures ? 1 : 0;
}

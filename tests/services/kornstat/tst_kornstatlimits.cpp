/*
 * Checks that kornstat and update services cut off requests that take too much: query time, rows,
 * bytes, body size, connection time and log length. initTestCase builds one store and one service
 * with small limits, and most tests share them; where other options or a real process are needed,
 * a test starts its own. Helpers compose HTTP requests as raw bytes, RawClient sends them over
 * loopback, and statusOf reads the code from the reply. Query limits are tested on the SOAP
 * dispatcher alone, without a socket. The service log is checked too, so what a client saw can be
 * compared with what was recorded.
 */
#include "DemoPopulation.h"
#include "DemoSeed.h"
#include "KornstatService.h"
#include "KornstatTables.h"
#include "SqliteDb.h"
#include "UpdateService.h"
#include "testsupport_kornstat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <zlib.h>

#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace KornstatTest;

namespace {

// Serves as both header and body time limit. The tests wait for seconds, so a slow machine does
// not fail them.
constexpr std::chrono::milliseconds kShortTimeout{300};

// A plain blocking loopback socket: what a hostile client sends is easier to
// say byte by byte than through a client library. Every wait is bounded.
class RawClient
{
public:
    explicit RawClient(int port)
    {
        // SOCK_CLOEXEC keeps the socket out of processes started by QProcess. An inherited copy
        // would hold the connection open after this side has closed it.
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(m_fd);
            // -1 stands for "not connected": isOpen() reports it and the destructor then skips its
            // close, so the descriptor is not closed twice.
            m_fd = -1;
        }
    }
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time, so lists of clients hold unique_ptr.
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // False once the service no longer takes bytes.
    bool send(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return. Without it
            // SIGPIPE would end the whole test program, and services closing early is just what
            // these tests provoke.
            const ssize_t n =
                ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            // The kernel may take only part of the bytes, so the loop goes on from where the last
            // send stopped.
            done += n;
        }
        return true;
    }

    // What arrives until the service closes, or until waitMs pass without a byte.
    QByteArray readAll(int waitMs = 10000)
    {
        QByteArray got;
        char buffer[16384];
        for (;;) {
            // The wait starts anew before each read: waitMs limits the silence between bytes, not
            // the length of the whole call.
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, waitMs) <= 0)
                return got;
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            // Zero is an orderly close and a negative value an error such as a reset; either way
            // the caller gets what arrived before it.
            if (n <= 0)
                return got;
            got.append(buffer, n);
        }
    }

    // Reads until `marker` has arrived (or the service closes).
    QByteArray readUntil(const QByteArray &marker, int waitMs = 10000)
    {
        QByteArray got;
        char buffer[4096];
        // The search runs over everything received so far because the marker may be split between
        // two reads. The result can also hold bytes that follow the marker.
        while (!got.contains(marker)) {
            pollfd p{m_fd, POLLIN, 0};
            // A timeout returns the partial text without an error, so callers have to check the
            // content themselves.
            if (::poll(&p, 1, waitMs) <= 0)
                break;
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.append(buffer, n);
        }
        return got;
    }

private:
    int m_fd = -1;
};

// The text comes back in a successful answer, which lets a test tell a real echo from a mere
// status code.
QByteArray echoBody(const QString &text = QStringLiteral("still here"))
{
    return Soap::buildRequest(QStringLiteral("EchoString"),
                              {Soap::Parameter::string(QStringLiteral("aInputString"), text)});
}

// `framing` holds whole header lines, each with its own CRLF, or nothing at all; the CRLF added
// last is the blank line that ends the headers. With `close` false no Connection header is sent,
// which in HTTP/1.1 keeps the connection open.
QByteArray head(const char *path, const QByteArray &framing, bool close = true)
{
    QByteArray h = QByteArray("POST ") + path +
                   " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/xml; charset=utf-8\r\n"
                   "SOAPAction: \"urn:sdmMain-ISOAPdmMain#EchoMessage\"\r\n";
    if (close)
        h += "Connection: close\r\n";
    return h + framing + "\r\n";
}

QByteArray withLength(const char *path, const QByteArray &body, bool close = true)
{
    return head(path, "Content-Length: " + QByteArray::number(body.size()) + "\r\n", close) + body;
}

// Splits the body into HTTP chunks with hexadecimal sizes. 5000 bytes become a chunk of 1000 (4096
// bytes), one of 388 (904 bytes) and the closing 0 chunk; an empty body is the closing chunk
// alone.
QByteArray chunked(const QByteArray &body, qsizetype chunk = 4096)
{
    QByteArray out;
    for (qsizetype i = 0; i < body.size(); i += chunk) {
        const QByteArray piece = body.mid(i, chunk);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

QByteArray gzip(const QByteArray &data)
{
    z_stream z{};
    // Window bits 31 are 15 for the largest window plus 16, which makes zlib write a gzip header
    // and trailer instead of its own.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    // deflateBound gives an upper limit for the compressed size, so one deflate call with Z_FINISH
    // has room for everything and no loop is needed. The array is cut to total_out afterwards.
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

int statusOf(const QByteArray &reply)
{
    // 0 means no reply or no HTTP/1.1 status line. The prefix is 9 characters long, so "HTTP/1.1
    // 413 ..." gives 413 from the three that follow.
    if (!reply.startsWith("HTTP/1.1 "))
        return 0;
    return reply.mid(9, 3).toInt();
}

// Waits until the service has closed every one of the sockets; false when
// some are still open after waitMs.
bool allClosed(const std::vector<std::unique_ptr<RawClient>> &clients, int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<bool> closed(clients.size(), false);
    size_t open = clients.size();
    char buffer[4096];
    while (open > 0 && timer.elapsed() < waitMs) {
        std::vector<pollfd> fds;
        // Maps a place in `fds` back to its client. With clients 0 and 2 still open, index is {0,
        // 2}, so an event at k = 1 marks client 2 as closed.
        std::vector<size_t> index;
        for (size_t i = 0; i < clients.size(); ++i) {
            if (!closed[i]) {
                fds.push_back({clients[i]->fd(), POLLIN, 0});
                index.push_back(i);
            }
        }
        if (::poll(fds.data(), fds.size(), int(waitMs - timer.elapsed())) <= 0)
            break;
        for (size_t k = 0; k < fds.size(); ++k) {
            if (!fds[k].revents)
                continue;
            // Readable does not mean closed: a refused client may first get an answer. Those bytes
            // are drained here, and only an end of stream or an error counts as closed.
            if (::recv(fds[k].fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) {
                closed[index[k]] = true;
                --open;
            }
        }
    }
    return open == 0;
}

// User and system time of a process so far.
qint64 cpuMilliseconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The command name may itself contain spaces or a closing parenthesis, so fields are counted
    // from the last ')' on.
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses: utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    // The fields count clock ticks. At 100 ticks per second, 12 ticks give 12 * 1000 / 100 = 120
    // ms; multiplying first keeps the integer division from dropping fractions of a second.
    return (fields[11].toLongLong() + fields[12].toLongLong()) * 1000 / sysconf(_SC_CLK_TCK);
}

} // namespace

// What one client or one request may take from the services: time, memory,
// connections. Every limit is small here so that its end comes quickly.
class TestKornstatLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in the order declared, with initTestCase first and cleanupTestCase
    // last. A slot ending in _data supplies the rows for the test it is named after.
    void initTestCase();
    void queryLimits_data();
    void queryLimits();
    void slowClientsAreDroppedWhileOthersAreAnswered();
    void bodyLimits_data();
    void bodyLimits();
    void updateServiceBodyLimit();
    void requestLogKeepsOnlyTheLatest();
    void sigtermEndsAServiceBusyWithAQuery();
    void cleanupTestCase();

private:
    std::unique_ptr<KornstatService> startService(KornstatService::Options o);

    // Members are destroyed from last to first: the service goes before the store it was built on,
    // and the directory with the database file goes last.
    QTemporaryDir m_tmp;
    QString m_dbFile;
    std::unique_ptr<KornstatStore> m_store;
    std::unique_ptr<KornstatService> m_service;
};

void TestKornstatLimits::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_dbFile = m_tmp.filePath(QStringLiteral("kornstat.db"));
    KornstatStore::Options o;
    o.fileName = m_dbFile;
    // The faults expected in queryLimits_data spell out these three limits: 200 ms, 1000 rows and
    // 32 * 1024 = 32768 bytes. Change them together.
    o.queryTimeLimit = std::chrono::milliseconds(200);
    o.maxResultRows = 1000;
    o.maxResultBytes = 32 * 1024;
    m_store = std::make_unique<KornstatStore>(o);
    QString error;
    QVERIFY2(m_store->open(&error), qPrintable(error));
    DemoData::PopulationOptions demo;
    demo.farmYears = 50;
    QVERIFY2(DemoSeed::initDemo(*m_store, demo, &error), qPrintable(error));
    // 300 result lines: joins of the table with itself grow fast.
    Sqlite::Database db;
    QVERIFY2(db.open(m_dbFile, Sqlite::Database::Mode::ReadWrite, &error), qPrintable(error));
    QVERIFY2(db.exec(QStringLiteral(
                         "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300) "
                         "INSERT INTO ThermoChartResults (ReportID, LineNumber, LineTitle) "
                         "SELECT 900000 + x, x, printf('line %040d', x) FROM n"),
                     &error),
             qPrintable(error));

    KornstatService::Options so;
    // bodyLimits_data builds its bodies around this limit: the plain echo is far below it, the one
    // with 200 KiB of text far above.
    so.maxBodyBytes = 64 * 1024;
    so.headerTimeout = kShortTimeout;
    so.bodyTimeout = kShortTimeout;
    so.keepAliveSeconds = 5; // longer than the header time: the watch must end idle connections
    m_service = startService(so);
    QVERIFY(m_service);
}

std::unique_ptr<KornstatService> TestKornstatLimits::startService(KornstatService::Options o)
{
    auto service = std::make_unique<KornstatService>(*m_store, o);
    QString error;
    // Failure is reported as a null pointer because QVERIFY normally expands to a plain return,
    // which a function with a result cannot use. Callers check the pointer.
    if (!service->start(&error)) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    return service;
}

void TestKornstatLimits::queryLimits_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("why");
    // A self-join that finds nothing but would run for hours.
    QTest::newRow("time") << "select a.ReportID from ThermoChartResults a, ThermoChartResults b, "
                             "ThermoChartResults c, ThermoChartResults d where a.LineNumber + b.LineNumber + "
                             "c.LineNumber + d.LineNumber < 0"
                          << "took longer than 200 ms";
    // Every pair is a result row, so the limit of 1000 is passed early in the join.
    QTest::newRow("rows") << "select a.ReportID from ThermoChartResults a, ThermoChartResults b"
                          << "more than 1000 rows";
    // The 300 added lines stay below the row limit, so it has to be the size of the titles,
    // selected twice, that stops this one.
    QTest::newRow("bytes") << "select LineTitle, LineTitle as LineTitle from ThermoChartResults"
                           << "larger than 32768 bytes";
}

void TestKornstatLimits::queryLimits()
{
    QFETCH(QString, sql);
    QFETCH(QString, why);
    // The dispatcher is called directly, so the time measured below holds no socket traffic.
    const KornstatSoapDispatcher dispatcher(*m_store);
    QElapsedTimer timer;
    timer.start();
    const Answer a =
        call(dispatcher, getRecords(QLatin1String(KornstatTables::kProviderPercentileResults), sql));
    QCOMPARE(a.status, 500);
    QVERIFY2(a.faultString.contains(why), qPrintable(a.faultString));
    // Leaves ample room above the 200 ms limit, yet is far too short for the unlimited join to
    // have finished.
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    // The connection goes back to the pool fit for the next read.
    const Answer next = call(dispatcher, getRecords(QLatin1String(KornstatTables::kProviderPercentileResults),
                                                    QStringLiteral("select ReportID from ThermoChartResults "
                                                                   "where LineNumber = 7")));
    QCOMPARE(next.status, 200);
    QVERIFY(next.rows);
    QCOMPARE(next.rows->liveCount(), 1);
}

void TestKornstatLimits::slowClientsAreDroppedWhileOthersAreAnswered()
{
    // The counter runs for the whole life of the shared service, so only its growth during this
    // test counts.
    const quint64 droppedBefore = m_service->droppedConnections();
    std::vector<std::unique_ptr<RawClient>> slow;
    // Headers that never end, and bodies that never end.
    for (int i = 0; i < 300; ++i) {
        auto c = std::make_unique<RawClient>(m_service->port());
        QVERIFY(c->isOpen());
        // Every tenth client, 30 of the 300, sends complete headers and two of 1000 announced body
        // bytes. The other 270 never send the blank line that ends the headers. So both the body
        // time and the header time are put to the test.
        QVERIFY(c->send(i % 10 == 0 ? head(KornstatService::kSoapPath, "Content-Length: 1000\r\n") + "<x"
                                    : QByteArray("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n")));
        slow.push_back(std::move(c));
    }
    // An idle kept-alive connection after its answer.
    auto idle = std::make_unique<RawClient>(m_service->port());
    QVERIFY(idle->send(withLength(KornstatService::kSoapPath, echoBody(), false)));
    // readAll would wait for the service to close and so use up the very event that allClosed has
    // to see; reading stops at the end of the envelope instead.
    QVERIFY(idle->readUntil("</SOAP-ENV:Envelope>").contains("still here"));
    slow.push_back(std::move(idle));

    // Another client is answered while all of them are open.
    RawClient other(m_service->port());
    QVERIFY(other.send(withLength(KornstatService::kSoapPath, echoBody(QStringLiteral("answered")))));
    const QByteArray reply = other.readAll();
    QCOMPARE(statusOf(reply), 200);
    QVERIFY(reply.contains("answered"));

    // Each of them is dropped once its time is up.
    QVERIFY(allClosed(slow, 10000));
    // 300 slow clients and the idle one make 301.
    QVERIFY(m_service->droppedConnections() - droppedBefore >= 301);
    // The client can see its socket close before the service has updated its count, so the value
    // is polled.
    QTRY_COMPARE_WITH_TIMEOUT(m_service->openConnections(), 0, 5000);
}

void TestKornstatLimits::bodyLimits_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");

    const QByteArray small = echoBody();
    const QByteArray big = echoBody(QString(200 * 1024, QLatin1Char('x')));
    const char *soap = KornstatService::kSoapPath;
    QTest::newRow("chunked") << head(soap, "Transfer-Encoding: chunked\r\n") + chunked(small) << 200;
    QTest::newRow("chunked too large") << head(soap, "Transfer-Encoding: chunked\r\n") + chunked(big) << 413;
    // Without a length or chunked coding the answer is 411 whatever the size of the body, as this
    // row and the next show.
    QTest::newRow("no length") << head(soap, {}) + small << 411;
    QTest::newRow("no length too large") << head(soap, {}) + big << 411;
    QTest::newRow("declared too large") << withLength(soap, big) << 413;
    QTest::newRow("gzip") << head(soap, "Content-Encoding: gzip\r\nContent-Length: " +
                                            QByteArray::number(gzip(small).size()) + "\r\n") +
                                 gzip(small)
                          << 415;
    // A few KiB that inflate to 16 MiB.
    const QByteArray bomb = gzip(QByteArray(16 * 1024 * 1024, '\0'));
    // The compressed bytes stay below the 64 KiB limit, so the 413 expected below cannot come from
    // counting received bytes alone.
    QVERIFY(bomb.size() < 64 * 1024);
    QTest::newRow("gzip bomb") << head(soap, "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n") +
                                      chunked(bomb)
                               << 413;
    // The same body that gets 200 on the SOAP path gets 411 here.
    QTest::newRow("chunked elsewhere")
        << head("/other", "Transfer-Encoding: chunked\r\n") + chunked(small) << 411;
    // The body is not compressed at all; the header alone has to bring the 501.
    QTest::newRow("other transfer coding")
        << head(soap, "Transfer-Encoding: gzip, chunked\r\n") + chunked(small) << 501;
}

void TestKornstatLimits::bodyLimits()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    RawClient c(m_service->port());
    QVERIFY(c.isOpen());
    c.send(request); // may stop early: the service need not read a refused body to its end
    const QByteArray reply = c.readAll();
    QCOMPARE(statusOf(reply), status);
    if (status == 200)
        QVERIFY(reply.contains("still here"));
    // The service logged the answer it gave, whatever the client saw.
    const auto log = m_service->requests();
    QVERIFY(!log.isEmpty());
    // The rows run one after another, each with a single request, so the last entry belongs to
    // this one.
    QCOMPARE(log.last().status, status);
}

void TestKornstatLimits::updateServiceBodyLimit()
{
    QDir(m_tmp.path()).mkpath(QStringLiteral("release"));
    UpdateService::Options o;
    o.releaseDir = m_tmp.filePath(QStringLiteral("release"));
    o.headerTimeout = kShortTimeout;
    o.bodyTimeout = kShortTimeout;
    UpdateService service(o);
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    // No body limit is set in the options above, so this size is measured against the service's
    // default.
    const QByteArray big(2 * 1024 * 1024, 'x');
    const char *soap = UpdateService::kSoapPath;
    for (const QByteArray &request :
         {head(soap, "Transfer-Encoding: chunked\r\n") + chunked(big),
          head(soap, "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n") + chunked(gzip(big))}) {
        RawClient c(service.port());
        c.send(request);
        const int answer = statusOf(c.readAll());
        // Either code will do: the test demands a refusal but does not fix whether size or content
        // coding is checked first.
        QVERIFY2(answer == 413 || answer == 415, qPrintable(QString::number(answer)));
    }
    // Refused bodies never reach the operation.
    QVERIFY(service.requests().isEmpty());
}

void TestKornstatLimits::requestLogKeepsOnlyTheLatest()
{
    KornstatService::Options o;
    o.requestLogSize = 4;
    // A service of its own starts with an empty log, apart from the requests of the other tests.
    const auto service = startService(o);
    QVERIFY(service);
    for (int i = 0; i < 10; ++i) {
        RawClient c(service->port());
        c.send(withLength(KornstatService::kSoapPath, echoBody(QStringLiteral("call %1").arg(i))));
        QCOMPARE(statusOf(c.readAll()), 200);
    }
    // Of calls 0 to 9 the log of four keeps 6, 7, 8 and 9, oldest first.
    const auto log = service->requests();
    QCOMPARE(log.size(), 4);
    QVERIFY(log.first().body.contains("call 6"));
    QVERIFY(log.last().body.contains("call 9"));
}

void TestKornstatLimits::sigtermEndsAServiceBusyWithAQuery()
{
    QProcess p;
    // Port 0 lets the system choose a free port; the program reports it in its first line of
    // output as "port <number>".
    p.start(QStringLiteral(KORNSTAT_SERVICE_EXE),
            {QStringLiteral("--db"), m_dbFile, QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(p.waitForStarted());
    QVERIFY(p.waitForReadyRead(10000));
    const QByteArray first = p.readLine();
    QVERIFY(first.startsWith("port "));
    const int port = first.mid(5).trimmed().toInt();

    // Its own time limit is ten seconds: this query would run all of them.
    RawClient c(port);
    const QByteArray query = getRecords(
        QLatin1String(KornstatTables::kProviderPercentileResults),
        QStringLiteral(
            "select a.ReportID from ThermoChartResults a, ThermoChartResults b, ThermoChartResults c, "
            "ThermoChartResults d where a.LineNumber + b.LineNumber + c.LineNumber + d.LineNumber < 0"));
    QVERIFY(c.send(withLength(KornstatService::kSoapPath, query)));
    // An idle client and a slow one are open too.
    RawClient idle(port), slow(port);
    QVERIFY(slow.send("POST / HTTP/1.1\r\n"));
    // The query is running once the service spends processor time.
    const qint64 pid = p.processId();
    QTRY_VERIFY_WITH_TIMEOUT(cpuMilliseconds(pid) > 100, 5000);

    QElapsedTimer timer;
    timer.start();
    ::kill(pid_t(pid), SIGTERM);
    QVERIFY(p.waitForFinished(5000));
    // Well below the query's ten seconds, so the service cannot have waited for it to run out.
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // A process ended by the signal's default action would show as CrashExit; a normal exit with
    // code 0 means it handled SIGTERM itself.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // The query was stopped, not abandoned: its client has its fault.
    const QByteArray reply = c.readAll(1000);
    // The process is already gone, but an answer sent before its end still waits in this socket's
    // receive buffer.
    QCOMPARE(statusOf(reply), 500);
    QVERIFY(reply.contains("The service is ending"));
}

void TestKornstatLimits::cleanupTestCase()
{
    // Ends the service while the store is still there.
    m_service.reset();
}

QTEST_GUILESS_MAIN(TestKornstatLimits)
#include "tst_kornstatlimits.moc"

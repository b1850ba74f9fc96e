/*
 * Answers HTTP posts on a SOAP path and a report trigger path by passing them to the dispatcher or
 * the store. start() creates the host, registers handlers and logger, lets the store run queries,
 * reads the population and only then listens. A posted request runs on its connection's thread,
 * waits there for a turn, does its database work and fills the response; the logger then records
 * it. The SOAP body reaches the logger through a thread-local buffer, so handler and logger must
 * run on the same thread. stop() interrupts the store's queries before it stops the host.
 */
#include "KornstatService.h"

#include "KornstatSoapDispatcher.h"
#include "KornstatStore.h"
#include "LatestRequests.h"

#include <QMutex>
#include <QMutexLocker>

#include <httplib.h>

#include <semaphore>

namespace {
// With the default of 256 log entries, the logged bodies hold at most 16 MiB together.
constexpr qsizetype kLoggedBodyBytes = 64 * 1024;

// The start of the body of the request the current thread answers, for the
// log written once the reply is out.
thread_local QByteArray t_loggedBody;

QByteArray takeLoggedBody()
{
    // Leaves the buffer empty, so a later request on the same thread that stores no body, such as
    // a trigger, is not logged with the body of an earlier one.
    return std::exchange(t_loggedBody, QByteArray());
}

void plain(httplib::Response &res, int status, const char *text)
{
    res.status = status;
    res.set_content(text, "text/plain");
}

// Decimal digits only, as the client writes the identifier.
bool parseRecId(const std::string &text, qint64 *id)
{
    // Eighteen digits, at most 999999999999999999, fit a qint64, so std::stoll cannot throw for
    // range; nineteen digits might not fit. Leading zeros count towards the eighteen.
    if (text.empty() || text.size() > 18)
        return false;
    // std::stoll alone would skip leading blanks, take a sign and stop at the first other
    // character, reading "12a" as 12.
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    *id = std::stoll(text);
    return true;
}
} // namespace

struct KornstatService::Impl
{
    // The dispatcher and the semaphore read m_options, as o has been moved from; m_options must
    // stay declared before them. At least one turn exists, since with none each handler would wait
    // forever.
    Impl(KornstatStore &s, Options o)
        : m_store(s), m_options(std::move(o)), m_dispatcher(s, m_options.maxBodyBytes),
          m_turns(qMax(1, m_options.workerThreads))
    {}

    KornstatStore &m_store;
    Options m_options;
    KornstatSoapDispatcher m_dispatcher;
    HttpServiceHost m_host;
    // Every connection has a thread of its own; the database work of only
    // so many runs at once.
    std::counting_semaphore<> m_turns;
    LatestRequests<RecordedRequest> m_log{m_options.requestLogSize};

    // Holds a turn for the length of a scope.
    class Turn
    {
    public:
        explicit Turn(std::counting_semaphore<> &turns) : m_turns(turns) { m_turns.acquire(); }
        ~Turn() { m_turns.release(); }
        // A copy would release the same turn twice and let more requests run than allowed.
        Turn(const Turn &) = delete;
        Turn &operator=(const Turn &) = delete;

    private:
        std::counting_semaphore<> &m_turns;
    };

    void record(const httplib::Request &req, const httplib::Response &res, const QByteArray &body)
    {
        QString query;
        // Joins the parsed parameters, which are already decoded: RecId=%31%32 is logged as
        // RecId=12.
        for (const auto &p : req.params) {
            if (!query.isEmpty())
                query += QLatin1Char('&');
            query += QString::fromStdString(p.first + "=" + p.second);
        }
        // Only the latest: a service that runs for months keeps no history.
        m_log.add([&](RecordedRequest &r) {
            RequestLog::overwrite(r.method, req.method);
            RequestLog::overwrite(r.path, req.path);
            r.query.resize(0);
            r.query.append(query);
            RequestLog::overwrite(r.soapAction, req.get_header_value("SOAPAction"));
            RequestLog::overwrite(r.contentType, req.get_header_value("Content-Type"));
            RequestLog::overwrite(r.body, body);
            r.status = res.status;
        });
    }

    void handleSoap(const httplib::Request &req, const QByteArray &body, httplib::Response &res)
    {
        // Stored before the wait for a turn and before any check, so refused requests are logged
        // with their body too.
        t_loggedBody = body.left(kLoggedBodyBytes);
        const Turn turn(m_turns);
        const KornstatSoapDispatcher::Reply reply =
            m_dispatcher.handle(QByteArray::fromStdString(req.get_header_value("SOAPAction")),
                                QByteArray::fromStdString(req.get_header_value("Content-Type")), body);
        res.status = reply.status;
        res.set_content(reply.body.constData(), size_t(reply.body.size()), "text/xml; charset=utf-8");
    }

    void handleTrigger(const httplib::Request &req, httplib::Response &res)
    {
        qint64 id = 0;
        // Checked before taking a turn, so a malformed identifier is answered 400 even while all
        // turns are in use.
        if (!req.has_param("RecId") || !parseRecId(req.get_param_value("RecId"), &id))
            return plain(res, 400, "Bad RecId");
        QString error;
        const Turn turn(m_turns);
        // Runs the report to its end on this thread: a 200 means that its result lines are
        // committed.
        switch (m_store.runReport(id, &error)) {
        case KornstatStore::TriggerResult::Done: return plain(res, 200, "OK");
        case KornstatStore::TriggerResult::NotFound: return plain(res, 404, "No such request");
        case KornstatStore::TriggerResult::Failed:
            // The cause goes to the service's own log; the client gets a fixed text.
            qWarning("kornstat-service: request %lld failed: %s", id, qPrintable(error));
            return plain(res, 500, "Report failed");
        }
    }
};

KornstatService::KornstatService(KornstatStore &store, Options options)
    : m_impl(std::make_unique<Impl>(store, std::move(options)))
{}

KornstatService::~KornstatService()
{
    // Must come before m_impl is destroyed: handlers still running use the log and the semaphore,
    // which are destroyed before the host.
    stop();
}

bool KornstatService::start(QString *error)
{
    // A second start() changes nothing and succeeds.
    if (m_impl->m_host.isRunning())
        return true;
    HttpServiceHost &host = m_impl->m_host;
    if (!host.create(m_impl->m_options, m_impl->m_options.maxBodyBytes, error))
        return false;
    host.postWithBody(kSoapPath, [this](const httplib::Request &req, const QByteArray &body,
                                        httplib::Response &res) { m_impl->handleSoap(req, body, res); });
    host.postWithBody(kTriggerPath, [this](const httplib::Request &req, const QByteArray &,
                                           httplib::Response &res) { m_impl->handleTrigger(req, res); });
    httplib::Server &svr = host.server();
    svr.Get(kTriggerPath,
            [](const httplib::Request &, httplib::Response &res) { plain(res, 405, "Use POST"); });
    svr.Get(kSoapPath, [](const httplib::Request &, httplib::Response &res) { plain(res, 405, "Use POST"); });
    host.setLogger([this](const httplib::Request &req, const httplib::Response &res) {
        // Called for requests without a stored body as well; those get an empty one.
        m_impl->record(req, res, takeLoggedBody());
    });
    // Counterpart of interruptQueries() in stop(), made before the first request can arrive.
    m_impl->m_store.resumeQueries();
    // Read the population now rather than in the first report; a failure
    // here is the report's to tell.
    QString populationError;
    m_impl->m_store.population(&populationError);
    return host.start(error);
}

void KornstatService::stop()
{
    if (!m_impl->m_host.isRunning())
        return;
    // Queries in flight end now rather than when their time is up.
    m_impl->m_store.interruptQueries();
    // The host waits for the requests in flight, so this would last as long as their queries if
    // they were not interrupted first.
    m_impl->m_host.stop();
}

int KornstatService::openConnections() const
{
    return m_impl->m_host.openConnections();
}

quint64 KornstatService::droppedConnections() const
{
    return m_impl->m_host.droppedConnections();
}

int KornstatService::port() const
{
    return m_impl->m_host.port();
}

QString KornstatService::baseUrl() const
{
    return m_impl->m_host.baseUrl();
}

QList<KornstatService::RecordedRequest> KornstatService::requests() const
{
    return m_impl->m_log.list();
}

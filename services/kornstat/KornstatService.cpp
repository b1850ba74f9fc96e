#include "KornstatService.h"

#include "KornstatSoapDispatcher.h"
#include "KornstatStore.h"

#include <QMutex>
#include <QMutexLocker>

#include <httplib.h>

namespace {
constexpr qsizetype kLoggedBodyBytes = 64 * 1024;

void plain(httplib::Response &res, int status, const char *text)
{
    res.status = status;
    res.set_content(text, "text/plain");
}

// Decimal digits only, as the client writes the identifier.
bool parseRecId(const std::string &text, qint64 *id)
{
    if (text.empty() || text.size() > 18)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    *id = std::stoll(text);
    return true;
}
} // namespace

struct KornstatService::Impl
{
    Impl(KornstatStore &s, Options o)
        : m_store(s), m_options(std::move(o)), m_dispatcher(s, m_options.maxBodyBytes)
    {}

    KornstatStore &m_store;
    Options m_options;
    KornstatSoapDispatcher m_dispatcher;
    HttpServiceHost m_host;
    mutable QMutex m_logMutex;
    QList<RecordedRequest> m_log;

    void record(const httplib::Request &req, const httplib::Response &res)
    {
        RecordedRequest r;
        r.method = QString::fromStdString(req.method);
        r.path = QString::fromStdString(req.path);
        QStringList query;
        for (const auto &p : req.params)
            query << QString::fromStdString(p.first + "=" + p.second);
        r.query = query.join(QLatin1Char('&'));
        r.soapAction = QByteArray::fromStdString(req.get_header_value("SOAPAction"));
        r.contentType = QByteArray::fromStdString(req.get_header_value("Content-Type"));
        r.body = QByteArray::fromStdString(req.body.substr(0, size_t(kLoggedBodyBytes)));
        r.status = res.status;
        QMutexLocker lock(&m_logMutex);
        m_log.append(r);
    }

    void handleSoap(const httplib::Request &req, httplib::Response &res)
    {
        const KornstatSoapDispatcher::Reply reply =
            m_dispatcher.handle(QByteArray::fromStdString(req.get_header_value("SOAPAction")),
                                QByteArray::fromStdString(req.get_header_value("Content-Type")),
                                QByteArray::fromStdString(req.body));
        res.status = reply.status;
        res.set_content(reply.body.constData(), size_t(reply.body.size()), "text/xml; charset=utf-8");
    }

    void handleTrigger(const httplib::Request &req, httplib::Response &res)
    {
        qint64 id = 0;
        if (!req.has_param("RecId") || !parseRecId(req.get_param_value("RecId"), &id))
            return plain(res, 400, "Bad RecId");
        QString error;
        switch (m_store.runReport(id, &error)) {
        case KornstatStore::TriggerResult::Done: return plain(res, 200, "OK");
        case KornstatStore::TriggerResult::NotFound: return plain(res, 404, "No such request");
        case KornstatStore::TriggerResult::Failed:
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
    stop();
}

bool KornstatService::start(QString *error)
{
    if (m_impl->m_host.isRunning())
        return true;
    if (!m_impl->m_host.create(m_impl->m_options, error))
        return false;
    httplib::Server &svr = m_impl->m_host.server();
    svr.set_payload_max_length(size_t(m_impl->m_options.maxBodyBytes));
    // Small SOAP answers go out at once instead of waiting for the peer's
    // delayed acknowledgement.
    svr.set_tcp_nodelay(true);
    // Clients keep their connections open between polls; each open
    // connection holds a worker, so a few idle clients must not starve
    // the others.
    const int workers = m_impl->m_options.workerThreads;
    svr.new_task_queue = [workers] { return new httplib::ThreadPool(size_t(workers)); };
    svr.set_keep_alive_timeout(2);
    svr.set_read_timeout(30);
    svr.Post(kSoapPath,
             [this](const httplib::Request &req, httplib::Response &res) { m_impl->handleSoap(req, res); });
    svr.Post(kTriggerPath, [this](const httplib::Request &req, httplib::Response &res) {
        m_impl->handleTrigger(req, res);
    });
    svr.Get(kTriggerPath,
            [](const httplib::Request &, httplib::Response &res) { plain(res, 405, "Use POST"); });
    svr.Get(kSoapPath, [](const httplib::Request &, httplib::Response &res) { plain(res, 405, "Use POST"); });
    svr.set_logger(
        [this](const httplib::Request &req, const httplib::Response &res) { m_impl->record(req, res); });
    return m_impl->m_host.start(error);
}

void KornstatService::stop()
{
    m_impl->m_host.stop();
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
    QMutexLocker lock(&m_impl->m_logMutex);
    return m_impl->m_log;
}

#include "HttpServiceHost.h"

#include "ConnectionWatch.h"

#include <QFile>

#include <httplib.h>
#include <openssl/ssl.h>

#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <regex>
#include <vector>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds kStopGrace{250};
constexpr std::chrono::seconds kThreadIdleTime{2};
constexpr std::chrono::milliseconds kLingerTime{500};
constexpr qint64 kLingerBytes = 4 * 1024 * 1024;

bool failWith(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// The library serves a connection only from its own accept loop, which
// never tells which socket it serves; we accept ourselves so that every
// socket is watched from its first byte, and hand it to the library's
// per-connection processing. That member is private: an explicit
// instantiation may name it (the access rules do not apply there), and
// the call through the pointer is virtual, so the HTTPS server does its
// handshake as usual.
using ProcessSocket = bool (httplib::Server::*)(socket_t);
ProcessSocket processAndCloseSocket();
template <ProcessSocket Member> struct ProcessSocketAccess
{
    friend ProcessSocket processAndCloseSocket() { return Member; }
};
template struct ProcessSocketAccess<&httplib::Server::process_and_close_socket>;

// The listening socket is protected; its keep-alive loops end once it is invalid.
struct ListenSocketAccess : httplib::Server
{
    static std::atomic<socket_t> &of(httplib::Server &server)
    {
        return server.*(&ListenSocketAccess::svr_sock_);
    }
};

// The connection the current thread serves.
struct CurrentConnection
{
    ConnectionWatch::Id id = 0;
    int fd = -1; // ours, for the lingering close
    bool closeAfterReply = false;
};
thread_local CurrentConnection *t_connection = nullptr;

void refuse(httplib::Response &res, int status, const char *text)
{
    res.status = status;
    res.set_content(text, "text/plain");
    // The rest of the body is not read: the connection cannot carry another request.
    res.set_header("Connection", "close");
    if (t_connection)
        t_connection->closeAfterReply = true;
}

bool sameText(const std::string &a, const char *b)
{
    return qstricmp(a.c_str(), b) == 0;
}

// Reads the decimal Content-Length; false when it is not one.
bool contentLength(const std::string &text, unsigned long long *length)
{
    if (text.empty() || text.size() > 19)
        return false;
    unsigned long long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + unsigned(c - '0');
    }
    *length = n;
    return true;
}

bool compressed(const httplib::Request &req)
{
    const std::string encoding = req.get_header_value("Content-Encoding");
    return !encoding.empty() && !sameText(encoding, "identity");
}

bool methodHasBody(const std::string &method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

} // namespace

// Threads that serve one connection each, made as connections arrive and
// kept for the next ones, never more than the limit at once. A thread idle
// for a while ends: after a burst of connections the service goes back to
// the threads it needs, and so does its memory (each thread's stack).
class ConnectionThreads
{
public:
    ConnectionThreads(int limit, std::function<void(int)> serve) : m_limit(limit), m_serve(std::move(serve))
    {}
    ~ConnectionThreads() { shutdown(); }

    // False when every thread is busy and the limit is reached.
    bool enqueue(int fd)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        reapFinished();
        if (m_stopping || int(m_busy + m_waiting.size()) >= m_limit)
            return false;
        m_waiting.push_back(fd);
        if (m_idle >= int(m_waiting.size())) {
            m_wake.notify_one();
        } else {
            Worker &w = m_workers.emplace_back();
            w.thread = std::thread([this, &w] { run(w); });
        }
        return true;
    }

    // Waits until no connection is served or until the deadline.
    void waitUntilIdle(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait_until(lock, deadline, [this] { return m_busy == 0; });
    }

    void shutdown()
    {
        std::list<Worker> workers;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            workers.splice(workers.end(), m_workers);
        }
        m_wake.notify_all();
        for (Worker &w : workers)
            w.thread.join();
        for (int fd : m_waiting)
            ::close(fd);
        m_waiting.clear();
    }

private:
    struct Worker
    {
        std::thread thread;
        bool finished = false;
    };

    // With m_mutex held.
    void reapFinished()
    {
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            if (it->finished) {
                it->thread.join(); // it has left run() already
                it = m_workers.erase(it);
            } else {
                ++it;
            }
        }
    }

    void run(Worker &self)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            ++m_idle;
            const bool work =
                m_wake.wait_for(lock, kThreadIdleTime, [this] { return m_stopping || !m_waiting.empty(); });
            --m_idle;
            if (!work || m_waiting.empty()) {
                self.finished = true;
                return;
            }
            const int fd = m_waiting.front();
            m_waiting.pop_front();
            ++m_busy;
            lock.unlock();
            m_serve(fd);
            lock.lock();
            --m_busy;
            m_done.notify_all();
        }
    }

    const int m_limit;
    const std::function<void(int)> m_serve;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<int> m_waiting;
    std::list<Worker> m_workers;
    int m_idle = 0;
    int m_busy = 0;
    bool m_stopping = false;
};

class HttpServiceHost::Impl
{
public:
    Impl(const HttpListenOptions &options, qint64 maxBodyBytes, std::unique_ptr<httplib::Server> server)
        : m_options(options), m_maxBodyBytes(maxBodyBytes), m_server(std::move(server)),
          m_threads(qMax(1, options.maxConnections), [this](int fd) { serve(fd); })
    {
        httplib::Server &svr = *m_server;
        svr.set_payload_max_length(size_t(maxBodyBytes));
        svr.set_keep_alive_timeout(qMax(0, options.keepAliveSeconds));
        // A single read may wait as long as the whole headers may take; the
        // watch bounds the total.
        const auto readTimeout = std::chrono::duration_cast<std::chrono::microseconds>(
            std::max(options.headerTimeout, options.bodyTimeout));
        svr.set_read_timeout(time_t(readTimeout.count() / 1000000), time_t(readTimeout.count() % 1000000));
        svr.set_pre_routing_handler([this](const httplib::Request &req, httplib::Response &res) {
            return headersIn(req, res) ? httplib::Server::HandlerResponse::Unhandled
                                       : httplib::Server::HandlerResponse::Handled;
        });
        svr.set_logger(
            [this](const httplib::Request &req, const httplib::Response &res) { replied(req, res); });
    }

    ~Impl() { stop(); }

    void postWithBody(const std::string &pattern, BodyHandler handler)
    {
        m_bodyRoutes.emplace_back(pattern);
        m_server->Post(pattern, [this, handler = std::move(handler)](const httplib::Request &req,
                                                                     httplib::Response &res,
                                                                     const httplib::ContentReader &reader) {
            // The library inflates a compressed body piece by piece as it
            // is read: the limit holds for what it inflates to. Such a body
            // is read to its end only to answer on a connection that is
            // still in step, and then refused.
            const bool refuseBody = compressed(req);
            QByteArray body;
            // One allocation of the declared size rather than one per piece read.
            unsigned long long declaredLength = 0;
            if (!refuseBody && contentLength(req.get_header_value("Content-Length"), &declaredLength) &&
                declaredLength <= static_cast<unsigned long long>(m_maxBodyBytes))
                body.reserve(qsizetype(declaredLength));
            qint64 received = 0;
            bool tooLarge = false;
            const bool read = reader([&](const char *data, size_t length) {
                received += qint64(length);
                if (received > m_maxBodyBytes) {
                    tooLarge = true;
                    return false;
                }
                if (!refuseBody)
                    body.append(data, qsizetype(length));
                return true;
            });
            unsigned long long declared = 0;
            if (contentLength(req.get_header_value("Content-Length"), &declared) &&
                declared > static_cast<unsigned long long>(m_maxBodyBytes))
                tooLarge = true;
            if (!read)
                return refuse(res, tooLarge ? 413 : 400,
                              tooLarge ? "Request body too large" : "Request body incomplete");
            if (refuseBody)
                return refuse(res, 415, "Compressed request bodies are not accepted");
            if (t_connection)
                m_watch.setDeadline(t_connection->id, ConnectionWatch::Clock::time_point::max());
            handler(req, body, res);
        });
    }

    bool start(const std::string &host, int port, int *boundPort)
    {
        m_listenFd = -1;
        if (port == 0) {
            *boundPort = m_server->bind_to_any_port(host);
            if (*boundPort <= 0)
                return false;
        } else {
            if (!m_server->bind_to_port(host, port))
                return false;
            *boundPort = port;
        }
        m_listenFd = ListenSocketAccess::of(*m_server);
        // The library listens with a backlog of 5; a burst of clients
        // connecting at once would see connections dropped.
        ::listen(m_listenFd, 256);
        m_wakeFd = ::eventfd(0, EFD_CLOEXEC);
        m_watch.reset();
        m_acceptor = std::thread([this] { acceptLoop(); });
        return true;
    }

    void stop()
    {
        if (!m_acceptor.joinable())
            return;
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
        m_acceptor.join();
        // Keep-alive loops and streamed replies end once the listening
        // socket is invalid.
        const socket_t listenFd = ListenSocketAccess::of(*m_server).exchange(INVALID_SOCKET);
        ::close(listenFd);
        ::close(m_wakeFd);
        m_watch.shutdownIdle();
        // Answers in flight get a moment to go out; a client that does not
        // take its answer does not hold the service.
        m_threads.waitUntilIdle(std::chrono::steady_clock::now() + kStopGrace);
        m_watch.shutdownAll();
        m_threads.shutdown();
    }

    httplib::Server &server() { return *m_server; }
    ConnectionWatch &watch() { return m_watch; }
    Logger m_logger;

private:
    void acceptLoop()
    {
        pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents)
                return;
            if (!(fds[0].revents & POLLIN))
                continue;
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            if (!m_threads.enqueue(fd))
                ::close(fd); // as many connections as we serve are open
        }
    }

    void serve(int fd)
    {
        // Small SOAP answers go out at once instead of waiting for the
        // peer's delayed acknowledgement.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Our own descriptor for the watch: the library closes fd, and the
        // number could be reused before the watch lets go of it.
        const int watched = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (watched < 0) {
            ::close(fd);
            return;
        }
        CurrentConnection current;
        current.fd = watched;
        current.id = m_watch.add(watched, ConnectionWatch::Clock::now() + m_options.headerTimeout);
        t_connection = &current;
        (m_server.get()->*processAndCloseSocket())(fd);
        t_connection = nullptr;
        m_watch.remove(current.id);
    }

    // A refused request may still be arriving; closing with it unread would
    // reset the connection and could lose the answer on its way to the
    // client. After the answer, read what comes for a moment, within
    // bounds, until the client closes too.
    static void drain(int fd)
    {
        const auto until = std::chrono::steady_clock::now() + kLingerTime;
        qint64 left = kLingerBytes;
        char buffer[16 * 1024];
        while (left > 0) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= until)
                return;
            pollfd p{fd, POLLIN, 0};
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
            if (::poll(&p, 1, int(wait) + 1) <= 0)
                return;
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got <= 0)
                return;
            left -= got;
        }
    }

    // The request's headers are in. False when it is refused here.
    bool headersIn(const httplib::Request &req, httplib::Response &res)
    {
        // Our answers are small and travel on fast links: compressing them
        // costs more than it saves (the library would pick brotli at its
        // slowest setting). Every answer goes as it is, whatever the client
        // accepts. The library hands its own, non-const request here as const.
        const_cast<httplib::Request &>(req).headers.erase("Accept-Encoding");
        const bool hasTransferEncoding = req.has_header("Transfer-Encoding");
        const bool chunked = sameText(req.get_header_value("Transfer-Encoding"), "chunked");
        if (hasTransferEncoding && !chunked) {
            refuse(res, 501, "Transfer encoding not supported");
            return false;
        }
        unsigned long long length = 0;
        const bool hasLength = req.has_header("Content-Length");
        if (hasLength && !contentLength(req.get_header_value("Content-Length"), &length)) {
            refuse(res, 400, "Bad Content-Length");
            return false;
        }
        // Only routes that read their body within the limit take one that
        // is compressed or chunked. (The library reads a declared length
        // beyond the limit to its end and answers 413, within the body's
        // time.)
        const bool bodyRoute = req.method == "POST" && isBodyRoute(req.path);
        if (!bodyRoute && compressed(req)) {
            refuse(res, 415, "Compressed request bodies are not accepted");
            return false;
        }
        // A body that ends only where the client half-closes cannot be
        // answered (the library takes a half-closed client for gone): a
        // body needs a length or chunks.
        if ((!hasLength && !chunked && methodHasBody(req.method)) || (chunked && !bodyRoute)) {
            refuse(res, 411, "Length required");
            return false;
        }
        if (t_connection)
            m_watch.setDeadline(t_connection->id, chunked || length > 0
                                                      ? ConnectionWatch::Clock::now() + m_options.bodyTimeout
                                                      : ConnectionWatch::Clock::time_point::max());
        return true;
    }

    void replied(const httplib::Request &req, const httplib::Response &res)
    {
        if (m_logger)
            m_logger(req, res);
        if (!t_connection)
            return;
        if (t_connection->closeAfterReply) {
            ::shutdown(t_connection->fd, SHUT_WR);
            drain(t_connection->fd);
            m_watch.shutdown(t_connection->id);
        } else
            m_watch.setDeadline(t_connection->id, ConnectionWatch::Clock::now() + m_options.headerTimeout);
    }

    bool isBodyRoute(const std::string &path) const
    {
        for (const std::regex &r : m_bodyRoutes)
            if (std::regex_match(path, r))
                return true;
        return false;
    }

    const HttpListenOptions m_options;
    const qint64 m_maxBodyBytes;
    std::unique_ptr<httplib::Server> m_server;
    std::vector<std::regex> m_bodyRoutes;
    ConnectionWatch m_watch;
    ConnectionThreads m_threads;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    std::thread m_acceptor;
};

HttpServiceHost::HttpServiceHost() = default;

HttpServiceHost::~HttpServiceHost()
{
    stop();
}

bool HttpServiceHost::create(const HttpListenOptions &options, qint64 maxBodyBytes, QString *error)
{
    stop();
    m_impl.reset();
    m_options = options;
    if (options.certFile.isEmpty() != options.keyFile.isEmpty())
        return failWith(error, QStringLiteral("HTTPS needs both a certificate and a key"));
    std::unique_ptr<httplib::Server> server;
    if (!options.certFile.isEmpty()) {
        auto ssl = std::make_unique<httplib::SSLServer>(QFile::encodeName(options.certFile).constData(),
                                                        QFile::encodeName(options.keyFile).constData());
        if (!ssl->is_valid())
            return failWith(error, QStringLiteral("The certificate or key cannot be loaded"));
        SSL_CTX_set_min_proto_version(ssl->ssl_context(), TLS1_2_VERSION);
        server = std::move(ssl);
    } else {
        server = std::make_unique<httplib::Server>();
    }
    m_impl = std::make_unique<Impl>(options, maxBodyBytes, std::move(server));
    return true;
}

httplib::Server &HttpServiceHost::server()
{
    return m_impl->server();
}

void HttpServiceHost::postWithBody(const std::string &pattern, BodyHandler handler)
{
    m_impl->postWithBody(pattern, std::move(handler));
}

void HttpServiceHost::setLogger(Logger logger)
{
    m_impl->m_logger = std::move(logger);
}

bool HttpServiceHost::start(QString *error)
{
    if (m_running)
        return true;
    if (!m_impl)
        return failWith(error, QStringLiteral("The server has not been made"));
    if (!m_impl->start(m_options.bindAddress.toStdString(), m_options.port, &m_port)) {
        if (m_options.port == 0)
            return failWith(error, QStringLiteral("Cannot listen on %1").arg(m_options.bindAddress));
        return failWith(
            error, QStringLiteral("Cannot listen on %1:%2").arg(m_options.bindAddress).arg(m_options.port));
    }
    m_running = true;
    return true;
}

void HttpServiceHost::stop()
{
    if (!m_running)
        return;
    m_impl->stop();
    m_running = false;
}

QString HttpServiceHost::baseUrl() const
{
    const QString scheme = m_options.certFile.isEmpty() ? QStringLiteral("http") : QStringLiteral("https");
    QString host = m_options.bindAddress;
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("%1://%2:%3").arg(scheme, host).arg(m_port);
}

int HttpServiceHost::openConnections() const
{
    return m_impl ? m_impl->watch().openConnections() : 0;
}

std::uint64_t HttpServiceHost::droppedConnections() const
{
    return m_impl ? m_impl->watch().droppedConnections() : 0;
}

#include "HttpServiceHost.h"

#include <QFile>

#include <httplib.h>
#include <openssl/ssl.h>

#include <sys/socket.h>

namespace {
bool failWith(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}
} // namespace

HttpServiceHost::HttpServiceHost() = default;

HttpServiceHost::~HttpServiceHost()
{
    stop();
}

bool HttpServiceHost::create(const HttpListenOptions &options, QString *error)
{
    stop();
    m_options = options;
    m_server.reset();
    if (options.certFile.isEmpty() != options.keyFile.isEmpty())
        return failWith(error, QStringLiteral("HTTPS needs both a certificate and a key"));
    if (!options.certFile.isEmpty()) {
        auto ssl = std::make_unique<httplib::SSLServer>(QFile::encodeName(options.certFile).constData(),
                                                        QFile::encodeName(options.keyFile).constData());
        if (!ssl->is_valid())
            return failWith(error, QStringLiteral("The certificate or key cannot be loaded"));
        SSL_CTX_set_min_proto_version(ssl->ssl_context(), TLS1_2_VERSION);
        m_server = std::move(ssl);
    } else {
        m_server = std::make_unique<httplib::Server>();
    }
    m_listenSocket = -1;
    m_server->set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        m_listenSocket = sock;
    });
    return true;
}

bool HttpServiceHost::start(QString *error)
{
    if (m_running)
        return true;
    if (!m_server)
        return failWith(error, QStringLiteral("The server has not been made"));
    const std::string host = m_options.bindAddress.toStdString();
    if (m_options.port == 0) {
        m_port = m_server->bind_to_any_port(host);
        if (m_port <= 0)
            return failWith(error, QStringLiteral("Cannot listen on %1").arg(m_options.bindAddress));
    } else {
        if (!m_server->bind_to_port(host, m_options.port))
            return failWith(
                error,
                QStringLiteral("Cannot listen on %1:%2").arg(m_options.bindAddress).arg(m_options.port));
        m_port = m_options.port;
    }
    // The library listens with a backlog of 5; a burst of clients connecting
    // at once would see connections dropped. Listening again only raises
    // the backlog of the same socket.
    if (m_listenSocket >= 0)
        ::listen(m_listenSocket, 256);
    m_listenEnded = false;
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_listenEnded = true;
    });
    // A stop() before the server runs would be lost: wait until it listens.
    while (!m_server->is_running() && !m_listenEnded)
        std::this_thread::yield();
    m_running = true;
    return true;
}

void HttpServiceHost::stop()
{
    if (!m_running)
        return;
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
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

#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

// Where and how a service of ours listens. The services' own option
// structures extend it.
struct HttpListenOptions
{
    QString bindAddress = QStringLiteral("127.0.0.1");
    int port = 0;              // 0 picks a free port
    QString certFile, keyFile; // both set: HTTPS

    // What one client may take. A request's headers must be in within
    // headerTimeout of the connection (or of the end of the previous reply on
    // it), its body within bodyTimeout of its headers; otherwise the
    // connection is dropped.
    std::chrono::milliseconds headerTimeout{10000};
    std::chrono::milliseconds bodyTimeout{30000};
    // Connections open at once; more are closed as they arrive.
    int maxConnections = 512;
    // How long an idle kept-alive connection is held.
    int keepAliveSeconds = 2;
};

// The HTTP or HTTPS server of one of our services: the server is made (TLS
// 1.2 or later when a certificate and key are given), the service adds its
// routes to server() and postWithBody(), then start() binds and returns once
// it listens; stop() ends serving.
//
// Each connection is served by a thread of its own (up to maxConnections),
// so slow or idle clients do not keep others waiting; their time is bounded
// by the options' timeouts. Request bodies are read only by postWithBody()
// routes, never beyond maxBodyBytes whatever their framing; compressed
// request bodies are refused (415).
class HttpServiceHost
{
public:
    // The request, its body (at most maxBodyBytes) and the reply to fill.
    using BodyHandler =
        std::function<void(const httplib::Request &, const QByteArray &body, httplib::Response &)>;
    // Called once a reply is out.
    using Logger = std::function<void(const httplib::Request &, const httplib::Response &)>;

    HttpServiceHost();
    ~HttpServiceHost();
    HttpServiceHost(const HttpServiceHost &) = delete;
    HttpServiceHost &operator=(const HttpServiceHost &) = delete;

    // Makes the server for the options (an earlier server is dropped);
    // false with *error when the certificate and key do not go together
    // or cannot be loaded.
    bool create(const HttpListenOptions &options, qint64 maxBodyBytes, QString *error = nullptr);
    // The server made by create(); routes without a body go here before start().
    httplib::Server &server();
    // A POST route whose body is read within the limits first.
    void postWithBody(const std::string &pattern, BodyHandler handler);
    void setLogger(Logger logger);

    bool start(QString *error = nullptr);
    // Stops listening, drops the connections that are not being answered
    // and waits for the answers in flight; idempotent.
    void stop();
    bool isRunning() const { return m_running; }

    int port() const { return m_port; }
    // e.g. "https://127.0.0.1:41237"
    QString baseUrl() const;

    int openConnections() const;
    // Connections dropped for not sending their request in time.
    std::uint64_t droppedConnections() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
    HttpListenOptions m_options;
    int m_port = 0;
    bool m_running = false;
};

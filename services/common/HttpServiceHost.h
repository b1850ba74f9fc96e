#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}

// Where and how a service of ours listens. The services' own option
// structures extend it.
struct HttpListenOptions
{
    QString bindAddress = QStringLiteral("127.0.0.1");
    int port = 0;              // 0 picks a free port
    QString certFile, keyFile; // both set: HTTPS
};

// The HTTP or HTTPS server of one of our services and the thread it listens
// on: the server is made (TLS 1.2 or later when a certificate and key are
// given), the service adds its routes and settings to server(), then
// start() binds and returns once it listens; stop() ends serving and waits
// for the listening thread.
class HttpServiceHost
{
public:
    HttpServiceHost();
    ~HttpServiceHost();
    HttpServiceHost(const HttpServiceHost &) = delete;
    HttpServiceHost &operator=(const HttpServiceHost &) = delete;

    // Makes the server for the options (an earlier server is dropped);
    // false with *error when the certificate and key do not go together
    // or cannot be loaded.
    bool create(const HttpListenOptions &options, QString *error = nullptr);
    // The server made by create(); routes and settings go here before start().
    httplib::Server &server() { return *m_server; }

    bool start(QString *error = nullptr);
    // Ends serving and waits for the requests in flight; idempotent.
    void stop();
    bool isRunning() const { return m_running; }

    int port() const { return m_port; }
    // e.g. "https://127.0.0.1:41237"
    QString baseUrl() const;

private:
    HttpListenOptions m_options;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    int m_listenSocket = -1;
    bool m_running = false;
    std::atomic<bool> m_listenEnded{false};
};

#include "ServiceMain.h"

#include <QCoreApplication>

#include <cstdio>
#include <malloc.h>
#include <pthread.h>

namespace ServiceMain {

StopSignals::StopSignals()
{
    sigemptyset(&m_signals);
    sigaddset(&m_signals, SIGTERM);
    sigaddset(&m_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
    // A client that leaves mid-reply must not end the service.
    std::signal(SIGPIPE, SIG_IGN);
    // Every connection has a thread; with an allocation arena per thread the
    // memory freed by one request would stay with its thread, and the
    // service would grow with every thread that ever served.
    mallopt(M_ARENA_MAX, 2);
    // Fixed thresholds: the allocator would otherwise raise them after one
    // large request and then keep what later large requests free.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
}

void StopSignals::wait() const
{
    int received = 0;
    sigwait(&m_signals, &received);
}

void describe(QCommandLineParser &parser, const QString &programName, const QString &description)
{
    QCoreApplication::setApplicationName(programName);
    QCoreApplication::setApplicationVersion(QStringLiteral(KORNSTAT_VERSION));
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addVersionOption();
}

ListenOptions::ListenOptions()
    : m_bind(QStringLiteral("bind"), QStringLiteral("Address to listen on (127.0.0.1)."),
             QStringLiteral("address"), QStringLiteral("127.0.0.1")),
      m_port(QStringLiteral("port"), QStringLiteral("Port; 0 picks a free one (0)."), QStringLiteral("port"),
             QStringLiteral("0")),
      m_cert(QStringLiteral("cert"), QStringLiteral("TLS certificate (PEM)."), QStringLiteral("file")),
      m_key(QStringLiteral("key"), QStringLiteral("TLS private key (PEM)."), QStringLiteral("file"))
{}

void ListenOptions::addTo(QCommandLineParser &parser) const
{
    parser.addOptions({m_bind, m_port, m_cert, m_key});
}

bool ListenOptions::read(const QCommandLineParser &parser, HttpListenOptions *options, QString *error) const
{
    bool ok = false;
    const int port = parser.value(m_port).toInt(&ok);
    if (!ok || port < 0 || port > 65535) {
        *error = QStringLiteral("invalid --port");
        return false;
    }
    options->bindAddress = parser.value(m_bind);
    options->port = port;
    options->certFile = parser.value(m_cert);
    options->keyFile = parser.value(m_key);
    return true;
}

int fail(const QString &message, int code)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(message));
    return code;
}

void announce(int port, const QString &soapUrl)
{
    std::printf("port %d\n%s\n", port, qPrintable(soapUrl));
    std::fflush(stdout);
}

} // namespace ServiceMain

#pragma once

#include "HttpServiceHost.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <csignal>

// What the main() of each of our services shares: the stop signals, the
// listening options and the start-serve-stop sequence.
namespace ServiceMain {

// Blocks SIGTERM and SIGINT (so that every thread started later inherits
// the mask and only wait() receives them), ignores SIGPIPE and keeps the
// allocator to a few arenas. Make it first thing in main(), before any
// thread starts.
class StopSignals
{
public:
    StopSignals();
    // Returns once SIGTERM or SIGINT arrives.
    void wait() const;

private:
    sigset_t m_signals;
};

// Names the program (after the QCoreApplication is made) and gives the
// parser its description and the help and version options.
void describe(QCommandLineParser &parser, const QString &programName, const QString &description);

// --bind, --port, --cert and --key.
class ListenOptions
{
public:
    ListenOptions();
    void addTo(QCommandLineParser &parser) const;
    // False with *error when the port is not a number from 0 to 65535.
    bool read(const QCommandLineParser &parser, HttpListenOptions *options, QString *error) const;

private:
    QCommandLineOption m_bind, m_port, m_cert, m_key;
};

// Prints "<program>: <message>" on stderr and answers code.
int fail(const QString &message, int code = 2);

// Prints "port <n>" and the SOAP address, one a line, and flushes.
void announce(int port, const QString &soapUrl);

// Starts the service, prints its port and SOAP address on stdout (tests
// and the demo read them), serves until a stop signal and stops it.
// Answers main()'s exit code.
template <class Service> int serveUntilStopped(const StopSignals &stopSignals, Service &service)
{
    QString error;
    if (!service.start(&error))
        return fail(error, 1);
    announce(service.port(), service.soapUrl());
    stopSignals.wait();
    service.stop();
    return 0;
}

} // namespace ServiceMain

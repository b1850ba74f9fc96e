#pragma once

#include "HttpServiceHost.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class KornstatStore;

// The benchmark service on HTTP or HTTPS: the SOAP path of the program's
// client datasets and the report trigger path (README.md). Runs its own
// threads; start() returns once it listens.
class KornstatService
{
public:
    static constexpr char kSoapPath[] = "/mykornstatisapi.dll/soap/ISOAPdmMain";
    static constexpr char kTriggerPath[] = "/Korn.dll/generate";

    struct Options : HttpListenOptions
    {
        qint64 maxBodyBytes = 4 * 1024 * 1024;
        int workerThreads = 64;   // requests answered at once; more wait for a turn
        int requestLogSize = 256; // the latest requests kept for requests()
    };

    struct RecordedRequest
    {
        QString method;
        QString path;
        QString query; // "RecId=12"
        QByteArray soapAction;
        QByteArray contentType;
        QByteArray body;
        int status = 0;
    };

    KornstatService(KornstatStore &store, Options options);
    ~KornstatService();
    KornstatService(const KornstatService &) = delete;
    KornstatService &operator=(const KornstatService &) = delete;

    bool start(QString *error = nullptr);
    // Stops listening and waits for the requests in flight; idempotent.
    void stop();

    int port() const;
    QString baseUrl() const; // e.g. "https://127.0.0.1:41237"
    QString soapUrl() const { return baseUrl() + QLatin1String(kSoapPath); }
    QString triggerUrl() const { return baseUrl() + QLatin1String(kTriggerPath) + QLatin1String("?RecId="); }

    // Thread-safe log of the latest requests served (requestLogSize of
    // them), in order, bodies up to 64 KiB.
    QList<RecordedRequest> requests() const;
    // Connections open now, and those dropped for not sending in time.
    int openConnections() const;
    quint64 droppedConnections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

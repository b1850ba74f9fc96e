#pragma once

#include "HttpServiceHost.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// The update service: the SOAP operation GetSoftwareUpdateInfo and the
// release files it points to, served from one release folder over HTTP or
// HTTPS. Runs its own threads; start() returns once it listens.
class UpdateService
{
public:
    static constexpr char kSoapPath[] = "/OrrinServer.dll/soap/ISOAPdmMain";
    static constexpr char kFilesPath[] = "/updates/";
    static constexpr char kDescriptionName[] = "ZephSoftwareUpdateInfo.ini";
    // Written in the release folder's description, replaced by publicUrl when served.
    static constexpr char kBaseUrlToken[] = "${BASE_URL}";

    // Misbehaviours for tests of the clients. They apply to file downloads
    // (all files, or only faultFile when it is set); the SOAP operation is
    // never affected.
    enum class Fault {
        None,
        NotFound, // 404 for every file
        Drop,     // close the connection after half the body
        Slow,     // pause slowDelayMs before each block
        Chunked,  // chunked transfer encoding, no Content-Length
        Stall     // send half the body, then hold until the client leaves or the service stops
    };

    struct Options : HttpListenOptions
    {
        QString releaseDir;
        QString publicUrl; // base of the addresses handed out; default scheme://bind:port
        Fault fault = Fault::None;
        QString faultFile;
        int slowDelayMs = 20;
        int blockBytes = 256 * 1024;
        int requestLogSize = 256; // the latest requests kept for requests()
    };

    struct RecordedRequest
    {
        QString method;
        QString path;
        QByteArray soapAction; // raw header value, quotes included
        QByteArray contentType;
        QByteArray body; // up to 64 KiB
    };

    explicit UpdateService(Options options);
    ~UpdateService();
    UpdateService(const UpdateService &) = delete;
    UpdateService &operator=(const UpdateService &) = delete;

    // Binds and starts serving; false with a reason when it cannot.
    bool start(QString *error = nullptr);
    // Ends serving and releases stalled replies; idempotent.
    void stop();

    // Changes the fault mode of later requests (tests switch it between downloads).
    void setFault(Fault fault, const QString &faultFile = {});

    int port() const;
    // e.g. "http://127.0.0.1:41237"
    QString baseUrl() const;
    QString soapUrl() const { return baseUrl() + QLatin1String(kSoapPath); }
    QString fileUrl(const QString &name) const { return baseUrl() + QLatin1String(kFilesPath) + name; }

    // Thread-safe log of the latest requests served (requestLogSize of
    // them), in order.
    QList<RecordedRequest> requests() const;
    void clearRequests();

    static bool parseFault(const QString &text, Fault *fault);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

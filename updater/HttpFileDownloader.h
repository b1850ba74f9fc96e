#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSaveFile;

// GETs one address into one file. The file is written through QSaveFile and
// appears only when the whole body arrived with a 2xx status (and, when the
// server gave a length, exactly that many bytes); any failure, a stop and a
// close leave no file behind. Only http and https addresses are fetched.
class HttpFileDownloader : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        int transferTimeoutMs = 60000;
        qint64 maxBytes = -1; // refuse larger bodies; -1: no limit
        // The two small downloads send the headers the family's programs sent.
        bool browserHeaders = false;
        // Redirects only to the same scheme, host and port (RedirectGuard).
        bool sameServerRedirects = false;
    };

    HttpFileDownloader(QNetworkAccessManager &manager, Options options, QObject *parent = nullptr);
    ~HttpFileDownloader() override;

    // Starts the download; finished follows from the event loop (also for an
    // address that is refused at once). The target is removed first.
    void start(const QUrl &url, const QString &filePath);
    // Ends a running download; finished(false, "...") follows.
    void abort();
    bool isRunning() const { return m_reply != nullptr; }

    // Of the last reply: whether it came chunked, and its Content-Length (-1 when none).
    bool isChunked() const { return m_chunked; }
    qint64 contentLength() const { return m_contentLength; }

Q_SIGNALS:
    // total is -1 when unknown.
    void progress(qint64 received, qint64 total);
    void finished(bool ok, const QString &errorText);

private:
    void onMetaData();
    void onReadyRead();
    void onFinished();
    void finish(bool ok, const QString &errorText);

    QNetworkAccessManager &m_manager;
    Options m_options;
    QNetworkReply *m_reply = nullptr;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_received = 0;
    qint64 m_contentLength = -1;
    bool m_chunked = false;
    QString m_failure; // set when we end the reply ourselves
    QByteArray m_buffer;
};

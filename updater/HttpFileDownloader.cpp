/*
 * Streams one HTTP reply into a QSaveFile and reports the outcome through a single finished
 * signal. start sets up the file and the request, onReadyRead moves blocks from the reply to the
 * file, and onFinished drains the rest and judges the result, which finish commits or cancels.
 * m_failure links these steps: whoever ends the reply early stores the reason there first, and it
 * outranks the reply's own error.
 */
#include "HttpFileDownloader.h"

#include "NetworkPolicy.h"
#include "RedirectGuard.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

namespace {
constexpr qint64 kBlockBytes = 256 * 1024;
// Sixteen blocks of kBlockBytes fit in this buffer.
constexpr qint64 kReadBufferBytes = 4 * 1024 * 1024;
} // namespace

HttpFileDownloader::HttpFileDownloader(QNetworkAccessManager &manager, Options options, QObject *parent)
    : QObject(parent), m_manager(manager), m_options(options)
{}

HttpFileDownloader::~HttpFileDownloader()
{
    // Disconnecting comes first because abort emits finished at once, which would otherwise run
    // onFinished on an object being destroyed.
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
    }
    // m_file cancels its temporary file when destroyed uncommitted.
}

void HttpFileDownloader::start(const QUrl &url, const QString &filePath)
{
    // One download at a time: the reply, the file and the counters are all held once per object.
    Q_ASSERT(!m_reply);
    m_received = 0;
    m_contentLength = -1;
    m_chunked = false;
    m_failure.clear();
    // An earlier file goes before anything can fail, so a failed download can't leave the old one
    // looking like its result.
    QFile::remove(filePath);
    if (!NetworkPolicy::isAllowedScheme(url)) {
        const QString why = url.isEmpty() ? QStringLiteral("No download address was given")
                                          : QStringLiteral("The address %1 is not an http or https address")
                                                .arg(url.toString(QUrl::RemoveUserInfo));
        // The zero timer delays the signal until start has returned, so callers see the same order
        // as for a real transfer. With this object as context, the call is dropped if the object
        // is deleted first.
        QTimer::singleShot(0, this, [this, why] { Q_EMIT finished(false, why); });
        return;
    }
    m_file = std::make_unique<QSaveFile>(filePath);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString why = QStringLiteral("%1 cannot be written: %2").arg(filePath, m_file->errorString());
        m_file.reset();
        QTimer::singleShot(0, this, [this, why] { Q_EMIT finished(false, why); });
        return;
    }
    QNetworkRequest request(url);
    NetworkPolicy::apply(request, m_options.transferTimeoutMs);
    // Lengths are checked against the bytes that arrive: no compressed transfer.
    request.setRawHeader("Accept-Encoding", "identity");
    if (m_options.browserHeaders) {
        request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    }
    if (m_options.sameServerRedirects)
        RedirectGuard::prepare(request);
    m_reply = m_manager.get(request);
    // The refusal text lands in m_failure before the guard aborts the reply, so onFinished reports
    // it instead of a general abort error.
    if (m_options.sameServerRedirects)
        RedirectGuard::watch(m_reply, url, [this](const QString &why) { m_failure = why; });
    // Bounded buffering: the network thread waits for us instead of piling
    // up the whole installer in memory.
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpFileDownloader::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &HttpFileDownloader::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &HttpFileDownloader::onFinished);
}

void HttpFileDownloader::abort()
{
    if (!m_reply)
        return;
    // The reason must be set before abort, which emits finished synchronously: by the time abort
    // returns, onFinished has run and m_reply is null.
    m_failure = QStringLiteral("The download was stopped");
    m_reply->abort();
}

void HttpFileDownloader::onMetaData()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_contentLength = length.isValid() ? length.toLongLong() : -1;
    m_chunked = m_reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
}

void HttpFileDownloader::onReadyRead()
{
    // Aborting from the loop below re-enters this method through onFinished. This test makes that
    // inner call return at once, and the outer one must return straight after abort because
    // m_reply and m_file are gone by then.
    if (!m_failure.isEmpty())
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        m_reply->readAll(); // an error page is not the file
        return;
    }
    // One reused buffer: large downloads then cost one copy per block and no
    // fresh memory for every notification.
    if (m_buffer.isEmpty())
        m_buffer.resize(kBlockBytes);
    qint64 got = 0;
    bool any = false;
    while ((got = m_reply->read(m_buffer.data(), m_buffer.size())) > 0) {
        any = true;
        m_received += got;
        // The limit is tested before the block is written. With maxBytes 16384, a body of exactly
        // 16384 bytes passes and one of 16385 is refused.
        if (m_options.maxBytes >= 0 && m_received > m_options.maxBytes) {
            m_failure = QStringLiteral("The file is larger than %1 bytes").arg(m_options.maxBytes);
            m_reply->abort();
            return;
        }
        if (m_file->write(m_buffer.constData(), got) != got) {
            m_failure = QStringLiteral("The file cannot be written: %1").arg(m_file->errorString());
            m_reply->abort();
            return;
        }
    }
    // One signal for each notification, not for each block; a chunked reply reports its total as
    // unknown.
    if (any)
        Q_EMIT progress(m_received, m_chunked ? -1 : m_contentLength);
}

void HttpFileDownloader::onFinished()
{
    QNetworkReply *reply = m_reply;
    // Picks up bytes still buffered in the reply, so that the length test below counts the whole
    // body.
    onReadyRead();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString why = m_failure;
    if (why.isEmpty() && reply->error() != QNetworkReply::NoError && (status >= 200 && status <= 299))
        why = reply->errorString(); // the connection broke during the body
    // A status outside 2xx is reported as such, for example "The server answered HTTP status 404
    // Not Found". Status 0 means no HTTP answer came, so the network error text is used.
    if (why.isEmpty() && (status < 200 || status > 299)) {
        why = status > 0 ? QStringLiteral("The server answered HTTP status %1 %2")
                               .arg(status)
                               .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                               .trimmed()
                         : reply->errorString();
    }
    // Catches a short body that raised no network error: a Content-Length of 1000 with 600 bytes
    // received fails here.
    if (why.isEmpty() && m_contentLength >= 0 && m_received != m_contentLength && !m_chunked)
        why = QStringLiteral("The download ended after %1 of %2 bytes").arg(m_received).arg(m_contentLength);
    // Cleared before finish emits its signal, so a connected slot finds isRunning false and can
    // call start again.
    m_reply = nullptr;
    reply->deleteLater();
    finish(why.isEmpty(), why);
}

void HttpFileDownloader::finish(bool ok, const QString &errorText)
{
    bool committed = false;
    QString why = errorText;
    if (m_file) {
        if (ok) {
            committed = m_file->commit();
            if (!committed)
                why = QStringLiteral("The file cannot be saved: %1").arg(m_file->errorString());
        } else {
            m_file->cancelWriting();
        }
        // The file object is released before the signal, so receivers find the target either
        // complete or absent.
        m_file.reset();
    }
    Q_EMIT finished(ok && committed, why);
}

/*
 * Posts through a QNetworkAccessManager and turns the signals of the QNetworkReply into one
 * finished signal with a SoapHttpResult. The body is collected as it arrives, so an oversized one
 * is stopped during the transfer. The size limit, a caller's abort and network errors all lead to
 * onFinished(), which chooses the result from the flags and the reply's state.
 */
#include "NetworkSoapTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {

class NetworkReply final : public SoapTransportReply
{
public:
    NetworkReply(QNetworkReply *reply, qint64 maxBytes) : m_reply(reply), m_maxBytes(maxBytes)
    {
        // Ties the reply's lifetime to this object: deleting the wrapper deletes the reply with
        // it.
        m_reply->setParent(this);
        connect(m_reply, &QNetworkReply::readyRead, this, &NetworkReply::onReadyRead);
        connect(m_reply, &QNetworkReply::finished, this, &NetworkReply::onFinished);
    }

    void abort() override
    {
        if (m_reply && m_reply->isRunning()) {
            // Set before the call below, because QNetworkReply::abort() emits finished and
            // onFinished() reads the flag.
            m_aborted = true;
            m_reply->abort();
        }
    }

private:
    void onReadyRead()
    {
        m_body += m_reply->readAll();
        // A body of exactly m_maxBytes still passes.
        if (m_body.size() > m_maxBytes) {
            m_tooLarge = true;
            m_reply->abort();
        }
    }

    void onFinished()
    {
        if (m_done)
            return;
        m_done = true;
        if (!m_tooLarge)
            m_body += m_reply->readAll();
        SoapHttpResult r;
        // A status alone does not make an answer: a connection lost in mid-body may have status
        // 200, but its error code lies below ContentAccessDenied, so it ends as a transport
        // failure.
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // The flags come first, since after either abort the reply's own error would only say that
        // it was cancelled.
        if (m_tooLarge) {
            r.errorText = QStringLiteral("The reply is larger than %1 bytes").arg(m_maxBytes);
        } else if (m_aborted) {
            r.errorText = QStringLiteral("Operation canceled");
        } else if (status.isValid() && status.toInt() > 0 &&
                   (m_reply->error() == QNetworkReply::NoError ||
                    m_reply->error() >= QNetworkReply::ContentAccessDenied)) {
            // An HTTP answer with an error status is still an answer: a SOAP
            // fault comes with status 500.
            r.transportOk = true;
            r.httpStatus = status.toInt();
            r.body = m_body;
        } else {
            r.errorText = m_reply->errorString();
        }
        Q_EMIT finished(r);
    }

    QPointer<QNetworkReply> m_reply;
    qint64 m_maxBytes;
    QByteArray m_body;
    bool m_tooLarge = false;
    bool m_aborted = false;
    bool m_done = false;
};

} // namespace

NetworkSoapTransport::NetworkSoapTransport(QNetworkAccessManager &manager, int transferTimeoutMs,
                                           qint64 maxResponseBytes)
    : m_manager(manager), m_timeoutMs(transferTimeoutMs), m_maxBytes(maxResponseBytes)
{}

std::unique_ptr<SoapTransportReply> NetworkSoapTransport::post(const QUrl &url, const QByteArray &soapAction,
                                                               const QByteArray &body)
{
    QNetworkRequest request(url);
    NetworkPolicy::apply(request, m_timeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    // SOAP 1.1 gives the action as a quoted string.
    request.setRawHeader("SOAPAction", '"' + soapAction + '"');
    // Answers come uncompressed: compressing them costs the service more than
    // the few bytes save on our links.
    request.setRawHeader("Accept-Encoding", "identity");
    return std::make_unique<NetworkReply>(m_manager.post(request, body), m_maxBytes);
}

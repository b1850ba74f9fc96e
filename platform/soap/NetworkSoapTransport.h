#pragma once

#include "NetworkPolicy.h"
#include "SoapTransport.h"

class QNetworkAccessManager;

// SOAP over Qt Network. Replies larger than maxResponseBytes are cut off and
// reported as a failure.
class NetworkSoapTransport final : public SoapTransport
{
public:
    // manager is not owned and must outlive every reply.
    explicit NetworkSoapTransport(QNetworkAccessManager &manager,
                                  int transferTimeoutMs = NetworkPolicy::kDefaultTransferTimeoutMs,
                                  qint64 maxResponseBytes = 64 * 1024 * 1024);

    std::unique_ptr<SoapTransportReply> post(const QUrl &url, const QByteArray &soapAction,
                                             const QByteArray &body) override;

private:
    QNetworkAccessManager &m_manager;
    int m_timeoutMs;
    qint64 m_maxBytes;
};

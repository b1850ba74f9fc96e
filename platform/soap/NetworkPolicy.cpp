/*
 * Sets the timeout, redirect and TLS rules on a request, and tells web addresses from others by
 * scheme and host.
 */
#include "NetworkPolicy.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

namespace NetworkPolicy {

void apply(QNetworkRequest &request, int transferTimeoutMs)
{
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
#if QT_CONFIG(ssl)
    // The scheme comes from the request itself, so its URL must be set before apply() is called.
    if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(tls);
    }
#endif
}

bool isAllowedScheme(const QUrl &url)
{
    // A relative address has no host and is refused here.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace NetworkPolicy

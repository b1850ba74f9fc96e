/*
 * Lets a reply follow redirects only while they stay on the original server. prepare selects the
 * Qt policy that holds each redirect until redirectAllowed is emitted, and watch answers each one
 * using isSameOrigin. Both are needed for one request: prepare before it is sent, watch on the
 * reply it returns.
 */
#include "RedirectGuard.h"

#include "KornstatText.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace RedirectGuard {

namespace {

int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

} // namespace

bool isSameOrigin(const QUrl &origin, const QUrl &target)
{
    return target.isValid() && !target.host().isEmpty() &&
           origin.scheme().compare(target.scheme(), Qt::CaseInsensitive) == 0 &&
           origin.host().compare(target.host(), Qt::CaseInsensitive) == 0 && portOf(origin) == portOf(target);
}

QString refusalText(const QUrl &origin, const QUrl &target)
{
    return KornstatText::tr("The server redirected the download from %1 to %2, which is not the same "
                            "server; the redirect was refused.")
        .arg(origin.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery),
             target.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery));
}

void prepare(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
}

void watch(QNetworkReply *reply, const QUrl &origin, std::function<void(const QString &)> refuse)
{
    // origin is captured by value and stays the same through a chain, so every hop is compared
    // with the first address, not with the previous hop.
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, origin, refuse = std::move(refuse)](const QUrl &target) {
                         if (isSameOrigin(origin, target)) {
                             Q_EMIT reply->redirectAllowed();
                             return;
                         }
                         refuse(refusalText(origin, target));
                         reply->abort();
                     });
}

} // namespace RedirectGuard

#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;
class QNetworkRequest;

// Redirects of the installer's downloads stay on the server the update
// description named: a redirector elsewhere could otherwise choose which
// signed (perhaps older) installer runs. A redirect is followed only when
// its target has the original address's scheme, host and port.
namespace RedirectGuard {

bool isSameOrigin(const QUrl &origin, const QUrl &target);

// The refusal the user reads.
QString refusalText(const QUrl &origin, const QUrl &target);

// Makes the request's redirects wait for the guard (call before sending).
void prepare(QNetworkRequest &request);

// Lets each redirect of reply through when it stays within origin; otherwise
// calls refuse with the text and aborts the reply (refuse runs first, so its
// owner can record why before the reply ends).
void watch(QNetworkReply *reply, const QUrl &origin, std::function<void(const QString &)> refuse);

} // namespace RedirectGuard

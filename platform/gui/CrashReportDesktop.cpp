/*
 * Sends a report by HTTP POST and waits for the answer, takes down override cursors, and hands
 * both functions to a reporter as callbacks.
 */
#include "CrashReportDesktop.h"

#include "CrashReporter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace CrashReportDesktop {

namespace {

constexpr int kUploadTimeoutMs = 30000;

} // namespace

bool postReport(const QUrl &url, const QByteArray &report)
{
    // The network classes and the event loop need an application object.
    if (!QCoreApplication::instance())
        return false;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain; charset=utf-8"));
    request.setTransferTimeout(kUploadTimeoutMs);
    QNetworkReply *reply = manager.post(request, report);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished sends no further signal, and the loop would never end. The
    // transfer timeout finishes a stalled one.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Without an HTTP answer the attribute reads as 0 and fails the range test.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
    reply->deleteLater();
    return ok;
}

void restoreCursor()
{
    // Override cursors form a stack, so they are popped until none is left.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
}

void install(CrashReporter &reporter)
{
    reporter.setUploader(postReport);
    reporter.setCursorRestorer(restoreCursor);
}

} // namespace CrashReportDesktop

#include "LaunchKornstat.h"

#include "NetworkPolicy.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

TLaunchKornstat::TLaunchKornstat(QUrl url, QObject *parent) : QThread(parent), m_url(std::move(url))
{
    setObjectName(QStringLiteral("LaunchKornstat"));
}

TLaunchKornstat::~TLaunchKornstat()
{
    requestInterruption();
    wait();
}

void TLaunchKornstat::Start()
{
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start(QThread::LowestPriority);
}

void TLaunchKornstat::run()
{
    if (!NetworkPolicy::isAllowedScheme(m_url)) {
        qWarning() << "Kornstat trigger: not an http(s) address:" << m_url.toString();
        m_returnValue = 1;
        return;
    }
    // The manager belongs to this thread; it must not be shared with the GUI's.
    QNetworkAccessManager manager;
    QNetworkRequest request(m_url);
    NetworkPolicy::apply(request, kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = manager.post(request, QByteArray());

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The owner may ask us to give up (the program is closing).
    QTimer interruption;
    QObject::connect(&interruption, &QTimer::timeout, reply, [this, reply] {
        if (isInterruptionRequested())
            reply->abort();
    });
    interruption.start(100);
    if (!reply->isFinished())
        loop.exec();

    const QNetworkReply::NetworkError error = reply->error();
    m_returnValue =
        (error == QNetworkReply::NoError || error == QNetworkReply::RemoteHostClosedError) ? 0 : 1;
    if (m_returnValue != 0)
        qDebug() << "Kornstat trigger failed:" << reply->errorString();
    reply->readAll(); // the answer is not used
    delete reply;
}

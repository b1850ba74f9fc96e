/*
 * Posts an empty form from a worker thread and keeps the outcome as 0 or 1. Start() ties the
 * thread's end to finished() and the object's deletion, then runs post(), which waits in an event
 * loop of its own. The result crosses the threads in an atomic that starts as 1, a failure.
 */
#include "LaunchKornstat.h"

#include "NetworkPolicy.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

TLaunchKornstat::TLaunchKornstat(QUrl url, QObject *parent)
    : QObject(parent), m_url(std::move(url)), m_thread(QThread::create([this] { post(); }))
{
    setObjectName(QStringLiteral("LaunchKornstat"));
    m_thread->setObjectName(objectName());
}

TLaunchKornstat::~TLaunchKornstat()
{
    // post() uses this object's members, so the thread must have ended before they are destroyed.
    m_thread->requestInterruption();
    m_thread->wait();
}

void TLaunchKornstat::Start()
{
    // With this object as the context, the lambda runs on the object's thread and not on the
    // worker. It is connected before the start so that a quick end is not missed.
    connect(m_thread.get(), &QThread::finished, this, [this] {
        Q_EMIT finished(m_returnValue.load());
        deleteLater();
    });
    m_thread->start(QThread::LowestPriority);
}

void TLaunchKornstat::requestInterruption()
{
    m_thread->requestInterruption();
}

bool TLaunchKornstat::wait(int msecs)
{
    return m_thread->wait(QDeadlineTimer(msecs));
}

void TLaunchKornstat::post()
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
        if (m_thread->isInterruptionRequested())
            reply->abort();
    });
    // The flag is looked at every 100 ms; abort() finishes the reply, and that ends the loop.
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

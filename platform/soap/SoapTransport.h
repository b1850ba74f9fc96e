#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

// What came back from one HTTP POST of a SOAP message.
struct SoapHttpResult
{
    bool transportOk = false; // an HTTP answer arrived (any status)
    int httpStatus = 0;
    QByteArray body;
    QString errorText; // why no answer arrived (transportOk false)
};

Q_DECLARE_METATYPE(SoapHttpResult)

// One POST in flight. Emits finished exactly once (never from inside post()).
class SoapTransportReply : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Ends the request; finished is then emitted with transportOk false.
    virtual void abort() = 0;

Q_SIGNALS:
    void finished(const SoapHttpResult &result);
};

// The HTTP side of the SOAP clients: real over Qt Network, or a fake that
// answers in-process for unit tests.
class SoapTransport
{
public:
    virtual ~SoapTransport() = default;
    // soapAction without quotes; the transport quotes it in the header.
    virtual std::unique_ptr<SoapTransportReply> post(const QUrl &url, const QByteArray &soapAction,
                                                     const QByteArray &body) = 0;
};

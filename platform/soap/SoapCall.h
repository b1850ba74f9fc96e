#pragma once

#include "SoapCodec.h"
#include "SoapTransport.h"

#include <QObject>

#include <memory>

struct SoapCallResult
{
    bool ok = false;       // a response element arrived and was read
    QString errorText;     // why not (transport, HTTP status, XML, fault)
    int httpStatus = 0;    // 0 when no HTTP answer arrived
    Soap::Message message; // the response (ok) or the fault (message.fault)
};

Q_DECLARE_METATYPE(SoapCallResult)

// One call of a service operation: builds the envelope, posts it with the
// common SOAPAction, and reads the answer. A fault, a status other than 200,
// a body that is not a SOAP message and a transport failure all end as
// ok == false.
class SoapCall : public QObject
{
    Q_OBJECT
public:
    SoapCall(SoapTransport &transport, QUrl endpoint, QString operation, QList<Soap::Parameter> parameters,
             QObject *parent = nullptr);
    ~SoapCall() override;

    const QByteArray &requestBody() const { return m_requestBody; }

    // Posts the request; finished follows from the event loop.
    void start();
    void abort();

    // Exposed for tests and for callers that post on their own.
    static SoapCallResult interpret(const SoapHttpResult &http, const Soap::Limits &limits = {});

Q_SIGNALS:
    void finished(const SoapCallResult &result);

private:
    SoapTransport &m_transport;
    QUrl m_endpoint;
    QByteArray m_requestBody;
    std::unique_ptr<SoapTransportReply> m_reply;
};

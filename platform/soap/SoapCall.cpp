/*
 * Carries one SOAP call from parameters to result. The constructor builds the envelope, start()
 * posts it and keeps the reply, and interpret() turns the HTTP answer into the result that
 * finished hands on.
 */
#include "SoapCall.h"

SoapCall::SoapCall(SoapTransport &transport, QUrl endpoint, QString operation,
                   QList<Soap::Parameter> parameters, QObject *parent)
    : QObject(parent), m_transport(transport), m_endpoint(std::move(endpoint)),
      m_requestBody(Soap::buildRequest(operation, parameters))
{}

SoapCall::~SoapCall() = default;

void SoapCall::start()
{
    // Connecting after the post works because the transport emits finished later, from the event
    // loop.
    m_reply = m_transport.post(m_endpoint, QByteArray(Soap::kSoapAction), m_requestBody);
    connect(m_reply.get(), &SoapTransportReply::finished, this,
            [this](const SoapHttpResult &http) { Q_EMIT finished(interpret(http)); });
}

void SoapCall::abort()
{
    // Before start() there is no reply, and aborting does nothing.
    if (m_reply)
        m_reply->abort();
}

SoapCallResult SoapCall::interpret(const SoapHttpResult &http, const Soap::Limits &limits)
{
    SoapCallResult r;
    if (!http.transportOk) {
        r.errorText = http.errorText.isEmpty() ? QStringLiteral("No answer from the server") : http.errorText;
        return r;
    }
    r.httpStatus = http.httpStatus;
    const Soap::ParseResult parsed = Soap::parse(http.body, limits);
    // Checked ahead of the status, as a fault usually comes with 500 and its own text says more.
    if (parsed.ok && parsed.message.isFault()) {
        r.message = parsed.message;
        r.errorText = parsed.message.fault->string.isEmpty() ? parsed.message.fault->code
                                                             : parsed.message.fault->string;
        return r;
    }
    // Ahead of the parse error, so an HTML page with status 404 is reported by its status.
    if (http.httpStatus != 200) {
        r.errorText = QStringLiteral("The server answered HTTP status %1").arg(http.httpStatus);
        return r;
    }
    if (!parsed.ok) {
        r.errorText = QStringLiteral("The answer is not a SOAP message: %1").arg(parsed.error);
        return r;
    }
    r.message = parsed.message;
    r.ok = true;
    return r;
}

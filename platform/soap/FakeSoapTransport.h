#pragma once

#include "SoapTransport.h"

#include <QList>

#include <functional>
#include <optional>

// Answers SOAP posts in-process, for unit tests of the clients. The handler
// sees each request and gives the HTTP result; the answer is delivered from
// the event loop, as a network answer would be. A handler that answers
// std::nullopt leaves the request hanging until it is aborted.
class FakeSoapTransport final : public SoapTransport
{
public:
    struct Request
    {
        QUrl url;
        QByteArray soapAction;
        QByteArray body;
    };
    using Handler = std::function<std::optional<SoapHttpResult>(const Request &)>;

    explicit FakeSoapTransport(Handler handler = {}) : m_handler(std::move(handler)) {}

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<Request> &requests() const { return m_requests; }

    std::unique_ptr<SoapTransportReply> post(const QUrl &url, const QByteArray &soapAction,
                                             const QByteArray &body) override;

    // Common answers.
    static SoapHttpResult ok(const QByteArray &body, int status = 200);
    static SoapHttpResult unreachable(const QString &why = QStringLiteral("Connection refused"));

private:
    Handler m_handler;
    QList<Request> m_requests;
};

/*
 * Records each posted request, asks the handler for its result and returns a reply that emits it
 * from the event loop. Without a handler the post is answered as unreachable. The timer and
 * abort() both end in deliver(), which lets only the first through.
 */
#include "FakeSoapTransport.h"

#include <QTimer>

namespace {

class FakeReply final : public SoapTransportReply
{
public:
    explicit FakeReply(std::optional<SoapHttpResult> answer)
    {
        if (answer) {
            // The delay gives the caller time to connect to finished after post() returns.
            QTimer::singleShot(0, this, [this, a = *answer] { deliver(a); });
        }
    }

    void abort() override
    {
        SoapHttpResult r;
        r.errorText = QStringLiteral("Operation canceled");
        deliver(r);
    }

private:
    void deliver(const SoapHttpResult &r)
    {
        if (m_done)
            return;
        // Set before the signal, so a slot that calls abort() causes no second one.
        m_done = true;
        Q_EMIT finished(r);
    }

    bool m_done = false;
};

} // namespace

std::unique_ptr<SoapTransportReply> FakeSoapTransport::post(const QUrl &url, const QByteArray &soapAction,
                                                            const QByteArray &body)
{
    const Request request{url, soapAction, body};
    m_requests.append(request);
    std::optional<SoapHttpResult> answer = unreachable();
    if (m_handler)
        answer = m_handler(request);
    return std::make_unique<FakeReply>(answer);
}

SoapHttpResult FakeSoapTransport::ok(const QByteArray &body, int status)
{
    SoapHttpResult r;
    r.transportOk = true;
    r.httpStatus = status;
    r.body = body;
    return r;
}

SoapHttpResult FakeSoapTransport::unreachable(const QString &why)
{
    SoapHttpResult r;
    r.errorText = why;
    return r;
}

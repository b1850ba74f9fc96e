#pragma once

#include "ParamList.h"
#include "SoapCall.h"
#include "SoapTransport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <stdexcept>

// A call of the benchmark service that did not give an answer we can use.
// unreachable: no HTTP answer arrived at all (refused, unknown host, time-out,
// TLS handshake or certificate refused).
class KornstatServiceError : public std::runtime_error
{
public:
    KornstatServiceError(const QString &message, bool unreachable, const QString &cause = {})
        : std::runtime_error(message.toStdString()), m_message(message),
          m_cause(cause.isEmpty() ? message : cause), m_unreachable(unreachable)
    {}
    const QString &message() const { return m_message; }
    // What went wrong in the transport's own words (refused, timed out, TLS
    // handshake), for telling the user.
    const QString &cause() const { return m_cause; }
    bool unreachable() const { return m_unreachable; }

private:
    QString m_message;
    QString m_cause;
    bool m_unreachable;
};

// The service's operations as blocking calls on the GUI thread: each call
// posts its envelope and runs a local event loop that excludes user input
// (windows still repaint) until the answer is in.
//
// Data packets travel base64-encoded as byte arrays; command parameters as a
// variant array of [name, value, data type, parameter type] arrays.
class KornstatServiceLink
{
public:
    // Data types and the parameter kind of the packed command parameters.
    static constexpr int kParamTypeInput = 1;
    static constexpr int kDataTypeInteger = 3;
    static constexpr int kDataTypeWideString = 24;
    // Options of SAS_GetRecords: metadata with the rows, XML (UTF-8) packets.
    static constexpr int kGetRecordsOptions = 1 | 8;

    explicit KornstatServiceLink(SoapTransport &transport) : m_transport(transport) {}

    void setUrl(const QUrl &url) { m_url = url; }
    const QUrl &url() const { return m_url; }

    // Throws KornstatServiceError on any failure.
    QString EchoString(const QString &text);
    int EchoInteger(int value);
    // The rows the provider's command text selects, as an XML data packet.
    QByteArray GetRecords(const QString &providerName, const QString &commandText, const ParamList &params);
    // Applies a delta packet; answers the service's error packet (empty when
    // there were no errors) and the error count.
    QByteArray ApplyUpdates(const QString &providerName, const QByteArray &delta, int maxErrors,
                            int *errorCount);

    // One raw call; throws as above, answers the response message.
    Soap::Message call(const QString &operation, const QList<Soap::Parameter> &parameters);

    // The command parameters in their wire form.
    static Soap::Parameter packParams(const ParamList &params);

private:
    SoapTransport &m_transport;
    QUrl m_url;
};

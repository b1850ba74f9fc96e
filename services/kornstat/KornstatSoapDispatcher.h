#pragma once

#include <QByteArray>

class KornstatStore;

// Answers one SOAP request of the benchmark program: EchoString,
// EchoInteger, SAS_GetRecords and SAS_ApplyUpdates (see README.md for the
// envelopes). No sockets: the HTTP service calls it, and unit tests of the
// client can put it behind an in-process transport.
class KornstatSoapDispatcher
{
public:
    struct Reply
    {
        int status = 200; // 200, or 500 with a fault
        QByteArray body;
    };

    explicit KornstatSoapDispatcher(KornstatStore &store, qint64 maxBodyBytes = 4 * 1024 * 1024)
        : m_store(store), m_maxBodyBytes(maxBodyBytes)
    {}

    // soapAction as the header carries it (quotes allowed); contentType may
    // be empty for in-process callers.
    Reply handle(const QByteArray &soapAction, const QByteArray &contentType, const QByteArray &body) const;

private:
    KornstatStore &m_store;
    qint64 m_maxBodyBytes;
};

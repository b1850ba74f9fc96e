#pragma once

#include "FakeSoapTransport.h"
#include "RowStore.h"
#include "SoapCodec.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

// A scripted stand-in for the benchmark service behind FakeSoapTransport.
// It keeps request rows and result lines in memory and answers the calls
// the client makes; it does not run SQL: the matching provider answers the
// rows a test put there, the read-back provider the rows whose IP equals the
// bound machine number (newest first), the results provider the lines of
// the bound ReportID.
class FakeKornstat
{
public:
    struct Call
    {
        QString operation;
        QString provider;
        QString commandText;
        QList<std::pair<QString, QVariant>> params; // name and value of each packed parameter
        FakeSoapTransport::Request request;
    };

    FakeKornstat();

    FakeSoapTransport transport;
    QList<Call> calls;
    std::shared_ptr<RowStore> requests; // KornstatUserQuery
    std::shared_ptr<RowStore> results;  // ThermoChartResults
    int nextId = 100;

    bool unreachable = false;
    int httpStatus = 0;          // every call answered with this HTTP error page
    QString faultOperation;      // operation answered with a SOAP fault
    QString faultProvider;       // with faultOperation: only the calls to this provider
    bool rejectInserts = false;  // SAS_ApplyUpdates answers ErrorCount 1
    QStringList dropResultField; // result fields left out of the packet
    // Runs before each read-back read (0-based).
    std::function<void(int read)> beforeReadBack;

    // Adds a request row; answers its Id.
    int addRequest(int id, const QVariant &filename, const QDateTime &recDate = {}, const QString &ip = {});
    void addResultLine(int reportId, int lineNumber, const QString &title);
    // Value of a column of the stored request row with that Id.
    QVariant requestValue(int id, const QString &column) const;
    void setRequestValue(int id, const QString &column, const QVariant &value);
    int requestCount() const { return requests->liveCount(); }
    int countCalls(const QString &operation, const QString &provider = {}) const;
    const Call *lastCall(const QString &operation, const QString &provider = {}) const;

private:
    std::optional<SoapHttpResult> handle(const FakeSoapTransport::Request &request);
    QByteArray packetOf(const RowStore &store, const std::function<bool(int row)> &keep,
                        const std::function<bool(int a, int b)> &before = {}) const;
    int rowOf(int id) const;
    int readBacks = 0;
};

#pragma once

#include "KornstatSoapDispatcher.h"
#include "KornstatStore.h"
#include "RowStore.h"
#include "SoapCodec.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>

// Helpers shared by the service's tests: a store in a temporary folder,
// request rows, and SOAP calls answered in-process.
namespace KornstatTest {

// The columns of a farm request as the farm window fills them, for the given
// report and years; override single columns with `extra`.
QHash<QString, QVariant> farmRequest(int reportType, const QString &years,
                                     const QHash<QString, QVariant> &extra = {});

// A one-row insert delta of KornstatUserQuery with the given columns.
QByteArray insertDelta(const QHash<QString, QVariant> &columns);

// Envelope helpers.
Soap::Parameter packetParam(const QString &name, const QByteArray &xml);
QByteArray getRecords(const QString &provider, const QString &commandText,
                      const QList<QPair<QString, QVariant>> &params = {});
QByteArray applyUpdates(const QString &provider, const QByteArray &deltaXml);

struct Answer
{
    int status = 0;
    Soap::Message message;
    QString faultString;            // empty unless a fault came back
    std::shared_ptr<RowStore> rows; // the decoded `return` packet, when there is one
};
// Sends body through the dispatcher with the program's SOAPAction.
Answer call(const KornstatSoapDispatcher &dispatcher, const QByteArray &body);
Answer interpret(int status, const QByteArray &body);

// Value of a column of row `row` (natural order) of a packet.
QVariant cell(const RowStore &rows, int row, const QString &column);

// Stores a request through the provider and answers its Id (-1 on failure).
qint64 storeRequest(KornstatStore &store, const QHash<QString, QVariant> &columns);

} // namespace KornstatTest

/*
 * Answers SOAP requests from two in-memory row stores, so a client can be tested without a
 * network. The constructor hooks handle() into the transport; each request is parsed, logged in
 * calls, checked against the scripted failures and then dispatched by operation and provider.
 * Reads go through packetOf, which filters, sorts and serialises a store, while applied updates
 * are added to the request store and so show up in later reads. Tests fill the stores and set the
 * failure switches before the client calls, and look at calls and the stores afterwards.
 */
#include "testsupport_fakekornstat.h"

#include "DataPacketXml.h"
#include "ThermoOptRec.h"

#include <algorithm>

namespace {

// Turns a packed SOAP value into a variant: nil becomes an invalid QVariant, a type ending in
// ":int" becomes an int whatever its namespace prefix, and the rest stays text. For example,
// "xsd:int" with the text 42 gives the int 42; int text that does not parse gives 0.
QVariant valueOf(const Soap::Value &v)
{
    if (v.nil)
        return {};
    if (v.xsiType.endsWith(QLatin1String(":int")))
        return v.toInt().value_or(0);
    return v.text;
}

SoapHttpResult respond(const QString &operation, const QList<Soap::Parameter> &values)
{
    return FakeSoapTransport::ok(Soap::buildResponse(operation, values));
}

} // namespace

FakeKornstat::FakeKornstat()
    : requests(std::make_shared<RowStore>(kornstatUserQueryFieldDefs())),
      results(std::make_shared<RowStore>(ThermoChartResultsFieldDefs()))
{
    // The handler holds a plain this, so it is tied to the address of this object.
    transport.setHandler([this](const FakeSoapTransport::Request &r) { return handle(r); });
}

// Puts id in column 0, where rowOf looks for it. nextId is not advanced, so ids chosen here share
// one number range with those given to applied inserts, which start at 100 by default.
int FakeKornstat::addRequest(int id, const QVariant &filename, const QDateTime &recDate, const QString &ip)
{
    std::vector<QVariant> row(requests->fieldDefs().size());
    row[0] = id;
    row[size_t(FieldTypes::indexOf(requests->fieldDefs(), QStringLiteral("Filename")))] = filename;
    // A missing date is stored as an empty variant, not as an invalid QDateTime.
    row[size_t(FieldTypes::indexOf(requests->fieldDefs(), QStringLiteral("RecDate")))] =
        recDate.isValid() ? QVariant(recDate) : QVariant();
    row[size_t(FieldTypes::indexOf(requests->fieldDefs(), QStringLiteral("IP")))] = ip;
    requests->addRow(row, RowStatus::Unmodified);
    return id;
}

// Column 0 gets a running number from the live count (the first line is 1) and column 1 the report
// id that the results provider filters on. Columns not set here stay empty.
void FakeKornstat::addResultLine(int reportId, int lineNumber, const QString &title)
{
    std::vector<QVariant> row(results->fieldDefs().size());
    row[0] = results->liveCount() + 1;
    row[1] = reportId;
    row[2] = lineNumber;
    row[3] = title;
    row[size_t(FieldTypes::indexOf(results->fieldDefs(), QStringLiteral("GroupValue")))] = 55.0;
    results->addRow(row, RowStatus::Unmodified);
}

// Answers the store's row index, not the id; the first live match in store order wins, and -1
// means there is none.
int FakeKornstat::rowOf(int id) const
{
    for (const int row : requests->order()) {
        if (requests->isLive(row) && requests->cell(row, 0).toInt() == id)
            return row;
    }
    return -1;
}

// An unknown id or column gives an invalid variant, just as a cell that was never filled does.
QVariant FakeKornstat::requestValue(int id, const QString &column) const
{
    const int row = rowOf(id);
    const int field = FieldTypes::indexOf(requests->fieldDefs(), column);
    return row < 0 || field < 0 ? QVariant() : requests->cell(row, field);
}

// The id must belong to a live row and the column must exist; both lookups are used without a
// check.
void FakeKornstat::setRequestValue(int id, const QString &column, const QVariant &value)
{
    const int row = rowOf(id);
    std::vector<QVariant> values = requests->rowValues(row);
    values[size_t(FieldTypes::indexOf(requests->fieldDefs(), column))] = value;
    requests->updateRow(row, values);
    requests->commitRow(row);
}

// An empty provider counts the calls to every provider.
int FakeKornstat::countCalls(const QString &operation, const QString &provider) const
{
    return int(std::count_if(calls.begin(), calls.end(), [&](const Call &c) {
        return c.operation == operation && (provider.isEmpty() || c.provider == provider);
    }));
}

// Searches from the newest call back. The result points into calls, to which the next request
// appends, so read it before the client calls again.
const FakeKornstat::Call *FakeKornstat::lastCall(const QString &operation, const QString &provider) const
{
    for (auto it = calls.crbegin(); it != calls.crend(); ++it) {
        if (it->operation == operation && (provider.isEmpty() || it->provider == provider))
            return &*it;
    }
    return nullptr;
}

// Builds a reduced copy of the store in three steps: choose the columns, choose and order the
// rows, then copy the cells. The store itself stays untouched, so dropped columns and sorting
// affect only this answer.
QByteArray FakeKornstat::packetOf(const RowStore &store, const std::function<bool(int)> &keep,
                                  const std::function<bool(int, int)> &before) const
{
    FieldDefs defs;
    std::vector<int> fields;
    // fields[i] remembers the source column of defs[i]. Dropping column 2 of 0 to 3 leaves fields
    // as 0, 1, 3, which keeps the cells copied below in line with their definitions.
    for (int f = 0; f < store.fieldCount(); ++f) {
        if (!dropResultField.contains(store.fieldDefs()[size_t(f)].name)) {
            defs.push_back(store.fieldDefs()[size_t(f)]);
            fields.push_back(f);
        }
    }
    std::vector<int> rows;
    for (const int row : store.order()) {
        if (store.isLive(row) && keep(row))
            rows.push_back(row);
    }
    // The sort is stable, so rows that compare equal keep their store order.
    if (before)
        std::stable_sort(rows.begin(), rows.end(), before);
    RowStore out(defs);
    for (const int row : rows) {
        std::vector<QVariant> values;
        for (const int f : fields)
            values.push_back(store.cell(row, f));
        out.addRow(values, RowStatus::Unmodified);
    }
    return DataPacketXml::write(out);
}

// The order of the checks decides which failure wins: unreachable, then the HTTP error page, then
// an unparsable body, then the scripted fault. Requests stopped by the first three are never
// logged in calls.
std::optional<SoapHttpResult> FakeKornstat::handle(const FakeSoapTransport::Request &request)
{
    if (unreachable)
        return FakeSoapTransport::unreachable(QStringLiteral("Connection refused"));
    if (httpStatus != 0)
        return FakeSoapTransport::ok(QByteArrayLiteral("<html><body>Not here</body></html>"), httpStatus);
    const Soap::ParseResult parsed = Soap::parse(request.body);
    if (!parsed.ok)
        return FakeSoapTransport::ok(
            Soap::buildFault({QStringLiteral("SOAP-ENV:Client"), parsed.error, {}, {}}), 500);
    const Soap::Message &m = parsed.message;
    Call call;
    call.operation = m.operation;
    call.request = request;
    if (const Soap::Value *v = m.value(QStringLiteral("ProviderName")))
        call.provider = v->text;
    if (const Soap::Value *v = m.value(QStringLiteral("CommandText")))
        call.commandText = v->text;
    if (const Soap::Value *v = m.value(QStringLiteral("Params"))) {
        for (const Soap::Value &inner : v->children) {
            // A packed parameter holds its name in the first child and its value in the second;
            // entries with fewer children are skipped.
            if (inner.children.size() >= 2)
                call.params.append({inner.children[0].text, valueOf(inner.children[1])});
        }
    }
    // Logged before the fault check, so a call answered with the scripted fault still counts in
    // countCalls.
    calls.append(call);
    if (m.operation == faultOperation && (faultProvider.isEmpty() || call.provider == faultProvider))
        return FakeSoapTransport::ok(
            Soap::buildFault({QStringLiteral("SOAP-ENV:Server"), QStringLiteral("scripted fault"), {}, {}}),
            500);

    using Soap::Parameter;
    // The first parameter of that name wins. A missing one gives an invalid variant, which reads
    // as an empty string or as 0 below.
    const auto param = [&call](const QString &name) {
        for (const auto &p : call.params)
            if (p.first == name)
                return p.second;
        return QVariant();
    };
    if (m.operation == u"EchoString")
        return respond(m.operation, {Parameter::string(QStringLiteral("return"),
                                                       m.value(QStringLiteral("aInputString"))->text)});
    if (m.operation == u"EchoInteger")
        return respond(m.operation, {Parameter::integer(QStringLiteral("return"),
                                                        *m.value(QStringLiteral("aInputInteger"))->toInt())});
    // A provider not matched below is answered with an empty packet rather than a fault.
    if (m.operation == u"SAS_GetRecords") {
        QByteArray packet;
        if (call.provider == u"dspvdrMatchingOptions") {
            packet = packetOf(*requests, [](int) { return true; });
        } else if (call.provider == u"dsprvdrMyOptions") {
            // The hook gets the number of earlier reads, so 0 the first time. It runs before the
            // packet is built, which means that rows it changes already appear in this answer.
            if (beforeReadBack)
                beforeReadBack(readBacks);
            ++readBacks;
            const int ip = FieldTypes::indexOf(requests->fieldDefs(), QStringLiteral("IP"));
            const int date = FieldTypes::indexOf(requests->fieldDefs(), QStringLiteral("RecDate"));
            const QString machine = param(QStringLiteral("pIP")).toString();
            packet = packetOf(
                *requests, [&](int row) { return requests->cell(row, ip).toString() == machine; },
                [&](int a, int b) {
                    return requests->cell(a, date).toDateTime() > requests->cell(b, date).toDateTime();
                });
        } else if (call.provider == u"dsprvdrPercentileResults") {
            const int id = param(QStringLiteral("ReportID")).toInt();
            packet = packetOf(*results, [&](int row) { return results->cell(row, 1).toInt() == id; });
        }
        return respond(m.operation, {Parameter::base64(QStringLiteral("return"), packet),
                                     Parameter::integer(QStringLiteral("RecsOut"), 0)});
    }
    if (m.operation == u"SAS_ApplyUpdates") {
        // Answers with a one-row error packet and returns before the delta is read: no row is
        // stored and nextId stays as it is.
        if (rejectInserts) {
            RowStore errors({FieldDef(QStringLiteral("ERROR_MESSAGE"), FieldType::String, 255),
                             FieldDef(QStringLiteral("ERROR_CODE"), FieldType::Integer)});
            errors.addRow({QStringLiteral("column Years is too long"), 19});
            return respond(m.operation,
                           {Parameter::base64(QStringLiteral("return"), DataPacketXml::write(errors)),
                            Parameter::integer(QStringLiteral("ErrorCount"), 1)});
        }
        QString why;
        const auto delta = DataPacketXml::read(*m.value(QStringLiteral("Delta"))->toBase64(), &why);
        for (const int row : delta->order()) {
            std::vector<QVariant> values(requests->fieldDefs().size());
            // Columns are matched by name, so the delta may order them differently; those unknown
            // to the request store are ignored and those the delta lacks stay empty.
            for (int f = 0; f < delta->fieldCount(); ++f) {
                const int to = FieldTypes::indexOf(requests->fieldDefs(), delta->fieldDefs()[size_t(f)].name);
                if (to >= 0)
                    values[size_t(to)] = delta->cell(row, f);
            }
            // Replaces whatever id the delta carried. With the default nextId the first insert
            // gets 100 and the second 101; the client learns it only by reading back.
            values[0] = nextId++;
            requests->addRow(values, RowStatus::Unmodified);
        }
        // A null return with ErrorCount 0 reports success; the rejecting branch above sends an
        // error packet instead.
        return respond(m.operation, {Parameter::null(QStringLiteral("return"), Soap::Type::Base64Binary),
                                     Parameter::integer(QStringLiteral("ErrorCount"), 0)});
    }
    return FakeSoapTransport::ok(
        Soap::buildFault({QStringLiteral("SOAP-ENV:Client"), QStringLiteral("unknown operation"), {}, {}}),
        500);
}

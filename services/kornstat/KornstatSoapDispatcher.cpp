/*
 * Turns the body of one SOAP request into a reply. handle() checks size, content type, action and
 * namespace, finds the operation in a fixed table and calls its handler with the parsed message,
 * the store and the size limit. The handlers read their parameters from the message, echo them or
 * ask the store, and pack the outcome into a response. A refusal at any step becomes a SOAP fault
 * with status 500. Nothing is kept here between requests.
 */
#include "KornstatSoapDispatcher.h"

#include "DataPacketXml.h"
#include "KornstatStore.h"
#include "RowStore.h"
#include "SoapCodec.h"

namespace {

using Soap::Parameter;

constexpr int kByteArray = 8209;

// The status is 500 for both kinds; only the fault code tells a mistake in the request from a
// failure of the service. Callers pass false for the latter.
KornstatSoapDispatcher::Reply fault(const QString &why, bool client = true)
{
    return {
        500,
        Soap::buildFault(
            {client ? QStringLiteral("SOAP-ENV:Client") : QStringLiteral("SOAP-ENV:Server"), why, {}, {}})};
}

KornstatSoapDispatcher::Reply ok(const QString &operation, const QList<Parameter> &parameters)
{
    return {200, Soap::buildResponse(operation, parameters)};
}

Parameter packet(const QString &name, const QByteArray &xml)
{
    Parameter p = Parameter::base64(name, xml);
    p.varArrayType = kByteArray;
    return p;
}

QString text(const Soap::Message &m, const char *name)
{
    // A missing parameter and a nil one both give an empty string, so callers cannot tell them
    // apart.
    const Soap::Value *v = m.value(QString::fromLatin1(name));
    return v && !v->nil ? v->text : QString();
}

// A parameter value by its declared type; nil is NULL.
QVariant paramValue(const Soap::Value &v)
{
    if (v.nil)
        return {};
    // Drops the namespace prefix, whatever it is: "xsd:int" and "int" both give "int".
    const QString type = v.xsiType.section(QLatin1Char(':'), -1);
    if (type == u"int" || type == u"short" || type == u"long" || type == u"byte") {
        if (auto i = v.toInt())
            return *i;
    } else if (type == u"double" || type == u"float" || type == u"decimal") {
        if (auto d = v.toDouble())
            return *d;
    } else if (type == u"boolean") {
        // Booleans become 1 or 0, a number the database can compare.
        if (auto b = v.toBool())
            return int(*b);
    }
    // Reached for strings and unlisted types, and also when a conversion fails: an int holding
    // "abc" is passed on as the text "abc".
    return v.text;
}

// Params: one inner array per parameter, [name, value, ...]; nil or absent
// means none.
bool readParams(const Soap::Message &m, QList<KornstatStore::Param> *out, QString *why)
{
    const Soap::Value *params = m.value(QStringLiteral("Params"));
    if (!params || params->nil)
        return true;
    // Bare text where the array should be is refused, but an element that is empty or holds only
    // blanks counts as no parameters.
    if (params->children.isEmpty() && !params->text.trimmed().isEmpty()) {
        *why = QStringLiteral("Params must be an array of [name, value] arrays");
        return false;
    }
    for (const Soap::Value &inner : params->children) {
        // Items after the second are ignored. A nil value is allowed, a nil name is not.
        if (inner.children.size() < 2 || inner.children[0].nil) {
            *why = QStringLiteral("Params must be an array of [name, value] arrays");
            return false;
        }
        // ":Id" and "Id" name the same parameter; one leading colon is removed.
        QString name = inner.children[0].text.trimmed();
        if (name.startsWith(QLatin1Char(':')))
            name.remove(0, 1);
        // Order and duplicates are kept as sent. When a later item is refused, the earlier ones
        // remain in the list, so callers must drop it on false.
        out->append({name, paramValue(inner.children[1])});
    }
    return true;
}

// What an operation handler works with: the request and the service's state.
struct Call
{
    // A reference to a message that handle() owns; a Call must not be kept after the handler
    // returns.
    const Soap::Message &message;
    KornstatStore &store;
    qint64 maxBodyBytes;
};

using Reply = KornstatSoapDispatcher::Reply;

Reply echoString(const Call &call)
{
    const Soap::Message &m = call.message;
    return ok(m.operation, {Parameter::string(QStringLiteral("return"), text(m, "aInputString"))});
}

Reply echoInteger(const Call &call)
{
    const Soap::Message &m = call.message;
    const Soap::Value *v = m.value(QStringLiteral("aInputInteger"));
    // A missing parameter and one that toInt() refuses end in the same client fault.
    const std::optional<qint32> n = v ? v->toInt() : std::nullopt;
    if (!n)
        return fault(QStringLiteral("aInputInteger must be an integer"));
    return ok(m.operation, {Parameter::integer(QStringLiteral("return"), *n)});
}

Reply getRecords(const Call &call)
{
    const Soap::Message &m = call.message;
    QList<KornstatStore::Param> params;
    QString why;
    if (!readParams(m, &params, &why))
        return fault(why);
    KornstatStore::Failure failure;
    // Absent names go to the store as empty strings. On failure the store decides, through
    // clientFault, whose mistake it was.
    const auto rows = call.store.select(text(m, "ProviderName"), text(m, "CommandText"), params, &failure);
    if (!rows)
        return fault(failure.message, failure.clientFault);
    // An empty result is the sign that writing failed. The rows came from the store, so this is a
    // server fault.
    const QByteArray rowsXml = DataPacketXml::write(*rows, &why);
    if (rowsXml.isEmpty())
        return fault(why, false);
    return ok(m.operation, {packet(QStringLiteral("return"), rowsXml),
                            Parameter::integer(QStringLiteral("RecsOut"), rows->liveCount()),
                            Parameter::null(QStringLiteral("Params"), Soap::Type::String),
                            Parameter::null(QStringLiteral("OwnerData"), Soap::Type::String)});
}

Reply applyUpdates(const Call &call)
{
    const Soap::Message &m = call.message;
    const Soap::Value *deltaValue = m.value(QStringLiteral("Delta"));
    if (!deltaValue || deltaValue->nil)
        return fault(QStringLiteral("Delta is missing"));
    // Undone before the packet is read: the delta is XML wrapped in base64.
    const std::optional<QByteArray> xml = deltaValue->toBase64();
    if (!xml)
        return fault(QStringLiteral("Delta is not base64"));
    QString why;
    DataPacketLimits packetLimits;
    // Base64 carries 3 bytes in 4 characters, so a body of 4194304 bytes brings at most 3145728
    // bytes of delta, within the same limit.
    packetLimits.maxBytes = call.maxBodyBytes;
    const std::shared_ptr<RowStore> delta = DataPacketXml::read(*xml, &why, packetLimits);
    if (!delta)
        return fault(QStringLiteral("Delta is not a data packet: %1").arg(why));
    KornstatStore::ApplyResult result;
    KornstatStore::Failure failure;
    // False means that the call as a whole failed and gives a fault. Errors of single rows are no
    // fault: they return with status 200 as a packet and a count.
    if (!call.store.applyUpdates(text(m, "ProviderName"), *delta, &result, &failure))
        return fault(failure.message, failure.clientFault);
    return ok(m.operation,
              {result.errors ? packet(QStringLiteral("return"), DataPacketXml::write(*result.errors))
                             : Parameter::null(QStringLiteral("return"), Soap::Type::Base64Binary),
               Parameter::integer(QStringLiteral("ErrorCount"), result.errorCount),
               Parameter::null(QStringLiteral("OwnerData"), Soap::Type::String)});
}

using Handler = Reply (*)(const Call &);

// A new operation needs its handler and an entry in the table below; handle() finds it from there.
struct Operation
{
    const char16_t *name;
    Handler handler;
};

// Every operation the service answers; anything else is a client fault.
constexpr Operation kOperations[] = {
    {u"EchoString", echoString},
    {u"EchoInteger", echoInteger},
    {u"SAS_GetRecords", getRecords},
    {u"SAS_ApplyUpdates", applyUpdates},
};

Handler handlerOf(const QString &operation)
{
    // The match is exact and case-sensitive: "sas_getrecords" finds nothing.
    for (const Operation &o : kOperations)
        if (operation == QStringView(o.name))
            return o.handler;
    return nullptr;
}

bool soapActionIsOurs(QByteArray action)
{
    action = action.trimmed();
    // A lone quote both starts and ends with a quote; the size test keeps it from being taken for
    // a pair.
    if (action.size() >= 2 && action.startsWith('"') && action.endsWith('"'))
        action = action.mid(1, action.size() - 2);
    return action == Soap::kSoapAction;
}

} // namespace

KornstatSoapDispatcher::Reply KornstatSoapDispatcher::handle(const QByteArray &soapAction,
                                                             const QByteArray &contentType,
                                                             const QByteArray &body) const
{
    // Comes first so that an oversized body is not parsed. A body of exactly the limit passes.
    if (body.size() > m_maxBodyBytes)
        return fault(QStringLiteral("The request is larger than %1 bytes").arg(m_maxBodyBytes));
    // A prefix test, so "text/xml; charset=utf-8" passes, in any letter case.
    if (!contentType.isEmpty() && !contentType.trimmed().toLower().startsWith("text/xml"))
        return fault(QStringLiteral("Content-Type must be text/xml"));
    if (!soapActionIsOurs(soapAction))
        return fault(QStringLiteral("Unknown SOAPAction"));
    Soap::Limits limits;
    limits.maxBytes = m_maxBodyBytes;
    const Soap::ParseResult parsed = Soap::parse(body, limits);
    if (!parsed.ok)
        return fault(parsed.error);
    const Soap::Message &m = parsed.message;
    // A well-formed SOAP fault is a reply, not a call, and is refused like a foreign namespace.
    if (m.isFault() || m.namespaceUri != QLatin1String(Soap::kServiceNamespace))
        return fault(QStringLiteral("Unknown interface"));
    const Handler handler = handlerOf(m.operation);
    if (!handler)
        return fault(QStringLiteral("Unknown operation %1").arg(m.operation));
    return handler({m, m_store, m_maxBodyBytes});
}

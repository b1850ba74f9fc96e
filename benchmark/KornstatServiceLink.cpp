/*
 * Turns the service's operations into SOAP requests and waits for each answer. An operation builds
 * its parameters and hands them to call(), which checks the address, the transport's result and
 * the name of the response, in that order. The operation then picks its values out of the message
 * with required(). Failures found on this path become a KornstatServiceError, so a normal return
 * means that the expected response was there.
 */
#include "KornstatServiceLink.h"

#include "KornstatText.h"
#include "NetworkPolicy.h"

#include <QEventLoop>

namespace {

// Byte arrays and variant arrays carry their kind for the family's toolkits.
constexpr int kVarArrayOfBytes = 8209;
constexpr int kVarArrayOfVariants = 8204;

// Only a missing value is an error here; a value that is present but nil is passed on for the
// caller to judge. Callers keep the message in a local while they use the reference.
const Soap::Value &required(const Soap::Message &m, const char *name, const QString &operation)
{
    const Soap::Value *v = m.value(QString::fromLatin1(name));
    if (!v)
        throw KornstatServiceError(KornstatText::tr("The answer to %1 does not hold the value \"%2\".")
                                       .arg(operation, QString::fromLatin1(name)),
                                   false);
    return *v;
}

} // namespace

Soap::Message KornstatServiceLink::call(const QString &operation, const QList<Soap::Parameter> &parameters)
{
    // Only http and https: a setting must not make us read files.
    if (!NetworkPolicy::isAllowedScheme(m_url))
        throw KornstatServiceError(
            KornstatText::tr(
                "A connection with the server could not be established: \"%1\" is not a service address")
                .arg(m_url.toString()),
            true);
    // The call, its result and the loop are all locals that the lambda captures by reference, so
    // this function must not return before the loop has ended.
    SoapCall soapCall(m_transport, m_url, operation, parameters);
    SoapCallResult result;
    bool done = false;
    QEventLoop loop;
    QObject::connect(&soapCall, &SoapCall::finished, &loop, [&](const SoapCallResult &r) {
        result = r;
        done = true;
        loop.quit();
    });
    soapCall.start();
    // start() may deliver finished() before it returns. The quit() would then have come before
    // exec(), and the loop would wait for a signal that has already passed; the flag prevents
    // that.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!result.ok) {
        // No HTTP answer and no fault: the service was not reached at all.
        const bool unreachable = result.httpStatus == 0 && !result.message.isFault();
        // The transport's own text goes along separately as the cause, so cause() gives it without
        // the sentence around it. A status of 500 without a fault does not come here: the server
        // did answer.
        if (unreachable)
            throw KornstatServiceError(
                KornstatText::tr("A connection with the server could not be established: %1")
                    .arg(result.errorText),
                true, result.errorText);
        throw KornstatServiceError(result.errorText, false);
    }
    // A call of EchoString, for example, must be answered by EchoStringResponse.
    const QString expected = operation + QStringLiteral("Response");
    if (result.message.operation != expected)
        throw KornstatServiceError(KornstatText::tr("The service answered %1 where %2 was expected.")
                                       .arg(result.message.operation, expected),
                                   false);
    return result.message;
}

QString KornstatServiceLink::EchoString(const QString &text)
{
    const QString op = QStringLiteral("EchoString");
    const Soap::Message m = call(op, {Soap::Parameter::string(QStringLiteral("aInputString"), text)});
    return required(m, "return", op).text;
}

int KornstatServiceLink::EchoInteger(int value)
{
    const QString op = QStringLiteral("EchoInteger");
    const Soap::Message m = call(op, {Soap::Parameter::integer(QStringLiteral("aInputInteger"), value)});
    const auto v = required(m, "return", op).toInt();
    if (!v)
        throw KornstatServiceError(KornstatText::tr("The answer to %1 is not a number.").arg(op), false);
    return *v;
}

// Each parameter becomes an array of four items that are all named V. A year of 2020 goes out as
// ["year", 2020, 3, 1], and a text as [name, text, 24, 1].
Soap::Parameter KornstatServiceLink::packParams(const ParamList &params)
{
    using Soap::Parameter;
    const QString item = QStringLiteral("V");
    QList<Parameter> packed;
    for (const QString &name : params.names()) {
        const QVariant value = params.value(name);
        // The variant's type decides, not its content: the text "12" stays a text, and so does a
        // double. A null integer is sent as nil but keeps the integer data type.
        const bool isInteger = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
        const Parameter valueItem =
            value.isNull() ? Parameter::null(item, isInteger ? Soap::Type::Int : Soap::Type::String)
            : isInteger    ? Parameter::integer(item, value.toInt())
                           : Parameter::string(item, value.toString());
        packed.append(
            Parameter::array(item,
                             {Parameter::string(item, name), valueItem,
                              Parameter::integer(item, isInteger ? kDataTypeInteger : kDataTypeWideString),
                              Parameter::integer(item, kParamTypeInput)},
                             kVarArrayOfVariants));
    }
    return Parameter::array(QStringLiteral("Params"), packed, kVarArrayOfVariants);
}

QByteArray KornstatServiceLink::GetRecords(const QString &providerName, const QString &commandText,
                                           const ParamList &params)
{
    using Soap::Parameter;
    const QString op = QStringLiteral("SAS_GetRecords");
    const Soap::Message m =
        call(op, {Parameter::string(QStringLiteral("ProviderName"), providerName),
                  Parameter::integer(QStringLiteral("Count"), -1),
                  Parameter::integer(QStringLiteral("Options"), kGetRecordsOptions),
                  Parameter::string(QStringLiteral("CommandText"), commandText), packParams(params),
                  Parameter::null(QStringLiteral("OwnerData"), Soap::Type::String)});
    const auto packet = required(m, "return", op).toBase64();
    // A value that cannot be read as base64 and one that is empty raise the same error, so the
    // caller never receives an empty packet.
    if (!packet || packet->isEmpty())
        throw KornstatServiceError(KornstatText::tr("The service did not send a data packet."), false);
    return *packet;
}

// errorCount must point to an int. It is written only after the answer has passed its checks, and
// keeps its old value when this throws.
QByteArray KornstatServiceLink::ApplyUpdates(const QString &providerName, const QByteArray &delta,
                                             int maxErrors, int *errorCount)
{
    using Soap::Parameter;
    const QString op = QStringLiteral("SAS_ApplyUpdates");
    Parameter deltaParam = Parameter::base64(QStringLiteral("Delta"), delta);
    deltaParam.varArrayType = kVarArrayOfBytes;
    const Soap::Message m = call(op, {Parameter::string(QStringLiteral("ProviderName"), providerName),
                                      deltaParam, Parameter::integer(QStringLiteral("MaxErrors"), maxErrors),
                                      Parameter::null(QStringLiteral("OwnerData"), Soap::Type::String)});
    const auto count = required(m, "ErrorCount", op).toInt();
    if (!count)
        throw KornstatServiceError(KornstatText::tr("The answer to %1 holds no error count.").arg(op), false);
    *errorCount = *count;
    // Unlike the error count, the error packet is optional: a missing or nil one gives an empty
    // array, not an exception.
    const Soap::Value *ret = m.value(QStringLiteral("return"));
    if (!ret || ret->nil)
        return {};
    return ret->toBase64().value_or(QByteArray());
}

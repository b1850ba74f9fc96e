#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// SOAP 1.1 rpc/encoded messages as our services and their clients exchange
// them: one operation element in the Body whose children are the parameters,
// each typed with xsi:type. Both services share one namespace and one
// SOAPAction for every call, whatever the operation.
namespace Soap {

inline constexpr char kEnvelopeNs[] = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr char kEncodingNs[] = "http://schemas.xmlsoap.org/soap/encoding/";
inline constexpr char kXsdNs[] = "http://www.w3.org/2001/XMLSchema";
inline constexpr char kXsiNs[] = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr char kServiceNamespace[] = "urn:sdmMain-ISOAPdmMain";
// Sent in the SOAPAction header (with its quotes) of every call.
inline constexpr char kSoapAction[] = "urn:sdmMain-ISOAPdmMain#EchoMessage";
// Namespace of the VarArrayType attribute of variant arrays and byte arrays.
inline constexpr char kVariantTypesNs[] = "urn:zeph-soap-types";

enum class Type { String, Int, Boolean, Double, Base64Binary, DateTime };

// "xsd:string" etc.
QString typeName(Type type);

// One typed parameter of an operation or its response.
struct Parameter
{
    QString name;
    Type type = Type::String;
    QVariant value;
    bool nil = false;
    // A compound value (a variant array): its elements, written as child
    // elements in order. Used when not empty; type and value are then ignored.
    QList<Parameter> items;
    // When not 0, written as the attribute VarArrayType (in kVariantTypesNs)
    // that tells the family's toolkits the variant-array kind of a value
    // (8209 byte array, 8204 variant array).
    int varArrayType = 0;

    static Parameter string(const QString &name, const QString &value);
    static Parameter integer(const QString &name, qint32 value);
    static Parameter boolean(const QString &name, bool value);
    static Parameter real(const QString &name, double value);
    static Parameter base64(const QString &name, const QByteArray &value);
    static Parameter dateTime(const QString &name, const QDateTime &value);
    static Parameter null(const QString &name, Type type);
    // A variant array; its elements are conventionally named "V".
    static Parameter array(const QString &name, QList<Parameter> items, int varArrayType = 8204);
};

// One element as it was read: local name, declared type, text and children.
struct Value
{
    QString name;     // local name, prefix dropped
    QString xsiType;  // as written, e.g. "xsd:int"; empty when absent
    bool nil = false; // xsi:nil="true" or "1"
    QString text;     // text content (empty for nil and for compound values)
    QList<Value> children;

    // Conversions answer nullopt when the text does not hold that type.
    std::optional<qint32> toInt() const;
    std::optional<bool> toBool() const; // "true"/"1"/"false"/"0"
    std::optional<double> toDouble() const;
    std::optional<QByteArray> toBase64() const;
    std::optional<QDateTime> toDateTime() const;
};

struct Fault
{
    QString code;   // e.g. "SOAP-ENV:Server"
    QString string; // human-readable reason
    QString actor;
    QString detail; // text of the detail element, children flattened
};

// A parsed message: either an operation (request or response) or a fault.
struct Message
{
    QString operation;    // local name of the Body's first element
    QString namespaceUri; // its namespace
    QList<Value> values;
    std::optional<Fault> fault;

    bool isFault() const { return fault.has_value(); }
    // The first child whose local name matches (exactly, else without regard
    // to case), or nullptr.
    const Value *value(const QString &name) const;
};

struct Limits
{
    qint64 maxBytes = 16 * 1024 * 1024;
    int maxDepth = 32;
    int maxElements = 200000;
    int maxAttributes = 64; // per element
};

struct ParseResult
{
    bool ok = false;
    QString error; // why the text is not a message we accept
    Message message;
};

// The builders never give broken XML: characters XML cannot carry (an
// unpaired surrogate, a control character) in texts become U+FFFD, and a
// message that still cannot be written becomes a Server fault.
QByteArray buildRequest(const QString &operation, const QList<Parameter> &parameters,
                        const QString &namespaceUri = QString::fromLatin1(kServiceNamespace));
// The response element is named operation + "Response".
QByteArray buildResponse(const QString &operation, const QList<Parameter> &parameters,
                         const QString &namespaceUri = QString::fromLatin1(kServiceNamespace));
QByteArray buildFault(const Fault &fault);

// Reads a request, a response or a fault. Only UTF-8 and UTF-16 are
// accepted; documents with a DTD are refused, as are texts over the limits.
ParseResult parse(const QByteArray &xml, const Limits &limits = {});

} // namespace Soap

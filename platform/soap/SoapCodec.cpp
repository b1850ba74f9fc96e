#include "SoapCodec.h"

#include "Base64.h"
#include "XmlInput.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace Soap {

namespace {

QString xsdText(const Parameter &p)
{
    switch (p.type) {
    case Type::String: return XmlInput::toXmlText(p.value.toString());
    case Type::Int: return QString::number(p.value.toInt());
    case Type::Boolean: return p.value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::Double: {
        const double d = p.value.toDouble();
        if (std::isnan(d))
            return QStringLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case Type::Base64Binary: return QString::fromLatin1(Base64::encode(p.value.toByteArray()));
    case Type::DateTime: return p.value.toDateTime().toString(Qt::ISODateWithMs);
    }
    return {};
}

// A reader turns a carriage return in element text into a line feed; as a
// character reference it reads back as itself.
void writeText(QXmlStreamWriter &w, const QString &text)
{
    qsizetype from = 0;
    qsizetype cr;
    while ((cr = text.indexOf(u'\r', from)) >= 0) {
        w.writeCharacters(text.mid(from, cr - from));
        w.writeEntityReference(QStringLiteral("#13"));
        from = cr + 1;
    }
    w.writeCharacters(text.mid(from));
}

void writeTextElement(QXmlStreamWriter &w, const QString &name, const QString &text)
{
    w.writeStartElement(name);
    writeText(w, text);
    w.writeEndElement();
}

void writeEnvelopeStart(QXmlStreamWriter &w)
{
    w.writeStartDocument();
    w.writeNamespace(QString::fromLatin1(kEnvelopeNs), QStringLiteral("SOAP-ENV"));
    w.writeNamespace(QString::fromLatin1(kXsdNs), QStringLiteral("xsd"));
    w.writeNamespace(QString::fromLatin1(kXsiNs), QStringLiteral("xsi"));
    w.writeNamespace(QString::fromLatin1(kEncodingNs), QStringLiteral("SOAP-ENC"));
    w.writeStartElement(QString::fromLatin1(kEnvelopeNs), QStringLiteral("Envelope"));
    w.writeStartElement(QString::fromLatin1(kEnvelopeNs), QStringLiteral("Body"));
}

// Base64 text goes into the message as bytes after the writer is done: its
// alphabet needs no escaping, and a data packet of a few hundred kilobytes
// is not worth widening to UTF-16 and escaping character by character. The
// writer leaves the element empty at `at`; `text` is spliced in there.
struct Splice
{
    qsizetype at = 0;
    QByteArray text;
};

struct Output
{
    QByteArray bytes;
    std::vector<Splice> splices;
    bool splicing = true; // false: every text goes through the writer
};

void writeParameter(QXmlStreamWriter &w, const Parameter &p, Output &out)
{
    // rpc/encoded parameters are unqualified.
    w.writeStartElement(p.name);
    if (p.varArrayType != 0) {
        w.writeNamespace(QString::fromLatin1(kVariantTypesNs), QStringLiteral("NS2"));
        w.writeAttribute(QString::fromLatin1(kVariantTypesNs), QStringLiteral("VarArrayType"),
                         QString::number(p.varArrayType));
    }
    if (!p.items.isEmpty()) {
        w.writeAttribute(QString::fromLatin1(kXsiNs), QStringLiteral("type"),
                         QStringLiteral("SOAP-ENC:Array"));
        for (const Parameter &item : p.items)
            writeParameter(w, item, out);
    } else if (p.nil) {
        w.writeAttribute(QString::fromLatin1(kXsiNs), QStringLiteral("nil"), QStringLiteral("true"));
    } else if (p.type == Type::Base64Binary && out.splicing) {
        w.writeAttribute(QString::fromLatin1(kXsiNs), QStringLiteral("type"), typeName(p.type));
        w.writeCharacters(QString()); // closes the start tag
        out.splices.push_back({out.bytes.size(), Base64::encode(p.value.toByteArray())});
    } else {
        w.writeAttribute(QString::fromLatin1(kXsiNs), QStringLiteral("type"), typeName(p.type));
        writeText(w, xsdText(p));
    }
    w.writeEndElement();
}

QByteArray buildFaultEnvelope(const Fault &fault);

// What a writer that stopped has written is no XML: a fault that says so
// goes instead, so no one is ever given a broken message.
QByteArray unwritableMessage()
{
    return buildFaultEnvelope({QStringLiteral("SOAP-ENV:Server"),
                               QStringLiteral("The message could not be written as XML."),
                               {},
                               {}});
}

// The message with its splices still out; false when the writer failed.
bool writeOperation(const QString &element, const QList<Parameter> &parameters, const QString &namespaceUri,
                    Output &out)
{
    QXmlStreamWriter w(&out.bytes);
    writeEnvelopeStart(w);
    w.writeAttribute(QString::fromLatin1(kEnvelopeNs), QStringLiteral("encodingStyle"),
                     QString::fromLatin1(kEncodingNs));
    w.writeNamespace(namespaceUri, QStringLiteral("NS1"));
    w.writeStartElement(namespaceUri, element);
    for (const Parameter &p : parameters)
        writeParameter(w, p, out);
    w.writeEndDocument();
    return !w.hasError();
}

QByteArray buildOperation(const QString &element, const QList<Parameter> &parameters,
                          const QString &namespaceUri)
{
    Output out;
    if (!writeOperation(element, parameters, namespaceUri, out))
        return unwritableMessage();
    // Each place must be where its element ends; a writer that held text
    // back would have written it later, and then the text goes in the long way.
    qsizetype extra = 0;
    for (const Splice &s : out.splices) {
        if (!QByteArrayView(out.bytes).sliced(s.at).startsWith("</")) {
            Output plain;
            plain.splicing = false;
            return writeOperation(element, parameters, namespaceUri, plain) ? plain.bytes
                                                                            : unwritableMessage();
        }
        extra += s.text.size();
    }
    if (out.splices.empty())
        return out.bytes;
    QByteArray message;
    message.reserve(out.bytes.size() + extra);
    qsizetype from = 0;
    for (const Splice &s : out.splices) {
        message.append(QByteArrayView(out.bytes).sliced(from, s.at - from));
        message.append(s.text);
        from = s.at;
    }
    message.append(QByteArrayView(out.bytes).sliced(from));
    return message;
}

bool isTrue(QStringView v)
{
    const QStringView t = v.trimmed();
    return t == u"true" || t == u"1";
}

// A long base64 text (a data packet of tens of kilobytes) is taken out of the
// document before the reader sees it: the reader would copy it one character
// at a time into UTF-16, only for it to be narrowed again. A text is taken
// out only where it is the whole content of an element and holds nothing but
// base64 letters (no line ends the reader would normalise, nothing to
// escape), so what is left is well-formed exactly when the whole was, its
// lines are where they were, and the text goes back into the value of that
// element unchanged.
struct LiftedText
{
    int element = 0; // the element's start tag, counted from 1 in document order
    QByteArrayView text;
};

constexpr qsizetype kMinLiftedText = 1024;

bool isBase64Letter(char c)
{
    return Base64::isLetter(c) || c == '=';
}

// The document without its long base64 texts, which go to *lifted (views of
// xml); empty when there are none. xml has passed XmlInput::prepare() as
// UTF-8 bytes: no document type declaration, every tag within the bounds.
QByteArray liftLongTexts(QByteArrayView xml, std::vector<LiftedText> *lifted)
{
    const qsizetype n = xml.size();
    QByteArray rest;
    qsizetype copied = 0;
    int element = 0;
    qsizetype i = 0;
    auto skipTo = [&](const char *end, qsizetype from) {
        const qsizetype at = xml.indexOf(QByteArrayView(end), from);
        return at < 0 ? n : at + qsizetype(qstrlen(end));
    };
    while (i < n) {
        i = xml.indexOf('<', i);
        if (i < 0)
            break;
        const QByteArrayView tag = xml.sliced(i);
        if (tag.startsWith("<!--")) {
            i = skipTo("-->", i + 4);
            continue;
        }
        if (tag.startsWith("<![CDATA[")) {
            i = skipTo("]]>", i + 9);
            continue;
        }
        if (tag.startsWith("<?")) {
            i = skipTo("?>", i + 2);
            continue;
        }
        const bool start = tag.size() > 1 && tag[1] != '/' && tag[1] != '!';
        // To the tag's '>' outside quoted values.
        char quote = 0;
        for (++i; i < n; ++i) {
            const char c = xml[i];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        if (i >= n)
            break;
        const bool empty = xml[i - 1] == '/';
        ++i;
        if (!start)
            continue;
        ++element;
        if (empty)
            continue;
        qsizetype end = i;
        while (end < n && isBase64Letter(xml[end]))
            ++end;
        if (end - i >= kMinLiftedText && end + 1 < n && xml[end] == '<' && xml[end + 1] == '/') {
            lifted->push_back({element, xml.sliced(i, end - i)});
            rest.append(xml.sliced(copied, i - copied));
            copied = end;
        }
        i = end;
    }
    if (lifted->empty())
        return {};
    rest.append(xml.sliced(copied));
    return rest;
}

class Reader
{
public:
    // The document as XmlInput::prepare() gave it, with the texts lifted out of it.
    Reader(const XmlInput::Document &document, std::vector<LiftedText> lifted, const Limits &limits)
        : m_limits(limits), m_reader(document.isText ? std::make_unique<QXmlStreamReader>(document.text)
                                                     : std::make_unique<QXmlStreamReader>(document.bytes)),
          m_lifted(std::move(lifted))
    {}

    ParseResult run()
    {
        ParseResult r;
        if (!nextElement())
            return fail(errorOr(QStringLiteral("no root element")));
        if (!isEnv(u"Envelope"))
            return fail(QStringLiteral("root element is not a SOAP 1.1 Envelope"));
        // Skip a Header; the Body is required.
        bool haveBody = false;
        while (nextChildElement()) {
            if (isEnv(u"Body")) {
                haveBody = true;
                break;
            }
            if (!skip())
                return fail(errorOr(QStringLiteral("malformed header")));
        }
        if (!haveBody)
            return fail(errorOr(QStringLiteral("no SOAP Body")));
        if (!nextChildElement())
            return fail(errorOr(QStringLiteral("empty SOAP Body")));
        if (isEnv(u"Fault")) {
            Fault f;
            while (nextChildElement()) {
                const QStringView n = m_x.name();
                QString text;
                if (!readText(text))
                    return fail(errorOr(QStringLiteral("malformed fault")));
                if (n == u"faultcode")
                    f.code = text.trimmed();
                else if (n == u"faultstring")
                    f.string = text;
                else if (n == u"faultactor")
                    f.actor = text;
                else if (n == u"detail")
                    f.detail = text;
            }
            if (m_x.hasError())
                return fail(errorOr({}));
            r.message.fault = f;
        } else {
            r.message.operation = m_x.name().toString();
            r.message.namespaceUri = m_x.namespaceUri().toString();
            while (nextChildElement()) {
                Value v;
                if (!readValue(v))
                    return fail(errorOr(QStringLiteral("malformed parameter")));
                r.message.values.append(std::move(v));
            }
            if (m_x.hasError())
                return fail(errorOr({}));
        }
        // Read to the end so that trailing garbage and DTDs are noticed.
        while (!m_x.atEnd()) {
            if (!step())
                break;
        }
        if (m_x.hasError())
            return fail(errorOr({}));
        r.ok = true;
        return r;
    }

private:
    ParseResult fail(const QString &why)
    {
        ParseResult r;
        r.error = why;
        return r;
    }

    QString errorOr(const QString &fallback) const
    {
        if (!m_error.isEmpty())
            return m_error;
        if (m_x.hasError())
            return QStringLiteral("XML error at line %1: %2").arg(m_x.lineNumber()).arg(m_x.errorString());
        return fallback;
    }

    bool isEnv(QStringView local) const
    {
        return m_x.name() == local && m_x.namespaceUri() == QLatin1String(kEnvelopeNs);
    }

    // One token; false on error or a token we refuse.
    bool step()
    {
        m_pendingLifted = {};
        m_hasPendingLifted = false;
        const auto t = m_x.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
            m_error = QStringLiteral("document type declarations are not accepted");
            m_x.raiseError(m_error);
            return false;
        }
        if (t == QXmlStreamReader::StartElement) {
            if (++m_elements > m_limits.maxElements) {
                m_error = QStringLiteral("too many elements");
                m_x.raiseError(m_error);
                return false;
            }
            if (++m_depth > m_limits.maxDepth) {
                m_error = QStringLiteral("elements nested too deeply");
                m_x.raiseError(m_error);
                return false;
            }
            if (m_nextLifted < m_lifted.size() && m_lifted[m_nextLifted].element == m_elements) {
                m_pendingLifted = m_lifted[m_nextLifted++].text;
                m_hasPendingLifted = true;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --m_depth;
        }
        return !m_x.hasError();
    }

    bool nextElement()
    {
        while (!m_x.atEnd()) {
            if (!step())
                return false;
            if (m_x.isStartElement())
                return true;
        }
        return false;
    }

    // Next child of the current element; false at its end (or on error).
    bool nextChildElement()
    {
        const int depth = m_depth;
        while (!m_x.atEnd()) {
            if (!step())
                return false;
            if (m_x.isStartElement())
                return true;
            if (m_x.isEndElement() && m_depth < depth)
                return false;
        }
        return false;
    }

    bool skip()
    {
        QString ignored;
        return readText(ignored);
    }

    // Text of the current element with its children's text; ends on its end tag.
    bool readText(QString &text)
    {
        const int depth = m_depth;
        takeLifted(text);
        while (!m_x.atEnd()) {
            if (!step())
                return false;
            if (m_x.isCharacters())
                text += m_x.text();
            else if (m_x.isStartElement())
                takeLifted(text);
            else if (m_x.isEndElement() && m_depth < depth)
                return true;
        }
        return false;
    }

    bool readValue(Value &v)
    {
        v.name = m_x.name().toString();
        const QXmlStreamAttributes attrs = m_x.attributes();
        v.xsiType = attrs.value(QLatin1String(kXsiNs), QLatin1String("type")).toString();
        v.nil = isTrue(attrs.value(QLatin1String(kXsiNs), QLatin1String("nil")));
        const int depth = m_depth;
        QString text;
        takeLifted(text);
        while (!m_x.atEnd()) {
            if (!step())
                return false;
            if (m_x.isCharacters()) {
                text += m_x.text();
            } else if (m_x.isStartElement()) {
                Value child;
                if (!readValue(child))
                    return false;
                v.children.append(std::move(child));
            } else if (m_x.isEndElement() && m_depth < depth) {
                if (!v.nil && v.children.isEmpty())
                    v.text = text;
                return true;
            }
        }
        return false;
    }

    // The text lifted out of the element whose start tag was read last: it
    // is that element's whole content, so it goes where its text is read.
    void takeLifted(QString &text)
    {
        if (!m_hasPendingLifted)
            return;
        text += QLatin1String(m_pendingLifted.data(), m_pendingLifted.size());
        m_hasPendingLifted = false;
    }

    const Limits m_limits;
    std::unique_ptr<QXmlStreamReader> m_reader;
    QXmlStreamReader &m_x = *m_reader;
    const std::vector<LiftedText> m_lifted;
    size_t m_nextLifted = 0;
    QByteArrayView m_pendingLifted;
    bool m_hasPendingLifted = false;
    QString m_error;
    int m_depth = 0;
    int m_elements = 0;
};

} // namespace

QString typeName(Type type)
{
    switch (type) {
    case Type::String: return QStringLiteral("xsd:string");
    case Type::Int: return QStringLiteral("xsd:int");
    case Type::Boolean: return QStringLiteral("xsd:boolean");
    case Type::Double: return QStringLiteral("xsd:double");
    case Type::Base64Binary: return QStringLiteral("xsd:base64Binary");
    case Type::DateTime: return QStringLiteral("xsd:dateTime");
    }
    return {};
}

namespace {

Parameter make(const QString &name, Type type, const QVariant &value, bool nil)
{
    Parameter p;
    p.name = name;
    p.type = type;
    p.value = value;
    p.nil = nil;
    return p;
}

} // namespace

Parameter Parameter::string(const QString &name, const QString &value)
{
    return make(name, Type::String, value, false);
}
Parameter Parameter::integer(const QString &name, qint32 value)
{
    return make(name, Type::Int, value, false);
}
Parameter Parameter::boolean(const QString &name, bool value)
{
    return make(name, Type::Boolean, value, false);
}
Parameter Parameter::real(const QString &name, double value)
{
    return make(name, Type::Double, value, false);
}
Parameter Parameter::base64(const QString &name, const QByteArray &value)
{
    return make(name, Type::Base64Binary, value, false);
}
Parameter Parameter::dateTime(const QString &name, const QDateTime &value)
{
    return make(name, Type::DateTime, value, false);
}
Parameter Parameter::null(const QString &name, Type type)
{
    return make(name, type, {}, true);
}
Parameter Parameter::array(const QString &name, QList<Parameter> items, int varArrayType)
{
    Parameter p = make(name, Type::String, {}, items.isEmpty());
    p.items = std::move(items);
    p.varArrayType = varArrayType;
    return p;
}

std::optional<qint32> Value::toInt() const
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (nil || !ok)
        return std::nullopt;
    return v;
}

std::optional<bool> Value::toBool() const
{
    const QString t = text.trimmed();
    if (nil)
        return std::nullopt;
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<double> Value::toDouble() const
{
    if (nil)
        return std::nullopt;
    const QString t = text.trimmed();
    if (t == QLatin1String("INF"))
        return std::numeric_limits<double>::infinity();
    if (t == QLatin1String("-INF"))
        return -std::numeric_limits<double>::infinity();
    if (t == QLatin1String("NaN"))
        return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<QByteArray> Value::toBase64() const
{
    if (nil)
        return std::nullopt;
    // A character outside Latin-1 becomes '?', which the decoder refuses.
    QByteArray compact = text.toLatin1();
    // Other toolkits break base64 into lines.
    if (compact.contains(' ') || compact.contains('\r') || compact.contains('\n') || compact.contains('\t'))
        compact.removeIf([](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; });
    return Base64::decode(compact);
}

std::optional<QDateTime> Value::toDateTime() const
{
    if (nil)
        return std::nullopt;
    const QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

const Value *Message::value(const QString &name) const
{
    for (const Value &v : values) {
        if (v.name == name)
            return &v;
    }
    for (const Value &v : values) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    }
    return nullptr;
}

QByteArray buildRequest(const QString &operation, const QList<Parameter> &parameters,
                        const QString &namespaceUri)
{
    return buildOperation(operation, parameters, namespaceUri);
}

QByteArray buildResponse(const QString &operation, const QList<Parameter> &parameters,
                         const QString &namespaceUri)
{
    return buildOperation(operation + QStringLiteral("Response"), parameters, namespaceUri);
}

QByteArray buildFault(const Fault &fault)
{
    const QByteArray out =
        buildFaultEnvelope({XmlInput::toXmlText(fault.code), XmlInput::toXmlText(fault.string),
                            XmlInput::toXmlText(fault.actor), XmlInput::toXmlText(fault.detail)});
    return out.isEmpty() ? unwritableMessage() : out;
}

namespace {

QByteArray buildFaultEnvelope(const Fault &fault)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    writeEnvelopeStart(w);
    w.writeStartElement(QString::fromLatin1(kEnvelopeNs), QStringLiteral("Fault"));
    writeTextElement(w, QStringLiteral("faultcode"), fault.code);
    writeTextElement(w, QStringLiteral("faultstring"), fault.string);
    if (!fault.actor.isEmpty())
        writeTextElement(w, QStringLiteral("faultactor"), fault.actor);
    if (!fault.detail.isEmpty())
        writeTextElement(w, QStringLiteral("detail"), fault.detail);
    w.writeEndDocument();
    return w.hasError() ? QByteArray() : out;
}

} // namespace

ParseResult parse(const QByteArray &xml, const Limits &limits)
{
    if (xml.size() > limits.maxBytes) {
        ParseResult r;
        r.error = QStringLiteral("message larger than %1 bytes").arg(limits.maxBytes);
        return r;
    }
    QString error;
    std::optional<XmlInput::Document> document = XmlInput::prepare(xml, {limits.maxAttributes}, &error);
    if (!document) {
        ParseResult r;
        r.error = error;
        return r;
    }
    std::vector<LiftedText> lifted;
    if (!document->isText) {
        QByteArray rest = liftLongTexts(xml, &lifted);
        if (!lifted.empty())
            document->bytes = std::move(rest);
    }
    return Reader(*document, std::move(lifted), limits).run();
}

} // namespace Soap

// SOAP decoder: any input is refused with a reason or read as a message;
// the message's texts, written again by the builders, read back unchanged.
//
// UTF-8 is read with its long base64 texts taken past the XML reader; the
// same document in UTF-16 goes through the reader whole. Both must read the
// same message, or be refused for the same reason. The base64 codec gives
// what QByteArray gives, both ways.
#include "Base64.h"
#include "FuzzCheck.h"
#include "FuzzUtf16.h"
#include "SoapCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

// The values as string parameters, nested as they were read.
QList<Soap::Parameter> asParameters(const QList<Soap::Value> &values)
{
    QList<Soap::Parameter> out;
    for (const Soap::Value &v : values) {
        if (!v.children.isEmpty())
            out.append(Soap::Parameter::array(QStringLiteral("V"), asParameters(v.children)));
        else
            out.append(Soap::Parameter::string(QStringLiteral("V"), v.text));
    }
    return out;
}

bool sameTexts(const QList<Soap::Value> &a, const QList<Soap::Value> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a[i].children.isEmpty() || !b[i].children.isEmpty()) {
            if (!sameTexts(a[i].children, b[i].children))
                return false;
        } else if (a[i].text != b[i].text) {
            return false;
        }
    }
    return true;
}

QString describe(const QList<Soap::Value> &values)
{
    QString out;
    for (const Soap::Value &v : values)
        out += QStringLiteral("[%1|%2|%3|%4|%5]")
                   .arg(v.name, v.xsiType, v.nil ? QStringLiteral("nil") : QString(), v.text,
                        describe(v.children));
    return out;
}

QString describe(const Soap::ParseResult &p)
{
    QString out = p.ok ? QStringLiteral("ok ") : QStringLiteral("refused: %1 ").arg(p.error);
    if (p.message.fault)
        out += QStringLiteral("fault %1|%2|%3|%4 ")
                   .arg(p.message.fault->code, p.message.fault->string, p.message.fault->actor,
                        p.message.fault->detail);
    return out + p.message.operation + u'|' + p.message.namespaceUri + describe(p.message.values);
}

void checkBase64(const QByteArray &bytes)
{
    FUZZ_CHECK(Base64::encode(bytes) == bytes.toBase64(), "base64 is encoded as QByteArray encodes it");
    // The raw bytes are seldom base64; the same bytes as letters and '='
    // are, or nearly, with padding in every place.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    QByteArray letters = bytes;
    for (char &c : letters)
        c = kAlphabet[uchar(c) % 65];
    for (const QByteArray &text : {bytes, letters}) {
        const std::optional<QByteArray> ours = Base64::decode(text);
        const auto qt = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        FUZZ_CHECK(ours.has_value() == bool(qt), "base64 is refused as QByteArray refuses it");
        if (ours)
            FUZZ_CHECK(*ours == *qt, "base64 is decoded as QByteArray decodes it");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    Soap::Limits limits;
    limits.maxBytes = 1 << 20;
    limits.maxElements = 20000;
    const Soap::ParseResult parsed = Soap::parse(xml, limits);
    checkBase64(xml);

    if (const std::optional<QByteArray> utf16 = asUtf16(xml); utf16 && utf16->size() <= limits.maxBytes) {
        const Soap::ParseResult whole = Soap::parse(*utf16, limits);
        FUZZ_CHECK(parsed.ok == whole.ok, "UTF-8 and UTF-16 are accepted alike");
        const QString a = describe(parsed), b = describe(whole);
        if (a != b)
            std::fprintf(stderr, "UTF-8:  %s\nUTF-16: %s\n", qPrintable(a), qPrintable(b));
        FUZZ_CHECK(a == b, "UTF-8 and UTF-16 read the same");
    }

    if (!parsed.ok) {
        FUZZ_CHECK(!parsed.error.isEmpty(), "a refused message says why");
        return 0;
    }
    const Soap::Message &m = parsed.message;
    if (m.isFault()) {
        const Soap::ParseResult again = Soap::parse(Soap::buildFault(*m.fault));
        FUZZ_CHECK(again.ok && again.message.isFault(), "a fault written again reads back");
        FUZZ_CHECK(again.message.fault->string == m.fault->string, "the fault string reads back");
        FUZZ_CHECK(again.message.fault->detail == m.fault->detail, "the fault detail reads back");
        return 0;
    }
    // Texts of values with element children are not kept, and elements
    // with empty names cannot be written: only plain operations are checked.
    const Soap::ParseResult again =
        Soap::parse(Soap::buildResponse(QStringLiteral("Op"), asParameters(m.values)));
    FUZZ_CHECK(again.ok, "a response built from a message reads back");
    FUZZ_CHECK(!again.message.isFault(), "the response is no fault");
    FUZZ_CHECK(sameTexts(again.message.values, m.values), "the texts read back unchanged");
    return 0;
}

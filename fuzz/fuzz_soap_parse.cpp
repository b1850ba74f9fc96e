// SOAP decoder: any input is refused with a reason or read as a message;
// the message's texts, written again by the builders, read back unchanged.
#include "FuzzCheck.h"
#include "SoapCodec.h"

#include <cstddef>
#include <cstdint>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    Soap::Limits limits;
    limits.maxBytes = 1 << 20;
    limits.maxElements = 20000;
    const Soap::ParseResult parsed = Soap::parse(xml, limits);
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

// Data packet reader: any input is either refused with a reason, or read into
// a store that writes as a packet which reads back to the same packet.
//
// UTF-8 may be read by the plain tokenizer; the same document in UTF-16 is
// read by QXmlStreamReader alone. Both must come to the same: the same
// refusal with the same reason, or stores equal to the last bit.
#include "DataPacketXml.h"
#include "FuzzCheck.h"
#include "FuzzUtf16.h"
#include "RowStore.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

QString valueText(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("null");
    QString text;
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        text = QString::number(bits, 16);
        break;
    }
    case QMetaType::QByteArray: text = QString::fromLatin1(v.toByteArray().toHex()); break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        text = QStringLiteral("%1/%2/%3")
                   .arg(dt.isValid() ? dt.toMSecsSinceEpoch() : -1)
                   .arg(int(dt.timeSpec()))
                   .arg(dt.offsetFromUtc());
        break;
    }
    case QMetaType::QDate: text = QString::number(v.toDate().toJulianDay()); break;
    case QMetaType::QTime: text = QString::number(v.toTime().msecsSinceStartOfDay()); break;
    default: text = v.toString(); break;
    }
    return QString::fromLatin1(v.typeName()) + u':' + text;
}

QString describeFields(const FieldDefs &defs)
{
    QString out;
    for (const FieldDef &f : defs) {
        out += QStringLiteral("{%1/%2/%3/%4/%5/%6/%7")
                   .arg(f.name)
                   .arg(int(f.type))
                   .arg(f.size)
                   .arg(f.required)
                   .arg(f.inKey)
                   .arg(f.linkField)
                   .arg(f.hidden);
        for (const FieldDef::Param &p : f.params)
            out += QStringLiteral("(%1=%2:%3:%4)").arg(p.name, p.value, p.type).arg(p.roundtrip);
        out += describeFields(f.children) + u'}';
    }
    return out;
}

// Everything a read store holds: fields, rows in order, their states,
// values and original values, nested rows.
QString describe(const RowStore &store)
{
    QString out = describeFields(store.fieldDefs());
    for (int id : store.order()) {
        out += QStringLiteral("\n%1").arg(int(store.status(id)));
        for (const QVariant &v : store.rowValues(id))
            out += u'|' + valueText(v);
        for (const QVariant &v : store.originalValues(id))
            out += QStringLiteral("|was ") + valueText(v);
        for (size_t k = 0; k < store.nestedFields().size(); ++k)
            if (const auto &nested = store.nested(id, int(k)))
                out += u'[' + describe(*nested) + u']';
    }
    return out;
}

bool isBlank(const QByteArray &xml)
{
    return std::all_of(xml.cbegin(), xml.cend(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    DataPacketXml::Limits limits;
    limits.maxBytes = 1 << 20;
    limits.maxRows = 10000;
    QString error;
    const auto store = DataPacketXml::read(xml, &error, limits);

    // A blank packet is refused before its encoding is looked at.
    const std::optional<QByteArray> utf16 = isBlank(xml) ? std::nullopt : asUtf16(xml);
    if (utf16 && utf16->size() <= limits.maxBytes) {
        QString wholeError;
        const auto whole = DataPacketXml::read(*utf16, &wholeError, limits);
        FUZZ_CHECK((store != nullptr) == (whole != nullptr), "UTF-8 and UTF-16 are accepted alike");
        const QString a = store ? describe(*store) : error, b = whole ? describe(*whole) : wholeError;
        if (a != b)
            std::fprintf(stderr, "UTF-8:  %s\nUTF-16: %s\n", qPrintable(a), qPrintable(b));
        FUZZ_CHECK(a == b, store ? "UTF-8 and UTF-16 read to the same store"
                                 : "UTF-8 and UTF-16 are refused for the same reason");
    }

    if (!store) {
        FUZZ_CHECK(!error.isEmpty(), "a refused packet says why");
        return 0;
    }
    // What the reader let in, the writer can carry.
    QString writeError;
    const QByteArray written = DataPacketXml::write(*store, &writeError);
    FUZZ_CHECK(!written.isEmpty(), "a packet that was read can be written");
    const auto again = DataPacketXml::read(written, &error);
    FUZZ_CHECK(again != nullptr, "a written packet reads back");
    FUZZ_CHECK(DataPacketXml::write(*again) == written, "write(read(write(p))) == write(p)");
    FUZZ_CHECK(again->order().size() == store->order().size(), "the rows survive the round trip");
    return 0;
}

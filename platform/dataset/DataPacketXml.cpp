/*
 * Turns XML data packets into row stores and back, in memory or through files. Writing is handed
 * to DataPacketWriter. Reading first checks size and emptiness and lets XmlInput prepare the
 * bytes, then runs PacketReader over PacketTokenizer; if that gives no store, it starts afresh
 * over QXmlStreamReader, whose message the caller gets. PacketReader goes through the packet once
 * and in order: the field definitions come first, because they decide how each row attribute is
 * parsed and which child elements a row may hold. Cell text goes to parseValue, which tries strict
 * hand-written parsers before the general ones.
 */
#include "DataPacketXml.h"

#include "DataPacketWriter.h"

#include "KornstatText.h"
#include "PacketTokenizer.h"
#include "XmlInput.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
using DataPacketWriter::StateDeleted;
using DataPacketWriter::StateInserted;
using DataPacketWriter::StateModified;
using DataPacketWriter::StateOriginal;
using DataPacketWriter::xmlName;

// Maps the type and subtype attributes of a FIELD, in any letter case, to a FieldType. The subtype
// counts only for strings, reals and bin.hex: bin.hex with "Text" becomes Memo, and with any other
// subtype or none it becomes Blob. On false *out is left as it was, and readFields reports the
// unknown type.
bool typeFor(const QString &fieldType, const QString &subType, FieldType *out)
{
    const QString ft = fieldType.toLower();
    const QString st = subType.toLower();
    if (ft == u"string" || ft == u"string.uni")
        *out = st == u"guid" ? FieldType::Guid : FieldType::String;
    else if (ft == u"i4" || ft == u"ui4")
        *out = FieldType::Integer;
    else if (ft == u"i2" || ft == u"ui2" || ft == u"i1" || ft == u"ui1")
        *out = FieldType::SmallInt;
    else if (ft == u"boolean")
        *out = FieldType::Boolean;
    else if (ft == u"r8" || ft == u"r4" || ft == u"fixed" || ft == u"fixedfmt")
        *out = st == u"money" ? FieldType::Currency : FieldType::Float;
    else if (ft == u"datetime" || ft == u"sqldatetime")
        *out = FieldType::DateTime;
    else if (ft == u"date")
        *out = FieldType::Date;
    else if (ft == u"time")
        *out = FieldType::Time;
    else if (ft == u"bin.hex")
        *out = (st == u"text" || st == u"widetext") ? FieldType::Memo : FieldType::Blob;
    else if (ft == u"nested")
        *out = FieldType::DataSet;
    else
        return false;
    return true;
}

// Any text other writers may give: whitespace, signs, ISO dates and the
// like, as QString and QDate/QTime read them.
bool parseValueGenerally(const QString &text, FieldType t, QVariant *out)
{
    // An empty text is not digits, so a caller may test a slice without checking its length first.
    auto digitsOnly = [](QStringView s) {
        for (QChar c : s)
            if (!c.isDigit())
                return false;
        return !s.isEmpty();
    };
    switch (t) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Guid: *out = text; return true;
    case FieldType::Boolean:
        if (text.compare(u"TRUE", Qt::CaseInsensitive) == 0 || text == u"1" || text == u"-1")
            *out = true;
        else if (text.compare(u"FALSE", Qt::CaseInsensitive) == 0 || text == u"0")
            *out = false;
        else
            return false;
        return true;
    case FieldType::Integer:
    case FieldType::SmallInt: {
        bool ok = false;
        // Parsed as 64 bits and then checked, so that a value too large for the field is refused
        // and not wrapped: "40000" in a SmallInt field parses, exceeds 32767 and gives false.
        const qlonglong n = text.toLongLong(&ok);
        const qlonglong lo = t == FieldType::SmallInt ? -32768 : -2147483648LL;
        const qlonglong hi = t == FieldType::SmallInt ? 32767 : 2147483647LL;
        if (!ok || n < lo || n > hi)
            return false;
        *out = int(n);
        return true;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        *out = d;
        return true;
    }
    case FieldType::DateTime: {
        // yyyyMMddTHH:mm:sszzz, or ISO text
        if (text.size() >= 17 && digitsOnly(QStringView(text).left(8)) && text[8] == u'T') {
            // Seventeen characters are the shortest packet form: eight date digits, T and
            // HH:mm:ss. In "20240305T14:07:09250" the part after T has eleven characters, so the
            // format with milliseconds is chosen and gives 14:07:09.250. Once a text has this
            // shape, a bad date or time is refused here and not tried as ISO text.
            const QDate d = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
            const QString tp = text.mid(9);
            QTime tm = QTime::fromString(tp, tp.size() > 8 ? QStringLiteral("HH:mm:sszzz")
                                                           : QStringLiteral("HH:mm:ss"));
            if (!d.isValid() || !tm.isValid())
                return false;
            *out = QDateTime(d, tm, Qt::UTC);
            return true;
        }
        const QDateTime dt = FieldTypes::parseIsoDateTime(text);
        if (!dt.isValid())
            return false;
        *out = dt;
        return true;
    }
    case FieldType::Date: {
        // Eight digits select the packet form, "20240305"; a text such as "2024-03-05" has ten
        // characters and is read as ISO.
        QDate d = text.size() == 8 && digitsOnly(text) ? QDate::fromString(text, QStringLiteral("yyyyMMdd"))
                                                       : QDate::fromString(text, Qt::ISODate);
        if (!d.isValid())
            return false;
        *out = d;
        return true;
    }
    case FieldType::Time: {
        QTime tm = QTime::fromString(text, text.size() > 8 ? QStringLiteral("HH:mm:sszzz")
                                                           : QStringLiteral("HH:mm:ss"));
        // A second chance for ISO times: "14:07:09.250" is longer than eight characters but has a
        // point before the milliseconds, so the packet format above does not match it.
        if (!tm.isValid())
            tm = QTime::fromString(text, Qt::ISODateWithMs);
        if (!tm.isValid())
            return false;
        *out = tm;
        return true;
    }
    case FieldType::Blob: {
        QByteArray data;
        if (!DataPacketXml::fromBase64(text, &data))
            return false;
        *out = data;
        return true;
    }
    // Nested rows stand in child elements, never in an attribute, so there is no text form to
    // parse.
    case FieldType::DataSet: return false;
    }
    return false;
}

// Fixed-width ASCII digits at text[pos, pos + count), or -1.
int fixedDigits(QStringView text, qsizetype pos, int count)
{
    // The caller must have checked that pos + count lies within the text, and count may be at most
    // 9: 999999999 still fits an int, ten digits might not. No sign is read, so -1 cannot be
    // mistaken for a value.
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The forms a packet writer gives are read by hand below; each answers false
// for anything else, which then goes to the general parsers, so that what is
// accepted, and as what, is decided by them alone.

// yyyyMMdd
bool quickDate(QStringView text, QDate *out)
{
    if (text.size() != 8)
        return false;
    // The digits alone do not make a date: "20230230" gives 2023, 2 and 30, and only
    // QDate::isValid refuses it.
    const int y = fixedDigits(text, 0, 4), m = fixedDigits(text, 4, 2), d = fixedDigits(text, 6, 2);
    if (y < 0 || m < 0 || d < 0 || !QDate::isValid(y, m, d))
        return false;
    *out = QDate(y, m, d);
    return true;
}

// HH:mm:ss or HH:mm:sszzz
bool quickTime(QStringView text, QTime *out)
{
    // The length is tested first, which makes the look at positions 2 and 5 and the fixed slices
    // below stay within the text.
    if ((text.size() != 8 && text.size() != 11) || text[2] != u':' || text[5] != u':')
        return false;
    const int h = fixedDigits(text, 0, 2), m = fixedDigits(text, 3, 2), s = fixedDigits(text, 6, 2);
    // "14:07:09250" has eleven characters, so the three digits from position 8 give 250 ms; the
    // eight-character form has none and gets 0.
    const int ms = text.size() == 11 ? fixedDigits(text, 8, 3) : 0;
    if (h < 0 || m < 0 || s < 0 || ms < 0 || !QTime::isValid(h, m, s, ms))
        return false;
    *out = QTime(h, m, s, ms);
    return true;
}

// -?d+(.d+)?([eE][+-]?d+)?, read with std::from_chars (correctly rounded,
// like QString::toDouble, so any number of digits reads back bit for bit).
bool quickDouble(QStringView text, double *out)
{
    // Bounds the stack buffer. A longer number is not refused, only left to the general parser.
    constexpr qsizetype kMaxChars = 64;
    const qsizetype n = text.size();
    if (n == 0 || n > kMaxChars)
        return false;
    // Filled at the same index as the text is read, by digits() and take() alone. So when i
    // reaches n, buf holds an exact ASCII copy of the text, and before that it must not be parsed.
    char buf[kMaxChars];
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
            buf[i] = char(text[i].unicode());
            ++i;
        }
        // At least one digit is required, so forms such as ".5" and "5." are left to the general
        // parser.
        return i > from;
    };
    auto take = [&](char16_t c) {
        if (i < n && text[i].unicode() == c) {
            buf[i++] = char(c);
            return true;
        }
        return false;
    };
    // The result is ignored because the sign is optional; a leading plus is not taken, as
    // std::from_chars does not accept one.
    take(u'-');
    if (!digits())
        return false;
    if (take(u'.') && !digits())
        return false;
    if (take(u'e') || take(u'E')) {
        // At most one sign is taken: after "1e-" a plus would stop digits() and end the quick
        // path.
        if (!take(u'-'))
            take(u'+');
        if (!digits())
            return false;
    }
    // Something is left over, such as the blank in "1.5 ", where i stops at 3 and n is 4.
    if (i != n)
        return false;
    double d = 0;
    const auto [end, ec] = std::from_chars(buf, buf + n, d);
    // A number out of range, such as "1e999", has a valid form but gives an error code here; it
    // too goes to the general parser, which decides.
    if (ec != std::errc() || end != buf + n || !std::isfinite(d))
        return false;
    *out = d;
    return true;
}

// -?d{1,9}, which always fits a qlonglong: read without the locale's parser.
bool quickInt(QStringView text, qlonglong *out)
{
    // For "-32768" sign is 1 and count 5, so the digits give 32768 and the result is negated. A
    // lone "-" or an empty text has count 0 and is turned away.
    const qsizetype sign = !text.isEmpty() && text[0] == u'-' ? 1 : 0;
    const qsizetype count = text.size() - sign;
    if (count < 1 || count > 9)
        return false;
    const int v = fixedDigits(text, sign, int(count));
    if (v < 0)
        return false;
    *out = sign ? -qlonglong(v) : qlonglong(v);
    return true;
}

// Reads one cell. A break means that the quick parser did not know the form, and the text then
// goes to parseValueGenerally; return false means the value is refused for good. *out is set only
// on success, so on false the cell keeps what it had.
bool parseValue(QStringView text, FieldType t, QVariant *out)
{
    switch (t) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Guid: *out = text.toString(); return true;
    case FieldType::Boolean:
        if (text.compare(u"TRUE", Qt::CaseInsensitive) == 0 || text == u"1" || text == u"-1")
            *out = true;
        else if (text.compare(u"FALSE", Qt::CaseInsensitive) == 0 || text == u"0")
            *out = false;
        else
            return false;
        return true;
    case FieldType::Integer:
    case FieldType::SmallInt: {
        qlonglong n = 0;
        // "+5", " 5" and the ten-digit "2147483647" are all left to the general parser, which may
        // still accept them.
        if (!quickInt(text, &n))
            break;
        // Nine digits always fit the Integer range, so only SmallInt can fail here. The limits are
        // those of parseValueGenerally and must stay equal to them, or the same number would be
        // judged differently by its form.
        if (n < (t == FieldType::SmallInt ? -32768 : -2147483648LL) ||
            n > (t == FieldType::SmallInt ? 32767 : 2147483647LL))
            return false;
        *out = int(n);
        return true;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        double d = 0;
        if (!quickDouble(text, &d))
            break;
        *out = d;
        return true;
    }
    case FieldType::DateTime: {
        QDate d;
        QTime tm;
        // The length test must come before text[8] is read. With exactly nine characters the time
        // slice is empty, which quickTime refuses by its length.
        if (text.size() < 9 || text[8] != u'T' || !quickDate(text.first(8), &d) ||
            !quickTime(text.sliced(9), &tm))
            break;
        *out = QDateTime(d, tm, Qt::UTC);
        return true;
    }
    case FieldType::Date: {
        QDate d;
        if (!quickDate(text, &d))
            break;
        *out = d;
        return true;
    }
    case FieldType::Time: {
        QTime tm;
        if (!quickTime(text, &tm))
            break;
        *out = tm;
        return true;
    }
    // Blob and DataSet have no quick form: the first is decoded from Base64 by the general parser,
    // the second refused there.
    default: break;
    }
    return parseValueGenerally(text.toString(), t, out);
}

// --- reading -----------------------------------------------------------------------

// Reads a packet from the tokens of Source: QXmlStreamReader, or the
// PacketTokenizer of the plain form.
template <typename Source> class PacketReader
{
public:
    // Source and limits are held by reference and must outlive the reader. One reader serves one
    // packet, since its counters and its error are never reset.
    PacketReader(Source &source, const DataPacketXml::Limits &limits) : m_r(source), m_limits(limits) {}

    // Takes the parts of the packet in their fixed order; after the first failure the ok() tests
    // keep the later steps from running. A null error means that the caller wants no reason, and
    // then no message is built. On failure a partly filled store is dropped, so the caller gets a
    // whole packet or nullptr.
    std::shared_ptr<RowStore> read(QString *error)
    {
        std::shared_ptr<RowStore> store;
        if (expectStart(u"DATAPACKET")) {
            const QString version = m_r.attributes().value(QStringLiteral("Version")).toString();
            if (version != u"2.0")
                fail(KornstatText::tr("unsupported packet version \"%1\"").arg(version.left(32)));
            FieldDefs defs;
            // Each expectStart consumes a token, so the order of these tests is the order of the
            // elements.
            if (ok() && expectStart(u"METADATA") && expectStart(u"FIELDS"))
                readFields(&defs, 0);
            // The token after FIELDS is either PARAMS or the end of METADATA. If PARAMS is there,
            // it is skipped and one more token is read, so that in both cases the test below looks
            // at the token that should close METADATA.
            if (ok() && next() == QXmlStreamReader::StartElement && m_r.name() == u"PARAMS") {
                skipElement();
                next();
            }
            if (ok() && !(m_r.isEndElement() && m_r.name() == u"METADATA"))
                fail(KornstatText::tr("METADATA is not closed"));
            if (ok()) {
                // The definitions are moved into the store, and defs is not to be used after this;
                // readRows takes them from the store.
                store = std::make_shared<RowStore>(std::move(defs));
                if (expectStart(u"ROWDATA"))
                    readRows(*store, QStringLiteral("ROW"), QStringLiteral("ROWDATA"), 0);
            }
            // readRows has consumed the end of ROWDATA, so the next token must be the end of the
            // packet.
            if (ok() && !(next() == QXmlStreamReader::EndElement && m_r.name() == u"DATAPACKET"))
                fail(KornstatText::tr("DATAPACKET is not closed"));
            if (ok() && next() != QXmlStreamReader::EndDocument)
                fail(KornstatText::tr("unexpected content after the packet"));
        }
        if (!ok()) {
            if (!error)
                return nullptr;
            *error = KornstatText::tr("The data packet cannot be read (line %1): %2.")
                         .arg(m_r.lineNumber())
                         .arg(m_error);
            return nullptr;
        }
        store->touch();
        return store;
    }

private:
    // An empty message means success, so fail() must always be given a text that is not empty.
    bool ok() const { return m_error.isEmpty(); }
    void fail(const QString &text)
    {
        // The first reason is kept. When next() finds the packet truncated, expectStart fails as
        // well, and its "element expected" must not hide the real cause.
        if (m_error.isEmpty())
            m_error = text;
    }

    // The next token that matters: whitespace and comments are passed over,
    // anything that could pull in outside content is refused.
    QXmlStreamReader::TokenType next()
    {
        while (ok()) {
            // Let go of the last element's attributes first, or the reader
            // would copy its list to fill in the next element's.
            m_attributes = {};
            const auto t = m_r.readNext();
            switch (t) {
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::Comment: continue;
            case QXmlStreamReader::Characters:
                if (m_r.isWhitespace())
                    continue;
                fail(KornstatText::tr("unexpected text"));
                return QXmlStreamReader::Invalid;
            case QXmlStreamReader::DTD:
                fail(KornstatText::tr("document type declarations are not allowed"));
                return t;
            case QXmlStreamReader::EntityReference:
                fail(KornstatText::tr("entity references are not allowed"));
                return t;
            case QXmlStreamReader::ProcessingInstruction:
                fail(KornstatText::tr("processing instructions are not allowed"));
                return t;
            case QXmlStreamReader::Invalid:
                fail(m_r.error() == QXmlStreamReader::PrematureEndOfDocumentError
                         ? KornstatText::tr("the packet is truncated")
                         : m_r.errorString());
                return t;
            case QXmlStreamReader::StartElement: {
                // The outermost element has depth 1. Every start raises the depth and every end
                // lowers it, including those of skipped elements; skipElement relies on this
                // count.
                if (++m_depth > m_limits.maxDepth) {
                    fail(KornstatText::tr("elements are nested too deeply"));
                    return QXmlStreamReader::Invalid;
                }
                // Held, and ranged over as const: ranging over the returned
                // list itself would detach it and copy every attribute.
                m_attributes = m_r.attributes();
                for (const auto &a : std::as_const(m_attributes))
                    if (a.value().size() > m_limits.maxAttributeLength) {
                        fail(KornstatText::tr("attribute \"%1\" is too long")
                                 .arg(a.name().left(64).toString()));
                        return QXmlStreamReader::Invalid;
                    }
                return t;
            }
            case QXmlStreamReader::EndElement: --m_depth; return t;
            default: return t;
            }
        }
        // Reached only after a failure: nothing more is read from the source, and Invalid matches
        // no token a caller waits for.
        return QXmlStreamReader::Invalid;
    }

    // Consumes one token whether it fits or not, so a caller cannot try a second name after false;
    // the failure is already recorded.
    bool expectStart(QStringView name)
    {
        if (next() == QXmlStreamReader::StartElement && m_r.name() == name)
            return true;
        fail(KornstatText::tr("element %1 expected").arg(name));
        return false;
    }

    // Call it while the start tag is the current token; it returns with the matching end tag
    // consumed. For PARAMS inside METADATA the depth is 3, and tokens are read until it has fallen
    // to 2. An element without content works the same way, as its end is a token of its own.
    void skipElement()
    {
        const int depth = m_depth;
        while (ok() && m_depth >= depth)
            next();
    }

    // Starts just after the FIELDS start tag and returns with its end tag consumed. Nested fields
    // recurse with their own list, but m_fieldCount runs on across all levels, so the limit holds
    // for the packet as a whole.
    void readFields(FieldDefs *defs, int level)
    {
        while (ok()) {
            const auto t = next();
            if (t == QXmlStreamReader::EndElement && m_r.name() == u"FIELDS")
                return;
            if (t != QXmlStreamReader::StartElement || m_r.name() != u"FIELD") {
                fail(KornstatText::tr("FIELD expected"));
                return;
            }
            if (++m_fieldCount > m_limits.maxFields) {
                fail(KornstatText::tr("too many fields"));
                return;
            }
            FieldDef def;
            QString fieldType, subType;
            const auto attributes = m_r.attributes();
            for (const auto &a : attributes) {
                const QString n = a.name().toString().toLower();
                if (n == u"attrname" || n == u"fieldname")
                    def.name = a.value().toString();
                else if (n == u"fieldtype")
                    fieldType = a.value().toString();
                else if (n == u"subtype")
                    subType = a.value().toString();
                else if (n == u"width") {
                    bool isNumber = false;
                    def.size = a.value().toInt(&isNumber);
                    // The shift binds tighter than the comparison: widths from 0 to 1048576 are
                    // accepted.
                    if (!isNumber || def.size < 0 || def.size > 1 << 20)
                        fail(KornstatText::tr("bad WIDTH \"%1\"").arg(a.value().left(32).toString()));
                } else if (n == u"required")
                    def.required = isTrue(a.value());
                else if (n == u"linkfield")
                    def.linkField = isTrue(a.value());
                else if (n == u"hidden")
                    def.hidden = isTrue(a.value());
            }
            // A link field is hidden even where the packet does not say so.
            def.hidden = def.hidden || def.linkField;
            // The order matters: the name is known to be present before it is looked up among the
            // earlier fields of this level, and the type is set by typeFor only when both tests
            // pass.
            if (def.name.isEmpty())
                fail(KornstatText::tr("a field has no name"));
            else if (FieldTypes::indexOf(*defs, def.name) >= 0)
                fail(KornstatText::tr("field \"%1\" appears twice").arg(def.name.left(64)));
            else if (!typeFor(fieldType, subType, &def.type))
                fail(KornstatText::tr("field \"%1\" has the unknown type \"%2\"")
                         .arg(def.name.left(64), fieldType.left(32)));
            // Covers the chain above and also a bad WIDTH, after which the attribute loop simply
            // ran on.
            if (!ok())
                return;
            if (def.type == FieldType::DataSet) {
                // The top list is level 0, so eight levels of nesting below it are accepted.
                // readRows has the same bound.
                if (level >= 8) {
                    fail(KornstatText::tr("nested fields are nested too deeply"));
                    return;
                }
                // The child definitions must be the first element inside a nested FIELD.
                if (!expectStart(u"FIELDS"))
                    return;
                readFields(&def.children, level + 1);
            }
            // The field's own parameters are kept; PARAMS of a nested field
            // carries nothing we keep.
            while (ok()) {
                const auto u = next();
                if (u == QXmlStreamReader::EndElement && m_r.name() == u"FIELD")
                    break;
                if (u == QXmlStreamReader::StartElement && m_r.name() == u"PARAMS")
                    skipElement();
                else if (u == QXmlStreamReader::StartElement && m_r.name() == u"PARAM")
                    readFieldParam(&def);
                else if (u == QXmlStreamReader::StartElement) {
                    fail(KornstatText::tr("unexpected element %1 in FIELD")
                             .arg(m_r.name().left(64).toString()));
                    return;
                }
            }
            // Added only once its end tag has been read, so the list never holds a field whose
            // children or parameters are still being collected.
            defs->push_back(std::move(def));
        }
    }

    // Only the word counts, in any letter case: "1" is false here, unlike in a Boolean cell.
    static bool isTrue(QStringView value) { return value.compare(u"true", Qt::CaseInsensitive) == 0; }

    // <PARAM Name=".." Value=".." Type=".." Roundtrip="True"/>
    void readFieldParam(FieldDef *def)
    {
        // One budget for the whole packet, not one per field: with maxFields at 100, a single
        // field may carry all 1600.
        if (++m_paramCount > m_limits.maxFields * 16) {
            fail(KornstatText::tr("too many field parameters"));
            return;
        }
        FieldDef::Param param;
        const auto attributes = m_r.attributes();
        for (const auto &a : attributes) {
            const QStringView n = a.name();
            if (n.compare(u"Name", Qt::CaseInsensitive) == 0)
                param.name = a.value().toString();
            else if (n.compare(u"Value", Qt::CaseInsensitive) == 0)
                param.value = a.value().toString();
            else if (n.compare(u"Type", Qt::CaseInsensitive) == 0)
                param.type = a.value().toString();
            else if (n.compare(u"Roundtrip", Qt::CaseInsensitive) == 0)
                param.roundtrip = isTrue(a.value());
        }
        if (param.name.isEmpty()) {
            fail(KornstatText::tr("a PARAM of field \"%1\" has no name").arg(def->name.left(64)));
            return;
        }
        // Moves the reader past the end of PARAM, so it must come after the attributes have been
        // copied into param.
        skipElement();
        def->params.push_back(std::move(param));
    }

    // Reads rows until the end tag endName, which it consumes. A changed row comes as two
    // elements, the original values and directly after them the new ones, which become one stored
    // row. The rows of a nested field are read by a recursive call into the nested store of their
    // parent row.
    void readRows(RowStore &store, const QString &rowName, const QString &endName, int level)
    {
        const FieldDefs &defs = store.fieldDefs();
        std::vector<QString> attrNames;
        QHash<QString, qsizetype> fieldOf;
        for (const auto &d : defs) {
            // Attributes are matched in their escaped form, so a field "Crop Name" is found as
            // "Crop_x0020_Name". A name's index in attrNames is also its field's index in defs.
            fieldOf.insert(xmlName(d.name), qsizetype(attrNames.size()));
            attrNames.push_back(xmlName(d.name));
        }
        // Rows nearly always give their attributes in the same order: the
        // field of each position in the last row is tried first.
        std::vector<size_t> lastOrder;
        // Local to each call, so an original row waiting at one level is not mixed up with rows of
        // a nested one.
        std::vector<QVariant> pendingOriginal;
        bool havePending = false;
        while (ok()) {
            const auto t = next();
            if (t == QXmlStreamReader::EndElement && m_r.name() == endName) {
                if (havePending)
                    fail(KornstatText::tr("an original row has no new values"));
                return;
            }
            if (t != QXmlStreamReader::StartElement || m_r.name() != rowName) {
                fail(KornstatText::tr("%1 expected").arg(rowName.left(64)));
                return;
            }
            // Counts row elements at all levels, and a changed row counts twice. The row numbers
            // in the messages below are this count too.
            if (++m_rowCount > m_limits.maxRows) {
                fail(KornstatText::tr("too many rows"));
                return;
            }
            // A field without an attribute keeps its invalid QVariant, which is how null is read.
            // An attribute that is present but empty is not null: it gives an empty text in a
            // String field and is refused in an Integer field.
            std::vector<QVariant> values(defs.size());
            int state = 0;
            size_t position = 0;
            for (const auto &a : std::as_const(m_attributes)) {
                const QStringView n = a.name();
                if (n == u"RowState") {
                    bool isNumber = false;
                    state = a.value().toInt(&isNumber);
                    // The states are not combined: 12, inserted and modified together, is refused.
                    if (!isNumber || (state != 0 && state != StateOriginal && state != StateDeleted &&
                                      state != StateInserted && state != StateModified))
                        fail(KornstatText::tr("bad RowState \"%1\"").arg(a.value().left(16).toString()));
                    // Skips ++position, so a RowState that only some rows carry does not shift the
                    // remembered order.
                    continue;
                }
                // The value attrNames.size() stands for "no field". With fields A, B and C, a
                // first row giving A and C leaves lastOrder as 0, 2, and a second row alike needs
                // no hash lookup. A row giving only C guesses 0 at position 0, finds the name
                // different, looks up 2 and stores that.
                size_t f = position < lastOrder.size() ? lastOrder[position] : attrNames.size();
                // The first test must stay first: with "no field" as the guess, attrNames[f] would
                // be out of range.
                if (f == attrNames.size() || attrNames[f] != n) {
                    f = size_t(fieldOf.value(n.toString(), qsizetype(attrNames.size())));
                    if (position >= lastOrder.size())
                        lastOrder.resize(position + 1, attrNames.size());
                    lastOrder[position] = f;
                }
                ++position;
                if (f == attrNames.size() || defs[f].type == FieldType::DataSet) {
                    fail(KornstatText::tr("row %1 has the unknown field \"%2\"")
                             .arg(m_rowCount)
                             .arg(n.left(64).toString()));
                    return;
                }
                if (!parseValue(a.value(), defs[f].type, &values[f])) {
                    fail(KornstatText::tr("row %1: \"%2\" is not a %3 value for field \"%4\"")
                             .arg(m_rowCount)
                             .arg(a.value().left(64).toString(), FieldTypes::name(defs[f].type),
                                  defs[f].name.left(64)));
                    return;
                }
            }
            if (!ok())
                return;
            // Between an original row and its new values no other row may stand, or the two could
            // not be paired.
            if (havePending && state != StateModified) {
                fail(KornstatText::tr("an original row has no new values"));
                return;
            }
            // Stays -1 for an original row, which is not stored yet. Child elements in it are
            // therefore refused below; nested rows belong in the element with the new values.
            int id = -1;
            if (state == StateOriginal) {
                pendingOriginal = std::move(values);
                havePending = true;
            } else if (state == StateModified) {
                if (!havePending) {
                    fail(KornstatText::tr("new values without an original row"));
                    return;
                }
                id =
                    store.appendLoggedRow(std::move(values), RowStatus::Modified, std::move(pendingOriginal));
                havePending = false;
            } else {
                const RowStatus status = state == StateInserted  ? RowStatus::Inserted
                                         : state == StateDeleted ? RowStatus::Deleted
                                                                 : RowStatus::Unmodified;
                std::vector<QVariant> originals;
                // The values of a deleted row are also its originals. The copy must be made before
                // values is moved into the store.
                if (status == RowStatus::Deleted)
                    originals = values;
                id = store.appendLoggedRow(std::move(values), status, std::move(originals));
            }
            // Nested rows, then the end of this row.
            while (ok()) {
                const auto u = next();
                if (u == QXmlStreamReader::EndElement && m_r.name() == rowName)
                    break;
                if (u != QXmlStreamReader::StartElement) {
                    fail(KornstatText::tr("unexpected content in a row"));
                    return;
                }
                // Copied, because the name in the reader changes as soon as readRows takes its
                // next token, while child is still needed as the end name.
                const QString child = m_r.name().toString();
                int k = -1;
                // nestedFields() lists field indexes, while k is the position in that list, which
                // is what nested() takes.
                for (size_t n = 0; n < store.nestedFields().size(); ++n)
                    if (attrNames[size_t(store.nestedFields()[n])] == child)
                        k = int(n);
                if (k < 0 || id < 0 || level >= 8) {
                    fail(KornstatText::tr("unexpected element %1 in a row").arg(child.left(64)));
                    return;
                }
                // For a nested field "Lines", the element Lines holds rows named ROWLines.
                readRows(*store.nested(id, k), QStringLiteral("ROW") + child, child, level + 1);
                store.nested(id, k)->touch();
            }
        }
    }

    Source &m_r;
    const DataPacketXml::Limits &m_limits;
    QString m_error;
    int m_depth = 0;
    int m_fieldCount = 0;
    int m_paramCount = 0;
    qint64 m_rowCount = 0;
    // The current start element's attributes, as next() took them.
    decltype(std::declval<Source &>().attributes()) m_attributes;
};

} // namespace

// A data set without a store still gives a packet, made from its field definitions and no rows.
QByteArray DataPacketXml::write(const ClientDataSet &dataSet, QString *error)
{
    if (dataSet.store())
        return write(*dataSet.store(), error);
    return write(RowStore(dataSet.fieldDefs()), error);
}

QByteArray DataPacketXml::write(const RowStore &store, QString *error)
{
    return DataPacketWriter::write(store, false, error);
}

QByteArray DataPacketXml::writeDelta(const RowStore &store, QString *error)
{
    return DataPacketWriter::write(store, true, error);
}

std::shared_ptr<RowStore> DataPacketXml::read(const QByteArray &xml, QString *error, const Limits &limits)
{
    // Lets the code below set a message without testing for null each time.
    QString dummy;
    QString *err = error ? error : &dummy;
    if (xml.size() > limits.maxBytes) {
        *err =
            KornstatText::tr("The data packet is larger than %1 bytes and is refused.").arg(limits.maxBytes);
        return nullptr;
    }
    // Not xml.trimmed(): that copies the whole packet to look at its first bytes.
    if (std::all_of(xml.cbegin(), xml.cend(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); })) {
        *err = KornstatText::tr("The data packet is empty.");
        return nullptr;
    }
    QString why;
    const std::optional<XmlInput::Document> document = XmlInput::prepare(xml, {limits.maxAttributes}, &why);
    if (!document) {
        *err = KornstatText::tr("The data packet cannot be read: %1.").arg(why);
        return nullptr;
    }
    // The plain form packet writers give is read without QXmlStreamReader;
    // anything else, and any packet it does not take, goes to the reader,
    // which then decides alone what is accepted and why not.
    if (!document->isText) {
        PacketTokenizer plain(document->bytes);
        PacketReader<PacketTokenizer> fast(plain, limits);
        // The null error marks this as a trial: the reason for a failure is not kept. The reader
        // below starts from the first byte with its own counters, so nothing counted here uses up
        // its limits.
        if (std::shared_ptr<RowStore> store = fast.read(nullptr))
            return store;
    }
    // QXmlStreamReader can be neither copied nor moved, so the choice between text and bytes is
    // made through pointers.
    std::unique_ptr<QXmlStreamReader> xmlReader = document->isText
                                                      ? std::make_unique<QXmlStreamReader>(document->text)
                                                      : std::make_unique<QXmlStreamReader>(document->bytes);
    PacketReader<QXmlStreamReader> reader(*xmlReader, limits);
    return reader.read(err);
}

// The packet is read completely before the data set is touched, so a packet that cannot be read
// leaves it as it was. A DataSetError from attaching the store is turned into false and a message.
bool DataPacketXml::read(ClientDataSet &dataSet, const QByteArray &xml, QString *error, const Limits &limits)
{
    auto store = read(xml, error, limits);
    if (!store)
        return false;
    try {
        dataSet.attachStore(std::move(store));
    } catch (const DataSetError &e) {
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

bool DataPacketXml::saveToFile(const ClientDataSet &dataSet, const QString &fileName, QString *error)
{
    QString why;
    // Built before the file is opened. An empty packet is the writer's sign of failure, with the
    // reason in why.
    const QByteArray packet = write(dataSet, &why);
    if (packet.isEmpty()) {
        if (error)
            *error = KornstatText::tr("The file \"%1\" cannot be written: %2").arg(fileName, why);
        return false;
    }
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
    // at any of the three steps leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(packet) < 0 || !file.commit()) {
        if (error)
            *error =
                KornstatText::tr("The file \"%1\" cannot be written: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

bool DataPacketXml::loadFromFile(ClientDataSet &dataSet, const QString &fileName, QString *error,
                                 const Limits &limits)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = KornstatText::tr("The file \"%1\" cannot be read: %2").arg(fileName, file.errorString());
        return false;
    }
    // Tested before readAll(), so that a file too large is not loaded only to be refused by
    // read().
    if (file.size() > limits.maxBytes) {
        if (error)
            *error = KornstatText::tr("The file \"%1\" is larger than %2 bytes and is refused.")
                         .arg(fileName)
                         .arg(limits.maxBytes);
        return false;
    }
    return read(dataSet, file.readAll(), error, limits);
}

// The result is padded with "=" to a multiple of four characters, the length fromBase64 insists
// on: one byte gives four characters.
QString DataPacketXml::toBase64(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64());
}

bool DataPacketXml::fromBase64(const QString &text, QByteArray *data)
{
    // With this option a character outside the alphabet is an error; by default it would be
    // skipped. The length test demands full padding: "QQ==" gives one byte, "QQ" is refused. An
    // empty text is valid and gives empty data.
    const auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || text.size() % 4 != 0)
        return false;
    *data = *result;
    return true;
}

/*
 * Turns a RowStore into an XML data packet in UTF-8: first the field metadata, then the rows with
 * their change states. Writer::packet drives the work; writeRows picks the rows and writeRow puts
 * each out, calling writeRows again for nested stores. All output is appended to one ByteSink, and
 * a Layout holds the ready-made tag and attribute pieces for a row structure. putText only notes a
 * character that XML cannot carry, and packet checks that note at the end and returns an empty
 * array instead of the text.
 */
#include "DataPacketWriter.h"

#include "KornstatText.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace DataPacketWriter {

namespace {

// The packet grows in one buffer; callers ask for room before they write,
// so a cell costs no call into a device.
class ByteSink
{
public:
    explicit ByteSink(qsizetype capacity)
    {
        m_buf.resize(std::max<qsizetype>(capacity, 256));
        m_pos = m_buf.data();
        m_end = m_pos + m_buf.size();
    }

    // At least n writable bytes at the returned position; commit() the end.
    char *room(qsizetype n)
    {
        if (m_end - m_pos < n)
            grow(n);
        return m_pos;
    }
    // The end must come from the pointer of the latest room() call; a put or room in between may
    // have moved the buffer.
    void commit(char *end) { m_pos = end; }

    void put(char c)
    {
        *room(1) = c;
        ++m_pos;
    }
    void put(const char *s, qsizetype n)
    {
        // room() may reallocate, so s must not point into this sink's own buffer.
        std::memcpy(room(n), s, size_t(n));
        m_pos += n;
    }
    void put(const QByteArray &b) { put(b.constData(), b.size()); }
    // N counts the terminating zero, so N - 1 bytes are written.
    template <size_t N> void literal(const char (&s)[N]) { put(s, qsizetype(N - 1)); }

    QByteArray take()
    {
        // The buffer's size is its room, not its content, so it is cut to what was written.
        // Afterwards the sink is used up: m_pos and m_end still refer to the old extent.
        m_buf.resize(m_pos - m_buf.constData());
        // A packet may be kept for long (a stored answer): no more than a
        // quarter of it left unused.
        if (m_buf.capacity() > m_buf.size() + m_buf.size() / 4)
            m_buf.squeeze();
        return std::move(m_buf);
    }

private:
    void grow(qsizetype n)
    {
        // The used length is taken first because resize may move the data and leave m_pos
        // dangling. With 250 of 256 bytes used, a request for 20 doubles the size to 512, while a
        // request for 600 grows it to 850.
        const qsizetype used = m_pos - m_buf.constData();
        m_buf.resize(std::max(used + n, m_buf.size() * 2));
        m_pos = m_buf.data() + used;
        m_end = m_buf.data() + m_buf.size();
    }

    QByteArray m_buf;
    char *m_pos = nullptr;
    char *m_end = nullptr;
};

// A null subType means that no SUBTYPE attribute is written.
struct TypeSpec
{
    const char *fieldType;
    const char *subType;
};

// Several field types share a fieldtype, such as Float and Currency with "r8", and only the
// subtype tells them apart.
TypeSpec specFor(FieldType t)
{
    switch (t) {
    case FieldType::String: return {"string", nullptr};
    case FieldType::Guid: return {"string", "Guid"};
    case FieldType::Integer: return {"i4", nullptr};
    case FieldType::SmallInt: return {"i2", nullptr};
    case FieldType::Boolean: return {"boolean", nullptr};
    case FieldType::Float: return {"r8", nullptr};
    case FieldType::Currency: return {"r8", "Money"};
    case FieldType::DateTime: return {"dateTime", nullptr};
    case FieldType::Date: return {"date", nullptr};
    case FieldType::Time: return {"time", nullptr};
    case FieldType::Memo: return {"bin.hex", "Text"};
    case FieldType::Blob: return {"bin.hex", "Binary"};
    case FieldType::DataSet: return {"nested", nullptr};
    }
    // Reached only by a value outside the enumerators handled above.
    return {"string", nullptr};
}

template <size_t N> char *copyLiteral(char *p, const char (&s)[N])
{
    std::memcpy(p, s, N - 1);
    return p + N - 1;
}

// Fills from the right with leading zeros: 7 in width 2 gives "07". Digits beyond the width are
// lost, 12345 in width 4 giving "2345", and a negative value gives no digits, so callers must keep
// to the range.
char *putDigits(char *p, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        p[i] = char('0' + value % 10);
    return p + width;
}

// yyyyMMdd
char *putDate(char *p, QDate d)
{
    p = putDigits(p, d.year(), 4);
    p = putDigits(p, d.month(), 2);
    return putDigits(p, d.day(), 2);
}

// HH:mm:sszzz
char *putTime(char *p, QTime t)
{
    p = putDigits(p, t.hour(), 2);
    *p++ = ':';
    p = putDigits(p, t.minute(), 2);
    *p++ = ':';
    p = putDigits(p, t.second(), 2);
    // The milliseconds follow the seconds without a separator: 09:05:03 and 7 ms gives
    // "09:05:03007".
    return putDigits(p, t.msec(), 3);
}

// Guards putDate, whose year has exactly four places. Other dates go through Qt's own formatting
// in putValue.
bool isFourDigitYear(QDate d)
{
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

// Good for one packet: packet() moves the buffer out, and m_refused is never reset.
class Writer
{
public:
    explicit Writer(qsizetype capacity) : m_out(capacity) {}

    QByteArray packet(const RowStore &store, bool deltaOnly, QString *error)
    {
        m_out.literal("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                      "<DATAPACKET Version=\"2.0\"><METADATA>");
        writeFields(store.fieldDefs());
        // The ROWDATA tag is left without its closing bracket; writeRows adds it through the open
        // flag when it writes a first row.
        m_out.literal("<PARAMS/></METADATA><ROWDATA");
        const Layout layout(store.fieldDefs(), QByteArrayLiteral("ROW"));
        bool open = false;
        writeRows(store, layout, deltaOnly, &open);
        if (open)
            m_out.literal("</ROWDATA></DATAPACKET>\n");
        else
            m_out.literal("/></DATAPACKET>\n");
        // A character XML cannot hold (an unpaired surrogate, a control
        // character) makes what was written no packet, so none is given.
        if (m_refused) {
            if (error)
                *error = KornstatText::tr("The data packet cannot be written: a value holds a character "
                                          "that XML cannot carry.");
            return {};
        }
        return m_out.take();
    }

private:
    // What the rows of one structure are written with, worked out once per
    // packet and not for every cell.
    struct Layout
    {
        // defs is kept as a reference, so the field definitions must outlive the layout. Nested
        // fields get layouts of their own, recursively, and their rows are named after the field:
        // "Lines" gives "ROWLines".
        Layout(const FieldDefs &fieldDefs, const QByteArray &rowName) : defs(fieldDefs)
        {
            rowOpen = '<' + rowName;
            rowClose = "</" + rowName + '>';
            for (const FieldDef &d : defs) {
                // xmlName returns ASCII only, so toLatin1 loses nothing.
                const QByteArray name = xmlName(d.name).toLatin1();
                attributes.push_back(' ' + name + "=\"");
                if (d.type == FieldType::DataSet) {
                    nestedOpen.push_back('<' + name);
                    nestedClose.push_back("</" + name + '>');
                    nested.push_back(std::make_unique<Layout>(d.children, "ROW" + name));
                }
            }
        }
        // Whether a store has the structure this layout was made for.
        bool fits(const FieldDefs &other) const
        {
            // Only name and type matter for the text of a row. Deeper levels are not compared
            // here, because writeRow asks again for each nested store it meets.
            if (other.size() != defs.size())
                return false;
            for (size_t i = 0; i < defs.size(); ++i)
                if (other[i].type != defs[i].type || other[i].name != defs[i].name)
                    return false;
            return true;
        }

        const FieldDefs &defs;
        // rowOpen has no closing bracket, as the attributes come after it.
        QByteArray rowOpen, rowClose;
        std::vector<QByteArray> attributes; // ' ' name '="', one per field
        // Indexed by the position among nested fields, not among all fields. The same number is
        // the ordinal passed to RowStore::nested.
        std::vector<QByteArray> nestedOpen, nestedClose;
        std::vector<std::unique_ptr<Layout>> nested; // one per nested field
    };

    void writeFields(const FieldDefs &defs)
    {
        if (defs.empty()) {
            m_out.literal("<FIELDS/>");
            return;
        }
        m_out.literal("<FIELDS>");
        for (const FieldDef &d : defs) {
            const TypeSpec spec = specFor(d.type);
            m_out.literal("<FIELD attrname=\"");
            // The metadata carries the real name, escaped as text, while rows use the xmlName form
            // as attribute name: "Total Sum" here, "Total_x0020_Sum" there.
            putText(d.name);
            m_out.literal("\" fieldtype=\"");
            m_out.put(spec.fieldType, qsizetype(std::strlen(spec.fieldType)));
            m_out.put('"');
            // A size of 0 writes no WIDTH.
            if ((d.type == FieldType::String || d.type == FieldType::Guid) && d.size > 0) {
                m_out.literal(" WIDTH=\"");
                putInt(d.size);
                m_out.put('"');
            }
            if (d.required)
                m_out.literal(" required=\"true\"");
            if (spec.subType) {
                m_out.literal(" SUBTYPE=\"");
                m_out.put(spec.subType, qsizetype(std::strlen(spec.subType)));
                m_out.put('"');
            }
            // A link field is marked as such even if it is hidden too; only one of the two
            // attributes is written.
            if (d.linkField)
                m_out.literal(" linkfield=\"true\"");
            else if (d.hidden)
                m_out.literal(" hidden=\"true\"");
            // With neither child fields nor parameters the element has no content and is closed at
            // once.
            if (d.type != FieldType::DataSet && d.params.empty()) {
                m_out.literal("/>");
                continue;
            }
            m_out.put('>');
            if (d.type == FieldType::DataSet) {
                // The nested structure repeats the outer one, a field list followed by PARAMS, to
                // whatever depth the definitions go.
                writeFields(d.children);
                m_out.literal("<PARAMS/>");
            }
            for (const FieldDef::Param &p : d.params) {
                m_out.literal("<PARAM Name=\"");
                putText(p.name);
                m_out.literal("\" Value=\"");
                putText(p.value);
                m_out.put('"');
                if (!p.type.isEmpty()) {
                    m_out.literal(" Type=\"");
                    putText(p.type);
                    m_out.put('"');
                }
                if (p.roundtrip)
                    m_out.literal(" Roundtrip=\"True\"");
                m_out.literal("/>");
            }
            m_out.literal("</FIELD>");
        }
        m_out.literal("</FIELDS>");
    }

    // The start tag of the element rows go into is left open until the
    // first row: an element without rows is closed as <name/>.
    void openParent(bool *open)
    {
        if (!*open) {
            m_out.put('>');
            *open = true;
        }
    }

    // Finds rows that are unmodified themselves but have changed details. A row without a store
    // for a nested field counts as unchanged there.
    static bool hasNestedChanges(const RowStore &store, int id)
    {
        for (size_t k = 0; k < store.nestedFields().size(); ++k)
            if (const auto &d = store.nested(id, int(k)); d && d->changeCount() > 0)
                return true;
        return false;
    }

    void writeRows(const RowStore &store, const Layout &layout, bool deltaOnly, bool *parentOpen)
    {
        for (int id : store.order()) {
            const RowStatus status = store.status(id);
            // A delta leaves out unmodified rows, except one with changed details: those can only
            // be written inside their master row.
            if (status == RowStatus::Unmodified && deltaOnly && !hasNestedChanges(store, id))
                continue;
            openParent(parentOpen);
            switch (status) {
            case RowStatus::Unmodified: writeRow(store, layout, id, store.row(id), 0, true, deltaOnly); break;
            case RowStatus::Inserted:
                writeRow(store, layout, id, store.row(id), StateInserted, true, deltaOnly);
                break;
            case RowStatus::Deleted: {
                // A deleted row is written with its original values. The vector must stay alive
                // during writeRow, which gets a bare pointer into it.
                const std::vector<QVariant> original = store.originalValues(id);
                writeRow(store, layout, id, original.data(), StateDeleted, true, deltaOnly);
                break;
            }
            case RowStatus::Modified: {
                // A modified row becomes two: the original values first, then the current ones.
                // Only the second carries the nested rows, so the details appear once.
                const std::vector<QVariant> original = store.originalValues(id);
                writeRow(store, layout, id, original.data(), StateOriginal, false, deltaOnly);
                writeRow(store, layout, id, store.row(id), StateModified, true, deltaOnly);
                break;
            }
            }
        }
    }

    // values must hold one entry per field of the layout. State 0 means unmodified and writes no
    // RowState.
    void writeRow(const RowStore &store, const Layout &layout, int id, const QVariant *values, int state,
                  bool withNested, bool deltaOnly)
    {
        const FieldDefs &defs = layout.defs;
        m_out.put(layout.rowOpen);
        for (size_t i = 0; i < defs.size(); ++i) {
            const QVariant &v = values[i];
            // A NULL is written as a missing attribute. An empty but valid string still gets its
            // attribute, with nothing between the quotes, so the two stay distinct.
            if (defs[i].type == FieldType::DataSet || !v.isValid())
                continue;
            m_out.put(layout.attributes[i]);
            putValue(v, defs[i].type);
            m_out.put('"');
        }
        if (state) {
            m_out.literal(" RowState=\"");
            putInt(state);
            m_out.put('"');
        }
        // Starts false because the row's own tag is still open; the first nested element written
        // closes it.
        bool open = false;
        if (withNested) {
            for (size_t k = 0; k < layout.nested.size(); ++k) {
                const auto &detail = store.nested(id, int(k));
                // A delta skips details without changes, while a full packet writes even a detail
                // without rows, as an empty element.
                if (!detail || (deltaOnly && detail->changeCount() == 0))
                    continue;
                openParent(&open);
                m_out.put(layout.nestedOpen[k]);
                bool detailOpen = false;
                const Layout &child = *layout.nested[k];
                // The detail's store can differ in structure from the field's children. The
                // prepared layout would then pair values with wrong attributes, so one is made for
                // that store.
                if (child.fits(detail->fieldDefs())) {
                    writeRows(*detail, child, deltaOnly, &detailOpen);
                } else {
                    // mid(1) drops the opening bracket from rowOpen to get the bare row name back.
                    const Layout own(detail->fieldDefs(), child.rowOpen.mid(1));
                    writeRows(*detail, own, deltaOnly, &detailOpen);
                }
                if (detailOpen)
                    m_out.put(layout.nestedClose[k]);
                else
                    m_out.literal("/>");
            }
        }
        if (open)
            m_out.put(layout.rowClose);
        else
            m_out.literal("/>");
    }

    void putInt(int n)
    {
        // The longest int, -2147483648, takes 11 characters, so 16 always suffice.
        char *p = m_out.room(16);
        m_out.commit(std::to_chars(p, p + 16, n).ptr);
    }

    // Writes the value between quotes already opened by writeRow, which also filters out NULLs and
    // nested fields. Whatever is written without putText must therefore contain no quote,
    // ampersand or angle bracket.
    void putValue(const QVariant &v, FieldType t)
    {
        switch (t) {
        case FieldType::Boolean:
            if (v.toBool())
                m_out.literal("TRUE");
            else
                m_out.literal("FALSE");
            return;
        case FieldType::Integer:
        case FieldType::SmallInt: putInt(v.toInt()); return;
        case FieldType::Float:
        case FieldType::Currency: {
            const double d =
                v.typeId() == QMetaType::Double ? *static_cast<const double *>(v.constData()) : v.toDouble();
            // Infinities and NaN are left to QString::number. A finite double needs at most 24
            // characters in its shortest form, within the 32 asked for.
            if (std::isfinite(d)) {
                // The shortest text that reads back to the same double.
                char *p = m_out.room(32);
                m_out.commit(std::to_chars(p, p + 32, d).ptr);
            } else {
                m_out.put(QString::number(d, 'g', 17).toLatin1());
            }
            return;
        }
        case FieldType::DateTime: {
            const QDateTime dt = v.toDateTime();
            const QDate date = dt.date();
            // 5 March 2024, 14:07:09 and 250 ms becomes "20240305T14:07:09250", 20 of the 24 bytes
            // asked for.
            if (isFourDigitYear(date) && dt.time().isValid()) {
                char *p = putDate(m_out.room(24), date);
                *p++ = 'T';
                m_out.commit(putTime(p, dt.time()));
            } else {
                putText(dt.toString(QStringLiteral("yyyyMMddTHH:mm:sszzz")));
            }
            return;
        }
        case FieldType::Date: {
            const QDate date = v.toDate();
            if (isFourDigitYear(date))
                m_out.commit(putDate(m_out.room(8), date));
            else
                putText(date.toString(QStringLiteral("yyyyMMdd")));
            return;
        }
        case FieldType::Time: {
            const QTime time = v.toTime();
            // An invalid time writes nothing, so the attribute stays empty.
            if (time.isValid())
                m_out.commit(putTime(m_out.room(16), time));
            return;
        }
        // The Base64 alphabet has no character that needs escaping, so putText is not needed.
        case FieldType::Blob: m_out.put(v.toByteArray().toBase64()); return;
        default:
            // A value already held as QString is read in place, which spares a copy for each text
            // cell.
            if (v.typeId() == QMetaType::QString)
                putText(*static_cast<const QString *>(v.constData()));
            else
                putText(v.toString());
            return;
        }
    }

    // Text as UTF-8 with the escapes of an attribute value; a character XML
    // cannot carry marks the packet refused.
    void putText(QStringView text)
    {
        const qsizetype n = text.size();
        const char16_t *s = text.utf16();
        // Six bytes is the most one UTF-16 unit becomes ("&quot;").
        char *p = m_out.room(n * 6);
        // The loop writes without checking for space, since the room for the worst case was taken
        // above. A new escape longer than six bytes would break that.
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = s[i];
            if (c < 0x80) {
                switch (c) {
                case u'&': p = copyLiteral(p, "&amp;"); break;
                case u'<': p = copyLiteral(p, "&lt;"); break;
                case u'>': p = copyLiteral(p, "&gt;"); break;
                case u'"': p = copyLiteral(p, "&quot;"); break;
                // Tab, line feed and carriage return go out as character references because an XML
                // parser turns the bare characters in an attribute value into spaces.
                case u'\t': p = copyLiteral(p, "&#9;"); break;
                case u'\n': p = copyLiteral(p, "&#10;"); break;
                case u'\r': p = copyLiteral(p, "&#13;"); break;
                default:
                    if (c < 0x20)
                        m_refused = true;
                    else
                        *p++ = char(c);
                }
            } else if (c < 0x800) {
                *p++ = char(0xC0 | (c >> 6));
                *p++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
                // The ++i consumes the low half of the pair, so two units give four bytes: U+1F600
                // becomes F0 9F 98 80.
                const char32_t u = QChar::surrogateToUcs4(c, s[++i]);
                *p++ = char(0xF0 | (u >> 18));
                *p++ = char(0x80 | ((u >> 12) & 0x3F));
                *p++ = char(0x80 | ((u >> 6) & 0x3F));
                *p++ = char(0x80 | (u & 0x3F));
            } else if (QChar::isSurrogate(c) || c >= 0xFFFE) {
                // Half a surrogate pair, U+FFFE and U+FFFF land here. Writing goes on, and
                // packet() discards the result at the end.
                m_refused = true;
            } else {
                *p++ = char(0xE0 | (c >> 12));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
                *p++ = char(0x80 | (c & 0x3F));
            }
        }
        m_out.commit(p);
    }

    ByteSink m_out;
    // Set by putText at any depth and read once, after the last row.
    bool m_refused = false;
};

} // namespace

// With deltaOnly, only changed rows and the masters of changed details are written. If a character
// cannot be carried the result is empty and, unless error is null, *error gets the message.
QByteArray write(const RowStore &store, bool deltaOnly, QString *error)
{
    // Most packets are small; a large one is sized from its row count so
    // that it grows only a few times.
    const qsizetype estimate =
        4096 + qsizetype(store.order().size()) * (16 + qsizetype(store.fieldDefs().size()) * 12);
    // 1000 rows of 10 fields are estimated at 4096 + 1000 * (16 + 120) = 140096 bytes. The cap of
    // 64 MiB limits only the first allocation; the sink can still grow past it.
    Writer writer(std::min<qsizetype>(estimate, 64 * 1024 * 1024));
    return writer.packet(store, deltaOnly, error);
}

// Makes an ASCII name usable in XML by replacing each unfit UTF-16 unit with its code as four
// upper-case hex digits between "_x" and "_". "Total Sum" becomes "Total_x0020_Sum".
QString xmlName(const QString &name)
{
    QString out;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool start = c.isLetter() || c == u'_';
        // Digits, hyphens and dots may not start an XML name, so "1st" becomes "_x0031_st".
        const bool ok = i == 0 ? start : (start || c.isDigit() || c == u'-' || c == u'.');
        // An underscore before an x would look like the start of an escape, so it is escaped
        // itself: "a_x1" becomes "a_x005F_x1".
        const bool escapeUnderscore = c == u'_' && i + 1 < name.size() && name[i + 1] == u'x';
        if (ok && !escapeUnderscore && c.unicode() < 0x80)
            out += c;
        else
            out += QStringLiteral("_x%1_")
                       .arg(c.unicode(), 4, 16, QLatin1Char('0'))
                       .toUpper()
                       .replace(u'X', u'x');
    }
    // An empty name would leave no valid attribute name, so it gets an escape of its own.
    return out.isEmpty() ? QStringLiteral("_x0000_") : out;
}

} // namespace DataPacketWriter

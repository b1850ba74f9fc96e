/*
 * Maps declared SQL column types to field types, converts loose values into the Qt type a field
 * holds, and orders values or tests them for equality. convert() brings a value to the field's
 * type, drawing on parseBool(), isNumeric() and parseIsoDateTime(); compare() and equal() then
 * read both sides as that type. An invalid QVariant stands for NULL, and converting NULL succeeds.
 * The functions share no state, so the one order to keep is converting before comparing.
 */
#include "FieldDef.h"

#include "OleDate.h"

#include <QDateTime>

#include <cmath>

namespace FieldTypes {

QString name(FieldType type)
{
    switch (type) {
    case FieldType::String: return QStringLiteral("String");
    case FieldType::Integer: return QStringLiteral("Integer");
    case FieldType::SmallInt: return QStringLiteral("SmallInt");
    case FieldType::Boolean: return QStringLiteral("Boolean");
    case FieldType::Float: return QStringLiteral("Float");
    case FieldType::Currency: return QStringLiteral("Currency");
    case FieldType::DateTime: return QStringLiteral("DateTime");
    case FieldType::Date: return QStringLiteral("Date");
    case FieldType::Time: return QStringLiteral("Time");
    case FieldType::Memo: return QStringLiteral("Memo");
    case FieldType::Guid: return QStringLiteral("Guid");
    case FieldType::Blob: return QStringLiteral("Blob");
    case FieldType::DataSet: return QStringLiteral("DataSet");
    }
    return QString();
}

// Cuts off the length, then tries exact names before substring tests. That order matters: LONGTEXT
// and LONGCHAR must be caught as Memo before the tests for TEXT and CHAR would make them String.
// *size is zeroed first, so it stays 0 for types other than Guid and String.
FieldType fromDeclaredType(const QString &declared, FieldType fallback, int *size)
{
    if (size)
        *size = 0;
    QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return fallback;
    int length = 0;
    // VARCHAR(50) has its parentheses at 7 and 10, so mid(8, 2) gives 50. Of DECIMAL(10,2) the 10
    // is read, but the Float branch does not report it. Text that is no number, as in
    // VARCHAR(MAX), gives 0, which means unbounded.
    const int paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        const int close = t.indexOf(QLatin1Char(')'), paren);
        length = t.mid(paren + 1, close < 0 ? -1 : close - paren - 1)
                     .section(QLatin1Char(','), 0, 0)
                     .trimmed()
                     .toInt();
        t = t.left(paren).trimmed();
    }
    // The first word decides ("VARCHAR", "UNSIGNED BIG INT" is caught by the affinity rules below).
    if (t == u"GUID" || t == u"UNIQUEIDENTIFIER") {
        if (size)
            *size = 38;
        return FieldType::Guid;
    }
    if (t == u"BOOLEAN" || t == u"BOOL" || t == u"BIT" || t == u"YESNO" || t == u"LOGICAL")
        return FieldType::Boolean;
    if (t == u"SMALLINT" || t == u"TINYINT" || t == u"BYTE" || t == u"SHORT" || t == u"INT2")
        return FieldType::SmallInt;
    if (t == u"CURRENCY" || t == u"MONEY" || t == u"SMALLMONEY")
        return FieldType::Currency;
    if (t == u"DATETIME" || t == u"TIMESTAMP")
        return FieldType::DateTime;
    if (t == u"DATE")
        return FieldType::Date;
    if (t == u"TIME")
        return FieldType::Time;
    if (t == u"MEMO" || t == u"LONGTEXT" || t == u"CLOB" || t == u"NTEXT" || t == u"LONGCHAR" ||
        t == u"HYPERLINK")
        return FieldType::Memo;
    if (t == u"BLOB" || t == u"BINARY" || t == u"VARBINARY" || t == u"LONGBINARY" || t == u"IMAGE" ||
        t == u"OLEOBJECT" || t == u"GENERAL")
        return FieldType::Blob;
    if (t == u"REAL" || t == u"FLOAT" || t == u"DOUBLE" || t == u"DOUBLE PRECISION" || t == u"NUMERIC" ||
        t == u"DECIMAL" || t == u"SINGLE" || t == u"NUMBER")
        return FieldType::Float;
    // SQLite's affinity rules for everything else.
    if (t.contains(u"INT") || t == u"COUNTER" || t == u"AUTOINCREMENT" || t == u"LONG")
        return FieldType::Integer;
    if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT") || t == u"STRING") {
        if (size)
            *size = length;
        return FieldType::String;
    }
    if (t.contains(u"BLOB"))
        return FieldType::Blob;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB"))
        return FieldType::Float;
    return fallback;
}

// Numbers are True when not zero. Other values are read as text, first as a word and then as a
// number, so "-1" is True and "0.0" is False. *ok tells a real False from text that could not be
// read, such as an empty one.
static bool parseBool(const QVariant &value, bool *ok)
{
    *ok = true;
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::UChar: return value.toLongLong() != 0;
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble() != 0.0;
    default: break;
    }
    const QString s = value.toString().trimmed();
    if (s.compare(u"true", Qt::CaseInsensitive) == 0 || s.compare(u"yes", Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(u"false", Qt::CaseInsensitive) == 0 || s.compare(u"no", Qt::CaseInsensitive) == 0)
        return false;
    bool numOk = false;
    const double d = s.toDouble(&numOk);
    if (numOk)
        return d != 0.0;
    *ok = false;
    return false;
}

// Reads fixed positions: year at 0, month at 5, day at 8, hour at 11, minute at 14. "2024-03-05
// 14:07" leaves pos at 16, the end of the text, so seconds and milliseconds stay 0. An hour
// without minutes is refused.
QDateTime parseIsoDateTime(QStringView text)
{
    // yyyy-MM-dd[(T| )HH:mm[:ss[.zzz]]]
    auto digits = [&](int pos, int count, int *out) {
        if (pos + count > text.size())
            return false;
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = text[pos + i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + (c - u'0');
        }
        *out = v;
        return true;
    };
    int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
    if (text.size() < 10 || !digits(0, 4, &y) || text[4] != u'-' || !digits(5, 2, &mo) || text[7] != u'-' ||
        !digits(8, 2, &d))
        return QDateTime();
    int pos = 10;
    if (pos < text.size()) {
        if ((text[pos] != u'T' && text[pos] != u' ') || !digits(pos + 1, 2, &h) || pos + 3 >= text.size() ||
            text[pos + 3] != u':' || !digits(pos + 4, 2, &mi))
            return QDateTime();
        pos += 6;
        if (pos < text.size()) {
            if (text[pos] != u':' || !digits(pos + 1, 2, &s))
                return QDateTime();
            pos += 3;
            if (pos < text.size()) {
                if (text[pos] != u'.' && text[pos] != u',')
                    return QDateTime();
                ++pos;
                // The first three digits count and later ones are skipped, so .1239 gives 123 ms,
                // cut and not rounded. Shorter fractions are padded below: .5 arrives as frac 5
                // with n 1 and becomes 50, then 500.
                int frac = 0, n = 0;
                while (pos < text.size() && text[pos].isDigit()) {
                    if (n < 3) {
                        frac = frac * 10 + text[pos].digitValue();
                        ++n;
                    }
                    ++pos;
                }
                if (n == 0)
                    return QDateTime();
                while (n < 3) {
                    frac *= 10;
                    ++n;
                }
                ms = frac;
                if (pos < text.size() && text[pos] == u'Z')
                    ++pos;
                if (pos != text.size())
                    return QDateTime();
            }
        }
    }
    // digits() lets a month of 99 through; QDate and QTime reject it here, as they do 30 February.
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

QString isoDateTimeText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Bool counts as a number, so convert() turns True into 1.0 for a Float field. Text does not, even
// when it holds digits.
static bool isNumeric(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: return true;
    default: return false;
    }
}

// *out is cleared before value is looked at, so out must not point to value itself, and a failure
// leaves NULL behind. NULL input succeeds for any type, DataSet included. A field's size is not
// checked here.
bool convert(const QVariant &value, FieldType type, QVariant *out)
{
    *out = QVariant();
    if (!value.isValid() || value.isNull())
        return true;
    bool ok = true;
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Guid:
        // Doubles are written with 15 significant digits, which hides binary rounding: 0.1 + 0.2
        // becomes 0.3, not 0.30000000000000004.
        if (value.typeId() == QMetaType::QString) {
            *out = value;
        } else if (value.typeId() == QMetaType::QDateTime) {
            *out = isoDateTimeText(value.toDateTime());
        } else if (value.typeId() == QMetaType::Double) {
            *out = QString::number(value.toDouble(), 'g', 15);
        } else if (value.typeId() == QMetaType::Bool) {
            *out = value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        } else if (value.canConvert<QString>()) {
            *out = value.toString();
        } else {
            return false;
        }
        return true;
    case FieldType::Integer:
    case FieldType::SmallInt: {
        qlonglong v = 0;
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
            const double d = value.toDouble();
            // A fraction is refused, not cut: 3.0 passes and 3.5 fails, as does NaN, which is
            // unequal to itself. The range test must come before the cast, because casting a
            // double that does not fit is undefined.
            if (d != std::floor(d) || d > 2147483647.0 || d < -2147483648.0)
                return false;
            v = qlonglong(d);
        } else if (value.typeId() == QMetaType::Bool) {
            v = value.toBool() ? 1 : 0;
        } else {
            v = value.toLongLong(&ok);
            if (!ok) {
                const QString s = value.toString().trimmed();
                v = s.toLongLong(&ok);
                if (!ok)
                    return false;
            }
        }
        // This range applies to all the paths above: 40000 passes for Integer and fails for
        // SmallInt. It also makes the narrowing to int lossless.
        const qlonglong lo = type == FieldType::SmallInt ? -32768 : -2147483648LL;
        const qlonglong hi = type == FieldType::SmallInt ? 32767 : 2147483647LL;
        if (v < lo || v > hi)
            return false;
        *out = int(v);
        return true;
    }
    case FieldType::Boolean: {
        const bool b = parseBool(value, &ok);
        if (!ok)
            return false;
        *out = b;
        return true;
    }
    case FieldType::Float:
    case FieldType::Currency: {
        double d = 0;
        if (isNumeric(value)) {
            d = value.toDouble();
        } else {
            d = value.toString().trimmed().toDouble(&ok);
            if (!ok)
                return false;
        }
        *out = d;
        return true;
    }
    case FieldType::DateTime:
    case FieldType::Date:
    case FieldType::Time: {
        QDateTime dt;
        if (value.typeId() == QMetaType::QDateTime) {
            dt = value.toDateTime();
            // Relabels the value as UTC without shifting it: 14:00 local time becomes 14:00 UTC.
            // Converting the instant would change the wall-clock hour that the field keeps.
            if (dt.timeSpec() != Qt::UTC)
                dt = QDateTime(dt.date(), dt.time(), Qt::UTC);
        } else if (value.typeId() == QMetaType::QDate) {
            dt = QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
        } else if (value.typeId() == QMetaType::QTime) {
            dt = QDateTime(QDate(1899, 12, 30), value.toTime(), Qt::UTC);
        } else if (isNumeric(value)) {
            dt = OleDate::toDateTime(value.toDouble());
        } else {
            // A full date is tried first. "14:30" is too short for that and is then read as a time
            // on 1899-12-30, day zero of OLE dates, the same day a QTime gets above.
            const QString s = value.toString().trimmed();
            dt = parseIsoDateTime(s);
            if (!dt.isValid()) {
                const QTime t = QTime::fromString(s, Qt::ISODateWithMs);
                if (t.isValid())
                    dt = QDateTime(QDate(1899, 12, 30), t, Qt::UTC);
            }
        }
        if (!dt.isValid())
            return false;
        if (type == FieldType::DateTime)
            *out = dt;
        else if (type == FieldType::Date)
            *out = dt.date();
        else
            *out = dt.time();
        return true;
    }
    // Text is stored as its UTF-8 bytes; numbers and dates are refused.
    case FieldType::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            *out = value;
        else if (value.typeId() == QMetaType::QString)
            *out = value.toString().toUtf8();
        else
            return false;
        return true;
    case FieldType::DataSet: return false;
    }
    return false;
}

// Both values should already have the Qt type of `type`: the reads below report no failure, so
// text that is no number would silently count as 0. NULL equals NULL and sorts before other
// values, so NULL against 5 gives -1.
int compare(const QVariant &a, const QVariant &b, FieldType type)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::Boolean:
    case FieldType::Float:
    case FieldType::Currency: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::DateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Date: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Time: {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Blob: {
        const QByteArray x = a.toByteArray(), y = b.toByteArray();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Case decides only between texts that are otherwise equal: "abc" sorts before "ABD" but after
    // "ABC", since 'A' has the lower code. A result of 0 therefore means identical text.
    default: {
        const QString x = a.toString(), y = b.toString();
        const int c = x.compare(y, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0 ? -1 : 1;
        const int d = x.compare(y, Qt::CaseSensitive);
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }
    }
}

// Two NULLs are equal here, unlike in a filter comparison. caseInsensitive matters for the text
// types only. With it set, "abc" equals "ABC", although compare() still orders them apart.
bool equal(const QVariant &a, const QVariant &b, FieldType type, bool caseInsensitive)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Guid:
        return a.toString().compare(b.toString(),
                                    caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
    default: return compare(a, b, type) == 0;
    }
}

// The first of several fields with the same name wins. Test for -1 before using the result as an
// index.
int indexOf(const FieldDefs &defs, const QString &name)
{
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace FieldTypes

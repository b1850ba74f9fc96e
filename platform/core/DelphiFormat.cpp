#include "DelphiFormat.h"

#include <QMetaType>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The texts the programs' number formatting always worked from: a value as
// at most 17 significant decimal digits (enough to tell any two doubles
// apart) and a decimal exponent, value = 0.d1d2d3... * 10^exponent.
// Rounding to the shown places happens on these digits, ties away from zero,
// so 0.125 shows as 0.13 while 1.005 (really 1.00499999999999989...) shows as 1.00.
struct DecimalDigits
{
    bool negative = false;
    QByteArray digits; // no leading or trailing zeros; empty for zero
    // 123.5 is held as digits 1235 with exponent 3, and 0.0625 as digits 625 with exponent -1.
    int exponent = 0;

    bool isZero() const { return digits.isEmpty(); }
};

constexpr int kMaxSignificant = 17;
constexpr int kMaxPrecision = 18;

void stripTrailingZeros(DecimalDigits &d)
{
    while (!d.digits.isEmpty() && d.digits.endsWith('0'))
        d.digits.chop(1);
    // Zero has one form, without sign or exponent. This is why -0.001 shown with two places
    // becomes 0.00 and not -0.00.
    if (d.digits.isEmpty()) {
        d.exponent = 0;
        d.negative = false;
    }
}

DecimalDigits toDecimal(double value)
{
    DecimalDigits d;
    d.negative = std::signbit(value);
    char buf[64];
    // to_chars rounds the exact binary value correctly to 17 digits.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                   kMaxSignificant - 1);
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto ePos = text.find('e');
    for (std::size_t i = 0; i < ePos; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            d.digits.append(text[i]);
    }
    int exp10 = 0;
    const char *expBegin = text.data() + ePos + 1;
    // from_chars accepts a minus sign but not a plus sign, so the plus is skipped by hand.
    if (*expBegin == '+')
        ++expBegin;
    std::from_chars(expBegin, text.data() + text.size(), exp10);
    // Scientific text has one digit before the point, this form has none, hence the extra 1: 123.5
    // arrives as 1.235e+02 and gets exponent 3.
    d.exponent = exp10 + 1;
    // Leading zeros only occur for zero itself.
    while (!d.digits.isEmpty() && d.digits.startsWith('0')) {
        d.digits.remove(0, 1);
        --d.exponent;
    }
    stripTrailingZeros(d);
    return d;
}

// Keeps the first `keep` significant digits, rounding ties away from zero.
void roundToDigits(DecimalDigits &d, int keep)
{
    if (keep >= d.digits.size())
        return;
    // The rounding place lies more than one position above the first digit, so the value is below
    // half a unit and becomes zero. 0.004 to one place has exponent -2, which gives keep = -1.
    if (keep < 0) {
        d.digits.clear();
        stripTrailingZeros(d);
        return;
    }
    // keep may be 0, where the first digit alone decides. 0.75 without places drops all its
    // digits, rounds up and becomes digit 1 with exponent 1, which is 1.
    const bool up = d.digits.at(keep) >= '5';
    d.digits.truncate(keep);
    if (up) {
        int i = d.digits.size() - 1;
        // The carry runs left through nines. 99.75 without places keeps 99, turns it into 00 and
        // gets a 1 in front; the raised exponent of 3 makes it 100.
        while (i >= 0 && d.digits.at(i) == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            d.digits[i] = static_cast<char>(d.digits.at(i) + 1);
        } else {
            d.digits.prepend('1');
            ++d.exponent;
        }
    }
    stripTrailingZeros(d);
}

QString groupDigits(const QString &intPart, const QString &separator)
{
    QString out;
    const int n = intPart.size();
    for (int i = 0; i < n; ++i) {
        // A separator goes wherever the number of digits still to come is a multiple of three: for
        // 1234567 that is before index 1 and index 4.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += intPart.at(i);
    }
    return out;
}

char digitAt(const DecimalDigits &d, int index)
{
    // Positions outside the stored digits read as zero. That supplies the stripped trailing zeros
    // and, through negative indexes, the zeros after the point: 0.0625 with four places reads
    // indexes -1 to 2 and gives 0625.
    return index >= 0 && index < d.digits.size() ? d.digits.at(index) : '0';
}

std::optional<QString> nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return std::nullopt;
}

// The fixed-point text of |value| without sign, and whether a sign is due.
QString fixedDigits(double value, int decimals, bool thousands, const QLocale &locale, bool &negative)
{
    decimals = std::clamp(decimals, 0, kMaxPrecision);
    DecimalDigits d = toDecimal(value);
    // The digits to keep are the integer digits plus the shown places: 1234.5 with two places has
    // exponent 4 and keeps 6. The exponent must be read again afterwards, since a carry can raise
    // it.
    roundToDigits(d, d.exponent + decimals);
    negative = d.negative;
    QString intPart;
    for (int i = 0; i < d.exponent; ++i)
        intPart += QLatin1Char(digitAt(d, i));
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    QString text = thousands ? groupDigits(intPart, locale.groupSeparator()) : intPart;
    if (decimals > 0) {
        text += locale.decimalPoint();
        for (int i = 0; i < decimals; ++i)
            text += QLatin1Char(digitAt(d, d.exponent + i));
    }
    return text;
}

QString scientific(double value, int precision, const QLocale &locale)
{
    if (auto special = nonFinite(value))
        return *special;
    // At least two digits, so that one always follows the decimal point.
    precision = std::clamp(precision, 2, kMaxPrecision);
    DecimalDigits d = toDecimal(value);
    roundToDigits(d, precision);
    const int exp10 = d.isZero() ? 0 : d.exponent - 1;
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += QLatin1Char(digitAt(d, 0));
    text += locale.decimalPoint();
    for (int i = 1; i < precision; ++i)
        text += QLatin1Char(digitAt(d, i));
    text += exp10 < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    // The exponent has at least three digits: 1500 with precision 3 gives 1.50E+003.
    text += QString::number(std::abs(exp10)).rightJustified(3, QLatin1Char('0'));
    return text;
}

// Shortest text in fixed or scientific form with at most `precision`
// significant digits; fixed while the integer digits fit the precision and
// the value is at least 0.00001. The scientific form is written like the
// programs' plain number-to-text conversion: "1E20", "1.5E-10".
QString general(double value, int precision, const QLocale &locale)
{
    if (auto special = nonFinite(value))
        return *special;
    precision = std::clamp(precision, 1, kMaxPrecision);
    DecimalDigits d = toDecimal(value);
    roundToDigits(d, precision);
    if (d.isZero())
        return QStringLiteral("0");
    QString text = d.negative ? QStringLiteral("-") : QString();
    const int n = d.digits.size();
    // The test uses the exponent after rounding. 123456 with precision 4 becomes digits 1235 with
    // exponent 6, which exceeds 4, so the text is 1.235E5.
    if (d.exponent <= precision && d.exponent >= -4) {
        if (d.exponent <= 0) {
            text += QStringLiteral("0") + locale.decimalPoint() + QString(-d.exponent, QLatin1Char('0')) +
                    QString::fromLatin1(d.digits);
        } else {
            // Trailing zeros of whole numbers are not stored, so 1200 is digits 12 with exponent 4
            // and digitAt fills in the last two.
            for (int i = 0; i < d.exponent; ++i)
                text += QLatin1Char(digitAt(d, i));
            if (n > d.exponent)
                text += locale.decimalPoint() + QString::fromLatin1(d.digits.mid(d.exponent));
        }
        return text;
    }
    text += QLatin1Char(d.digits.at(0));
    if (n > 1)
        text += locale.decimalPoint() + QString::fromLatin1(d.digits.mid(1));
    text += QStringLiteral("E") + QString::number(d.exponent - 1);
    return text;
}

QString currency(double value, int decimals, const QLocale &locale)
{
    if (auto special = nonFinite(value))
        return *special;
    bool negative = false;
    const QString amount = fixedDigits(value, decimals, true, locale, negative);
    // The locale's own arrangement of symbol and sign, with our digits in it.
    const QString pattern = locale.toCurrencyString(negative ? -1.0 : 1.0, QString(), 0);
    // The 1 marks where the amount belongs: with the pattern $1 and the amount 12.50 the result is
    // $12.50. If it is not found, the amount goes out without a symbol.
    const QString one = locale.toString(1);
    const int at = pattern.indexOf(one);
    if (at < 0)
        return (negative ? QStringLiteral("-") : QString()) + amount;
    return pattern.left(at) + amount + pattern.mid(at + one.size());
}

// Integer arguments as the programs passed them: 32- or 64-bit, signed or not.
struct IntegerArg
{
    qint64 signedValue = 0;
    quint64 unsignedValue = 0;
    bool isUnsigned = false;
    bool is64 = false;
};

std::optional<IntegerArg> integerArg(const QVariant &v)
{
    IntegerArg a;
    // Types not listed, such as bool, strings and floating-point values, are no integers here and
    // make the specifier faulty.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Long:
        a.signedValue = v.toLongLong();
        // long has 32 or 64 bits depending on the platform, and asUnsigned needs the true width.
        a.is64 = v.metaType().id() == QMetaType::Long && sizeof(long) == 8;
        return a;
    case QMetaType::LongLong:
        a.signedValue = v.toLongLong();
        a.is64 = true;
        return a;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
        a.unsignedValue = v.toULongLong();
        a.isUnsigned = true;
        a.is64 = v.metaType().id() == QMetaType::ULong && sizeof(unsigned long) == 8;
        return a;
    case QMetaType::ULongLong:
        a.unsignedValue = v.toULongLong();
        a.isUnsigned = true;
        a.is64 = true;
        return a;
    default: return std::nullopt;
    }
}

// The bit pattern of the integer as an unsigned number of its own width.
quint64 asUnsigned(const IntegerArg &a)
{
    if (a.isUnsigned)
        return a.unsignedValue;
    if (a.is64)
        return static_cast<quint64>(a.signedValue);
    // An int of -1 becomes 4294967295, while a 64-bit -1 becomes 18446744073709551615. Types
    // shorter than int are widened to 32 bits first.
    return static_cast<quint32>(static_cast<qint32>(a.signedValue));
}

std::optional<double> floatArg(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    default: break;
    }
    // Whole numbers are accepted where a float is wanted; nothing is lost.
    if (auto i = integerArg(v))
        return i->isUnsigned ? static_cast<double>(i->unsignedValue) : static_cast<double>(i->signedValue);
    return std::nullopt;
}

std::optional<QString> stringArg(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    case QMetaType::QChar: return QString(v.toChar());
    // A char is also accepted by integerArg, so the type letter decides: 'A' gives 65 with %d and
    // A with %s.
    case QMetaType::Char: return QString(QLatin1Char(v.value<char>()));
    default: return std::nullopt;
    }
}

std::optional<quint64> pointerArg(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::VoidStar)
        return reinterpret_cast<quintptr>(v.value<void *>());
    if (auto i = integerArg(v))
        return asUnsigned(*i);
    return std::nullopt;
}

QString zeroPadded(QString digits, int minDigits)
{
    if (digits.size() < minDigits)
        digits.prepend(QString(minDigits - digits.size(), QLatin1Char('0')));
    return digits;
}

struct Spec
{
    bool leftAlign = false;
    std::optional<int> width;
    std::optional<int> precision;
    QChar type;
};

class Formatter
{
public:
    Formatter(const QString &format, const QVariantList &args, const QLocale &locale)
        : m_format(format), m_args(args), m_locale(locale)
    {}

    QString run()
    {
        QString out;
        int i = 0;
        const int n = m_format.size();
        while (i < n) {
            const int pct = m_format.indexOf(QLatin1Char('%'), i);
            if (pct < 0) {
                out += QStringView(m_format).mid(i);
                break;
            }
            out += QStringView(m_format).mid(i, pct - i);
            int end = pct;
            const std::optional<QString> piece = specifier(pct, end);
            // A faulty specifier stays in the text as written.
            out += piece ? *piece : m_format.mid(pct, end - pct);
            // specifier sets end at least one past the percent sign on every path, so the loop
            // always moves on.
            i = end;
        }
        return out;
    }

private:
    // Reads an unsigned decimal number at pos; nullopt when there is none.
    std::optional<int> number(int &pos) const
    {
        qint64 value = 0;
        const int start = pos;
        // isDigit also accepts digits of other scripts, for which subtracting '0' gives no digit
        // value; the limit of 128 keeps them out.
        while (pos < m_format.size() && m_format.at(pos).isDigit() && m_format.at(pos).unicode() < 128) {
            // The value is capped at a million so that a long run of digits cannot overflow; the
            // remaining digits are still consumed.
            value = std::min<qint64>(value * 10 + (m_format.at(pos).unicode() - '0'), 1'000'000);
            ++pos;
        }
        if (pos == start)
            return std::nullopt;
        return static_cast<int>(value);
    }

    std::optional<QVariant> nextArg()
    {
        // An index prefix can set m_next to any number, even a negative one through a star, so
        // both ends are checked.
        if (m_next < 0 || m_next >= m_args.size())
            return std::nullopt;
        return m_args.at(m_next++);
    }

    // Width or precision: digits, or '*' taking the next argument.
    bool sizeField(int &pos, std::optional<int> &field)
    {
        if (pos < m_format.size() && m_format.at(pos) == QLatin1Char('*')) {
            ++pos;
            const auto arg = nextArg();
            const auto value = arg ? integerArg(*arg) : std::nullopt;
            if (!value)
                return false;
            field = static_cast<int>(std::clamp<qint64>(
                value->isUnsigned ? static_cast<qint64>(std::min<quint64>(value->unsignedValue, 1'000'000))
                                  : value->signedValue,
                -1'000'000, 1'000'000));
            return true;
        }
        // A missing number leaves the field empty and still counts as success; only a star without
        // an integer argument fails.
        field = number(pos);
        return true;
    }

    // Formats the specifier starting at the '%' at pos; end receives the
    // position after it. nullopt when the specifier is faulty.
    std::optional<QString> specifier(int pos, int &end)
    {
        const int n = m_format.size();
        int p = pos + 1;
        end = p;
        if (p < n && m_format.at(p) == QLatin1Char('%')) {
            end = p + 1;
            return QStringLiteral("%");
        }
        Spec spec;
        // A failure is only noted and parsing goes on, so that end still lands behind the type
        // letter and the whole faulty specifier is copied.
        bool ok = true;
        // Index or width: digits (or '*') followed by ':' are an index.
        {
            // Looks ahead with q and moves p only when a colon follows. In %5d the 5 is therefore
            // read again as the width.
            int q = p;
            const std::optional<int> index = number(q);
            if (index && q < n && m_format.at(q) == QLatin1Char(':')) {
                // The index also moves the cursor for what comes later: "%1:s %s" shows arguments
                // 1 and 2, counted from 0.
                m_next = *index;
                p = q + 1;
            } else if (q == p && q < n && m_format.at(q) == QLatin1Char('*') && q + 1 < n &&
                       m_format.at(q + 1) == QLatin1Char(':')) {
                std::optional<int> star;
                ok = sizeField(q, star) && ok;
                if (star)
                    m_next = *star;
                p = q + 1;
            }
        }
        if (p < n && m_format.at(p) == QLatin1Char('-')) {
            spec.leftAlign = true;
            ++p;
        }
        ok = sizeField(p, spec.width) && ok;
        if (p < n && m_format.at(p) == QLatin1Char('.')) {
            ++p;
            ok = sizeField(p, spec.precision) && ok;
            // A point without digits means precision 0, not the default of the type.
            if (!spec.precision)
                spec.precision = 0;
        }
        if (p >= n) {
            end = n;
            return std::nullopt;
        }
        spec.type = m_format.at(p).toLower();
        end = p + 1;
        // A negative width can only come from a star argument and asks for left alignment.
        if (spec.width && *spec.width < 0) {
            spec.leftAlign = true;
            spec.width = -*spec.width;
        }
        // A negative precision from a star counts as not given, so the default of the type
        // applies.
        if (spec.precision && *spec.precision < 0)
            spec.precision.reset();
        if (!ok || !QStringLiteral("dupxsfnmeg").contains(spec.type))
            return std::nullopt;
        // The value is taken after any star arguments: %*.*f uses up width, precision and value in
        // that order. An unknown type letter has returned before this and takes no value.
        const auto arg = nextArg();
        if (!arg)
            return std::nullopt;
        // When the conversion refuses the argument, it is already used up and the next specifier
        // gets the one after it.
        const std::optional<QString> body = convert(spec, *arg);
        if (!body)
            return std::nullopt;
        const int width = spec.width.value_or(0);
        // The width is a minimum; longer text is not cut.
        if (body->size() >= width)
            return *body;
        return spec.leftAlign ? body->leftJustified(width) : body->rightJustified(width);
    }

    std::optional<QString> convert(const Spec &spec, const QVariant &arg) const
    {
        const char type = static_cast<char>(spec.type.unicode() < 128 ? spec.type.unicode() : 0);
        switch (type) {
        case 'd': {
            const auto a = integerArg(arg);
            if (!a)
                return std::nullopt;
            const bool negative = !a->isUnsigned && a->signedValue < 0;
            // Subtracting in unsigned arithmetic also gives the right magnitude for the smallest
            // 64-bit number.
            const quint64 magnitude = a->isUnsigned ? a->unsignedValue
                                      : negative    ? 0 - static_cast<quint64>(a->signedValue)
                                                    : static_cast<quint64>(a->signedValue);
            // Precision counts digits without the sign, which is added afterwards: -5 with %.3d
            // gives -005.
            const QString digits = zeroPadded(QString::number(magnitude), spec.precision.value_or(0));
            return negative ? QStringLiteral("-") + digits : digits;
        }
        case 'u': {
            const auto a = integerArg(arg);
            if (!a)
                return std::nullopt;
            return zeroPadded(QString::number(asUnsigned(*a)), spec.precision.value_or(0));
        }
        case 'x': {
            const auto a = integerArg(arg);
            if (!a)
                return std::nullopt;
            return zeroPadded(QString::number(asUnsigned(*a), 16).toUpper(), spec.precision.value_or(0));
        }
        case 'p': {
            const auto a = pointerArg(arg);
            if (!a)
                return std::nullopt;
            // Pads to the full pointer width, 16 digits where pointers have 8 bytes; a precision
            // in the specifier is ignored.
            return zeroPadded(QString::number(*a, 16).toUpper(), int(sizeof(void *) * 2));
        }
        case 's': {
            auto s = stringArg(arg);
            if (!s)
                return std::nullopt;
            // For text the precision is a maximum length: %.3s shows abcdef as abc.
            if (spec.precision && s->size() > *spec.precision)
                s->truncate(*spec.precision);
            return s;
        }
        case 'f':
        case 'n': {
            const auto v = floatArg(arg);
            if (!v)
                return std::nullopt;
            return formatFixed(*v, spec.precision.value_or(2), type == 'n', m_locale);
        }
        case 'm': {
            const auto v = floatArg(arg);
            if (!v)
                return std::nullopt;
            return currency(*v, spec.precision.value_or(2), m_locale);
        }
        case 'e': {
            const auto v = floatArg(arg);
            if (!v)
                return std::nullopt;
            return scientific(*v, spec.precision.value_or(15), m_locale);
        }
        case 'g': {
            const auto v = floatArg(arg);
            if (!v)
                return std::nullopt;
            return general(*v, spec.precision.value_or(15), m_locale);
        }
        default: return std::nullopt;
        }
    }

    // Only references are kept, so format, arguments and locale must outlive the formatter;
    // dformat runs it within a single expression.
    const QString &m_format;
    const QVariantList &m_args;
    const QLocale &m_locale;
    int m_next = 0;
};

} // namespace

QString formatFixed(double value, int decimals, bool thousands, const QLocale &locale)
{
    if (auto special = nonFinite(value))
        return *special;
    bool negative = false;
    const QString digits = fixedDigits(value, decimals, thousands, locale, negative);
    return negative ? QStringLiteral("-") + digits : digits;
}

QString dformat(const QString &format, const QVariantList &args, const QLocale &locale)
{
    return Formatter(format, args, locale).run();
}

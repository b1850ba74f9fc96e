/*
 * Formats numbers for fixed-width columns and reads numbers back from text. The formatters share
 * zeroDash for suppressed zeros and leave the digits to dformat. TextToReal first turns locale
 * text into plain decimal form, lets scanDecimal check it and locate an error, and only then
 * converts it. GetNextCommaInt walks through a comma-separated list by moving the caller's index.
 * Bad input gives 0 rather than an exception.
 */
#include "ZephNumberUtils.h"

#include "DelphiFormat.h"
#include "ZephTextUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

QString zeroDash(int Width)
{
    // Width 6 gives four blanks, the dash and one blank.
    return Spaces(Width - 2) + QStringLiteral("- ");
}

// Scans a plain decimal number: [sign] digits [. digits] [e [sign] digits],
// at least one mantissa digit. Answers the length of the valid prefix and
// whether the whole text is a number.
bool scanDecimal(const QString &text, int &stop)
{
    const int n = text.size();
    int i = 0;
    auto digit = [&](int at) {
        return at < n && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9');
    };
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    int mantissaDigits = 0;
    while (digit(i)) {
        ++i;
        ++mantissaDigits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (digit(i)) {
            ++i;
            ++mantissaDigits;
        }
    }
    // Accepts "5." and ".5" but not a lone sign or point.
    if (mantissaDigits == 0) {
        stop = i;
        return false;
    }
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            ++i;
        // An exponent mark needs digits: "1e" stops at 2 and is refused.
        if (!digit(i)) {
            stop = i;
            return false;
        }
        while (digit(i))
            ++i;
    }
    stop = i;
    return i == n;
}

} // namespace

QString FormatIntWidth(int Value, int Width, bool bShowZero, const QLocale &locale)
{
    Width = std::clamp(Width, 0, 255);
    if (!bShowZero && Value == 0)
        return zeroDash(Width);
    return dformat(QStringLiteral("%*.*f"), {Width, 0, static_cast<double>(Value)}, locale);
}

QString FormatRealWidth(int Width, int Decimals, bool bShowZero, double Value, bool bThousands,
                        const QLocale &locale)
{
    Width = std::clamp(Width, 0, 255);
    const QString pattern = bThousands ? QStringLiteral("%*.*n") : QStringLiteral("%*.*f");
    const QString separator = locale.decimalPoint();
    QString text;
    // Only an exact zero becomes a dash; 0.001 with two decimals is still formatted as a number.
    if (Value == 0 && !bShowZero) {
        text = zeroDash(Width);
    } else if (Decimals >= 0) {
        text = dformat(pattern, {Width, Decimals, Value}, locale);
    } else {
        text = dformat(pattern, {Width, 3, Value}, locale);
        // Trailing zeros go, up to the allowance; the places kept at least
        // are 3 minus the allowance.
        int allowance = Decimals >= -3 ? Decimals + 3 : 4;
        while (allowance > 0 && !text.isEmpty()) {
            if (text.endsWith(QLatin1Char('0'))) {
                text.chop(1);
                --allowance;
            } else if (text.endsWith(separator)) {
                text.chop(separator.size());
                // Ends the loop at the separator, so that zeros of the integer part stay: 10.000
                // becomes 10, not 1.
                allowance = 0;
            } else {
                break;
            }
            // Each removed character is made up for by a blank on the left, which keeps the number
            // right-aligned.
            if (text.size() < Width)
                text.prepend(QLatin1Char(' '));
        }
    }
    // Fit: decimals are cut from the right, the separator last; the integer
    // digits always stay, so a number too wide for the column stays wider.
    bool separatorRemoved = false;
    // Digits are cut, not rounded: 12.999 in width 5 becomes 12.99.
    while (text.size() > Width && !separatorRemoved && !separator.isEmpty() && text.contains(separator)) {
        if (text.endsWith(separator)) {
            text.chop(separator.size());
            separatorRemoved = true;
        } else {
            text.chop(1);
        }
    }
    return text;
}

double SafeDivide(double Numerator, double Denominator)
{
    // A zero denominator gives 0 instead of infinity or NaN, so callers cannot tell it from a true
    // zero result.
    return Denominator == 0 ? 0.0 : Numerator / Denominator;
}

double TextToReal(const QString &S, int &ErrorPos, const QLocale &locale)
{
    ErrorPos = 0;
    if (S.isEmpty())
        return 0.0;
    QString text = S.trimmed();
    const QString group = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    // Group separators must go before the decimal sign is replaced. With "." for groups and ","
    // for decimals, 1.234,5 becomes 1234,5 and then 1234.5; the other order would remove both
    // points and give 12345.
    if (!group.isEmpty())
        text.remove(group);
    if (!decimal.isEmpty() && decimal != QLatin1String("."))
        text.replace(decimal, QStringLiteral("."));
    int stop = 0;
    if (!scanDecimal(text, stop)) {
        // Positions count from 1 in the trimmed text without group separators: "12a" gives 3. An
        // empty S is no error, but a text of blanks gives 1.
        ErrorPos = stop + 1;
        return 0.0;
    }
    QByteArray ascii = text.toLatin1();
    // std::from_chars does not accept a leading plus, though scanDecimal does.
    if (ascii.startsWith('+'))
        ascii.remove(0, 1);
    double value = 0.0;
    const auto res = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    if (res.ec != std::errc() || !std::isfinite(value)) {
        // Out of range: the number as a whole is bad.
        ErrorPos = 1;
        return 0.0;
    }
    return value;
}

int GetNextCommaInt(const QString &S, int &Index)
{
    // Index counts from 0 and moves past the field even when that is no number. In "10, 20,x"
    // successive calls from 0 answer 10, 20 and 0 and leave Index at 3, 7 and 8, the length of the
    // text.
    const int start = std::clamp(Index, 0, static_cast<int>(S.size()));
    const int comma = S.indexOf(QLatin1Char(','), start);
    QString piece;
    if (comma < 0) {
        piece = S.mid(start);
        Index = S.size();
    } else {
        piece = S.mid(start, comma - start);
        Index = comma + 1;
    }
    int lead = 0;
    while (lead < piece.size() && piece.at(lead) == QLatin1Char(' '))
        ++lead;
    const QByteArray digits = piece.mid(lead).toLatin1();
    const char *begin = digits.constData();
    const char *end = begin + digits.size();
    // A plus is skipped only when no minus follows; otherwise "+-5" would be read as -5.
    if (begin != end && *begin == '+' && begin + 1 != end && begin[1] != '-')
        ++begin;
    int value = 0;
    const auto res = std::from_chars(begin, end, value);
    // The whole piece has to be used up, so "12a", a trailing blank, an empty field and an int
    // overflow all give 0.
    if (res.ec != std::errc() || res.ptr != end)
        return 0;
    return value;
}

int RoundDownToTen(int n)
{
    // Integer division drops the fraction towards zero: 47 gives 40 and -47 gives -40.
    return n / 10 * 10;
}

int OnesDigit(int n)
{
    // The remainder takes the sign of n, so -47 gives -7; added to RoundDownToTen(n) it gives n
    // again.
    return n % 10;
}

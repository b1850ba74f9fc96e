#include "RtfTokenizer.h"

namespace RichText {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Parameters beyond what a document can mean are clamped rather than
// wrapped, so a hostile number never turns negative.
constexpr qint64 kParamLimit = 0x7fffffff;

} // namespace

RtfTokenizer::RtfTokenizer(QByteArrayView rtf, const RtfLimits &limits) : m_in(rtf), m_limits(limits)
{
    if (rtf.size() > limits.maxTotalBytes)
        m_error = QStringLiteral("The rich text is larger than %1 bytes.").arg(limits.maxTotalBytes);
}

RtfToken RtfTokenizer::fail(const QString &message)
{
    m_error = message;
    m_pos = m_in.size();
    return {};
}

RtfToken RtfTokenizer::next()
{
    RtfToken t;
    if (hasError() || m_pos >= m_in.size())
        return t;
    const qsizetype start = m_pos;
    const char c = m_in[m_pos];
    if (c == '{' || c == '}') {
        t.kind = c == '{' ? RtfToken::Kind::GroupStart : RtfToken::Kind::GroupEnd;
        t.raw = m_in.sliced(start, 1);
        ++m_pos;
        return t;
    }
    if (c == '\\')
        return controlAt(start);
    qsizetype end = start;
    while (end < m_in.size() && m_in[end] != '{' && m_in[end] != '}' && m_in[end] != '\\')
        ++end;
    t.kind = RtfToken::Kind::Text;
    t.raw = t.data = m_in.sliced(start, end - start);
    m_pos = end;
    return t;
}

RtfToken RtfTokenizer::controlAt(qsizetype start)
{
    RtfToken t;
    const qsizetype n = m_in.size();
    qsizetype i = start + 1;
    if (i >= n) {
        // A lone backslash at the very end: kept as a symbol without a character.
        t.kind = RtfToken::Kind::Symbol;
        t.raw = m_in.sliced(start, 1);
        m_pos = n;
        return t;
    }
    const char c = m_in[i];
    if (!isLetter(c)) {
        if (c == '\'') {
            const int hi = i + 1 < n ? hexValue(m_in[i + 1]) : -1;
            const int lo = i + 2 < n ? hexValue(m_in[i + 2]) : -1;
            if (hi >= 0 && lo >= 0) {
                t.kind = RtfToken::Kind::Hex;
                t.param = hi * 16 + lo;
                t.hasParam = true;
                t.raw = m_in.sliced(start, 4);
                m_pos = start + 4;
                return t;
            }
        }
        t.kind = RtfToken::Kind::Symbol;
        t.word = m_in.sliced(i, 1);
        t.raw = m_in.sliced(start, 2);
        m_pos = start + 2;
        return t;
    }
    qsizetype j = i;
    while (j < n && isLetter(m_in[j]))
        ++j;
    t.kind = RtfToken::Kind::Word;
    t.word = m_in.sliced(i, j - i);
    qsizetype k = j;
    const bool negative = k < n && m_in[k] == '-' && k + 1 < n && isDigit(m_in[k + 1]);
    if (negative)
        ++k;
    if (k < n && isDigit(m_in[k])) {
        qint64 value = 0;
        while (k < n && isDigit(m_in[k])) {
            value = qMin<qint64>(kParamLimit, value * 10 + (m_in[k] - '0'));
            ++k;
        }
        t.hasParam = true;
        t.param = static_cast<int>(negative ? -value : value);
    } else if (negative) {
        k = j;
    }
    if (k < n && m_in[k] == ' ')
        ++k;
    t.raw = m_in.sliced(start, k - start);
    m_pos = k;
    if (t.word.size() == 3 && t.word[0] == 'b' && t.word[1] == 'i' && t.word[2] == 'n') {
        const qint64 length = t.hasParam ? qMax(0, t.param) : 0;
        if (length > m_limits.maxBinBytes)
            return fail(QStringLiteral("Binary data of %1 bytes is longer than allowed.").arg(length));
        if (length > n - k)
            return fail(QStringLiteral("Binary data runs past the end of the rich text."));
        t.kind = RtfToken::Kind::Binary;
        t.data = m_in.sliced(k, length);
        m_pos = k + length;
    }
    return t;
}

} // namespace RichText

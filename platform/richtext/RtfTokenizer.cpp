/*
 * Handles the tokens that the inline next() passes on: symbols, hex escapes, \bin data and errors.
 * Each path leaves m_pos just past the bytes it consumed, where the next call resumes. An error
 * moves m_pos to the end instead, so later calls yield End and the caller must ask hasError().
 */
#include "RtfTokenizer.h"

namespace RichText {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RtfTokenizer::RtfTokenizer(QByteArrayView rtf, const RtfLimits &limits) : m_in(rtf), m_limits(limits)
{
    if (rtf.size() > limits.maxTotalBytes) {
        m_error = QStringLiteral("The rich text is larger than %1 bytes.").arg(limits.maxTotalBytes);
        m_pos = m_in.size();
    }
}

RtfToken RtfTokenizer::fail(const QString &message)
{
    m_error = message;
    m_pos = m_in.size();
    return {};
}

RtfToken RtfTokenizer::hexOrSymbolAt(const char *start)
{
    RtfToken t;
    const qsizetype i = start - m_in.data() + 1;
    const qsizetype n = m_in.size();
    if (i >= n) {
        // A lone backslash at the very end: kept as a symbol without a character.
        t.kind = RtfToken::Kind::Symbol;
        t.raw = QByteArrayView(start, 1);
        m_pos = n;
        return t;
    }
    if (m_in[i] == '\'') {
        const int hi = i + 1 < n ? hexValue(m_in[i + 1]) : -1;
        const int lo = i + 2 < n ? hexValue(m_in[i + 2]) : -1;
        if (hi >= 0 && lo >= 0) {
            // For \'e9 the digits give 14 * 16 + 9 = 233.
            t.kind = RtfToken::Kind::Hex;
            t.param = hi * 16 + lo;
            t.hasParam = true;
            t.raw = QByteArrayView(start, 4);
            m_pos = i + 3;
            return t;
        }
    }
    // An escape without two hex digits also lands here: \'4g yields the symbol ' and leaves 4g to
    // be read as text.
    t.kind = RtfToken::Kind::Symbol;
    t.word = m_in.sliced(i, 1);
    t.raw = QByteArrayView(start, 2);
    m_pos = i + 1;
    return t;
}

// Expects m_pos already past the word's delimiter space, as controlAt leaves it; raw stays the
// word alone, without the data.
RtfToken RtfTokenizer::binaryAfter(RtfToken t)
{
    const qsizetype k = m_pos;
    // A missing or negative length counts as zero.
    const qint64 length = t.hasParam ? qMax(0, t.param) : 0;
    if (length > m_limits.maxBinBytes)
        return fail(QStringLiteral("Binary data of %1 bytes is longer than allowed.").arg(length));
    if (length > m_in.size() - k)
        return fail(QStringLiteral("Binary data runs past the end of the rich text."));
    t.kind = RtfToken::Kind::Binary;
    t.data = m_in.sliced(k, length);
    m_pos = k + length;
    return t;
}

} // namespace RichText

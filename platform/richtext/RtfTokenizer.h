#pragma once

#include "RtfTree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace RichText {

struct RtfToken
{
    enum class Kind { GroupStart, GroupEnd, Word, Symbol, Hex, Text, Binary, End };

    Kind kind = Kind::End;
    QByteArrayView word;
    int param = 0;
    bool hasParam = false;
    // The token's source bytes, delimiter space (and \bin data) included.
    QByteArrayView raw;
    // Binary: the data after \binN; Text: the run as written.
    QByteArrayView data;
};

// Splits RTF bytes into tokens, one at a time, without copying. It does not
// check that braces balance; readers do. The input must outlive it.
//
// A document has about one token every six bytes, so the common tokens are
// read inline in the caller's loop; errors and \bin data are not.
class RtfTokenizer
{
public:
    explicit RtfTokenizer(QByteArrayView rtf, const RtfLimits &limits = {});

    // The next token; Kind::End at the end or after an error.
    Q_ALWAYS_INLINE RtfToken next();
    bool hasError() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    qsizetype position() const { return m_pos; }

private:
    enum CharClass : quint8 { kLetter = 1, kDigit = 2, kSpecial = 4 };
    static constexpr std::array<quint8, 256> kClasses = [] {
        std::array<quint8, 256> classes{};
        for (int c = 'a'; c <= 'z'; ++c)
            classes[c] = kLetter;
        for (int c = 'A'; c <= 'Z'; ++c)
            classes[c] = kLetter;
        for (int c = '0'; c <= '9'; ++c)
            classes[c] = kDigit;
        classes['{'] = classes['}'] = classes['\\'] = kSpecial;
        return classes;
    }();
    static bool is(char c, CharClass cls) { return kClasses[static_cast<uchar>(c)] & cls; }

    // The first brace or backslash from p on, or end.
    static const char *textEnd(const char *p, const char *end);
    Q_ALWAYS_INLINE RtfToken controlAt(const char *start);
    RtfToken hexOrSymbolAt(const char *start);
    RtfToken binaryAfter(RtfToken word);
    RtfToken fail(const QString &message);

    QByteArrayView m_in;
    RtfLimits m_limits;
    qsizetype m_pos = 0;
    QString m_error;
};

inline const char *RtfTokenizer::textEnd(const char *p, const char *end)
{
#if defined(__SSE2__)
    // Picture data and long paragraphs are text runs of hundreds of bytes.
    const __m128i open = _mm_set1_epi8('{');
    const __m128i close = _mm_set1_epi8('}');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)),
                                         _mm_cmpeq_epi8(v, backslash));
        if (const int mask = _mm_movemask_epi8(hit))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < end && !is(*p, kSpecial))
        ++p;
    return p;
}

Q_ALWAYS_INLINE RtfToken RtfTokenizer::next()
{
    RtfToken t;
    if (m_pos >= m_in.size())
        return t;
    const char *const start = m_in.data() + m_pos;
    const char c = *start;
    if (c == '\\')
        return controlAt(start);
    if (c == '{' || c == '}') {
        t.kind = c == '{' ? RtfToken::Kind::GroupStart : RtfToken::Kind::GroupEnd;
        t.raw = QByteArrayView(start, 1);
        ++m_pos;
        return t;
    }
    const char *const end = textEnd(start + 1, m_in.data() + m_in.size());
    t.kind = RtfToken::Kind::Text;
    t.raw = t.data = QByteArrayView(start, end - start);
    m_pos = end - m_in.data();
    return t;
}

Q_ALWAYS_INLINE RtfToken RtfTokenizer::controlAt(const char *start)
{
    const char *const end = m_in.data() + m_in.size();
    const char *const name = start + 1;
    if (name == end || !is(*name, kLetter))
        return hexOrSymbolAt(start);
    RtfToken t;
    const char *k = name + 1;
    while (k < end && is(*k, kLetter))
        ++k;
    t.kind = RtfToken::Kind::Word;
    t.word = QByteArrayView(name, k - name);
    const bool negative = k < end && *k == '-' && k + 1 < end && is(k[1], kDigit);
    const char *digit = negative ? k + 1 : k;
    if (digit < end && is(*digit, kDigit)) {
        // Parameters beyond what a document can mean are clamped rather
        // than wrapped, so a hostile number never turns negative.
        constexpr qint64 kParamLimit = 0x7fffffff;
        qint64 value = 0;
        do {
            value = qMin<qint64>(kParamLimit, value * 10 + (*digit - '0'));
            ++digit;
        } while (digit < end && is(*digit, kDigit));
        t.hasParam = true;
        t.param = static_cast<int>(negative ? -value : value);
        k = digit;
    }
    if (k < end && *k == ' ')
        ++k;
    t.raw = QByteArrayView(start, k - start);
    m_pos = k - m_in.data();
    if (t.word.size() == 3 && name[0] == 'b' && name[1] == 'i' && name[2] == 'n')
        return binaryAfter(t);
    return t;
}

} // namespace RichText

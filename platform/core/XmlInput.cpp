#include "XmlInput.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace XmlInput {

namespace {

enum class Detected { Utf8, Utf16LE, Utf16BE };

Detected detect(const QByteArray &xml, qsizetype *bom)
{
    *bom = 0;
    if (xml.startsWith("\xEF\xBB\xBF")) {
        *bom = 3;
        return Detected::Utf8;
    }
    if (xml.startsWith("\xFF\xFE")) {
        *bom = 2;
        return Detected::Utf16LE;
    }
    if (xml.startsWith("\xFE\xFF")) {
        *bom = 2;
        return Detected::Utf16BE;
    }
    // Without a mark, "<" as the first UTF-16 code unit gives the byte order.
    if (xml.startsWith(QByteArrayView("<\0", 2)))
        return Detected::Utf16LE;
    if (xml.startsWith(QByteArrayView("\0<", 2)))
        return Detected::Utf16BE;
    return Detected::Utf8;
}

// The encoding named by an XML declaration at the start of text; empty
// when there is none.
QString declaredEncoding(const QString &text)
{
    if (!text.startsWith(QLatin1String("<?xml")))
        return {};
    const qsizetype end = text.indexOf(QLatin1String("?>"));
    const QStringView decl = QStringView(text).left(end < 0 ? qMin<qsizetype>(text.size(), 256) : end);
    const qsizetype at = decl.indexOf(QLatin1String("encoding"));
    if (at < 0)
        return {};
    qsizetype i = at + 8;
    while (i < decl.size() &&
           (decl[i] == u' ' || decl[i] == u'=' || decl[i] == u'\t' || decl[i] == u'\r' || decl[i] == u'\n'))
        ++i;
    if (i >= decl.size() || (decl[i] != u'"' && decl[i] != u'\''))
        return QStringLiteral("?");
    const QChar quote = decl[i];
    const qsizetype close = decl.indexOf(quote, i + 1);
    if (close < 0)
        return QStringLiteral("?");
    return decl.mid(i + 1, close - i - 1).toString();
}

bool isAcceptedEncoding(const QString &name)
{
    static const char *const kNames[] = {"UTF-8", "UTF8", "UTF-16", "UTF-16LE", "UTF-16BE"};
    for (const char *n : kNames)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isUnpairedSurrogate(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

// What checkTags needs of the decoded text and of UTF-8 bytes alike: every
// character it looks for is ASCII, and no byte of a longer UTF-8 sequence is.
QLatin1String literal(QStringView, const char *s)
{
    return QLatin1String(s);
}
QByteArrayView literal(QByteArrayView, const char *s)
{
    return QByteArrayView(s);
}
char16_t unit(QStringView text, qsizetype i)
{
    return text[i].unicode();
}
char16_t unit(QByteArrayView text, qsizetype i)
{
    return uchar(text[i]);
}
qsizetype find(QStringView text, char16_t c, qsizetype from)
{
    return text.indexOf(QChar(c), from);
}
qsizetype find(QByteArrayView text, char16_t c, qsizetype from)
{
    return text.indexOf(char(c), from);
}

// One pass over the text: counts the attributes of every start tag (an '='
// outside a quoted value) and refuses document type declarations. Comments,
// CDATA sections and processing instructions are passed over whole.
template <typename View> bool checkTags(View text, const Limits &limits, QString *error)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        i = find(text, u'<', i);
        if (i < 0)
            return true;
        const View rest = text.sliced(i);
        if (rest.startsWith(literal(text, "<!--"))) {
            const qsizetype end = text.indexOf(literal(text, "-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (rest.startsWith(literal(text, "<![CDATA["))) {
            const qsizetype end = text.indexOf(literal(text, "]]>"), i + 9);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (rest.startsWith(literal(text, "<!"))) {
            *error = QStringLiteral("document type declarations are not accepted");
            return false;
        }
        if (rest.startsWith(literal(text, "<?"))) {
            const qsizetype end = text.indexOf(literal(text, "?>"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        // A start or end tag: to its '>' outside quotes.
        int attributes = 0;
        char16_t quote = 0;
        ++i;
        for (; i < n; ++i) {
            const char16_t c = unit(text, i);
            if (quote != 0) {
                // Inside a value: on to its closing quote in one search.
                const qsizetype close = find(text, quote, i);
                if (close < 0) {
                    i = n;
                    break;
                }
                i = close;
                quote = 0;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'=') {
                if (++attributes > limits.maxAttributes) {
                    *error =
                        QStringLiteral("an element has more than %1 attributes").arg(limits.maxAttributes);
                    return false;
                }
            } else if (c == u'>') {
                ++i;
                break;
            }
        }
    }
    return true;
}

} // namespace

std::optional<QString> decode(const QByteArray &xml, const Limits &limits, QString *error)
{
    QString dummy;
    QString *err = error ? error : &dummy;
    qsizetype bom = 0;
    const Detected detected = detect(xml, &bom);
    const QByteArrayView body = QByteArrayView(xml).sliced(bom);
    QString text;
    if (detected == Detected::Utf8) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder(body);
        if (decoder.hasError()) {
            *err = QStringLiteral("the document is not valid UTF-8");
            return std::nullopt;
        }
    } else {
        if (body.size() % 2 != 0) {
            *err = QStringLiteral("the document is not valid UTF-16");
            return std::nullopt;
        }
        QStringDecoder decoder(detected == Detected::Utf16LE ? QStringDecoder::Utf16LE
                                                             : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        text = decoder(body);
    }
    const QString declared = declaredEncoding(text);
    if (!declared.isEmpty() && !isAcceptedEncoding(declared)) {
        *err = QStringLiteral("the encoding \"%1\" is not accepted (only UTF-8 and UTF-16)")
                   .arg(declared.left(32));
        return std::nullopt;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isUnpairedSurrogate(text, i)) {
            *err = QStringLiteral("the document holds an unpaired surrogate");
            return std::nullopt;
        }
    }
    if (!checkTags(QStringView(text), limits, err))
        return std::nullopt;
    return text;
}

namespace {

bool hasUnpairedSurrogate(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isUnpairedSurrogate(text, i))
            return true;
    return false;
}

// Whether the UTF-8 body may go to a reader as bytes: it starts with its
// first tag (so the reader guesses no other encoding from its first bytes)
// and an XML declaration, if any, names UTF-8. Anything odd takes decode().
// A reader given bytes waits for four of them before it reads anything, and
// calls fewer a premature end: those few go as text, read as any other text.
bool isPlainUtf8(QByteArrayView body)
{
    if (body.size() < 4 || body[0] != '<' || body[1] == '\0')
        return false;
    if (!body.startsWith("<?xml"))
        return true;
    const qsizetype end = body.first(std::min<qsizetype>(body.size(), 4096)).indexOf("?>");
    if (end < 0)
        return false;
    const QString declared = declaredEncoding(QString::fromUtf8(body.first(end + 2)));
    return declared.isEmpty() || declared.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
}

// Eight bytes at a time: a byte-wise loop is not vectorised at -O2 and
// costs about as much as the tokenizer's own pass.
bool isAscii(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    quint64 high = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, sizeof word);
        high |= word;
    }
    for (; i < n; ++i)
        high |= uchar(p[i]);
    return (high & 0x8080808080808080ULL) == 0;
}

// decode()'s checks over UTF-8 in pieces of a bounded size, never the whole
// document as text. Pieces end before a byte that starts a character, so no
// valid character is split and an invalid one stays invalid in its piece.
bool checkUtf8(QByteArrayView body, const Limits &limits, QString *error)
{
    constexpr qsizetype kPiece = 64 * 1024;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString buffer(decoder.requiredSpace(kPiece + 4), Qt::Uninitialized);
    bool unpaired = false;
    for (qsizetype from = 0; from < body.size();) {
        qsizetype to = std::min(from + kPiece, body.size());
        while (to < body.size() && to > from + 1 && (uchar(body[to]) & 0xC0) == 0x80)
            --to;
        const QByteArrayView piece = body.sliced(from, to - from);
        from = to;
        // Most pieces are plain ASCII: nothing in them to decode or pair.
        if (isAscii(piece))
            continue;
        QChar *end = decoder.appendToBuffer(buffer.data(), piece);
        if (decoder.hasError()) {
            *error = QStringLiteral("the document is not valid UTF-8");
            return false;
        }
        unpaired = unpaired || hasUnpairedSurrogate(QStringView(buffer.constData(), end));
    }
    if (unpaired) {
        *error = QStringLiteral("the document holds an unpaired surrogate");
        return false;
    }
    return checkTags(body, limits, error);
}

} // namespace

std::optional<Document> prepare(const QByteArray &xml, const Limits &limits, QString *error)
{
    QString dummy;
    QString *err = error ? error : &dummy;
    qsizetype bom = 0;
    if (detect(xml, &bom) == Detected::Utf8) {
        const QByteArrayView body = QByteArrayView(xml).sliced(bom);
        if (isPlainUtf8(body)) {
            if (!checkUtf8(body, limits, err))
                return std::nullopt;
            return Document{xml, {}, false};
        }
    }
    std::optional<QString> text = decode(xml, limits, err);
    if (!text)
        return std::nullopt;
    return Document{{}, std::move(*text), true};
}

bool isXmlText(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            return false;
        if (u == 0xFFFE || u == 0xFFFF || isUnpairedSurrogate(text, i))
            return false;
    }
    return true;
}

QString toXmlText(const QString &text)
{
    if (isXmlText(text))
        return text;
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        // Judged on the original: a replaced high surrogate would make its
        // partner look unpaired.
        const char16_t u = text[i].unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF ||
            isUnpairedSurrogate(text, i))
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

} // namespace XmlInput

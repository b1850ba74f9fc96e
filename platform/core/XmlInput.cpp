#include "XmlInput.h"

#include <QStringDecoder>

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

// One pass over the text: counts the attributes of every start tag (an '='
// outside a quoted value) and refuses document type declarations. Comments,
// CDATA sections and processing instructions are passed over whole.
bool checkTags(const QString &text, const Limits &limits, QString *error)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        i = text.indexOf(u'<', i);
        if (i < 0)
            return true;
        const QStringView rest = QStringView(text).mid(i);
        if (rest.startsWith(QLatin1String("<!--"))) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (rest.startsWith(QLatin1String("<![CDATA["))) {
            const qsizetype end = text.indexOf(QLatin1String("]]>"), i + 9);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (rest.startsWith(QLatin1String("<!"))) {
            *error = QStringLiteral("document type declarations are not accepted");
            return false;
        }
        if (rest.startsWith(QLatin1String("<?"))) {
            const qsizetype end = text.indexOf(QLatin1String("?>"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        // A start or end tag: to its '>' outside quotes.
        int attributes = 0;
        QChar quote;
        ++i;
        for (; i < n; ++i) {
            const QChar c = text[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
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
    if (!checkTags(text, limits, err))
        return std::nullopt;
    return text;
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

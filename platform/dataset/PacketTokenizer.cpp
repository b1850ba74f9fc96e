/*
 * Walks a byte view of an XML document once, left to right, and hands out one token for each
 * readNext() call. readNext() looks at the byte after '<' and passes control to the start-tag or
 * end-tag reader; both move the shared position m_pos and keep m_open, the stack of open element
 * names, in step. The stack holds views of the input, so the bytes must outlive the tokenizer. The
 * name and attributes given to the caller point into m_text and last only until it is refilled. A
 * refusal anywhere ends in unsupported(), after which no further token comes.
 */
#include "PacketTokenizer.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A colon is not accepted, so a prefixed name such as a:b stops after the a and the tag is then
// refused.
bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// The declarations packet writers give; any other goes to the XML reader.
constexpr const char *kDeclarations[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<?xml version=\"1.0\"?>",
};

} // namespace

QStringView PacketTokenizer::Attributes::value(QStringView name) const
{
    for (const Attribute &a : *this)
        if (a.name() == name)
            return a.value();
    return {};
}

// Invalid is sticky: readNext() tests for it first, so one refusal stops the tokenizer for good.
// Name and attributes are emptied so that nothing half read can be picked up.
QXmlStreamReader::TokenType PacketTokenizer::unsupported()
{
    m_attributes.clear();
    m_name = {};
    m_token = QXmlStreamReader::Invalid;
    return m_token;
}

// Answers whether anything was passed over, which readStartTag() needs to insist on a space before
// each attribute.
bool PacketTokenizer::skipWhitespace()
{
    const qsizetype from = m_pos;
    while (m_pos < m_xml.size() && isSpace(m_xml[m_pos]))
        ++m_pos;
    return m_pos > from;
}

// When no name starts here, *name and m_pos are left as they were. The view given points into
// m_xml.
bool PacketTokenizer::readName(QByteArrayView *name)
{
    const qsizetype from = m_pos;
    if (m_pos >= m_xml.size() || !isNameStart(m_xml[m_pos]))
        return false;
    ++m_pos;
    while (m_pos < m_xml.size() && isNameChar(m_xml[m_pos]))
        ++m_pos;
    *name = m_xml.sliced(from, m_pos - from);
    return true;
}

// The match is byte for byte, so a declaration with single quotes or other spacing is refused.
bool PacketTokenizer::readDeclaration()
{
    for (const char *declaration : kDeclarations) {
        const QByteArrayView d(declaration);
        if (m_xml.sliced(m_pos).startsWith(d)) {
            m_pos += d.size();
            return true;
        }
    }
    return false;
}

QXmlStreamReader::TokenType PacketTokenizer::readNext()
{
    // Reading on after EndDocument also gives Invalid, so a caller has to stop there for
    // isUnsupported() to stay false.
    if (m_token == QXmlStreamReader::Invalid || m_token == QXmlStreamReader::EndDocument)
        return unsupported();
    m_attributes.clear();
    // The end of an empty element is given without reading any input. m_name still holds the name
    // set by the start tag, as m_text has not been refilled since.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_open.pop_back();
        m_rootClosed = m_open.empty();
        m_token = QXmlStreamReader::EndElement;
        return m_token;
    }
    // StartDocument comes first even when there is no declaration. A declaration counts only at
    // the very first byte.
    if (!m_started) {
        m_started = true;
        if (m_xml.startsWith("<?") && !readDeclaration())
            return unsupported();
        m_token = QXmlStreamReader::StartDocument;
        return m_token;
    }
    skipWhitespace();
    if (m_pos >= m_xml.size()) {
        // Input may end only once the root has closed; an empty document or one cut off inside an
        // element is refused.
        if (!m_rootClosed)
            return unsupported();
        m_name = {};
        m_token = QXmlStreamReader::EndDocument;
        return m_token;
    }
    // After the root only whitespace may follow. The last test makes sure there is a byte behind
    // '<' to look at.
    if (m_xml[m_pos] != '<' || m_rootClosed || m_pos + 1 >= m_xml.size())
        return unsupported();
    const char second = m_xml[m_pos + 1];
    if (second == '/' ? !readEndTag() : !readStartTag())
        return unsupported();
    return m_token;
}

bool PacketTokenizer::readEndTag()
{
    m_pos += 2;
    QByteArrayView name;
    if (!readName(&name))
        return false;
    skipWhitespace();
    // The name must equal the innermost open one, case included. The test for an empty stack has
    // to come before back().
    if (m_pos >= m_xml.size() || m_xml[m_pos] != '>' || m_open.empty() || m_open.back() != name)
        return false;
    ++m_pos;
    m_open.pop_back();
    m_rootClosed = m_open.empty();
    // readName() lets only ASCII through, so each byte widens to exactly one QChar.
    m_text.resize(name.size());
    std::transform(name.begin(), name.end(), m_text.data(), [](char c) { return QChar(uchar(c)); });
    m_name = m_text;
    m_token = QXmlStreamReader::EndElement;
    return true;
}

// Works in two passes. The first checks the syntax, collects views of the names and raw values and
// adds up their bytes; the second decodes them into m_text, which by then has room for all of
// them. m_open and m_token change only when both passes succeed.
bool PacketTokenizer::readStartTag()
{
    ++m_pos;
    QByteArrayView name;
    if (!readName(&name))
        return false;
    m_names.clear();
    std::vector<QByteArrayView> &values = m_values;
    values.clear();
    qsizetype total = name.size();
    bool empty = false;
    for (;;) {
        const bool spaced = skipWhitespace();
        if (m_pos >= m_xml.size())
            return false;
        const char c = m_xml[m_pos];
        if (c == '>') {
            ++m_pos;
            break;
        }
        if (c == '/') {
            if (m_pos + 1 >= m_xml.size() || m_xml[m_pos + 1] != '>')
                return false;
            m_pos += 2;
            empty = true;
            break;
        }
        QByteArrayView attribute;
        // Without the test of `spaced`, two attributes that touch, as in a="1"b="2", would be let
        // through.
        if (!spaced || !readName(&attribute) || attribute == "xmlns")
            return false;
        skipWhitespace();
        if (m_pos >= m_xml.size() || m_xml[m_pos] != '=')
            return false;
        ++m_pos;
        skipWhitespace();
        if (m_pos >= m_xml.size() || (m_xml[m_pos] != '"' && m_xml[m_pos] != '\''))
            return false;
        const char quote = m_xml[m_pos++];
        // The value ends at the next quote of the same kind, so the other kind may stand inside
        // it.
        const qsizetype close = m_xml.indexOf(quote, m_pos);
        if (close < 0)
            return false;
        m_names.push_back(attribute);
        values.push_back(m_xml.sliced(m_pos, close - m_pos));
        // For an element row with id="7" the total is 3 + 2 + 1 = 6.
        total += attribute.size() + (close - m_pos);
        m_pos = close + 1;
    }
    if (hasRepeatedName())
        return false;

    // Every text of the tag in one buffer: no character widens to more
    // than one UTF-16 unit per byte, and references only shorten.
    m_text.resize(total);
    QChar *const start = m_text.data();
    QChar *out = start;
    auto putAscii = [&out](QByteArrayView ascii) {
        out = std::transform(ascii.begin(), ascii.end(), out, [](char c) { return QChar(uchar(c)); });
    };
    // Spans go in pairs: the name of attribute i is at 2 * i and its value at 2 * i + 1. The loop
    // that fills m_attributes relies on this.
    std::vector<Span> &spans = m_spans;
    spans.clear();
    putAscii(name);
    for (size_t i = 0; i < m_names.size(); ++i) {
        QChar *at = out;
        putAscii(m_names[i]);
        spans.push_back({at - start, out - at});
        at = out;
        const QByteArrayView raw = values[i];
        for (qsizetype k = 0; k < raw.size();) {
            const char c = raw[k];
            // Bytes from 0x80 up are decoded as a whole run. A multi-byte UTF-8 sequence has no
            // byte below 0x80, so ending the run at an ASCII byte cannot cut a character in two.
            if (uchar(c) >= 0x80) {
                qsizetype end = k + 1;
                while (end < raw.size() && uchar(raw[end]) >= 0x80)
                    ++end;
                const QByteArrayView run = raw.sliced(k, end - k);
                // U+FFFE and U+FFFF are no XML characters.
                if (run.contains("\xEF\xBF\xBE") || run.contains("\xEF\xBF\xBF"))
                    return false;
                // A fresh decoder would drop a U+FEFF that starts the run as
                // if it were a byte-order mark; in a value it is a character.
                QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                                 QStringDecoder::Flag::ConvertInitialBom);
                out = decoder.appendToBuffer(out, run);
                if (decoder.hasError())
                    return false;
                k = end;
            } else if (c == '&') {
                static constexpr struct
                {
                    const char *reference;
                    char16_t character;
                } kReferences[] = {{"&amp;", u'&'},   {"&lt;", u'<'},  {"&gt;", u'>'},   {"&quot;", u'"'},
                                   {"&apos;", u'\''}, {"&#9;", u'\t'}, {"&#10;", u'\n'}, {"&#13;", u'\r'}};
                const QByteArrayView rest = raw.sliced(k);
                bool known = false;
                for (const auto &r : kReferences) {
                    if (rest.startsWith(r.reference)) {
                        *out++ = QChar(r.character);
                        // For &lt; k moves on by 4 while out moves by 1.
                        k += qsizetype(qstrlen(r.reference));
                        known = true;
                        break;
                    }
                }
                // Any other reference, such as &#65;, is refused rather than decoded.
                if (!known)
                    return false;
            } else if (uchar(c) < 0x20 || c == '<') {
                // Line ends and tabs in a value are normalised by the reader.
                return false;
            } else {
                *out++ = QChar(uchar(c));
                ++k;
            }
        }
        spans.push_back({at - start, out - at});
    }
    m_name = QStringView(start, name.size());
    m_attributes.resize(m_names.size());
    for (size_t i = 0; i < m_names.size(); ++i) {
        m_attributes[i].m_name = QStringView(start + spans[2 * i].from, spans[2 * i].size);
        m_attributes[i].m_value = QStringView(start + spans[2 * i + 1].from, spans[2 * i + 1].size);
    }
    // An empty element is pushed as well; readNext() pops it again when it gives the pending end.
    m_open.push_back(name);
    m_pendingEnd = empty;
    m_token = QXmlStreamReader::StartElement;
    return true;
}

bool PacketTokenizer::hasRepeatedName()
{
    // Rows nearly always repeat the names of the row before, found free of
    // repeats already.
    if (m_names == m_checkedNames)
        return false;
    // The shortcut above is right only while m_checkedNames holds a list free of repeats, so it is
    // cleared again if the check fails.
    m_checkedNames = m_names;
    // Sorted, so that an element with thousands of attributes costs no more
    // than its reading.
    std::vector<QByteArrayView> sorted = m_names;
    // Equal names end up side by side, so comparing neighbours is enough. The copy is sorted, not
    // m_names, whose order has to go on matching m_values index by index.
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        m_checkedNames.clear();
        return true;
    }
    return false;
}

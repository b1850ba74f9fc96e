#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

#include <vector>

// A tokenizer for the plain form in which packet writers give a data packet:
// an optional XML declaration, elements with ASCII names and quoted
// attributes, whitespace between the tags and nothing else. It answers the
// part of QXmlStreamReader's interface the packet reader uses, with the same
// tokens for such a document, at a fraction of the cost.
//
// Anything outside that form (text, comments, processing instructions,
// CDATA, character references other than those of a tab and line ends,
// namespaces, line ends or tabs in a value as they are, a
// name that is not plain ASCII, a repeated attribute, an end tag that does
// not match) stops it with isUnsupported(): the caller then reads the
// document with QXmlStreamReader, which decides what such a document is.
// What it reads as tokens is therefore always well-formed XML that
// QXmlStreamReader reads the same way. The bytes must have passed
// XmlInput::prepare() as UTF-8 (valid UTF-8, no document type declaration,
// attributes within bounds).
class PacketTokenizer
{
public:
    class Attribute
    {
    public:
        QStringView name() const { return m_name; }
        QStringView value() const { return m_value; }

    private:
        friend class PacketTokenizer;
        QStringView m_name;
        QStringView m_value;
    };

    // The attributes of the current start element, valid until the next token.
    class Attributes
    {
    public:
        Attributes() = default;
        const Attribute *begin() const { return m_list ? m_list->data() : nullptr; }
        const Attribute *end() const { return m_list ? m_list->data() + m_list->size() : nullptr; }
        qsizetype size() const { return m_list ? qsizetype(m_list->size()) : 0; }
        QStringView value(QStringView name) const;

    private:
        friend class PacketTokenizer;
        explicit Attributes(const std::vector<Attribute> *list) : m_list(list) {}
        const std::vector<Attribute> *m_list = nullptr;
    };

    explicit PacketTokenizer(QByteArrayView xml) : m_xml(xml) {}

    QXmlStreamReader::TokenType readNext();
    QXmlStreamReader::TokenType tokenType() const { return m_token; }
    bool isEndElement() const { return m_token == QXmlStreamReader::EndElement; }
    bool isWhitespace() const { return false; } // whitespace between tags is passed over
    QStringView name() const { return m_name; }
    Attributes attributes() const { return Attributes(&m_attributes); }

    // The document is not in the plain form; nothing it gave counts.
    bool isUnsupported() const { return m_token == QXmlStreamReader::Invalid; }
    QXmlStreamReader::Error error() const { return QXmlStreamReader::CustomError; }
    QString errorString() const { return QStringLiteral("not a plain packet"); }
    qint64 lineNumber() const { return 0; }

private:
    QXmlStreamReader::TokenType unsupported();
    bool skipWhitespace();
    bool readName(QByteArrayView *name);
    bool readStartTag();
    bool readEndTag();
    bool readDeclaration();
    bool appendValue(QByteArrayView raw);
    bool hasRepeatedName();

    QByteArrayView m_xml;
    qsizetype m_pos = 0;
    QXmlStreamReader::TokenType m_token = QXmlStreamReader::NoToken;
    bool m_started = false;
    bool m_rootClosed = false;
    bool m_pendingEnd = false; // an empty element's end comes next
    std::vector<QByteArrayView> m_open;
    QString m_text; // the current element's name, attribute names and values
    QStringView m_name;
    std::vector<Attribute> m_attributes;
    // Attribute names of the last element found free of repeats.
    std::vector<QByteArrayView> m_checkedNames, m_names;
    // The current start tag's raw values and where its texts are in m_text;
    // kept for the next tag rather than made again.
    struct Span
    {
        qsizetype from, size;
    };
    std::vector<QByteArrayView> m_values;
    std::vector<Span> m_spans;
};

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// XML text that comes from outside, made safe to hand to QXmlStreamReader.
//
// The bytes are decoded here, not by the reader: only UTF-8 and UTF-16 are
// accepted (a byte-order mark or the first bytes decide; an encoding
// declaration naming anything else is refused), invalid UTF-8 and unpaired
// UTF-16 surrogates are refused, so no text that a writer cannot put back
// into XML gets in. A reader built over the decoded QString does not decode
// again and ignores the declaration.
//
// QXmlStreamReader compares every attribute of an element with every other
// one, so an element with many attributes takes time quadratic in their
// number; the attributes of each start tag are counted here first, in one
// linear pass, and a tag over the bound is refused before the reader sees it.
// Document type declarations are refused here as well: nothing we read uses
// them.
namespace XmlInput {

struct Limits
{
    int maxAttributes = 256; // per element
};

// The decoded document, or nullopt with *error (in English, for logs and
// wrapped messages) when it is refused.
std::optional<QString> decode(const QByteArray &xml, const Limits &limits, QString *error);

// A document checked exactly as decode() checks it, in the form a
// QXmlStreamReader is best built over. A reader given a QString turns it
// back into UTF-8 and decodes that again, so a large UTF-8 document would be
// decoded three times and held three times over; UTF-8 that starts with its
// first tag and declares UTF-8 or no encoding is therefore checked in
// pieces and handed on as the bytes themselves (isText false), which a
// reader decodes once and reads as UTF-8. Anything else is the decoded text.
struct Document
{
    QByteArray bytes;
    QString text;
    bool isText = false;
};
std::optional<Document> prepare(const QByteArray &xml, const Limits &limits, QString *error);

// True when every character of text can stand in an XML 1.0 document:
// no unpaired surrogate, no control character other than tab, line feed and
// carriage return, no U+FFFE or U+FFFF.
bool isXmlText(QStringView text);
// text with every character isXmlText refuses replaced by U+FFFD.
QString toXmlText(const QString &text);

} // namespace XmlInput

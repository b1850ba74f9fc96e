#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// A reader of the rich-text (RTF) subset the programs print: paragraphs and
// line breaks, tabs, the font and colour tables, font size, bold, italic,
// underline, paragraph alignment, simple tables (\trowd ... \cell ... \row),
// 8-bit characters in the document's ANSI code page (\'hh) and Unicode
// characters (\uN). Pictures, fields' instructions and the other
// destinations are skipped. No widgets: a QTextDocument is filled. The
// bytes are split by the shared rich-text tokenizer (RichText), whose limits
// hold here too.
namespace RtfReader {

struct Options
{
    // Document units per twip (1/1440 inch), for table column widths: the
    // layout device's dots per inch / 1440.
    double unitsPerTwip = 96.0 / 1440.0;
};

// Fills doc from rtf. Text that is not RTF is taken as plain text and the
// answer is false; rich text past the tokenizer's limits (size, nesting,
// \bin length) leaves doc as it was and the answer is false.
bool read(const QByteArray &rtf, QTextDocument &doc, const Options &options = {});

// The plain text of rtf (paragraphs as line feeds, table cells as tabs).
QString plainText(const QByteArray &rtf);

} // namespace RtfReader

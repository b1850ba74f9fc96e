#pragma once

#include "RtfTree.h"

#include <QList>
#include <QMap>
#include <QString>

namespace RichText {

struct RtfCharFormat
{
    bool bold = false;
    bool italic = false;
    bool hidden = false;
    bool strike = false;
    int underline = 0; // 0 none, 1 single, other values the underline kind's word
    int font = -1;
    int halfPoints = 24;
    int color = 0;
    int characterStyle = -1;
};

// Alignment codes as the paragraph properties store them.
enum class RtfAlignment { Left = 0, Right = 1, Center = 2, Justify = 3 };

struct RtfParagraph
{
    QString text;
    // Offset of the paragraph's first character in the document's text.
    int start = 0;
    RtfAlignment alignment = RtfAlignment::Left;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    int lineSpacing = 0;
    bool inTable = false;
    RtfCharFormat firstCharacter;
};

struct RtfCell
{
    // Right boundary (\cellx) in twips.
    int rightBoundary = 0;
    // Every cell property word as written (clcbpat, clpadl, clftsWidth,
    // clbrdrt, brdrs, brdrw, ...): border words are keyed by their side,
    // "clbrdrt.brdrw".
    QMap<QByteArray, int> properties;
    bool mergeFirst = false;
    bool mergeContinue = false;
    QString text;
};

struct RtfRow
{
    QList<RtfCell> cells;
    int leftIndent = 0;
    int gap = 0;
};

struct RtfTable
{
    QList<RtfRow> rows;
    // Text range of the table: [start, end).
    int start = 0;
    int end = 0;
    // Index of the table's first paragraph.
    int firstParagraph = 0;
};

struct RtfField
{
    QString instruction;
    QString result;
    int start = 0;
};

struct RtfBookmark
{
    QString name;
    int start = 0;
    int end = -1; // -1 while no \bkmkend was seen
};

struct RtfPicture
{
    QByteArray format; // wmetafile, emfblip, pngblip, jpegblip, ...
    int width = 0;
    int height = 0;
    int goalWidth = 0;
    int goalHeight = 0;
    qsizetype dataBytes = 0;
    int start = 0; // a picture takes one position of the text
};

enum class RtfHeaderFooterType { First = 0, Odd = 1, Even = 2 };

struct RtfHeaderFooter
{
    bool footer = false;
    RtfHeaderFooterType type = RtfHeaderFooterType::Odd;
    int section = 0;
    QString text;
    const RtfNode *group = nullptr;
};

struct RtfSection
{
    bool landscape = false;
    int pageWidth = 12240;
    int pageHeight = 15840;
    int marginLeft = 1800;
    int marginRight = 1800;
    int marginTop = 1440;
    int marginBottom = 1440;
};

// Where a run of the body text sits in the tree: a text leaf (or a \par)
// of a group, the position of its first character, how many it shows, and
// the character format it shows them in.
struct RtfAnchor
{
    const RtfNode *container = nullptr;
    size_t index = 0;
    int position = 0;
    int length = 0;
    bool paragraphEnd = false;
    RtfCharFormat format;
};

struct RtfCharacterStyle
{
    int number = 0;
    QString name;
};

// What a document shows, read from its tree: paragraphs, tables with their
// rows, cells, properties and merges, fields, bookmarks, pictures, headers
// and footers, sections and character styles. Positions count the
// characters of the body text, paragraph ends and pictures included. The
// view keeps pointers into the tree: rebuild it after the tree changes.
class RtfDocumentView
{
public:
    explicit RtfDocumentView(const RtfNode &root);

    const QList<RtfParagraph> &paragraphs() const { return m_paragraphs; }
    const QList<RtfTable> &tables() const { return m_tables; }
    const QList<RtfField> &fields() const { return m_fields; }
    const QList<RtfBookmark> &bookmarks() const { return m_bookmarks; }
    const QList<RtfPicture> &pictures() const { return m_pictures; }
    const QList<RtfHeaderFooter> &headersFooters() const { return m_headersFooters; }
    const QList<RtfSection> &sections() const { return m_sections; }
    const QList<RtfCharacterStyle> &characterStyles() const { return m_characterStyles; }
    const QMap<int, QString> &fonts() const { return m_fonts; }
    const QList<RtfAnchor> &anchors() const { return m_anchors; }
    int defaultFont() const { return m_defaultFont; }
    // The body text: paragraphs end in '\n', table cells in '\t'.
    const QString &text() const { return m_text; }
    const RtfHeaderFooter *headerFooter(int section, bool footer, RtfHeaderFooterType type) const;

private:
    friend class RtfViewBuilder;

    QList<RtfParagraph> m_paragraphs;
    QList<RtfTable> m_tables;
    QList<RtfField> m_fields;
    QList<RtfBookmark> m_bookmarks;
    QList<RtfPicture> m_pictures;
    QList<RtfHeaderFooter> m_headersFooters;
    QList<RtfSection> m_sections;
    QList<RtfCharacterStyle> m_characterStyles;
    QMap<int, QString> m_fonts;
    QList<RtfAnchor> m_anchors;
    int m_defaultFont = 0;
    QString m_text;
};

// The page setup of the document's first section, as the view would show
// it, without building the view.
RtfSection firstSectionOf(const RtfNode &root);

// What RtfNode::destination() answers, as a view of the node's own bytes:
// walks over every group ask it without copying.
QByteArrayView destinationWord(const RtfNode &group);

// The document group of a tree: the first group that starts with \rtf.
RtfNode *documentGroup(RtfNode &root);
const RtfNode *documentGroup(const RtfNode &root);

} // namespace RichText

#pragma once

#include "RichEditDocument.h"

#include <QList>
#include <QString>

#include <optional>

// The rich-text conversion toolkit of the document templates. It holds two
// documents, the main one and a scratch one for headers and footers, and
// works on their trees; it has no window, so it runs headless. The
// documents stand where the editing controls stood: their "control" and
// their "document" are the same object.
class TfrmDocDXUtil
{
public:
    using Document = RichText::RichEditDocument;
    using HeaderFooterType = RichText::RtfHeaderFooterType;

    // A stretch of a document's text: [start, start + length).
    struct TextRange
    {
        int start = 0;
        int length = 0;
        bool operator==(const TextRange &) const = default;
    };

    static inline const QString zConversionTableSeparator = QStringLiteral("zConversionTableSeparator");
    static inline const QString zAdjacentTableSeparator = QStringLiteral("zAdjacentTableSeparator");
    static inline const QString zAdjacentParagraphSeparator = QStringLiteral("zAdjacentParagraphSeparator");
    static inline const QString kInvalidImageText = QStringLiteral("[INVALID IMAGE FILE REMOVED]");
    // Cell padding given to cells that have none, in twips.
    static constexpr int kDefaultCellPadding = 15;

    TfrmDocDXUtil();

    Document &GetRichEditControl() { return m_main; }
    Document &GetRichEditHeaderFooterControl() { return m_headerFooter; }
    Document &GetDocument() { return m_main; }
    void ClearDocument() { m_main.clear(); }
    void ClearHeaderFooterDocument() { m_headerFooter.clear(); }

    // False, with the document unchanged, when the text is not readable RTF.
    bool SetDocumentRtfText(const QString &sRtf);
    bool SetHeaderFooterDocumentRtfText(const QString &sRtf);
    QString GetDocumentRtfText() const;
    // The rich text of that header (footer) of that section of the
    // header/footer document; empty when there is none.
    QString GetHeaderRtfText(int iSectionNumber, HeaderFooterType type) const;
    QString GetFooterRtfText(int iSectionNumber, HeaderFooterType type) const;
    // Inserts rich text at the start of that footer of the main document's
    // first section (creating the footer when it has none).
    bool SetFooterRtfText(const QString &sFooterRtf, HeaderFooterType type);
    // That header (footer) of the scratch document's first section, inserted
    // at the start of the same one of the main document's first section,
    // paragraph properties included.
    bool CopyHeader(HeaderFooterType type);
    bool CopyFooter(HeaderFooterType type);

    static void SetOrientation(Document &reMain, bool bLandscape);
    static float FitToPageWidthZoomFactor(const Document &reMain);
    static RichText::RtfAlignment GetDXAlignment(int iAlignment);
    static QString FormatBookmarkName(const QString &sInput);

    static QList<RichText::RtfBookmark> GetBookmarksByPartialName(const Document &doc, const QString &sInput);
    // The table that holds the start of the bookmark; nullptr when none.
    static const RichText::RtfTable *GetTableByBookmark(const Document &doc, const QString &BookmarkText);
    // The last picture whose position holds the bookmark's start.
    static std::optional<TextRange> GetFigureRangeByBookmark(const Document &doc,
                                                             const QString &BookmarkText);
    // The first table that begins in a paragraph after the position's one.
    static const RichText::RtfTable *GetNextTable(const Document &doc, int position);
    // Unhides the document, finds the tag; when it is not inside a table,
    // the next table after it, with the tag's range.
    static const RichText::RtfTable *GetTableByWPTag(Document &doc, const QString &sTableTag,
                                                     TextRange &rngTableTag);

    // Replaces the tag by a bookmark named after it: at the start of the
    // table that follows the tag (the tag's paragraph goes), or where the
    // tag was when no table follows. Nothing happens when the tag is absent.
    static bool ReplaceWPTableTag(Document &doc, const QString &sTableTag);
    // The bookmark "<placeholder Placeholder>": when it exists,
    // posInsertTable moves to its end; otherwise a one-character bookmark
    // of that name is made at posInsertTable. Answers the bookmark's name.
    static QString SetPlaceholderBookmark(Document &doc, const QString &sPlaceholder, int &posInsertTable);
    // The line style (a border word: "brdrs", "brdrdb", "brdrnone", ...) of
    // the table's six borders; nothing for a null table.
    static void SetTableBorders(Document &doc, const RichText::RtfTable *OneTable,
                                const QByteArray &OneLineStyle);
    // The table's text starts in the document's default font and size, in
    // the automatic colour, neither bold nor italic; formatting written in
    // the cells themselves still wins, as over a table style.
    static void SetTableFont(Document &OneDocument, const RichText::RtfTable *OneTable);
    // The range in the document's default font, size, and no bold, italic
    // or underline.
    static bool ResetToDefaultFont(Document &doc, const TextRange &OneRange);
    // The font, size, colour, bold, italic, underline and strikeout of the
    // source range's first character, over the whole destination range.
    static bool CopyCharacterProperties(const Document &SrcDocument, Document &DestDocument,
                                        const TextRange &SrcRange, const TextRange &DestRange);

    static void HideCharacters(Document &doc);
    static void UnhideCharacters(Document &doc);

    // Replaces the picture group that starts at iMetaTagPos (a "{\pict"),
    // and every identical copy of it, by a visible note. Without a "\par"
    // after the tag, or when the group never closes, the text comes back
    // unchanged.
    static QString RemoveInvalidMetafile(const QString &sRtf, int iMetaTagPos);
    void RemoveBackgroundColorCodes(Document &doc);
    void RemoveMergeFieldCodes();
    // Every table of the main document onto one uniform grid filling the
    // page's text width; source cells stay whole as merged cells.
    void ConvertTables();

private:
    static QString toText(const QByteArray &rtf);
    static QByteArray toBytes(const QString &rtf);
    static QString headerFooterRtf(const Document &doc, int section, bool footer, HeaderFooterType type);
    bool insertIntoMainHeaderFooter(const Document &source, bool footer, HeaderFooterType type);
    static qsizetype tableIndex(const Document &doc, const RichText::RtfTable *table);
    static bool insertBookmark(Document &doc, const QString &name, int start, int end);

    Document m_main;
    Document m_headerFooter;
};

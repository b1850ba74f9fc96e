/*
 * Edits rich text as a tree of RTF nodes: strings become bytes, the documents parse them, and the
 * functions here find, insert and drop nodes. The scratch document m_headerFooter supplies headers
 * and footers, which travel as small standalone documents into the first section of m_main. The
 * static functions take positions from a document's view and apply the change to its tree or
 * through its range calls. Code that changes the node lists itself finishes with changed() on that
 * document. Positions and indexes go stale with an edit, so the order is mostly from the back of
 * the text to the front.
 */
#include "frmDocDXUtil.h"

#include "CodePage.h"
#include "RtfTableGrid.h"

#include <algorithm>
#include <cstring>

using namespace RichText;

namespace {

// Odd, or any type other than First and Even, gives the bare word: "header", against "headerf" for
// First and "headerl" for Even.
QByteArray destinationWord(bool footer, TfrmDocDXUtil::HeaderFooterType type)
{
    QByteArray word = footer ? "footer" : "header";
    if (type == RtfHeaderFooterType::First)
        word += 'f';
    else if (type == RtfHeaderFooterType::Even)
        word += 'l';
    return word;
}

// The index of the first child after a group's destination word.
size_t contentStart(const RtfNode &group)
{
    // Leading symbols such as the \* of an ignorable destination come before the word: for
    // {\*\word text} the answer is 2. A group with no word gives its size, so the result can be
    // used as an insert position at any time.
    size_t i = 0;
    while (i < group.children.size() && group.children[i].kind == RtfNode::Kind::Symbol)
        ++i;
    return i < group.children.size() ? i + 1 : i;
}

// The header/footer group of the first section of a document group, in the
// group's own children (nested groups are other destinations).
RtfNode *firstSectionHeaderFooter(RtfNode &doc, bool footer, TfrmDocDXUtil::HeaderFooterType type)
{
    // The search ends at the first \sect, since whatever follows belongs to later sections. The
    // pointer it returns points into doc.children and is lost when that list grows or shrinks.
    for (RtfNode &c : doc.children) {
        if (c.isWord("sect"))
            return nullptr;
        if (!c.isGroup())
            continue;
        const QByteArray dest = c.destination();
        bool match = dest == destinationWord(footer, type);
        // RTF can write the odd page's header either as the plain word or, with facing pages, as
        // "headerr" or "footerr", so both forms count as Odd.
        if (type == RtfHeaderFooterType::Odd)
            match = match || dest == destinationWord(footer, type) + 'r';
        if (match)
            return &c;
    }
    return nullptr;
}

// Whether no unit of the text has a bit of highBits set, eight bytes at a
// time: templates run to megabytes.
constexpr quint64 kHighBytes = 0x8080808080808080ULL;
// The mask for two-byte units: bits 7 to 15 of each of the four QChars in a word, so any unit from
// 0x80 up is caught.
constexpr quint64 kHighChars = 0xFF80FF80FF80FF80ULL;

uint unitValue(char c)
{
    return uchar(c);
}

uint unitValue(QChar c)
{
    return c.unicode();
}

// Collects the bits of all whole eight-byte words and tests them once, then looks at the remaining
// units singly. Eleven QChars are 22 bytes: two words cover 16 bytes, so the second loop starts at
// unit 8 and checks three. memcpy lets the text start at any alignment.
template <typename Unit> bool isAscii(const Unit *text, qsizetype count, quint64 highBits)
{
    const auto *bytes = reinterpret_cast<const char *>(text);
    const qsizetype size = count * qsizetype(sizeof(Unit));
    quint64 seen = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, bytes + i, 8);
        seen |= word;
    }
    // The mask must be applied before the tail loop: that loop records a hit as the value 1, a bit
    // neither mask contains, so masking afterwards would lose it.
    seen &= highBits;
    for (qsizetype unit = i / qsizetype(sizeof(Unit)); unit < count; ++unit)
        seen |= unitValue(text[unit]) >= 0x80;
    return seen == 0;
}

// True for the character that ends a control word. RTF control words consist of ASCII letters
// only, so an accented letter ends one too.
bool isPictureEnd(QChar c)
{
    return !(c.isLetter() && c.unicode() < 128);
}

// Where the group that opens at start closes, by brace depth; escaped
// braces and \bin data do not count. -1 when it never closes.
qsizetype matchingBrace(const QString &rtf, qsizetype start)
{
    // start must be the index of an opening brace: the depth then becomes 1 on the first step and
    // returns to 0 at its partner.
    int depth = 0;
    const qsizetype n = rtf.size();
    for (qsizetype i = start; i < n; ++i) {
        const QChar c = rtf.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= n)
                return -1;
            if (!rtf.at(i + 1).isLetter() || rtf.at(i + 1).unicode() >= 128) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < n && !isPictureEnd(rtf.at(j)))
                ++j;
            const bool isBin = QStringView(rtf).sliced(i + 1, j - i - 1) == QLatin1String("bin");
            qsizetype k = j;
            if (k < n && rtf.at(k) == QLatin1Char('-'))
                ++k;
            qint64 param = 0;
            while (k < n && rtf.at(k).isDigit() && rtf.at(k).unicode() < 128) {
                // The cap at the text's length keeps a long digit run from overflowing, and a
                // count that large already carries the scan past the end.
                param = qMin<qint64>(n, param * 10 + rtf.at(k).digitValue());
                ++k;
            }
            // One space after a control word belongs to the word, so \bin data starts behind it.
            // In "{\pict\bin3 }}}}" the first three closing braces are data and the fourth closes
            // the group.
            if (k < n && rtf.at(k) == QLatin1Char(' '))
                ++k;
            if (isBin)
                k += param;
            // One less than the next position to read, because the loop adds one.
            i = k - 1;
            continue;
        }
        if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            if (--depth == 0)
                return i;
        }
    }
    return -1;
}

} // namespace

TfrmDocDXUtil::TfrmDocDXUtil() = default;

// RTF is almost always plain ASCII (it escapes everything else), which
// reads the same in Latin-1 and code page 1252: that case takes Qt's bulk
// conversion, the rest the code page's own.
QString TfrmDocDXUtil::toText(const QByteArray &rtf)
{
    return isAscii(rtf.constData(), rtf.size(), kHighBytes) ? QString::fromLatin1(rtf)
                                                            : CodePage::fromCp1252(rtf);
}

QByteArray TfrmDocDXUtil::toBytes(const QString &rtf)
{
    return isAscii(rtf.constData(), rtf.size(), kHighChars) ? rtf.toLatin1() : CodePage::toCp1252(rtf);
}

bool TfrmDocDXUtil::SetDocumentRtfText(const QString &sRtf)
{
    return m_main.setRtf(toBytes(sRtf));
}

bool TfrmDocDXUtil::SetHeaderFooterDocumentRtfText(const QString &sRtf)
{
    return m_headerFooter.setRtf(toBytes(sRtf));
}

QString TfrmDocDXUtil::GetDocumentRtfText() const
{
    return toText(m_main.rtf());
}

// Builds a complete document group from the leading part of doc and the content of the header or
// footer, so that the result can be parsed by setRtf() on its own. The callers take an empty
// string to mean that there is no such header or footer.
QString TfrmDocDXUtil::headerFooterRtf(const Document &doc, int section, bool footer, HeaderFooterType type)
{
    const RtfHeaderFooter *hf = doc.view().headerFooter(section, footer, type);
    const RtfNode *docGroup = documentGroup(doc.root());
    if (!hf || !docGroup)
        return {};
    // The tables of the document travel with the header, so its font and
    // colour numbers keep their meaning.
    RtfNode out = RtfNode::group();
    const size_t tablesEnd = bodyStart(*docGroup);
    for (size_t i = 0; i < tablesEnd; ++i)
        out.children.push_back(docGroup->children[i]);
    // The destination word stays behind; with it the content would be a header again instead of
    // the body of the new document.
    for (size_t i = contentStart(*hf->group); i < hf->group->children.size(); ++i)
        out.children.push_back(hf->group->children[i]);
    QByteArray bytes;
    writeNode(out, bytes);
    return toText(bytes);
}

QString TfrmDocDXUtil::GetHeaderRtfText(int iSectionNumber, HeaderFooterType type) const
{
    return headerFooterRtf(m_headerFooter, iSectionNumber, false, type);
}

QString TfrmDocDXUtil::GetFooterRtfText(int iSectionNumber, HeaderFooterType type) const
{
    return headerFooterRtf(m_headerFooter, iSectionNumber, true, type);
}

// Puts the body of source in front of whatever the header or footer already holds, so a second
// call places its text before that of the first. The callers pass a local document; source must
// not be m_main, whose node lists change here.
bool TfrmDocDXUtil::insertIntoMainHeaderFooter(const Document &source, bool footer, HeaderFooterType type)
{
    const RtfNode *srcDoc = documentGroup(source.root());
    if (!srcDoc)
        return false;
    RtfNode &doc = m_main.documentGroup();
    RtfNode *target = firstSectionHeaderFooter(doc, footer, type);
    if (!target) {
        // A missing group is created where the body begins, behind the tables and ahead of the
        // text, and so within the first section.
        RtfNode fresh = RtfNode::group({RtfNode::controlWord(destinationWord(footer, type))});
        const auto at = doc.children.begin() + static_cast<qsizetype>(bodyStart(doc));
        // The insertion may move the whole list in memory, so the target is taken from the
        // iterator it returns.
        target = &*doc.children.insert(at, std::move(fresh));
    }
    // Only the body is copied; a second font or colour table inside a header would not be valid
    // there.
    const size_t from = bodyStart(*srcDoc);
    target->children.insert(target->children.begin() + static_cast<qsizetype>(contentStart(*target)),
                            srcDoc->children.begin() + static_cast<qsizetype>(from), srcDoc->children.end());
    m_main.changed();
    return true;
}

bool TfrmDocDXUtil::SetFooterRtfText(const QString &sFooterRtf, HeaderFooterType type)
{
    Document footer;
    if (!footer.setRtf(toBytes(sFooterRtf)))
        return false;
    return insertIntoMainHeaderFooter(footer, true, type);
}

// Takes the header out as text and parses it into a document of its own, which gives the insertion
// a body to copy. A missing or unreadable header returns false before the main document is
// touched.
bool TfrmDocDXUtil::CopyHeader(HeaderFooterType type)
{
    const QString rtf = GetHeaderRtfText(0, type);
    Document header;
    if (rtf.isEmpty() || !header.setRtf(toBytes(rtf)))
        return false;
    return insertIntoMainHeaderFooter(header, false, type);
}

bool TfrmDocDXUtil::CopyFooter(HeaderFooterType type)
{
    const QString rtf = GetFooterRtfText(0, type);
    Document footer;
    if (rtf.isEmpty() || !footer.setRtf(toBytes(rtf)))
        return false;
    return insertIntoMainHeaderFooter(footer, true, type);
}

void TfrmDocDXUtil::SetOrientation(Document &reMain, bool bLandscape)
{
    const RtfSection first = reMain.view().sections().value(0);
    int width = first.pageWidth;
    int height = first.pageHeight;
    // Swaps only when the present shape differs from the one wanted, so repeated calls do no harm.
    // A page of 12240 by 15840 becomes 15840 by 12240 for landscape and stays as it is for
    // portrait.
    if ((width > height) != bLandscape)
        std::swap(width, height);
    RtfNode &doc = reMain.documentGroup();
    auto &c = doc.children;
    // Only words ahead of the first \sect are replaced; those written in later sections stay.
    const auto sectionEnd =
        std::find_if(c.begin(), c.end(), [](const RtfNode &n) { return n.isWord("sect"); });
    const auto pageWord = [](const RtfNode &n) {
        return n.isWord("landscape") || n.isWord("paperw") || n.isWord("paperh") || n.isWord("lndscpsxn") ||
               n.isWord("pgwsxn") || n.isWord("pghsxn");
    };
    // Both the document's and the section's size words go, since a section word left behind would
    // override the new size.
    c.erase(std::remove_if(c.begin(), sectionEnd, pageWord), sectionEnd);
    std::vector<RtfNode> words{RtfNode::controlWord("paperw", width), RtfNode::controlWord("paperh", height)};
    if (bLandscape)
        words.push_back(RtfNode::controlWord("landscape"));
    // The first child is the \rtf word, which has to stay in front.
    c.insert(c.begin() + (c.empty() ? 0 : 1), words.begin(), words.end());
    reMain.changed();
}

float TfrmDocDXUtil::FitToPageWidthZoomFactor(const Document &reMain)
{
    // The controls laid out in document units (1/300 inch); pages are in twips.
    const int pageTwips = reMain.view().sections().value(0).pageWidth;
    // A width of 12240 twips is 2550 units; with a viewport of 1120 the factor is (1120 - 100) /
    // 2550 = 0.4. Without a page width the factor is 1, which avoids a division by zero.
    const double pageUnits = pageTwips * 300.0 / 1440.0;
    if (pageUnits <= 0)
        return 1.0f;
    return static_cast<float>((reMain.viewportWidth() - 100) / pageUnits);
}

RtfAlignment TfrmDocDXUtil::GetDXAlignment(int iAlignment)
{
    switch (iAlignment) {
    case 1: return RtfAlignment::Right;
    case 2: return RtfAlignment::Center;
    case 3: return RtfAlignment::Justify;
    default: return RtfAlignment::Left;
    }
}

QString TfrmDocDXUtil::FormatBookmarkName(const QString &sInput)
{
    // One brace is taken off each end, independently of the other: "{Sales}" and "Sales" both give
    // "<Sales>". A name already in angle brackets would get a second pair.
    QString name = sInput;
    if (name.startsWith(QLatin1Char('{')))
        name.remove(0, 1);
    if (name.endsWith(QLatin1Char('}')))
        name.chop(1);
    return QLatin1Char('<') + name + QLatin1Char('>');
}

QList<RtfBookmark> TfrmDocDXUtil::GetBookmarksByPartialName(const Document &doc, const QString &sInput)
{
    QList<RtfBookmark> found;
    // An empty sInput is contained in every name and so returns all bookmarks.
    for (const RtfBookmark &b : doc.view().bookmarks())
        if (b.name.contains(sInput, Qt::CaseSensitive))
            found.append(b);
    return found;
}

const RtfTable *TfrmDocDXUtil::GetTableByBookmark(const Document &doc, const QString &BookmarkText)
{
    const RtfDocumentView &v = doc.view();
    // The first bookmark of that name decides; later ones are not tried when it lies outside every
    // table. The result points into the document's view, so use it before the next edit.
    for (const RtfBookmark &b : v.bookmarks()) {
        if (b.name != BookmarkText)
            continue;
        for (const RtfTable &t : v.tables())
            if (b.start >= t.start && b.start < t.end)
                return &t;
        return nullptr;
    }
    return nullptr;
}

std::optional<TfrmDocDXUtil::TextRange> TfrmDocDXUtil::GetFigureRangeByBookmark(const Document &doc,
                                                                                const QString &BookmarkText)
{
    const RtfDocumentView &v = doc.view();
    const auto b = std::find_if(v.bookmarks().begin(), v.bookmarks().end(),
                                [&](const RtfBookmark &x) { return x.name == BookmarkText; });
    if (b == v.bookmarks().end())
        return std::nullopt;
    std::optional<TextRange> found;
    // A picture takes one character, and a bookmark directly before or directly behind it counts.
    // The loop runs on after a hit: with pictures at 10 and 11 and a bookmark at 11 both match,
    // and the later one is returned.
    for (const RtfPicture &p : v.pictures())
        if (b->start >= p.start && b->start <= p.start + 1)
            found = TextRange{p.start, 1};
    return found;
}

const RtfTable *TfrmDocDXUtil::GetNextTable(const Document &doc, int position)
{
    const RtfDocumentView &v = doc.view();
    // Ends as the last paragraph that starts at or before the position. With starts 0, 8 and 20,
    // position 10 gives index 1, so only a table whose first paragraph is 2 or higher qualifies; a
    // table around the position itself is passed over.
    int paragraph = -1;
    for (int i = 0; i < v.paragraphs().size(); ++i)
        if (v.paragraphs().at(i).start <= position)
            paragraph = i;
    for (const RtfTable &t : v.tables())
        if (t.firstParagraph > paragraph)
            return &t;
    return nullptr;
}

const RtfTable *TfrmDocDXUtil::GetTableByWPTag(Document &doc, const QString &sTableTag,
                                               TextRange &rngTableTag)
{
    // This edits the document even when the tag is not found. The view is read afterwards, so that
    // it shows the unhidden text.
    UnhideCharacters(doc);
    const RtfDocumentView &v = doc.view();
    const int at = static_cast<int>(v.text().indexOf(sTableTag));
    // Searching for an empty string succeeds at 0, hence the separate test. On this return and the
    // one for a tag inside a table, rngTableTag keeps the caller's value; it is set only when the
    // tag stands outside tables, even if no table follows.
    if (at < 0 || sTableTag.isEmpty())
        return nullptr;
    for (const RtfTable &t : v.tables())
        if (at >= t.start && at < t.end)
            return nullptr;
    rngTableTag = {at, static_cast<int>(sTableTag.size())};
    return GetNextTable(doc, at);
}

qsizetype TfrmDocDXUtil::tableIndex(const Document &doc, const RtfTable *table)
{
    if (!table)
        return -1;
    const QList<RtfTable> &tables = doc.view().tables();
    // Comparing the start as well as the address also finds a table passed as a copy.
    for (qsizetype i = 0; i < tables.size(); ++i)
        if (&tables[i] == table || tables[i].start == table->start)
            return i;
    return -1;
}

QString TfrmDocDXUtil::SetPlaceholderBookmark(Document &doc, const QString &sPlaceholder, int &posInsertTable)
{
    const QString name = FormatBookmarkName(sPlaceholder + QStringLiteral("Placeholder"));
    for (const RtfBookmark &b : doc.view().bookmarks()) {
        if (b.name == name) {
            // A negative end marks a bookmark without one, and its start serves instead.
            posInsertTable = b.end >= 0 ? b.end : b.start;
            return name;
        }
    }
    insertBookmark(doc, name, posInsertTable, posInsertTable + 1);
    return name;
}

bool TfrmDocDXUtil::insertBookmark(Document &doc, const QString &name, int start, int end)
{
    // Builds {\*\bkmkstart name} or {\*\bkmkend name}; the two belong together through the same
    // name. An end position that insertAt() refuses falls back to the start.
    const auto marker = [&](const char *dest) {
        std::vector<RtfNode> children{RtfNode::symbol('*'), RtfNode::controlWord(dest)};
        for (RtfNode &n : RtfNode::textNodes(name))
            children.push_back(std::move(n));
        return std::vector<RtfNode>{RtfNode::group(std::move(children))};
    };
    // The end first: inserting never moves the positions before it.
    const bool ended = doc.insertAt(end, marker("bkmkend")) || doc.insertAt(start, marker("bkmkend"));
    // The start marker is tried first in this expression, so it is inserted whether or not the end
    // marker was; true needs both.
    return doc.insertAt(start, marker("bkmkstart")) && ended;
}

bool TfrmDocDXUtil::ReplaceWPTableTag(Document &doc, const QString &sTableTag)
{
    const QString name = FormatBookmarkName(sTableTag);
    // The start of -1 tells an absent tag, or one inside a table, from a tag that no table
    // follows: GetTableByWPTag returns nullptr in each case.
    TextRange tag{-1, 0};
    const RtfTable *table = GetTableByWPTag(doc, name, tag);
    if (tag.start < 0)
        return false;
    if (table) {
        // Copied before the edits below, after which the table pointer must not be used.
        const int tableStart = table->start;
        // The tag's paragraph goes, whole: from its start through its end.
        const QList<RtfParagraph> &paragraphs = doc.view().paragraphs();
        // The last paragraph starting at or before the tag holds it. The extra 1 is the paragraph
        // mark: a paragraph at 40 holding only "<Sales>" runs from 40 up to 48.
        int paragraphStart = 0;
        int paragraphEnd = 0;
        for (const RtfParagraph &p : paragraphs) {
            if (p.start <= tag.start) {
                paragraphStart = p.start;
                paragraphEnd = p.start + static_cast<int>(p.text.size()) + 1;
            }
        }
        // The bookmark comes first because the table lies behind the tag. Removing the paragraph
        // first would pull a table at 48 down to 40 and leave tableStart pointing into the wrong
        // text.
        insertBookmark(doc, name, tableStart, tableStart + 1);
        return doc.removeRange(paragraphStart, paragraphEnd);
    }
    int at = tag.start + tag.length;
    // Here the bookmark gets the placeholder name: the tag "Sales" gives "<SalesPlaceholder>", not
    // "<Sales>". It is set behind the tag before the tag is removed, so the tag's range still
    // holds.
    SetPlaceholderBookmark(doc, sTableTag, at);
    return doc.removeRange(tag.start, tag.start + tag.length);
}

void TfrmDocDXUtil::SetTableBorders(Document &doc, const RtfTable *OneTable, const QByteArray &OneLineStyle)
{
    if (OneLineStyle.isEmpty())
        return;
    const qsizetype index = tableIndex(doc, OneTable);
    if (index < 0)
        return;
    // The view's table index is used on the rows found in the tree, so both must list the tables
    // in the same order; the check below covers an index the tree does not have.
    const QList<QList<TableRowSpan>> rows = tableRowSpans(doc.documentGroup());
    if (index >= rows.size())
        return;
    auto &c = doc.documentGroup().children;
    const auto border = [&](const char *side) {
        return std::vector<RtfNode>{RtfNode::controlWord(side), RtfNode::controlWord(OneLineStyle),
                                    RtfNode::controlWord("brdrw", 10)};
    };
    // Rows from the last, so the earlier ones keep their indexes.
    const QList<TableRowSpan> &spans = rows[index];
    for (qsizetype r = spans.size() - 1; r >= 0; --r) {
        const TableRowSpan span = spans[r];
        // The row's definition is rebuilt here without its old borders and then swapped in whole,
        // so a second call replaces borders instead of piling them up.
        std::vector<RtfNode> def;
        bool inBorder = false;
        size_t i = span.begin;
        for (; i < span.definitionEnd; ++i) {
            const RtfNode &n = c[i];
            const bool borderWord =
                n.kind == RtfNode::Kind::Word && (n.word.startsWith("clbrdr") || n.word.startsWith("trbrdr"));
            if (borderWord) {
                inBorder = true;
                continue;
            }
            // Style, width and colour words starting with "brdr" belong to the border word before
            // them and go with it. Elsewhere such words are kept, and the first other word ends
            // the run.
            if (inBorder && n.kind == RtfNode::Kind::Word && n.word.startsWith("brdr"))
                continue;
            inBorder = false;
            // \cellx closes the definition of its cell, so the cell's four borders have to stand
            // before it.
            if (n.isWord("cellx"))
                for (const char *side : {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"})
                    for (RtfNode &b : border(side))
                        def.push_back(std::move(b));
            def.push_back(n);
            // \trowd resets the row's properties, so the row borders must follow it.
            if (n.isWord("trowd"))
                for (const char *side : {"trbrdrt", "trbrdrl", "trbrdrb", "trbrdrr", "trbrdrh", "trbrdrv"})
                    for (RtfNode &b : border(side))
                        def.push_back(std::move(b));
        }
        const auto from = c.begin() + static_cast<qsizetype>(span.begin);
        const auto at = c.erase(from, c.begin() + static_cast<qsizetype>(span.definitionEnd));
        c.insert(at, std::make_move_iterator(def.begin()), std::make_move_iterator(def.end()));
    }
    doc.changed();
}

// Writes the default character words into each row of the tree instead of touching the text's own
// formatting. Nothing happens for a null or unknown table.
void TfrmDocDXUtil::SetTableFont(Document &OneDocument, const RtfTable *OneTable)
{
    const qsizetype index = tableIndex(OneDocument, OneTable);
    const QList<QList<TableRowSpan>> rows = tableRowSpans(OneDocument.documentGroup());
    if (index < 0 || index >= rows.size())
        return;
    const int font = OneDocument.view().defaultFont();
    const auto words = [&] {
        return std::vector<RtfNode>{
            RtfNode::controlWord("f", font), RtfNode::controlWord("fs", OneDocument.defaultHalfPoints()),
            RtfNode::controlWord("cf", 0), RtfNode::controlWord("b", 0), RtfNode::controlWord("i", 0)};
    };
    auto &c = OneDocument.documentGroup().children;
    const QList<TableRowSpan> &spans = rows[index];
    for (qsizetype r = spans.size() - 1; r >= 0; --r) {
        // After the definition and after every cell but the last, so each
        // cell's own words come after these.
        for (size_t i = spans[r].end - 1; i > spans[r].definitionEnd; --i) {
            // The index counts down, so an insertion does not shift the places still to be
            // visited; the one at the definition's end comes last for the same reason.
            if (!c[i - 1].isWord("cell"))
                continue;
            const std::vector<RtfNode> w = words();
            c.insert(c.begin() + static_cast<qsizetype>(i), w.begin(), w.end());
        }
        const std::vector<RtfNode> w = words();
        c.insert(c.begin() + static_cast<qsizetype>(spans[r].definitionEnd), w.begin(), w.end());
    }
    OneDocument.changed();
}

bool TfrmDocDXUtil::ResetToDefaultFont(Document &doc, const TextRange &OneRange)
{
    // Colour and strikeout get no word here, so the range keeps those it has.
    const int font = doc.fontNumber(doc.defaultFontName());
    return doc.wrapRange(OneRange.start, OneRange.start + OneRange.length,
                         {RtfNode::controlWord("f", font),
                          RtfNode::controlWord("fs", doc.defaultHalfPoints()), RtfNode::controlWord("b", 0),
                          RtfNode::controlWord("i", 0), RtfNode::controlWord("ulnone")});
}

bool TfrmDocDXUtil::CopyCharacterProperties(const Document &SrcDocument, Document &DestDocument,
                                            const TextRange &SrcRange, const TextRange &DestRange)
{
    // Looks for the run of text that covers SrcRange.start; the length of the source range plays
    // no part. Paragraph ends are skipped, so a range that starts on one returns false and leaves
    // the destination alone.
    const RtfAnchor *source = nullptr;
    for (const RtfAnchor &a : SrcDocument.view().anchors())
        if (!a.paragraphEnd && a.position <= SrcRange.start && SrcRange.start < a.position + a.length)
            source = &a;
    if (!source)
        return false;
    // A copy, because source and destination may be the same document, and the calls below can
    // change it.
    const RtfCharFormat f = source->format;
    std::vector<RtfNode> words;
    // Font numbers hold only within one document, so the font is carried over by name: number 3
    // here may be number 7 there. A number without a name writes no font word.
    const QString fontName = SrcDocument.view().fonts().value(f.font);
    if (!fontName.isEmpty())
        words.push_back(RtfNode::controlWord("f", DestDocument.fontNumber(fontName)));
    words.push_back(RtfNode::controlWord("fs", f.halfPoints));
    words.push_back(RtfNode::controlWord("cf", f.color));
    // The zeros are needed: without an explicit "off" the destination would keep its own bold,
    // italic or strikeout.
    words.push_back(RtfNode::controlWord("b", f.bold ? 1 : 0));
    words.push_back(RtfNode::controlWord("i", f.italic ? 1 : 0));
    words.push_back(f.underline ? RtfNode::controlWord("ul") : RtfNode::controlWord("ulnone"));
    words.push_back(RtfNode::controlWord("strike", f.strike ? 1 : 0));
    return DestDocument.wrapRange(DestRange.start, DestRange.start + DestRange.length, std::move(words));
}

void TfrmDocDXUtil::HideCharacters(Document &doc)
{
    // The first character of the first paragraph stands for the whole document: when it is hidden,
    // the tree is not walked again.
    const QList<RtfParagraph> &paragraphs = doc.view().paragraphs();
    if (!paragraphs.isEmpty() && paragraphs.front().firstCharacter.hidden)
        return;
    setAllHidden(doc.documentGroup(), true);
    doc.changed();
}

void TfrmDocDXUtil::UnhideCharacters(Document &doc)
{
    // There is no such shortcut here, as a visible first character says nothing about the rest.
    setAllHidden(doc.documentGroup(), false);
    doc.changed();
}

QString TfrmDocDXUtil::RemoveInvalidMetafile(const QString &sRtf, int iMetaTagPos)
{
    // Also makes sure that matchingBrace() starts on an opening brace.
    if (iMetaTagPos < 0 || iMetaTagPos >= sRtf.size() || sRtf.at(iMetaTagPos) != QLatin1Char('{'))
        return sRtf;
    if (sRtf.indexOf(QLatin1String("\\par"), iMetaTagPos) < 0)
        return sRtf;
    // The whole group is cut, nested groups included, so the braces of the remaining text still
    // balance.
    const qsizetype end = matchingBrace(sRtf, iMetaTagPos);
    if (end < 0)
        return sRtf;
    QString result = sRtf;
    // Replacing by content, not by position, catches the copies: in "{\pict ab}\par {\pict ab}"
    // with position 0, end is 9 and both groups become the note.
    return result.replace(sRtf.mid(iMetaTagPos, end - iMetaTagPos + 1), kInvalidImageText);
}

void TfrmDocDXUtil::RemoveBackgroundColorCodes(Document &doc)
{
    // Works on the document passed in, whereas the two functions below always change m_main.
    removeCharacterShading(doc.root());
    doc.changed();
}

void TfrmDocDXUtil::RemoveMergeFieldCodes()
{
    stripMergeFieldKeywords(m_main.root());
    m_main.changed();
}

void TfrmDocDXUtil::ConvertTables()
{
    const RtfSection page = firstSectionOf(m_main.root());
    TableGridOptions options;
    // A page of 12240 twips with margins of 1800 on each side gives 8640. The first section's page
    // sets the width for every table, and the lower limit of 1 covers margins as wide as the page.
    options.tableWidth = qMax(1, page.pageWidth - page.marginLeft - page.marginRight);
    options.defaultPadding = kDefaultCellPadding;
    rebuildTablesOnGrid(m_main.documentGroup(), options);
    m_main.changed();
}

/*
 * Walks a parsed RTF tree and flattens it into one text, with lists of paragraphs, tables,
 * sections, fields, pictures, bookmarks and fonts whose positions index that text. A group is
 * sorted by its destination word and then read specially, passed over, or walked with a copy of
 * the formatting state, while its leaves add characters or change that state. Characters wait in a
 * byte buffer, move to the current paragraph and reach the view's text when the paragraph ends, so
 * a position is the sum of the three. A second, lighter walk reads just the page set-up of the
 * first section and has to follow the same path to agree with the view.
 */
#include "RtfDocumentView.h"

#include "CodePage.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace RichText {

namespace {

// The formatting in force at one point of the walk. Each group works on its own copy, so whatever
// it sets is undone when it closes.
struct WalkState
{
    RtfCharFormat chars;
    RtfAlignment alignment = RtfAlignment::Left;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    int lineSpacing = 0;
    bool inTable = false;
    int uc = 1;
};

// Whether word is one of names, which are sorted.
template <size_t N> bool isOneOf(const std::string_view (&names)[N], QByteArrayView word)
{
    const std::string_view key(word.data(), size_t(word.size()));
    return std::binary_search(std::begin(names), std::end(names), key);
}

// RtfNode::isIgnorableDestination(), without a call for every group.
bool startsWithStar(const RtfNode &g)
{
    // front() on an empty list is undefined, so {} has to leave here.
    if (g.children.empty())
        return false;
    const RtfNode &first = g.children.front();
    return first.kind == RtfNode::Kind::Symbol && first.word.size() == 1 && first.word.front() == '*';
}

// Destinations whose content is not body text even when no \* marks them. nonshppict is among them
// because it repeats, for older readers, the picture that shppict holds.
bool isSkippedDestination(QByteArrayView dest)
{
    static constexpr std::string_view names[] = {"colorschememapping",
                                                 "datastore",
                                                 "filetbl",
                                                 "footnote",
                                                 "generator",
                                                 "info",
                                                 "latentstyles",
                                                 "listoverridetable",
                                                 "listtable",
                                                 "nonshppict",
                                                 "object",
                                                 "pntext",
                                                 "pntxta",
                                                 "pntxtb",
                                                 "revtbl",
                                                 "rsidtbl",
                                                 "themedata",
                                                 "xmlnstbl"};
    // The lookup is a binary search, which would miss words in an unsorted list; a name added out
    // of order stops the build here.
    static_assert(std::is_sorted(std::begin(names), std::end(names)));
    return isOneOf(names, dest);
}

// Splits a word such as "footerl" into its side and its page type. footer may be written even when
// the answer is false, so callers use the two outputs after a true answer only.
bool headerFooterKind(const QByteArray &dest, bool &footer, RtfHeaderFooterType &type)
{
    const bool isHeader = dest.startsWith("header");
    if (!isHeader && !dest.startsWith("footer"))
        return false;
    footer = !isHeader;
    // "header" and "footer" both have six letters, so the rest is the page suffix: none or "r" for
    // odd pages, "l" for even ones, "f" for the first. Another suffix is no header or footer.
    const QByteArray rest = dest.mid(6);
    if (rest.isEmpty() || rest == "r")
        type = RtfHeaderFooterType::Odd;
    else if (rest == "l")
        type = RtfHeaderFooterType::Even;
    else if (rest == "f")
        type = RtfHeaderFooterType::First;
    else
        return false;
    return true;
}

} // namespace

// Fills a view in one pass and is then thrown away. Order matters throughout: pending bytes have
// to be flushed before the current paragraph's text is cut or ended, and a table is opened before
// a row is added to it.
class RtfViewBuilder
{
public:
    // The view starts with one section, so that back() is valid for page words that come before
    // any \sect.
    explicit RtfViewBuilder(RtfDocumentView &view) : m_view(view) { m_view.m_sections.append(RtfSection()); }

    void run(const RtfNode &doc)
    {
        WalkState state;
        walk(doc, state);
        flushBytes();
        // Text after the last \par still becomes a paragraph, and a document without text gets one
        // empty paragraph, so a built view has at least one.
        if (!m_current.text.isEmpty() || m_view.m_paragraphs.isEmpty())
            endParagraph(state, false);
        closeTable();
    }

private:
    void walk(const RtfNode &group, WalkState &state)
    {
        for (size_t i = 0; i < group.children.size(); ++i) {
            const RtfNode &n = group.children[i];
            if (n.isGroup()) {
                flushBytes();
                WalkState inner = state;
                m_skip = 0;
                subGroup(n, inner);
                // Paragraph and table state set inside a group ends with it
                // for character properties only; RTF keeps paragraph words
                // of a closed group, which here is the rare case.
                continue;
            }
            const bool anchored = n.kind == RtfNode::Kind::Text || n.isWord("par");
            const int before = position();
            leaf(n, state);
            if (anchored)
                m_view.m_anchors.append(
                    {&group, i, before, position() - before, n.isWord("par"), state.chars});
        }
    }

    void subGroup(const RtfNode &g, WalkState &state)
    {
        const QByteArray dest = g.destination();
        bool footer = false;
        RtfHeaderFooterType type = RtfHeaderFooterType::Odd;
        if (dest == "fonttbl") {
            fontTable(g);
        } else if (dest == "stylesheet") {
            styleSheet(g);
        } else if (dest == "colortbl") {
        } else if (headerFooterKind(dest, footer, type)) {
            RtfHeaderFooter hf;
            hf.footer = footer;
            hf.type = type;
            // The section being read is the last in the list, hence size minus one.
            hf.section = static_cast<int>(m_view.m_sections.size()) - 1;
            hf.text = plainTextOf(g);
            hf.group = &g;
            m_view.m_headersFooters.append(hf);
        } else if (dest == "field") {
            field(g, state);
        } else if (dest == "bkmkstart" || dest == "bkmkend") {
            const QString name = plainTextOf(g, true).trimmed();
            if (dest == "bkmkstart") {
                // An end of -1 marks the bookmark as still open; the matching bkmkend looks for
                // the same name with a negative end, so a bookmark already closed keeps its end.
                m_view.m_bookmarks.append({name, position(), -1});
            } else {
                for (RtfBookmark &b : m_view.m_bookmarks)
                    if (b.name == name && b.end < 0)
                        b.end = position();
            }
        } else if (dest == "pict") {
            picture(g);
        } else if (dest == "shppict") {
            // shppict normally carries \*, so it has to be caught before the test for ignorable
            // destinations, or its picture would be lost.
            walk(g, state);
        } else if (g.isIgnorableDestination() || isSkippedDestination(dest)) {
        } else {
            walk(g, state);
        }
    }

    // Reads the instruction as plain text that stays out of the view, and walks the shown result
    // so that it becomes body text.
    void field(const RtfNode &g, WalkState &state)
    {
        RtfField f;
        f.start = position();
        for (const RtfNode &c : g.children) {
            if (!c.isGroup())
                continue;
            if (c.destination() == "fldinst") {
                f.instruction = plainTextOf(c, true).trimmed();
            } else if (c.destination() == "fldrslt") {
                f.result = plainTextOf(c);
                WalkState inner = state;
                walk(c, inner);
                flushBytes();
            }
        }
        // Appended after the result was walked, so a field nested in the result comes before its
        // outer field; the list is not ordered by start.
        m_view.m_fields.append(f);
    }

    void picture(const RtfNode &g)
    {
        RtfPicture p;
        p.start = position();
        for (const RtfNode &c : g.children) {
            if (c.kind == RtfNode::Kind::Word) {
                if (c.word == "picw")
                    p.width = c.param;
                else if (c.word == "pich")
                    p.height = c.param;
                else if (c.word == "picwgoal")
                    p.goalWidth = c.param;
                else if (c.word == "pichgoal")
                    p.goalHeight = c.param;
                else if (c.word.endsWith("blip") || c.word.startsWith("wmetafile") || c.word == "wbitmap" ||
                         c.word == "macpict")
                    p.format = c.word;
            } else if (c.kind == RtfNode::Kind::Text) {
                // Picture data is written as hex digits, two to a byte, with line breaks and
                // blanks in between. Digits are counted here and binary bytes count double, so the
                // halving at the end gives bytes: 10 digits and 3 binary bytes make 16, which is
                // 8.
                for (const char ch : c.raw)
                    if (ch != '\r' && ch != '\n' && ch != ' ')
                        ++p.dataBytes;
            } else if (c.kind == RtfNode::Kind::Binary) {
                p.dataBytes += c.binaryData().size() * 2;
            }
        }
        p.dataBytes /= 2;
        m_view.m_pictures.append(p);
        // The picture takes one position in the text, as the object replacement character.
        addChar(QChar(0xFFFC));
    }

    void fontTable(const RtfNode &g)
    {
        for (const RtfNode &c : g.children) {
            if (!c.isGroup())
                continue;
            // The number in \f is the key under which the body refers to the font; an entry
            // without it could not be looked up and is passed over.
            const RtfNode *f = c.findWord("f");
            if (!f)
                continue;
            QString name = plainTextOf(c).trimmed();
            // The semicolon ends the table entry and is not part of the name.
            if (name.endsWith(QLatin1Char(';')))
                name.chop(1);
            m_view.m_fonts.insert(f->param, name.trimmed());
        }
    }

    void styleSheet(const RtfNode &g)
    {
        for (const RtfNode &c : g.children) {
            // Only character styles are kept; paragraph and other styles in the sheet have a
            // different destination word.
            if (!c.isGroup() || c.destination() != "cs")
                continue;
            QString name = plainTextOf(c, true).trimmed();
            if (name.endsWith(QLatin1Char(';')))
                name.chop(1);
            m_view.m_characterStyles.append({c.findWord("cs")->param, name.trimmed()});
        }
    }

    void leaf(const RtfNode &n, WalkState &state)
    {
        switch (n.kind) {
        case RtfNode::Kind::Text:
            for (const char c : n.raw) {
                // Raw line breaks in RTF source are layout, not text. They neither reach the view
                // nor use up a fallback character.
                if (c == '\r' || c == '\n')
                    continue;
                if (m_skip > 0) {
                    --m_skip;
                    continue;
                }
                // Has to run before the byte is stored, because it tells the start of a paragraph
                // by the buffers being empty.
                textStarts(state);
                m_bytes.append(c);
            }
            return;
        case RtfNode::Kind::Hex:
            // A \'hh counts as one fallback character, just like a plain letter.
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            textStarts(state);
            m_bytes.append(static_cast<char>(n.param));
            return;
        case RtfNode::Kind::Symbol:
            if (m_skip > 0) {
                --m_skip;
                return;
            }
            if (n.word == "\\" || n.word == "{" || n.word == "}") {
                textStarts(state);
                m_bytes.append(QByteArrayView(n.word));
            } else if (n.word == "~") {
                textStarts(state);
                addChar(QChar(0x00A0));
            } else if (n.word == "\n" || n.word == "\r") {
                // A backslash before a line break means the same as \par.
                endParagraph(state, state.inTable);
            }
            return;
        case RtfNode::Kind::Binary:
        case RtfNode::Kind::Group: return;
        case RtfNode::Kind::Word: break;
        }
        m_skip = 0;
        const QByteArray &w = n.word;
        // A toggle without a number switches on, and 0 switches off: \b is bold, \b0 is not.
        const bool on = !n.hasParam || n.param != 0;
        if (w == "u" && n.hasParam) {
            textStarts(state);
            addChar(QChar(static_cast<char16_t>(n.param < 0 ? n.param + 65536 : n.param)));
            m_skip = state.uc;
        } else if (w == "uc") {
            state.uc = qMax(0, n.param);
        } else if (w == "par") {
            endParagraph(state, state.inTable);
        } else if (w == "sect") {
            endParagraph(state, state.inTable);
            // A new section starts as a copy of the one before, so page words it does not repeat
            // carry over.
            m_view.m_sections.append(m_view.m_sections.back());
        } else if (w == "line" || w == "tab") {
            textStarts(state);
            addChar(w == "tab" ? QLatin1Char('\t') : QChar(QChar::LineSeparator));
        } else if (w == "pard") {
            state.alignment = RtfAlignment::Left;
            state.spaceBefore = state.spaceAfter = state.leftIndent = state.rightIndent = state.lineSpacing =
                0;
            // This is how a table is left: the next text that starts a paragraph finds inTable
            // false and closes it.
            state.inTable = false;
        } else if (w == "plain") {
            state.chars = RtfCharFormat();
            // The default font is the one named by \deff, not whatever number a fresh format
            // holds.
            state.chars.font = m_view.m_defaultFont;
        } else if (w == "intbl") {
            state.inTable = true;
        } else if (w == "ql" || w == "qr" || w == "qc" || w == "qj") {
            state.alignment = w == "qr"   ? RtfAlignment::Right
                              : w == "qc" ? RtfAlignment::Center
                              : w == "qj" ? RtfAlignment::Justify
                                          : RtfAlignment::Left;
        } else if (w == "sb") {
            state.spaceBefore = n.param;
        } else if (w == "sa") {
            state.spaceAfter = n.param;
        } else if (w == "li") {
            state.leftIndent = n.param;
        } else if (w == "ri") {
            state.rightIndent = n.param;
        } else if (w == "sl") {
            state.lineSpacing = n.param;
        } else if (w == "b") {
            state.chars.bold = on;
        } else if (w == "i") {
            state.chars.italic = on;
        } else if (w == "v") {
            state.chars.hidden = on;
        } else if (w == "strike") {
            state.chars.strike = on;
        } else if (w == "ul") {
            state.chars.underline = on ? 1 : 0;
        } else if (w == "ulnone") {
            state.chars.underline = 0;
        } else if (w == "f") {
            state.chars.font = n.param;
        } else if (w == "fs") {
            // A missing or non-positive size falls back to 24 half-points, which is 12 points.
            state.chars.halfPoints = n.param > 0 ? n.param : 24;
        } else if (w == "cf") {
            state.chars.color = n.param;
        } else if (w == "cs") {
            state.chars.characterStyle = n.param;
        } else if (w == "deff") {
            m_view.m_defaultFont = n.param;
            state.chars.font = n.param;
        } else if (w == "landscape" || w == "lndscpsxn") {
            m_view.m_sections.back().landscape = true;
        } else if (w == "paperw" || w == "pgwsxn") {
            m_view.m_sections.back().pageWidth = n.param;
        } else if (w == "paperh" || w == "pghsxn") {
            m_view.m_sections.back().pageHeight = n.param;
        } else if (w == "margl" || w == "marglsxn") {
            m_view.m_sections.back().marginLeft = n.param;
        } else if (w == "margr" || w == "margrsxn") {
            m_view.m_sections.back().marginRight = n.param;
        } else if (w == "margt" || w == "margtsxn") {
            m_view.m_sections.back().marginTop = n.param;
        } else if (w == "margb" || w == "margbsxn") {
            m_view.m_sections.back().marginBottom = n.param;
        } else {
            rowWord(n, state);
        }
    }

    // Handles the words of table rows. Cell words come before the \cellx they belong to, so they
    // gather in m_pendingCell until it arrives. The prefix tests go from special to general: "cl"
    // would otherwise swallow the merge and border words.
    void rowWord(const RtfNode &n, WalkState &state)
    {
        const QByteArray &w = n.word;
        if (w == "trowd") {
            m_rowDef = RtfRow();
            m_pendingCell = RtfCell();
            // Forgets the last border, so that a later brdr word cannot be filed under a cell that
            // is already finished.
            m_borderOwner.clear();
        } else if (w == "trleft") {
            m_rowDef.leftIndent = n.param;
        } else if (w == "trgaph") {
            m_rowDef.gap = n.param;
        } else if (w == "cellx") {
            m_pendingCell.rightBoundary = n.param;
            m_rowDef.cells.append(m_pendingCell);
            m_pendingCell = RtfCell();
            m_borderOwner.clear();
        } else if (w == "clmgf") {
            m_pendingCell.mergeFirst = true;
        } else if (w == "clmrg") {
            m_pendingCell.mergeContinue = true;
        } else if (w.startsWith("clbrdr")) {
            m_borderOwner = w;
            m_pendingCell.properties.insert(w, 1);
        } else if (w.startsWith("brdr") && !m_borderOwner.isEmpty()) {
            // Border details are filed under their side: \clbrdrt\brdrs\brdrw10 gives "clbrdrt" =
            // 1, "clbrdrt.brdrs" = 1 and "clbrdrt.brdrw" = 10.
            m_pendingCell.properties.insert(m_borderOwner + '.' + w, n.hasParam ? n.param : 1);
        } else if (w.startsWith("cl")) {
            m_pendingCell.properties.insert(w, n.hasParam ? n.param : 1);
        } else if (w.startsWith("trbrdr")) {
            // The brdr words that follow describe the row, so they must not land on the last cell
            // side.
            m_borderOwner.clear();
        } else if (w == "cell") {
            flushBytes();
            textStarts(state);
            // The cell is what was added since the previous tab. For cells A and B the text grows
            // to "A", tab, "B", tab, and m_cellStart moves from 0 to 2 to 4, so mid() yields "A"
            // and then "B".
            m_cellTexts.append(m_current.text.mid(m_cellStart));
            addChar(QLatin1Char('\t'));
            m_cellStart = static_cast<int>(m_current.text.size());
        } else if (w == "row") {
            flushBytes();
            rowEnds(state);
        }
    }

    // Where the next character will go. Undecoded bytes count as one character each, which holds
    // because Windows-1252 is a single-byte code page.
    int position() const
    {
        return static_cast<int>(m_view.m_text.size() + m_current.text.size() + m_bytes.size());
    }

    // The first character of a paragraph fixes its properties; text
    // outside a table ends an open table.
    void textStarts(const WalkState &state)
    {
        if (!state.inTable && m_tableOpen && m_current.text.isEmpty() && m_bytes.isEmpty())
            closeTable();
        if (m_current.text.isEmpty() && m_bytes.isEmpty() && !m_hasFirst) {
            m_current.firstCharacter = state.chars;
            m_hasFirst = true;
        }
    }

    void addChar(QChar c)
    {
        // Earlier bytes have to be decoded first, or this character would overtake them.
        flushBytes();
        m_current.text += c;
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        m_current.text += CodePage::fromCp1252(m_bytes);
        m_bytes.clear();
    }

    void endParagraph(const WalkState &state, bool inTable)
    {
        flushBytes();
        // Closing comes before the paragraph is stored, so the next table row opens a new table
        // instead of extending this one.
        if (!inTable && m_tableOpen)
            closeTable();
        if (inTable)
            openTableIfNeeded();
        if (!m_hasFirst)
            m_current.firstCharacter = state.chars;
        // Paragraph properties are those in force at the end of the paragraph, unlike
        // firstCharacter, which was fixed when its text began.
        m_current.alignment = state.alignment;
        m_current.spaceBefore = state.spaceBefore;
        m_current.spaceAfter = state.spaceAfter;
        m_current.leftIndent = state.leftIndent;
        m_current.rightIndent = state.rightIndent;
        m_current.lineSpacing = state.lineSpacing;
        m_current.inTable = inTable;
        // Taken before the text is appended, so it is the position of the paragraph's first
        // character; the added line feed takes one position too.
        m_current.start = static_cast<int>(m_view.m_text.size());
        m_view.m_text += m_current.text + QLatin1Char('\n');
        m_view.m_paragraphs.append(m_current);
        m_current = RtfParagraph();
        m_hasFirst = false;
        m_cellStart = 0;
    }

    void openTableIfNeeded()
    {
        if (m_tableOpen)
            return;
        m_tableOpen = true;
        RtfTable t;
        // Both callers have flushed the bytes, so taking off the current text leaves the start of
        // the paragraph that opens the table.
        t.start = position() - static_cast<int>(m_current.text.size());
        t.firstParagraph = static_cast<int>(m_view.m_paragraphs.size());
        m_view.m_tables.append(t);
    }

    // A row's cells end with \row; its text goes in as one paragraph whose
    // cells are separated by tabs.
    void rowEnds(const WalkState &state)
    {
        openTableIfNeeded();
        // Copied, not moved: a following row without its own \trowd uses the same definition
        // again.
        RtfRow row = m_rowDef;
        // Stops at the shorter list: defined cells without text stay empty, and texts beyond the
        // last \cellx are not stored in the row.
        for (int i = 0; i < row.cells.size() && i < m_cellTexts.size(); ++i)
            row.cells[i].text = m_cellTexts.at(i);
        m_cellTexts.clear();
        m_view.m_tables.back().rows.append(row);
        // A row without any text adds no paragraph.
        if (!m_current.text.isEmpty())
            endParagraph(state, true);
        // Moves forward with each row, to just past the line feed of the last one.
        m_view.m_tables.back().end = position();
    }

    void closeTable() { m_tableOpen = false; }

    RtfDocumentView &m_view;
    RtfParagraph m_current;
    bool m_hasFirst = false;
    // Characters not yet decoded, gathered so that a run is converted in one go.
    QByteArray m_bytes;
    int m_skip = 0;
    RtfRow m_rowDef;
    RtfCell m_pendingCell;
    QByteArray m_borderOwner;
    QStringList m_cellTexts;
    int m_cellStart = 0;
    bool m_tableOpen = false;
};

namespace {

// The page words of the first section, read along the same path as the
// view's walk (the same destinations skipped, a field's shown result only)
// up to the first \sect; nothing else of the view is built.
class FirstSectionReader
{
public:
    // False once the first section has ended.
    bool walk(const RtfNode &group)
    {
        for (const RtfNode &n : group.children) {
            if (n.isGroup()) {
                // The false of an inner group is handed up through every level, so a \sect in a
                // nested group ends the whole reading.
                if (!subGroup(n))
                    return false;
            } else if (n.kind == RtfNode::Kind::Word && !word(n)) {
                return false;
            }
        }
        return true;
    }

    RtfSection section;

private:
    bool subGroup(const RtfNode &g)
    {
        // The walk meets every group of the document: the destinations it
        // passes over are looked up once, not compared one by one.
        static constexpr std::string_view passedOver[] = {
            "bkmkend", "bkmkstart", "colortbl", "fonttbl", "footer",  "footerf", "footerl",
            "footerr", "header",    "headerf",  "headerl", "headerr", "pict",    "stylesheet"};
        // This list and the branches below have to match what RtfViewBuilder::subGroup walks, or
        // the two would report different first sections.
        static_assert(std::is_sorted(std::begin(passedOver), std::end(passedOver)));
        const QByteArrayView dest = destinationWord(g);
        if (isOneOf(passedOver, dest))
            return true;
        if (dest == "field") {
            for (const RtfNode &c : g.children)
                if (c.isGroup() && destinationWord(c) == "fldrslt" && !walk(c))
                    return false;
            return true;
        }
        // shppict is let through despite its \*, as in the view.
        if (dest != "shppict" && (startsWithStar(g) || isSkippedDestination(dest)))
            return true;
        return walk(g);
    }

    bool word(const RtfNode &n)
    {
        const QByteArrayView w(n.word);
        // Every word asked for starts with s, l, p or m; most words do not.
        if (w.isEmpty())
            return true;
        switch (w.front()) {
        case 's': return w != "sect";
        case 'l':
            if (w == "landscape" || w == "lndscpsxn")
                section.landscape = true;
            return true;
        case 'p':
            if (w == "paperw" || w == "pgwsxn")
                section.pageWidth = n.param;
            else if (w == "paperh" || w == "pghsxn")
                section.pageHeight = n.param;
            return true;
        case 'm': break;
        default: return true;
        }
        // Lets through five-letter words and the four section forms, if they start with "marg".
        // The side is then at index 4 in both: the l of "margl" and of "marglsxn".
        if ((w.size() != 5 && w != "marglsxn" && w != "margrsxn" && w != "margtsxn" && w != "margbsxn") ||
            !w.startsWith("marg"))
            return true;
        switch (w.at(4)) {
        case 'l': section.marginLeft = n.param; break;
        case 'r': section.marginRight = n.param; break;
        case 't': section.marginTop = n.param; break;
        case 'b': section.marginBottom = n.param; break;
        default: break;
        }
        return true;
    }
};

} // namespace

RtfSection firstSectionOf(const RtfNode &root)
{
    FirstSectionReader reader;
    // The answer of walk() only tells whether a \sect was met, so it is not needed. Without an
    // \rtf group the section keeps its default values.
    if (const RtfNode *doc = documentGroup(root))
        reader.walk(*doc);
    return reader.section;
}

// Anchors and headers keep pointers to groups of the tree, so the tree has to outlive the view and
// the view has to be rebuilt after a change. Without an \rtf group the view stays empty, without
// even a section.
RtfDocumentView::RtfDocumentView(const RtfNode &root)
{
    if (const RtfNode *doc = documentGroup(root))
        RtfViewBuilder(*this).run(*doc);
}

// Looks in the given section alone, with no fallback to an earlier section or another page type;
// null when there is none. The pointer leads into this view's own list.
const RtfHeaderFooter *RtfDocumentView::headerFooter(int section, bool footer, RtfHeaderFooterType type) const
{
    for (const RtfHeaderFooter &hf : m_headersFooters)
        if (hf.section == section && hf.footer == footer && hf.type == type)
            return &hf;
    return nullptr;
}

// The first word of the group after an optional \*, so {\*\cs10 ...} answers "cs". A group that
// starts with text or another group has none. The answer points into the node and is valid only as
// long as its word is unchanged.
QByteArrayView destinationWord(const RtfNode &group)
{
    if (group.kind != RtfNode::Kind::Group)
        return {};
    for (const RtfNode &c : group.children) {
        if (c.kind == RtfNode::Kind::Symbol && c.word.size() == 1 && c.word.front() == '*')
            continue;
        if (c.kind == RtfNode::Kind::Word)
            return c.word;
        return {};
    }
    return {};
}

RtfNode *documentGroup(RtfNode &root)
{
    // Children before the group, such as stray text, are passed over; the first group that opens
    // with \rtf counts.
    for (RtfNode &c : root.children)
        if (c.isGroup() && !c.children.empty() && c.children.front().kind == RtfNode::Kind::Word &&
            c.children.front().word == "rtf")
            return &c;
    return nullptr;
}

const RtfNode *documentGroup(const RtfNode &root)
{
    // The cast is sound because the other overload only reads, and the result becomes const again
    // here.
    return documentGroup(const_cast<RtfNode &>(root));
}

} // namespace RichText

/*
 * Edits RTF as a tree of nodes, so an edit changes only the nodes it concerns. Positions count
 * characters in a view that is built from the tree on demand. An edit turns a position into an
 * index in some group's child list, splitting a text leaf where needed, then changes that list and
 * calls changed(). Anchors from the view hold containers and indexes of the tree, so none may be
 * used after an edit. The free functions work on bare nodes and do not call changed().
 */
#include "RichEditDocument.h"

#include <algorithm>

namespace RichText {

namespace {

bool isHeaderDestination(const QByteArray &dest)
{
    static const char *const names[] = {
        "fonttbl",   "colortbl",           "stylesheet", "info",     "generator",
        "listtable", "listoverridetable",  "rsidtbl",    "xmlnstbl", "latentstyles",
        "themedata", "colorschememapping", "filetbl",    "revtbl"};
    for (const char *n : names)
        if (dest == n)
            return true;
    return false;
}

// Words that set up the whole document. \pard and \plain are not among them, so they already count
// as body.
bool isDocumentWord(const QByteArray &w)
{
    static const char *const names[] = {"rtf",     "ansi",      "mac",      "pc",        "pca",
                                        "ansicpg", "deff",      "deflang",  "deflangfe", "uc",
                                        "paperw",  "paperh",    "margl",    "margr",     "margt",
                                        "margb",   "landscape", "viewkind", "viewscale", "fet"};
    for (const char *n : names)
        if (w == n)
            return true;
    return false;
}

} // namespace

RichEditDocument::RichEditDocument()
{
    clear();
}

bool RichEditDocument::setRtf(const QByteArray &rtf, const RtfLimits &limits)
{
    // Parsed aside, so that a failure leaves the tree as it was and changes only the error text.
    RtfParseResult r = parseRtf(rtf, limits);
    if (!r.ok) {
        m_lastError = r.error;
        return false;
    }
    m_lastError.clear();
    m_root = std::move(r.root);
    changed();
    return true;
}

QByteArray RichEditDocument::rtf() const
{
    return writeRtf(m_root);
}

void RichEditDocument::clear()
{
    // The empty document goes through the parser like any other, with one font numbered 0 and one
    // empty paragraph at the default size.
    const QByteArray empty = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman " +
                             m_defaultFontName.toLatin1() + ";}}\\pard\\plain\\fs" +
                             QByteArray::number(m_defaultHalfPoints) + " \\par}";
    m_root = parseRtf(empty).root;
    changed();
}

RtfNode &RichEditDocument::documentGroup()
{
    // Qualified because this method hides the free function of the same name.
    if (RtfNode *doc = RichText::documentGroup(m_root))
        return *doc;
    // A tree without a document group gets a bare \rtf1 one, so callers always have a group to add
    // to.
    m_root.children.push_back(RtfNode::group({RtfNode::controlWord("rtf", 1)}));
    changed();
    return m_root.children.back();
}

const RtfDocumentView &RichEditDocument::view() const
{
    // Built on the first call and shared by later ones.
    if (!m_view)
        m_view = std::make_unique<RtfDocumentView>(m_root);
    return *m_view;
}

// Finds the child index where position falls, splitting a text leaf if it falls inside one;
// nullopt when no run qualifies. With a leaf "Hello" at position 10, cutAt(12) splits it into "He"
// and "llo" and answers the index of "llo", while cutAt(15, true) splits nothing and answers the
// index after the leaf.
std::optional<RichEditDocument::Cut> RichEditDocument::cutAt(int position, bool endOfRun)
{
    const QList<RtfAnchor> &anchors = view().anchors();
    const RtfAnchor *hit = nullptr;
    for (const RtfAnchor &a : anchors) {
        // The end of a range is cut after the run holding its last
        // character; any other position before the run holding it, or at
        // the end of a run when nothing starts there.
        if (endOfRun) {
            if (a.position < position && position <= a.position + a.length) {
                hit = &a;
                break;
            }
            continue;
        }
        // Only a fallback, so the search goes on: a run starting at this position is preferred.
        // The end of a paragraph mark does not count.
        if (a.length > 0 && a.position + a.length == position && !a.paragraphEnd)
            hit = &a;
        if (a.position <= position && position < a.position + a.length) {
            hit = &a;
            break;
        }
    }
    if (!hit)
        return std::nullopt;
    // The view hands out const nodes, but they are nodes of this object's own tree.
    Cut cut{const_cast<RtfNode *>(hit->container), hit->index};
    const int offset = position - hit->position;
    if (offset == 0)
        return cut;
    // The cut is at the end of the run, so the whole run stays in front of it.
    if (offset >= hit->length) {
        ++cut.index;
        return cut;
    }
    // Split the text leaf: the line ends it holds do not count as characters.
    RtfNode &leaf = cut.container->children[cut.index];
    // Counts characters but moves by bytes: in "ab\r\ncd" an offset of 3 stops at byte 5, leaving
    // "ab\r\nc" and "d".
    qsizetype byte = 0;
    for (int seen = 0; byte < leaf.raw.size() && seen < offset; ++byte)
        if (leaf.raw[byte] != '\r' && leaf.raw[byte] != '\n')
            ++seen;
    // A full copy, so the tail keeps everything but the bytes of the leaf.
    RtfNode tail = leaf;
    tail.raw = leaf.raw.sliced(byte);
    // A copy, not truncate(): the leaf may share the parsed source.
    leaf.raw = leaf.raw.first(byte);
    // The insertion can move the children in memory, so leaf is not used after it. The cut holds
    // an index and stays good.
    cut.container->children.insert(cut.container->children.begin() + static_cast<qsizetype>(cut.index) + 1,
                                   std::move(tail));
    changed();
    ++cut.index;
    return cut;
}

bool RichEditDocument::insertAt(int position, std::vector<RtfNode> nodes)
{
    // Without a cut nothing has been split, so a false answer leaves the tree unchanged.
    const std::optional<Cut> cut = cutAt(position);
    if (!cut)
        return false;
    auto &c = cut->container->children;
    c.insert(c.begin() + static_cast<qsizetype>(cut->index), std::make_move_iterator(nodes.begin()),
             std::make_move_iterator(nodes.end()));
    changed();
    return true;
}

bool RichEditDocument::removeRange(int start, int end)
{
    // An empty range is a success with nothing to do, a reversed one a failure.
    if (end <= start)
        return end == start;
    // The start is cut first. Its split shifts the indexes behind it, so the end is looked up
    // afterwards in the changed tree; a split at the end lies behind the start and leaves that
    // index alone.
    const std::optional<Cut> first = cutAt(start);
    const std::optional<Cut> last = first ? cutAt(end, true) : std::nullopt;
    // Both cuts must lie in one group, since erasing across a brace would break the nesting. A
    // leaf may have been split by then, which leaves the text the same.
    if (!first || !last || first->container != last->container || last->index < first->index)
        return false;
    auto &c = first->container->children;
    c.erase(c.begin() + static_cast<qsizetype>(first->index),
            c.begin() + static_cast<qsizetype>(last->index));
    changed();
    return true;
}

bool RichEditDocument::wrapRange(int start, int end, std::vector<RtfNode> words)
{
    // Unlike in removeRange(), an empty range fails, as there is nothing to wrap.
    if (end <= start)
        return false;
    const std::optional<Cut> first = cutAt(start);
    const std::optional<Cut> last = first ? cutAt(end, true) : std::nullopt;
    if (!first || !last || first->container != last->container || last->index < first->index)
        return false;
    auto &c = first->container->children;
    const auto from = c.begin() + static_cast<qsizetype>(first->index);
    const auto to = c.begin() + static_cast<qsizetype>(last->index);
    // The words come first in the new group, so they act on the nodes moved in behind them and end
    // with the group.
    RtfNode group = RtfNode::group(std::move(words));
    group.children.insert(group.children.end(), std::make_move_iterator(from), std::make_move_iterator(to));
    // The range holds only moved-from nodes now; erase answers the place where the group goes in.
    const auto at = c.erase(from, to);
    c.insert(at, std::move(group));
    changed();
    return true;
}

// Answers the number of the named font, without regard to case, and adds the font to the table
// when it is missing.
int RichEditDocument::fontNumber(const QString &name)
{
    const QMap<int, QString> &fonts = view().fonts();
    for (auto it = fonts.begin(); it != fonts.end(); ++it)
        if (it.value().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    // One above the highest number in use: 0, 1 and 5 give 6. Worked out before the tree changes,
    // because fonts belongs to the view.
    const int number = fonts.isEmpty() ? 0 : fonts.lastKey() + 1;
    RtfNode &doc = documentGroup();
    RtfNode *table = nullptr;
    for (RtfNode &c : doc.children)
        if (c.isGroup() && c.destination() == "fonttbl")
            table = &c;
    if (!table) {
        // A new table goes behind the first child, which is the \rtf word in a document group, to
        // stay ahead of the text.
        const auto at = doc.children.begin() + (doc.children.empty() ? 0 : 1);
        table = &*doc.children.insert(at, RtfNode::group({RtfNode::controlWord("fonttbl")}));
    }
    // \fnil names no font family, and the ';' ends the entry.
    std::vector<RtfNode> entry{RtfNode::controlWord("f", number), RtfNode::controlWord("fnil")};
    for (RtfNode &n : RtfNode::textNodes(name + QLatin1Char(';')))
        entry.push_back(std::move(n));
    table->children.push_back(RtfNode::group(std::move(entry)));
    changed();
    return number;
}

// Works through all nested groups and answers how many words went. \chcbpat0 and a \chcbpat
// without a number stay.
int removeCharacterShading(RtfNode &node)
{
    auto &c = node.children;
    const auto shading = [](const RtfNode &n) { return n.isWord("chcbpat") && n.hasParam && n.param >= 1; };
    const auto kept = std::remove_if(c.begin(), c.end(), shading);
    // Counted before the erase, which makes the iterator unusable.
    int removed = static_cast<int>(c.end() - kept);
    c.erase(kept, c.end());
    for (RtfNode &g : c)
        if (g.isGroup())
            removed += removeCharacterShading(g);
    return removed;
}

namespace {

// The text plainTextOf(group, true) gives, when the group holds nothing but
// plain printable ASCII text, nested groups and words that show nothing:
// the usual field instruction, read without decoding it.
bool plainAsciiText(const RtfNode &group, QByteArray &text)
{
    for (const RtfNode &n : group.children) {
        // On a false answer text may be partly filled, so the caller uses it only on true.
        switch (n.kind) {
        case RtfNode::Kind::Group:
            if (!plainAsciiText(n, text))
                return false;
            break;
        case RtfNode::Kind::Text:
            for (const char c : n.raw) {
                if (c == '\r' || c == '\n')
                    continue;
                // Bytes outside printable ASCII, and characters with a meaning in RTF, need the
                // full decoder.
                if (c < 0x20 || c > 0x7e || c == '\\' || c == '{' || c == '}')
                    return false;
                text.append(c);
            }
            break;
        // \* shows nothing; other symbols may stand for a character.
        case RtfNode::Kind::Symbol:
            if (n.word.size() != 1 || n.word.front() != '*')
                return false;
            break;
        case RtfNode::Kind::Word: {
            // These words add characters to the text that a plain copy of the bytes would miss.
            static constexpr const char *shown[] = {"u", "par", "sect", "line", "row", "tab", "cell"};
            for (const char *w : shown)
                if (n.isWord(w))
                    return false;
            break;
        }
        case RtfNode::Kind::Hex:
        case RtfNode::Kind::Binary: return false;
        }
    }
    return true;
}

// Rewrites the instruction of each merge field it reaches and keeps its fixed nodes and text
// buffer from one field to the next.
class MergeFieldStripper
{
public:
    MergeFieldStripper()
    {
        // Over literal bytes, as the walk gives one of each to every field.
        m_star.kind = RtfNode::Kind::Symbol;
        // fromRawData() copies nothing. Literals last as long as the program, so nodes copied into
        // a tree may go on pointing at them.
        m_star.word = QByteArray::fromRawData("*", 1);
        m_star.raw = QByteArray::fromRawData("\\*", 2);
        m_fldinst.kind = RtfNode::Kind::Word;
        m_fldinst.word = QByteArray::fromRawData("fldinst", 7);
        m_fldinst.raw = QByteArray::fromRawData("\\fldinst", 8);
    }

    // Answers how many fields were changed. The walk enters other groups but not a field group, so
    // a field inside a field is not visited.
    int strip(RtfNode &node)
    {
        int changed = 0;
        for (RtfNode &child : node.children) {
            if (!child.isGroup())
                continue;
            if (destinationWord(child) != "field") {
                changed += strip(child);
                continue;
            }
            auto &parts = child.children;
            auto inst = std::find_if(parts.begin(), parts.end(), [](const RtfNode &p) {
                return p.isGroup() && destinationWord(p) == "fldinst";
            });
            if (inst == parts.end() || !stripInstruction(*inst))
                continue;
            // Comes after the instruction is rewritten, because inst points into the same list and
            // the erase may move it.
            parts.erase(std::remove_if(parts.begin(), parts.end(),
                                       [](const RtfNode &p) {
                                           return p.isGroup() && destinationWord(p) == "wpfldparam";
                                       }),
                        parts.end());
            ++changed;
        }
        return changed;
    }

private:
    // Replaces an instruction such as MERGEFIELD Name with {\*\fldinst{Name}}. The group is built
    // anew from its text, so formatting inside the old one is dropped. An instruction without the
    // keyword is left alone and answers false.
    bool stripInstruction(RtfNode &inst)
    {
        std::vector<RtfNode> code;
        m_ascii.clear();
        // The quick path for plain ASCII; the other branch decodes the text in full.
        if (plainAsciiText(inst, m_ascii)) {
            if (!m_ascii.contains("MERGEFIELD"))
                return false;
            m_ascii.replace("MERGEFIELD ", "");
            if (!m_ascii.isEmpty()) {
                RtfNode text;
                text.raw = m_ascii;
                code.push_back(std::move(text));
            }
        } else {
            QString text = plainTextOf(inst, true);
            if (!text.contains(QLatin1String("MERGEFIELD")))
                return false;
            text.remove(QLatin1String("MERGEFIELD "));
            code = RtfNode::textNodes(text);
        }
        RtfNode fresh = RtfNode::group();
        fresh.children.reserve(3);
        fresh.children.push_back(m_star);
        fresh.children.push_back(m_fldinst);
        fresh.children.push_back(RtfNode::group(std::move(code)));
        inst = std::move(fresh);
        return true;
    }

    RtfNode m_star;
    RtfNode m_fldinst;
    QByteArray m_ascii;
};

} // namespace

int stripMergeFieldKeywords(RtfNode &node)
{
    return MergeFieldStripper().strip(node);
}

// Index of the first child that belongs to the body, or the number of children when there is none.
// In {\rtf1\ansi{\fonttbl...}\pard x} the answer is 3, the place of \pard.
size_t bodyStart(const RtfNode &documentGroup)
{
    size_t i = 0;
    for (; i < documentGroup.children.size(); ++i) {
        const RtfNode &n = documentGroup.children[i];
        if (n.isGroup() && isHeaderDestination(n.destination()))
            continue;
        if (n.kind == RtfNode::Kind::Word && isDocumentWord(n.word))
            continue;
        // Blank text, such as line ends between header groups, does not start the body.
        if (n.kind == RtfNode::Kind::Text && n.raw.trimmed().isEmpty())
            continue;
        break;
    }
    return i;
}

namespace {

void removeHidden(RtfNode &node)
{
    auto &c = node.children;
    // Takes \v0 as well as \v, so no word is left that switches hiding on or off.
    c.erase(std::remove_if(c.begin(), c.end(), [](const RtfNode &n) { return n.isWord("v"); }), c.end());
    for (RtfNode &g : c)
        if (g.isGroup())
            removeHidden(g);
}

// \plain resets the character format, hidden text included, so \v has to follow each one.
void hideAfterPlain(RtfNode &node)
{
    auto &c = node.children;
    for (size_t i = 0; i < c.size(); ++i) {
        if (c[i].isWord("plain"))
            c.insert(c.begin() + static_cast<qsizetype>(++i), RtfNode::controlWord("v"));
        else if (c[i].isGroup() && !c[i].isIgnorableDestination())
            hideAfterPlain(c[i]);
    }
}

} // namespace

void setAllHidden(RtfNode &documentGroup, bool hidden)
{
    // Done in both cases: repeated calls do not pile up words, and an old \v0 cannot bring part of
    // the text back.
    removeHidden(documentGroup);
    if (!hidden)
        return;
    hideAfterPlain(documentGroup);
    // Covers the text before the first \plain; groups inside the body take the setting over from
    // here.
    documentGroup.children.insert(documentGroup.children.begin() +
                                      static_cast<qsizetype>(bodyStart(documentGroup)),
                                  RtfNode::controlWord("v"));
}

} // namespace RichText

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
    const QByteArray empty = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman " +
                             m_defaultFontName.toLatin1() + ";}}\\pard\\plain\\fs" +
                             QByteArray::number(m_defaultHalfPoints) + " \\par}";
    m_root = parseRtf(empty).root;
    changed();
}

RtfNode &RichEditDocument::documentGroup()
{
    if (RtfNode *doc = RichText::documentGroup(m_root))
        return *doc;
    m_root.children.push_back(RtfNode::group({RtfNode::controlWord("rtf", 1)}));
    changed();
    return m_root.children.back();
}

const RtfDocumentView &RichEditDocument::view() const
{
    if (!m_view)
        m_view = std::make_unique<RtfDocumentView>(m_root);
    return *m_view;
}

int removeCharacterShading(RtfNode &node)
{
    auto &c = node.children;
    const auto shading = [](const RtfNode &n) {
        return n.kind == RtfNode::Kind::Word && n.word == "chcbpat" && n.hasParam && n.param >= 1;
    };
    const auto kept = std::remove_if(c.begin(), c.end(), shading);
    int removed = static_cast<int>(c.end() - kept);
    c.erase(kept, c.end());
    for (RtfNode &g : c)
        if (g.isGroup())
            removed += removeCharacterShading(g);
    return removed;
}

int stripMergeFieldKeywords(RtfNode &node)
{
    int changed = 0;
    for (RtfNode &child : node.children) {
        if (!child.isGroup())
            continue;
        if (child.destination() != "field") {
            changed += stripMergeFieldKeywords(child);
            continue;
        }
        auto &parts = child.children;
        auto inst = std::find_if(parts.begin(), parts.end(), [](const RtfNode &p) {
            return p.isGroup() && p.destination() == "fldinst";
        });
        if (inst == parts.end())
            continue;
        QString code = plainTextOf(*inst, true);
        if (!code.contains(QLatin1String("MERGEFIELD")))
            continue;
        code.remove(QLatin1String("MERGEFIELD "));
        RtfNode fresh = RtfNode::group({RtfNode::symbol('*'), RtfNode::controlWord("fldinst")});
        fresh.children.back().raw = "\\fldinst";
        fresh.children.push_back(RtfNode::group(RtfNode::textNodes(code)));
        *inst = std::move(fresh);
        parts.erase(
            std::remove_if(parts.begin(), parts.end(),
                           [](const RtfNode &p) { return p.isGroup() && p.destination() == "wpfldparam"; }),
            parts.end());
        ++changed;
    }
    return changed;
}

size_t bodyStart(const RtfNode &documentGroup)
{
    size_t i = 0;
    for (; i < documentGroup.children.size(); ++i) {
        const RtfNode &n = documentGroup.children[i];
        if (n.isGroup() && isHeaderDestination(n.destination()))
            continue;
        if (n.kind == RtfNode::Kind::Word && isDocumentWord(n.word))
            continue;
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
    c.erase(std::remove_if(c.begin(), c.end(), [](const RtfNode &n) { return n.isWord("v"); }), c.end());
    for (RtfNode &g : c)
        if (g.isGroup())
            removeHidden(g);
}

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
    removeHidden(documentGroup);
    if (!hidden)
        return;
    hideAfterPlain(documentGroup);
    documentGroup.children.insert(documentGroup.children.begin() +
                                      static_cast<qsizetype>(bodyStart(documentGroup)),
                                  RtfNode::controlWord("v"));
}

} // namespace RichText

#include "RtfTree.h"

#include "CodePage.h"
#include "RtfTokenizer.h"

#include <QHash>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

namespace RichText {

namespace {

bool endsLikeOpenWord(const QByteArray &raw)
{
    if (raw.isEmpty())
        return false;
    const char c = raw.back();
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool wouldExtendWord(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
}

// Writes leaves, adding a delimiter space where an edit put text right after
// a control word that had none. Untouched input never needs one: the
// tokenizer would have read that space as the word's delimiter.
//
// Leaves of a parsed tree lie side by side in their shared source, so runs
// of them go out as one append: the writer holds the stretch still to be
// written and extends it while the next bytes start where it ends. A group's
// braces have no bytes of their own, but in a parsed tree the source holds
// them right where the stretch ends (or the next leaf begins), so an
// untouched document goes out as a single append.
class Writer
{
public:
    explicit Writer(QByteArray &out) : m_out(out) {}

    void node(const RtfNode &n)
    {
        switch (n.kind) {
        case RtfNode::Kind::Group:
            brace('{');
            for (const RtfNode &c : n.children)
                node(c);
            brace('}');
            break;
        case RtfNode::Kind::Word:
            leaf(n.raw);
            m_openWord = endsLikeOpenWord(n.raw);
            break;
        default: leaf(n.raw); break;
        }
    }

    void flush()
    {
        if (m_end != m_begin)
            m_out.append(m_begin, m_end - m_begin);
        m_begin = m_end = nullptr;
        if (m_braceCount > 0)
            m_out.append(m_braces, m_braceCount);
        m_braceCount = 0;
    }

private:
    // A brace never lengthens a word before it, so it needs no delimiter.
    void brace(char c)
    {
        m_openWord = false;
        // Reading at m_end is safe below m_limit, the end of the allocation
        // the stretch's last leaf lies in; a byte equal to the brace is the
        // brace, wherever it came from.
        if (m_braceCount == 0 && m_end != nullptr && m_end < m_limit && *m_end == c) {
            ++m_end;
            return;
        }
        if (m_braceCount == int(sizeof m_braces))
            flush();
        m_braces[m_braceCount++] = c;
    }

    void leaf(const QByteArray &bytes)
    {
        if (bytes.isEmpty())
            return;
        if (m_openWord && wouldExtendWord(bytes.front()))
            literal(QByteArrayView(" ", 1));
        m_openWord = false;
        const char *const begin = bytes.constData();
        const char *const end = begin + bytes.size();
        // Qt offers the data pointer only to a non-const array; it is read here.
        QByteArray::DataPointer &d = const_cast<QByteArray &>(bytes).data_ptr();
        if (m_braceCount == 0) {
            if (begin != m_end) {
                flush();
                m_begin = begin;
            }
        } else if (d.freeSpaceAtBegin() >= m_braceCount &&
                   std::memcmp(begin - m_braceCount, m_braces, size_t(m_braceCount)) == 0) {
            // The braces still to be written lie just before this leaf.
            if (m_end != m_begin)
                m_out.append(m_begin, m_end - m_begin);
            m_begin = begin - m_braceCount;
            m_braceCount = 0;
        } else {
            flush();
            m_begin = begin;
        }
        m_end = end;
        // The end of the allocation is the same for every leaf of one
        // source, so it is worked out once per source met.
        if (d.d_ptr() != m_owner || d.d_ptr() == nullptr) {
            m_owner = d.d_ptr();
            m_limit = end + d.freeSpaceAtEnd();
        }
    }

    void literal(QByteArrayView bytes)
    {
        flush();
        m_out.append(bytes);
    }

    QByteArray &m_out;
    bool m_openWord = false;
    const char *m_begin = nullptr;
    const char *m_end = nullptr;
    const char *m_limit = nullptr;
    const QArrayData *m_owner = nullptr;
    // Braces the stretch could not take, written before whatever follows.
    char m_braces[64];
    int m_braceCount = 0;
};

bool isSkippedInText(const QByteArray &dest)
{
    static const char *const names[] = {
        "fonttbl",
        "colortbl",
        "stylesheet",
        "info",
        "pict",
        "object",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "listtable",
        "listoverridetable",
        "revtbl",
        "filetbl",
        "pntext",
        "pntxta",
        "pntxtb",
        "themedata",
        "datastore",
        "fldinst",
        "xmlnstbl",
        "rsidtbl",
        "generator",
        "latentstyles",
        "colorschememapping",
    };
    for (const char *n : names)
        if (dest == n)
            return true;
    return false;
}

class TextCollector
{
public:
    explicit TextCollector(bool includeDestinations) : m_includeDestinations(includeDestinations) {}

    void group(const RtfNode &g, bool top)
    {
        if (!top && !m_includeDestinations &&
            (g.isIgnorableDestination() || isSkippedInText(g.destination())))
            return;
        const int savedUc = m_uc;
        for (const RtfNode &c : g.children) {
            if (c.isGroup()) {
                flush();
                m_skip = 0;
                group(c, false);
                continue;
            }
            leaf(c);
        }
        flush();
        m_uc = savedUc;
    }

    QString result()
    {
        flush();
        return m_text;
    }

private:
    void leaf(const RtfNode &n)
    {
        switch (n.kind) {
        case RtfNode::Kind::Text:
            for (const char c : n.raw) {
                if (c == '\r' || c == '\n')
                    continue;
                if (m_skip > 0) {
                    --m_skip;
                    continue;
                }
                m_bytes.append(c);
            }
            break;
        case RtfNode::Kind::Hex:
            if (m_skip > 0) {
                --m_skip;
                break;
            }
            m_bytes.append(static_cast<char>(n.param));
            break;
        case RtfNode::Kind::Symbol:
            if (m_skip > 0) {
                --m_skip;
                break;
            }
            if (n.word == "\\" || n.word == "{" || n.word == "}")
                m_bytes.append(QByteArrayView(n.word));
            else if (n.word == "~")
                add(QChar(0x00A0));
            else if (n.word == "_")
                add(QChar(0x2011));
            else if (n.word == "\n" || n.word == "\r")
                add(QLatin1Char('\n'));
            break;
        case RtfNode::Kind::Word:
            m_skip = 0;
            if (n.word == "u" && n.hasParam) {
                add(QChar(static_cast<char16_t>(n.param < 0 ? n.param + 65536 : n.param)));
                m_skip = m_uc;
            } else if (n.word == "uc") {
                m_uc = qMax(0, n.param);
            } else if (n.word == "par" || n.word == "sect" || n.word == "line" || n.word == "row") {
                add(QLatin1Char('\n'));
            } else if (n.word == "tab" || n.word == "cell") {
                add(QLatin1Char('\t'));
            }
            break;
        case RtfNode::Kind::Binary:
        case RtfNode::Kind::Group: break;
        }
    }

    void add(QChar c)
    {
        flush();
        m_text += c;
    }

    void flush()
    {
        if (m_bytes.isEmpty())
            return;
        m_text += CodePage::fromCp1252(m_bytes);
        m_bytes.clear();
    }

    bool m_includeDestinations;
    int m_uc = 1;
    int m_skip = 0;
    QByteArray m_bytes;
    QString m_text;
};

} // namespace

RtfNode RtfNode::group(std::vector<RtfNode> children)
{
    RtfNode n;
    n.kind = Kind::Group;
    n.children = std::move(children);
    return n;
}

RtfNode RtfNode::controlWord(QByteArrayView word)
{
    RtfNode n;
    n.kind = Kind::Word;
    n.word = word.toByteArray();
    n.raw.reserve(word.size() + 2);
    n.raw.append('\\').append(word).append(' ');
    return n;
}

RtfNode RtfNode::controlWord(QByteArrayView word, int param)
{
    RtfNode n;
    n.kind = Kind::Word;
    n.word = word.toByteArray();
    n.param = param;
    n.hasParam = true;
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", param);
    n.raw.reserve(word.size() + length + 2);
    n.raw.append('\\').append(word).append(digits, length).append(' ');
    return n;
}

RtfNode RtfNode::symbol(char c)
{
    RtfNode n;
    n.kind = Kind::Symbol;
    n.word = QByteArray(1, c);
    n.raw = QByteArray("\\") + c;
    return n;
}

std::vector<RtfNode> RtfNode::textNodes(const QString &value)
{
    std::vector<RtfNode> out;
    QByteArray run;
    const auto flushRun = [&] {
        if (run.isEmpty())
            return;
        RtfNode n;
        n.kind = Kind::Text;
        n.raw = run;
        out.push_back(std::move(n));
        run.clear();
    };
    for (const QChar ch : value) {
        const char16_t u = ch.unicode();
        if (u >= 0x20 && u < 0x80 && u != '\\' && u != '{' && u != '}') {
            run.append(static_cast<char>(u));
            continue;
        }
        flushRun();
        if (u == '\\' || u == '{' || u == '}') {
            out.push_back(symbol(static_cast<char>(u)));
        } else if (u == '\n') {
            out.push_back(controlWord("par"));
        } else if (u == '\t') {
            out.push_back(controlWord("tab"));
        } else if (u >= 0x80) {
            out.push_back(controlWord("u", static_cast<qint16>(u)));
            run.append('?');
        }
    }
    flushRun();
    return out;
}

QByteArray RtfNode::destination() const
{
    if (kind != Kind::Group)
        return {};
    for (const RtfNode &c : children) {
        if (c.kind == Kind::Symbol && c.word == "*")
            continue;
        if (c.kind == Kind::Word)
            return c.word;
        return {};
    }
    return {};
}

bool RtfNode::isIgnorableDestination() const
{
    return kind == Kind::Group && !children.empty() && children.front().kind == Kind::Symbol &&
           children.front().word == "*";
}

const RtfNode *RtfNode::findWord(const char *name) const
{
    for (const RtfNode &c : children)
        if (c.isWord(name))
            return &c;
    return nullptr;
}

const RtfNode *RtfNode::findDestination(const char *name) const
{
    return const_cast<RtfNode *>(this)->findDestination(name);
}

RtfNode *RtfNode::findDestination(const char *name)
{
    for (RtfNode &c : children) {
        if (!c.isGroup())
            continue;
        if (c.destination() == name)
            return &c;
        if (RtfNode *found = c.findDestination(name))
            return found;
    }
    return nullptr;
}

bool RtfNode::operator==(const RtfNode &other) const
{
    if (kind != other.kind || word != other.word || param != other.param || hasParam != other.hasParam ||
        children.size() != other.children.size())
        return false;
    if (kind != Kind::Group && kind != Kind::Word && raw != other.raw)
        return false;
    for (size_t i = 0; i < children.size(); ++i)
        if (!(children[i] == other.children[i]))
            return false;
    return true;
}

namespace {

// Words and symbols most documents use, as literals: a node's word that
// is one of these refers to the literal, so copying and dropping nodes
// counts no references for it (the bulk of a document's leaves).
constexpr std::string_view kCommonWords[] = {
    "*",         "-",         "\\",         "_",          "additive",    "ansi",      "ansicpg",
    "author",    "b",         "bin",        "bkmkend",    "bkmkstart",   "blue",      "brdrcf",
    "brdrdb",    "brdrnone",  "brdrs",      "brdrw",      "bullet",      "caps",      "cb",
    "cell",      "cellx",     "cf",         "charrsid",   "chcbpat",     "chshdng",   "clbrdrb",
    "clbrdrl",   "clbrdrr",   "clbrdrt",    "clcbpat",    "clftsWidth",  "clmgf",     "clmrg",
    "clpadb",    "clpadfb",   "clpadfl",    "clpadfr",    "clpadft",     "clpadl",    "clpadr",
    "clpadt",    "clshdng",   "clvertalb",  "clvertalc",  "clvertalt",   "clwWidth",  "colortbl",
    "creatim",   "cs",        "dbch",       "deff",       "deflang",     "deflangfe", "ds",
    "dy",        "emdash",    "emfblip",    "endash",     "expnd",       "f",         "fcharset",
    "fdecor",    "fi",        "field",      "fldinst",    "fldlock",     "fldrslt",   "fmodern",
    "fnil",      "fonttbl",   "footer",     "footerf",    "footerl",     "footerr",   "fprq",
    "froman",    "fs",        "fscript",    "fswiss",     "ftech",       "generator", "green",
    "gutter",    "header",    "headerf",    "headerl",    "headerr",     "hich",      "highlight",
    "hr",        "i",         "info",       "insrsid",    "intbl",       "jpegblip",  "kerning",
    "landscape", "lang",      "langfe",     "langnp",     "ldblquote",   "li",        "line",
    "lnbrk",     "lndscpsxn", "loch",       "lquote",     "ltrch",       "ltrpar",    "margb",
    "margbsxn",  "margl",     "marglsxn",   "margr",      "margrsxn",    "margt",     "margtsxn",
    "min",       "mo",        "nonshppict", "nosupersub", "nowidctlpar", "operator",  "outl",
    "page",      "paperh",    "paperw",     "par",        "pararsid",    "pard",      "pghsxn",
    "pgwsxn",    "pich",      "pichgoal",   "picscalex",  "picscaley",   "pict",      "picw",
    "picwgoal",  "plain",     "pngblip",    "qc",         "qj",          "ql",        "qr",
    "rdblquote", "red",       "revtim",     "ri",         "row",         "rquote",    "rsidtbl",
    "rtf",       "rtlch",     "rtlpar",     "s",          "sa",          "sb",        "sbasedon",
    "scaps",     "sect",      "sectd",      "shad",       "shppict",     "sl",        "slmult",
    "snext",     "strike",    "stylesheet", "sub",        "super",       "tab",       "title",
    "tqc",       "tqdec",     "tqr",        "trbrdrb",    "trbrdrh",     "trbrdrl",   "trbrdrr",
    "trbrdrt",   "trbrdrv",   "trgaph",     "trleft",     "trowd",       "trqc",      "trql",
    "trqr",      "trrh",      "ts",         "tx",         "u",           "uc",        "ul",
    "ulnone",    "v",         "viewkind",   "viewscale",  "widctlpar",   "wmetafile", "wpfldparam",
    "yr",        "{",         "}",          "~",
};
static_assert(std::is_sorted(std::begin(kCommonWords), std::end(kCommonWords)));

QByteArray commonWord(QByteArrayView word)
{
    const std::string_view key(word.data(), size_t(word.size()));
    const auto found = std::lower_bound(std::begin(kCommonWords), std::end(kCommonWords), key);
    if (found == std::end(kCommonWords) || *found != key)
        return {};
    return QByteArray::fromRawData(found->data(), qsizetype(found->size()));
}

// Leaves of a parsed tree share the one copy of the source: a leaf's bytes
// (with any \bin data) are a QByteArray over its own stretch of that buffer,
// counted on the buffer, so a leaf costs no allocation and stays valid
// wherever it is copied or moved (another document, a rebuilt table).
// Growing such a slice makes Qt allocate as far as its offset in the
// source, so the tree's own code replaces leaf bytes rather than growing
// them. Control words, which callers combine and keep as keys, are never
// slices: common ones refer to literals, the rest to a small table of exact
// copies (a document uses few distinct words).
class SharedSource
{
public:
    explicit SharedSource(QByteArrayView rtf) : m_buffer(rtf.data(), rtf.size()) {}
    SharedSource(const SharedSource &) = delete;
    SharedSource &operator=(const SharedSource &) = delete;
    ~SharedSource()
    {
        if (m_spareRefs > 0)
            m_buffer.data_ptr().d_ptr()->ref_.fetchAndSubOrdered(m_spareRefs);
    }

    QByteArrayView bytes() const { return m_buffer; }

    QByteArray slice(QByteArrayView part)
    {
        if (part.isEmpty())
            return {};
        // One atomic count per leaf was a fifth of the parse: the buffer is
        // counted for a batch of slices at a time, and what the batch has
        // left goes back when the parse ends. The buffer holds a count of
        // its own meanwhile, so the spare counts never decide its lifetime.
        QArrayData *const owner = m_buffer.data_ptr().d_ptr();
        if (m_spareRefs == 0) {
            owner->ref_.fetchAndAddOrdered(kRefBatch);
            m_spareRefs = kRefBatch;
        }
        --m_spareRefs;
        return QByteArray(QByteArray::DataPointer(static_cast<QTypedArrayData<char> *>(owner),
                                                  const_cast<char *>(part.data()), part.size()));
    }

    QByteArray word(QByteArrayView word)
    {
        if (word.isEmpty())
            return {};
        // Most words repeat a recent word: a small cache answers those
        // before the table. Hashed over every letter, as words of one
        // length that share their ends (\clbrdrt, \clcbpat) would
        // otherwise keep taking each other's place.
        size_t hash = size_t(word.size());
        for (const char c : word)
            hash = (hash * 33) ^ uchar(c);
        QByteArray &recent = m_recent[hash % std::size(m_recent)];
        if (sameBytes(recent, word))
            return recent;
        if (QByteArray common = commonWord(word); !common.isEmpty()) {
            recent = common;
            return common;
        }
        const auto known = m_words.constFind(word);
        if (known != m_words.cend()) {
            recent = *known;
            return recent;
        }
        const QByteArray copy = word.toByteArray();
        m_words.insert(QByteArrayView(copy), copy);
        recent = copy;
        return copy;
    }

private:
    // Control words are a few letters long: a plain loop beats a call to memcmp.
    static bool sameBytes(const QByteArray &a, QByteArrayView b)
    {
        if (a.size() != b.size())
            return false;
        const char *const x = a.constData();
        const char *const y = b.data();
        for (qsizetype i = 0; i < b.size(); ++i)
            if (x[i] != y[i])
                return false;
        return true;
    }

    static constexpr int kRefBatch = 4096;

    QByteArray m_buffer;
    int m_spareRefs = 0;
    // Keys view the bytes of their values.
    QHash<QByteArrayView, QByteArray> m_words;
    QByteArray m_recent[256];
};

RtfNode::Kind leafKind(RtfToken::Kind kind)
{
    switch (kind) {
    case RtfToken::Kind::Word: return RtfNode::Kind::Word;
    case RtfToken::Kind::Symbol: return RtfNode::Kind::Symbol;
    case RtfToken::Kind::Hex: return RtfNode::Kind::Hex;
    case RtfToken::Kind::Binary: return RtfNode::Kind::Binary;
    default: return RtfNode::Kind::Text;
    }
}

} // namespace

RtfParseResult parseRtf(QByteArrayView rtf, const RtfLimits &limits)
{
    RtfParseResult result;
    if (rtf.size() > limits.maxTotalBytes) {
        result.error = RtfTokenizer(rtf, limits).error();
        return result;
    }
    SharedSource source(rtf);
    RtfTokenizer tokens(source.bytes(), limits);
    // The children of each open group gather in a buffer kept per depth, so
    // they grow without moving once the first groups of that depth have
    // sized it; a closed small group takes its children in one exact
    // allocation, a large one the buffer itself unless that is mostly empty.
    constexpr size_t kCopiedChildren = 64;
    constexpr qsizetype kReservedNodes = 1 << 20;
    std::vector<std::vector<RtfNode>> open(1);
    size_t depth = 0;
    for (RtfToken t = tokens.next(); t.kind != RtfToken::Kind::End; t = tokens.next()) {
        switch (t.kind) {
        case RtfToken::Kind::GroupStart:
            if (static_cast<qint64>(depth) + 1 > limits.maxDepth) {
                result.error =
                    QStringLiteral("The rich text nests groups deeper than %1.").arg(limits.maxDepth);
                return result;
            }
            if (++depth == open.size()) {
                open.emplace_back();
                // The document group holds most of a document's nodes: sized
                // from the source (a node takes several bytes), it grows
                // without a chain of ever larger copies.
                if (depth == 1)
                    open.back().reserve(static_cast<size_t>(qMin<qsizetype>(rtf.size() / 8, kReservedNodes)));
            }
            break;
        case RtfToken::Kind::GroupEnd: {
            if (depth == 0) {
                result.error = QStringLiteral("The rich text closes a group it never opened.");
                return result;
            }
            std::vector<RtfNode> &gathered = open[depth];
            RtfNode &done = open[depth - 1].emplace_back();
            done.kind = RtfNode::Kind::Group;
            if (gathered.size() > kCopiedChildren && gathered.capacity() / 2 <= gathered.size()) {
                done.children = std::move(gathered);
                gathered = {};
            } else {
                done.children.reserve(gathered.size());
                std::move(gathered.begin(), gathered.end(), std::back_inserter(done.children));
                gathered.clear();
            }
            --depth;
            break;
        }
        default: {
            RtfNode &n = open[depth].emplace_back();
            n.kind = leafKind(t.kind);
            n.word = source.word(t.word);
            n.param = t.param;
            n.hasParam = t.hasParam;
            // \bin data follows its word directly, so one slice holds both.
            n.raw =
                source.slice(t.kind == RtfToken::Kind::Binary
                                 ? QByteArrayView(t.raw.data(), t.data.data() + t.data.size() - t.raw.data())
                                 : t.raw);
            break;
        }
        }
    }
    if (tokens.hasError()) {
        result.error = tokens.error();
        return result;
    }
    if (depth != 0) {
        result.error = QStringLiteral("The rich text ends inside an open group.");
        return result;
    }
    result.root = RtfNode::group(std::move(open.front()));
    result.ok = true;
    return result;
}

void writeNode(const RtfNode &node, QByteArray &out)
{
    Writer w(out);
    w.node(node);
    w.flush();
}

QByteArray writeRtf(const RtfNode &root)
{
    QByteArray out;
    Writer w(out);
    for (const RtfNode &c : root.children)
        w.node(c);
    w.flush();
    return out;
}

QString plainTextOf(const RtfNode &node, bool includeDestinations)
{
    TextCollector c(includeDestinations);
    c.group(node, true);
    return c.result();
}

} // namespace RichText

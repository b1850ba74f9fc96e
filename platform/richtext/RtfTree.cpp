#include "RtfTree.h"

#include "CodePage.h"
#include "RtfTokenizer.h"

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
class Writer
{
public:
    explicit Writer(QByteArray &out) : m_out(out) {}

    void node(const RtfNode &n)
    {
        switch (n.kind) {
        case RtfNode::Kind::Group:
            put("{");
            for (const RtfNode &c : n.children)
                node(c);
            put("}");
            break;
        case RtfNode::Kind::Word:
            put(n.raw);
            m_openWord = endsLikeOpenWord(n.raw);
            break;
        case RtfNode::Kind::Binary:
            put(n.raw);
            m_out.append(n.data);
            break;
        default: put(n.raw); break;
        }
    }

private:
    void put(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return;
        if (m_openWord && wouldExtendWord(bytes.front()))
            m_out.append(' ');
        m_openWord = false;
        m_out.append(bytes);
    }

    QByteArray &m_out;
    bool m_openWord = false;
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
                m_bytes.append(n.word);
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

RtfNode RtfNode::controlWord(const QByteArray &word)
{
    RtfNode n;
    n.kind = Kind::Word;
    n.word = word;
    n.raw = '\\' + word + ' ';
    return n;
}

RtfNode RtfNode::controlWord(const QByteArray &word, int param)
{
    RtfNode n;
    n.kind = Kind::Word;
    n.word = word;
    n.param = param;
    n.hasParam = true;
    n.raw = '\\' + word + QByteArray::number(param) + ' ';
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
        data != other.data || children.size() != other.children.size())
        return false;
    if (kind != Kind::Group && kind != Kind::Word && raw != other.raw)
        return false;
    for (size_t i = 0; i < children.size(); ++i)
        if (!(children[i] == other.children[i]))
            return false;
    return true;
}

RtfParseResult parseRtf(QByteArrayView rtf, const RtfLimits &limits)
{
    RtfParseResult result;
    RtfTokenizer tokens(rtf, limits);
    std::vector<RtfNode> stack;
    stack.push_back(RtfNode::group());
    for (RtfToken t = tokens.next(); t.kind != RtfToken::Kind::End; t = tokens.next()) {
        switch (t.kind) {
        case RtfToken::Kind::GroupStart:
            if (static_cast<int>(stack.size()) > limits.maxDepth) {
                result.error =
                    QStringLiteral("The rich text nests groups deeper than %1.").arg(limits.maxDepth);
                return result;
            }
            stack.push_back(RtfNode::group());
            break;
        case RtfToken::Kind::GroupEnd: {
            if (stack.size() < 2) {
                result.error = QStringLiteral("The rich text closes a group it never opened.");
                return result;
            }
            RtfNode done = std::move(stack.back());
            stack.pop_back();
            stack.back().children.push_back(std::move(done));
            break;
        }
        default: {
            RtfNode n;
            switch (t.kind) {
            case RtfToken::Kind::Word: n.kind = RtfNode::Kind::Word; break;
            case RtfToken::Kind::Symbol: n.kind = RtfNode::Kind::Symbol; break;
            case RtfToken::Kind::Hex: n.kind = RtfNode::Kind::Hex; break;
            case RtfToken::Kind::Binary: n.kind = RtfNode::Kind::Binary; break;
            default: n.kind = RtfNode::Kind::Text; break;
            }
            n.word = t.word.toByteArray();
            n.param = t.param;
            n.hasParam = t.hasParam;
            n.raw = t.raw.toByteArray();
            if (t.kind == RtfToken::Kind::Binary)
                n.data = t.data.toByteArray();
            stack.back().children.push_back(std::move(n));
            break;
        }
        }
    }
    if (tokens.hasError()) {
        result.error = tokens.error();
        return result;
    }
    if (stack.size() != 1) {
        result.error = QStringLiteral("The rich text ends inside an open group.");
        return result;
    }
    result.root = std::move(stack.front());
    result.ok = true;
    return result;
}

void writeNode(const RtfNode &node, QByteArray &out)
{
    Writer(out).node(node);
}

QByteArray writeRtf(const RtfNode &root)
{
    QByteArray out;
    Writer w(out);
    for (const RtfNode &c : root.children)
        w.node(c);
    return out;
}

QString plainTextOf(const RtfNode &node, bool includeDestinations)
{
    TextCollector c(includeDestinations);
    c.group(node, true);
    return c.result();
}

} // namespace RichText

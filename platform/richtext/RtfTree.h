#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <string>
#include <vector>

// A lossless tree of a rich-text (RTF) document: groups, control words with
// their parameter and delimiter, control symbols, hex characters, text and
// \bin data. Every leaf keeps its source bytes, so writing an untouched tree
// gives back the input byte for byte; edited or new nodes write their
// canonical form. Needs Qt Core only.
namespace RichText {

// Outside RTF is untrusted: past any of these bounds the parse fails.
struct RtfLimits
{
    int maxDepth = 400;
    qsizetype maxTotalBytes = 64 * 1024 * 1024;
    qsizetype maxBinBytes = 32 * 1024 * 1024;
};

struct RtfNode
{
    enum class Kind : quint8 { Group, Word, Symbol, Hex, Text, Binary };

    // A document holds some hundred thousand nodes, so the small fields
    // share one word and \bin data has no field of its own.
    Kind kind = Kind::Text;
    bool hasParam = false;
    int param = 0;
    // Word: its letters; Symbol: the one character after the backslash.
    QByteArray word;
    // The source bytes of a leaf (a word with its delimiter space, a text
    // run with its line ends, \binN with the N bytes of data that follow).
    // Empty for a group.
    QByteArray raw;
    std::vector<RtfNode> children;

    static RtfNode group(std::vector<RtfNode> children = {});
    // \word or \wordN, written with a delimiter space.
    static RtfNode controlWord(QByteArrayView word);
    static RtfNode controlWord(QByteArrayView word, int param);
    static RtfNode symbol(char c);
    // The nodes that show value: text runs, escaped \\ { }, \par for a
    // line feed, \tab, and \uN? for characters outside ASCII.
    static std::vector<RtfNode> textNodes(const QString &value);

    bool isGroup() const { return kind == Kind::Group; }
    // Binary: the data that follows \binN (the last N bytes of raw).
    QByteArrayView binaryData() const
    {
        if (kind != Kind::Binary || param <= 0)
            return {};
        return QByteArrayView(raw).last(qMin<qsizetype>(param, raw.size()));
    }
    // Inline with the length first: the tree's walks ask this of every node.
    bool isWord(const char *name) const
    {
        if (kind != Kind::Word)
            return false;
        const size_t length = std::char_traits<char>::length(name);
        return size_t(word.size()) == length && std::memcmp(word.constData(), name, length) == 0;
    }
    // The group's destination word: the first control word, after an
    // optional \*; empty for a plain group.
    QByteArray destination() const;
    bool isIgnorableDestination() const;
    // The first direct child that is the control word, or nullptr.
    const RtfNode *findWord(const char *name) const;
    // The first group, searching depth first, whose destination is name.
    const RtfNode *findDestination(const char *name) const;
    RtfNode *findDestination(const char *name);

    bool operator==(const RtfNode &other) const;
};

struct RtfParseResult
{
    bool ok = false;
    QString error;
    // The top level: the document's groups and any bytes around them.
    RtfNode root;
};

// Parses rtf into a tree; braces must balance. A plain function over bytes,
// so fuzzers and callers need no setup.
RtfParseResult parseRtf(QByteArrayView rtf, const RtfLimits &limits = {});

// The bytes of the tree (the root's children, without braces around them).
QByteArray writeRtf(const RtfNode &root);
// The bytes of one node (a group with its braces).
void writeNode(const RtfNode &node, QByteArray &out);

// The text a group shows: text runs without line ends, hex characters in
// code page 1252, \uN with its fallback skipped, \tab, \par and \line as
// tab and line feeds. Ignorable destinations inside are skipped unless
// includeDestinations is set.
QString plainTextOf(const RtfNode &node, bool includeDestinations = false);

} // namespace RichText

#include "RtfTableGrid.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace RichText {

namespace {

using Nodes = std::vector<RtfNode>;

// A document holds thousands of rows: what is read of them lives in a few
// flat arrays of child indices, so reading a row allocates nothing once the
// arrays have grown, and nodes are moved, never copied, into the rebuilt rows.
struct SourceCell
{
    // cl* words and their border words, without merge and padding words:
    // a stretch of Layout::cellWords.
    size_t propertiesBegin = 0;
    size_t propertiesEnd = 0;
    int paddingLeft = 0;
    int paddingRight = 0;
    // The content: a stretch of Layout::content.
    size_t contentBegin = 0;
    size_t contentEnd = 0;
    int span = 1;
};

struct SourceRow
{
    size_t begin = 0; // index of \trowd
    size_t end = 0;   // index past \row
    size_t definitionEnd = 0;
    size_t rowWordsBegin = 0; // a stretch of Layout::rowWords
    size_t rowWordsEnd = 0;
    size_t cellsBegin = 0; // a stretch of Layout::cells; merged cells folded into their first cell
    size_t cellsEnd = 0;
    size_t trailingBegin = 0; // children between the last \cell and \row
    size_t trailingEnd = 0;
    size_t takesBegin = 0; // grid columns per cell in Layout::takes, once the table's grid is known
    int cellCount = 0;     // grid cells as written, merged ones included
    int leftIndent = 0;
};

struct SourceTable
{
    size_t rowsBegin = 0;
    size_t rowsEnd = 0;
    int columnCount = 0;
};

struct DefinedCell
{
    size_t propertiesBegin = 0;
    size_t propertiesEnd = 0;
    int paddingLeft = 0;
    int paddingRight = 0;
    bool mergeContinue = false;
};

struct Layout
{
    std::vector<size_t> rowWords;
    std::vector<size_t> cellWords;
    std::vector<size_t> content;
    std::vector<SourceCell> cells;
    std::vector<SourceRow> rows;
    std::vector<SourceTable> tables;
    std::vector<int> takes;
    // Reused while reading one row.
    std::vector<DefinedCell> defined;
    std::vector<std::pair<size_t, size_t>> cellContent;
};

bool isBlankText(const RtfNode &n)
{
    if (n.kind != RtfNode::Kind::Text)
        return false;
    return std::all_of(n.raw.begin(), n.raw.end(), [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
}

// Reads the row that starts at children[begin] (a \trowd) into layout;
// false, with layout as it was, when the row is not in the plain shape
// this rebuild understands.
bool readRow(const Nodes &children, size_t begin, Layout &layout, SourceRow &row)
{
    size_t rowEnd = begin + 1;
    size_t firstCell = 0;
    size_t cellMarks = 0;
    while (rowEnd < children.size() && !children[rowEnd].isWord("row")) {
        if (children[rowEnd].isWord("trowd"))
            return false;
        if (children[rowEnd].isWord("cell")) {
            if (!firstCell)
                firstCell = rowEnd;
            ++cellMarks;
        }
        ++rowEnd;
    }
    if (rowEnd >= children.size() || !firstCell)
        return false;
    size_t defEnd = begin + 1;
    for (size_t i = begin + 1; i < firstCell; ++i)
        if (children[i].isWord("cellx"))
            defEnd = i + 1;

    const size_t rowWordsStart = layout.rowWords.size();
    const size_t cellWordsStart = layout.cellWords.size();
    const auto undo = [&] {
        layout.rowWords.resize(rowWordsStart);
        layout.cellWords.resize(cellWordsStart);
        return false;
    };

    // The definition: row words, then per cell its words up to \cellx.
    std::vector<DefinedCell> &defined = layout.defined;
    defined.clear();
    DefinedCell pending;
    pending.propertiesBegin = cellWordsStart;
    int leftIndent = 0;
    bool cellBorder = false;
    for (size_t i = begin + 1; i < defEnd; ++i) {
        const RtfNode &n = children[i];
        if (n.kind != RtfNode::Kind::Word) {
            if (!isBlankText(n))
                layout.rowWords.push_back(i);
            continue;
        }
        const QByteArrayView w(n.word);
        if (w == "cellx") {
            pending.propertiesEnd = layout.cellWords.size();
            defined.push_back(pending);
            pending = DefinedCell();
            pending.propertiesBegin = layout.cellWords.size();
            cellBorder = false;
        } else if (w == "clmrg") {
            pending.mergeContinue = true;
        } else if (w == "clmgf") {
        } else if (w == "clpadl") {
            pending.paddingLeft = n.param;
        } else if (w == "clpadr") {
            pending.paddingRight = n.param;
        } else if (w == "clpadfl" || w == "clpadfr") {
        } else if (w.startsWith("cl")) {
            cellBorder = w.startsWith("clbrdr");
            layout.cellWords.push_back(i);
        } else if (w.startsWith("brdr") && cellBorder) {
            layout.cellWords.push_back(i);
        } else {
            if (w == "trleft")
                leftIndent = n.param;
            cellBorder = false;
            layout.rowWords.push_back(i);
        }
    }
    // The content: one stretch per \cell; as many as the definition has cells.
    if (defined.empty() || cellMarks != defined.size())
        return undo();
    std::vector<std::pair<size_t, size_t>> &contents = layout.cellContent;
    contents.clear();
    size_t from = defEnd;
    for (size_t i = defEnd; i < rowEnd; ++i) {
        if (children[i].isWord("cell")) {
            contents.emplace_back(from, i);
            from = i + 1;
        }
    }

    row.begin = begin;
    row.end = rowEnd + 1;
    row.definitionEnd = defEnd;
    row.rowWordsBegin = rowWordsStart;
    row.rowWordsEnd = layout.rowWords.size();
    row.trailingBegin = from;
    row.trailingEnd = rowEnd;
    row.cellCount = static_cast<int>(defined.size());
    row.leftIndent = leftIndent;
    row.cellsBegin = layout.cells.size();
    for (size_t i = 0; i < defined.size(); ++i) {
        const auto [contentFrom, contentTo] = contents[i];
        if (defined[i].mergeContinue && layout.cells.size() > row.cellsBegin) {
            SourceCell &owner = layout.cells.back();
            ++owner.span;
            // A merged-away cell normally holds nothing; any text it has stays.
            bool blank = true;
            for (size_t k = contentFrom; k < contentTo && blank; ++k)
                blank = isBlankText(children[k]);
            if (!blank) {
                for (size_t k = contentFrom; k < contentTo; ++k)
                    layout.content.push_back(k);
                owner.contentEnd = layout.content.size();
            }
            continue;
        }
        SourceCell c;
        c.propertiesBegin = defined[i].propertiesBegin;
        c.propertiesEnd = defined[i].propertiesEnd;
        c.paddingLeft = defined[i].paddingLeft;
        c.paddingRight = defined[i].paddingRight;
        c.contentBegin = layout.content.size();
        for (size_t k = contentFrom; k < contentTo; ++k)
            layout.content.push_back(k);
        c.contentEnd = layout.content.size();
        layout.cells.push_back(c);
    }
    row.cellsEnd = layout.cells.size();
    return true;
}

// Between two rows of one table there is nothing but blanks and paragraph
// property words; a paragraph or any text starts a new table.
bool onlyRowGlue(const Nodes &children, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        const RtfNode &n = children[i];
        if (isBlankText(n))
            continue;
        if (n.kind != RtfNode::Kind::Word || n.isWord("par") || n.isWord("sect") || n.isWord("page"))
            return false;
    }
    return true;
}

void readTables(const Nodes &children, Layout &layout)
{
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i].isWord("trowd"))
            continue;
        SourceRow row;
        if (!readRow(children, i, layout, row))
            continue;
        if (!layout.tables.empty() && onlyRowGlue(children, layout.rows.back().end, row.begin)) {
            ++layout.tables.back().rowsEnd;
        } else {
            const size_t at = layout.rows.size();
            layout.tables.push_back({at, at + 1, 0});
        }
        layout.rows.push_back(row);
        i = row.end - 1;
    }
}

// The grid columns each source cell takes (see gridColumnsForRow), appended
// to takes.
void appendGridColumns(int columnCount, const int *spans, int m, std::vector<int> &takes)
{
    if (m == 0)
        return;
    const size_t first = takes.size();
    int sum = 0;
    for (int i = 0; i < m; ++i)
        sum += qMax(1, spans[i]);
    if (m == columnCount) {
        takes.insert(takes.end(), static_cast<size_t>(m), 1);
    } else if (sum == columnCount) {
        for (int i = 0; i < m; ++i)
            takes.push_back(qMax(1, spans[i]));
    } else if (sum < columnCount && columnCount % m == 0) {
        takes.insert(takes.end(), static_cast<size_t>(m), columnCount / m);
    } else {
        int n = columnCount; // grid cells not yet taken
        int r = m;           // source cells not yet placed, the current one included
        for (int i = 0; i < m; ++i) {
            const int span = spans[i];
            int take = 1;
            if (span < 2)
                take = (i == m - 1 && n >= 2) ? n : 1;
            else if (n != r)
                take = qMin(span, n - r + 1);
            take = qMax(1, qMin(take, n - (r - 1)));
            takes.push_back(take);
            n -= take;
            --r;
        }
    }
    // What no cell took goes to the row's last cell, so every row fills the grid.
    int used = 0;
    for (size_t i = first; i < takes.size(); ++i)
        used += takes[i];
    if (used < columnCount)
        takes.back() += columnCount - used;
}

// A control word over literal bytes, as RtfNode::controlWord() makes it:
// copies of it, which every rebuilt row takes, count no references.
template <size_t W>
RtfNode literalWord(const char (&word)[W], QByteArrayView raw, std::optional<int> param = {})
{
    RtfNode n;
    n.kind = RtfNode::Kind::Word;
    n.word = QByteArray::fromRawData(word, qsizetype(W - 1));
    n.raw = QByteArray::fromRawData(raw.data(), raw.size());
    n.hasParam = param.has_value();
    n.param = param.value_or(0);
    return n;
}

RtfNode withParam(const RtfNode &prototype, int param);

// Words a rebuilt row writes one after another lie side by side in one
// literal, so the writer sends each such run out in one piece.
constexpr char kPaddingWords[] = "\\clpadl15 \\clpadfl3 \\clpadr15 \\clpadfr3 ";
constexpr int kLiteralPadding = 15;
constexpr char kRowEndWords[] = "\\cell \\row ";

// The words rebuilt rows are made of, made once per rebuild: the rows'
// nodes share their bytes instead of allocating every word again.
struct GridWords
{
    explicit GridWords(int defaultPadding)
    {
        if (defaultPadding != kLiteralPadding) {
            clpadl = withParam(clpadl, defaultPadding);
            clpadr = withParam(clpadr, defaultPadding);
        }
    }

    RtfNode trowd = literalWord("trowd", "\\trowd ");
    RtfNode clmgf = literalWord("clmgf", "\\clmgf ");
    RtfNode clmrg = literalWord("clmrg", "\\clmrg ");
    RtfNode clpadl = literalWord("clpadl", QByteArrayView(kPaddingWords).sliced(0, 10), kLiteralPadding);
    RtfNode clpadfl = literalWord("clpadfl", QByteArrayView(kPaddingWords).sliced(10, 10), 3);
    RtfNode clpadr = literalWord("clpadr", QByteArrayView(kPaddingWords).sliced(20, 10), kLiteralPadding);
    RtfNode clpadfr = literalWord("clpadfr", QByteArrayView(kPaddingWords).sliced(30, 10), 3);
    RtfNode cellx = literalWord("cellx", "\\cellx0 ", 0);
    RtfNode cell = literalWord("cell", QByteArrayView(kRowEndWords).sliced(0, 6));
    RtfNode row = literalWord("row", QByteArrayView(kRowEndWords).sliced(6, 5));
};

// The word of prototype with another parameter, sharing the word's bytes.
RtfNode withParam(const RtfNode &prototype, int param)
{
    if (prototype.param == param)
        return prototype;
    RtfNode n = prototype;
    n.param = param;
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", param);
    QByteArray raw;
    raw.reserve(n.word.size() + length + 2);
    raw.append('\\').append(n.word).append(digits, length).append(' ');
    n.raw = std::move(raw);
    return n;
}

// Words with parameters the rows of a table repeat (the grid's \cellx
// positions, a padding set on many cells) are made once and shared.
class ParamWords
{
public:
    explicit ParamWords(const GridWords &words) : m_words(words) {}

    const RtfNode &cellx(int column, int position)
    {
        // Tables of one document mostly share their grid: the column's word
        // stays until a table puts that column elsewhere.
        if (static_cast<size_t>(column) >= m_cellx.size())
            m_cellx.resize(static_cast<size_t>(column) + 1);
        RtfNode &cached = m_cellx[static_cast<size_t>(column)];
        if (cached.kind != RtfNode::Kind::Word || cached.param != position)
            cached = withParam(m_words.cellx, position);
        return cached;
    }
    const RtfNode &paddingLeft(int padding) { return shared(m_words.clpadl, m_paddingLeft, padding); }
    const RtfNode &paddingRight(int padding) { return shared(m_words.clpadr, m_paddingRight, padding); }

private:
    static const RtfNode &shared(const RtfNode &prototype, RtfNode &cached, int padding)
    {
        if (prototype.param == padding)
            return prototype;
        if (cached.kind != RtfNode::Kind::Word || cached.param != padding)
            cached = withParam(prototype, padding);
        return cached;
    }

    const GridWords &m_words;
    std::vector<RtfNode> m_cellx;
    RtfNode m_paddingLeft;
    RtfNode m_paddingRight;
};

bool isWidthWord(const RtfNode &n)
{
    return n.word.startsWith("clftsWidth") || n.word.startsWith("clwWidth");
}

// How many nodes writeRow() makes of the row.
size_t rebuiltSize(const Nodes &children, const Layout &layout, const SourceRow &row)
{
    size_t size = 2 + (row.rowWordsEnd - row.rowWordsBegin) + (row.trailingEnd - row.trailingBegin);
    for (size_t i = row.cellsBegin; i < row.cellsEnd; ++i) {
        const SourceCell &c = layout.cells[i];
        const size_t takes = static_cast<size_t>(qMax(1, layout.takes[row.takesBegin + i - row.cellsBegin]));
        const size_t properties = c.propertiesEnd - c.propertiesBegin;
        size += (takes > 1 ? 1 : 0) + properties + 5 * takes;
        if (takes > 1) {
            size_t borders = 0;
            for (size_t k = c.propertiesBegin; k < c.propertiesEnd; ++k)
                borders += isWidthWord(children[layout.cellWords[k]]) ? 0 : 1;
            size += (takes - 1) * (1 + borders);
        }
        size += (c.contentEnd - c.contentBegin) + takes;
    }
    return size;
}

// Appends the rebuilt row to out, moving its words and content out of
// children, which the caller then overwrites or drops.
void writeRow(const SourceRow &row, const Layout &layout, Nodes &children, int columnCount,
              const TableGridOptions &options, const GridWords &words, ParamWords &paramWords, Nodes &out)
{
    // Sized first: the merged cells' borders are copied from nodes already in out.
    out.reserve(out.size() + rebuiltSize(children, layout, row));
    out.push_back(words.trowd);
    for (size_t k = row.rowWordsBegin; k < row.rowWordsEnd; ++k)
        out.push_back(std::move(children[layout.rowWords[k]]));
    const auto gridX = [&](int column) {
        return row.leftIndent +
               static_cast<int>(static_cast<qint64>(options.tableWidth) * column / qMax(1, columnCount));
    };
    const auto padding = [&](int padding) { return padding ? padding : options.defaultPadding; };
    int column = 0;
    for (size_t i = row.cellsBegin; i < row.cellsEnd; ++i) {
        const SourceCell &c = layout.cells[i];
        const int takes = layout.takes[row.takesBegin + i - row.cellsBegin];
        if (takes > 1)
            out.push_back(words.clmgf);
        const size_t propertiesAt = out.size();
        for (size_t k = c.propertiesBegin; k < c.propertiesEnd; ++k)
            out.push_back(std::move(children[layout.cellWords[k]]));
        const size_t propertiesEnd = out.size();
        for (int k = 0; k < takes; ++k) {
            if (k > 0) {
                out.push_back(words.clmrg);
                for (size_t p = propertiesAt; p < propertiesEnd; ++p)
                    if (!isWidthWord(out[p]))
                        out.push_back(out[p]);
            }
            out.push_back(paramWords.paddingLeft(padding(c.paddingLeft)));
            out.push_back(words.clpadfl);
            out.push_back(paramWords.paddingRight(padding(c.paddingRight)));
            out.push_back(words.clpadfr);
            ++column;
            out.push_back(paramWords.cellx(column, gridX(column)));
        }
    }
    for (size_t i = row.cellsBegin; i < row.cellsEnd; ++i) {
        const SourceCell &c = layout.cells[i];
        for (size_t k = c.contentBegin; k < c.contentEnd; ++k)
            out.push_back(std::move(children[layout.content[k]]));
        const int takes = layout.takes[row.takesBegin + i - row.cellsBegin];
        for (int k = 0; k < qMax(1, takes); ++k)
            out.push_back(words.cell);
    }
    for (size_t k = row.trailingBegin; k < row.trailingEnd; ++k)
        out.push_back(std::move(children[k]));
    out.push_back(words.row);
}

} // namespace

QList<int> gridColumnsForRow(int columnCount, const QList<int> &spans)
{
    std::vector<int> takes;
    appendGridColumns(columnCount, spans.constData(), static_cast<int>(spans.size()), takes);
    return QList<int>(takes.begin(), takes.end());
}

QList<QList<TableRowSpan>> tableRowSpans(const RtfNode &documentGroup)
{
    Layout layout;
    readTables(documentGroup.children, layout);
    QList<QList<TableRowSpan>> spans;
    for (const SourceTable &t : layout.tables) {
        QList<TableRowSpan> table;
        for (size_t r = t.rowsBegin; r < t.rowsEnd; ++r) {
            const SourceRow &row = layout.rows[r];
            table.append({row.begin, row.definitionEnd, row.end});
        }
        spans.append(table);
    }
    return spans;
}

int rebuildTablesOnGrid(RtfNode &documentGroup, const TableGridOptions &options)
{
    Nodes &children = documentGroup.children;
    Layout layout;
    readTables(children, layout);
    if (layout.tables.empty())
        return 0;
    // The grid of each table, and how far each row moves what follows it.
    std::vector<int> spans;
    qint64 shift = 0;
    bool neverBack = true;    // every stretch moves towards the end, or stays
    bool neverForward = true; // every stretch moves towards the start, or stays
    for (SourceTable &t : layout.tables) {
        for (size_t r = t.rowsBegin; r < t.rowsEnd; ++r)
            t.columnCount = qMax(t.columnCount, layout.rows[r].cellCount);
        for (size_t r = t.rowsBegin; r < t.rowsEnd; ++r) {
            SourceRow &row = layout.rows[r];
            spans.clear();
            for (size_t c = row.cellsBegin; c < row.cellsEnd; ++c)
                spans.push_back(layout.cells[c].span);
            row.takesBegin = layout.takes.size();
            appendGridColumns(t.columnCount, spans.data(), static_cast<int>(spans.size()), layout.takes);
            shift += static_cast<qint64>(rebuiltSize(children, layout, row)) -
                     static_cast<qint64>(row.end - row.begin);
            neverBack = neverBack && shift >= 0;
            neverForward = neverForward && shift <= 0;
        }
    }
    const size_t sourceSize = children.size();
    const size_t size = static_cast<size_t>(static_cast<qint64>(sourceSize) + shift);
    const GridWords words(options.defaultPadding);
    ParamWords paramWords(words);
    Nodes rowNodes;
    // Rows are rebuilt in place where the children's storage holds the
    // result: what lies between them moves once, in the direction that
    // never overwrites what is still to be read, and a stretch that stays
    // where it is is not touched (a node moved onto itself would lose its
    // children). Otherwise everything moves once into new storage (growing
    // the old one would move it twice).
    if (neverBack && size <= children.capacity()) {
        children.resize(size);
        size_t source = sourceSize;
        size_t target = size;
        for (size_t t = layout.tables.size(); t-- > 0;) {
            const SourceTable &table = layout.tables[t];
            for (size_t r = table.rowsEnd; r-- > table.rowsBegin;) {
                const SourceRow &row = layout.rows[r];
                if (target != source)
                    std::move_backward(children.begin() + static_cast<qsizetype>(row.end),
                                       children.begin() + static_cast<qsizetype>(source),
                                       children.begin() + static_cast<qsizetype>(target));
                target -= source - row.end;
                rowNodes.clear();
                writeRow(row, layout, children, table.columnCount, options, words, paramWords, rowNodes);
                target -= rowNodes.size();
                std::move(rowNodes.begin(), rowNodes.end(),
                          children.begin() + static_cast<qsizetype>(target));
                source = row.begin;
            }
        }
        Q_ASSERT(source == target);
    } else if (neverForward) {
        size_t source = 0;
        size_t target = 0;
        for (const SourceTable &table : layout.tables) {
            for (size_t r = table.rowsBegin; r < table.rowsEnd; ++r) {
                const SourceRow &row = layout.rows[r];
                if (target != source)
                    std::move(children.begin() + static_cast<qsizetype>(source),
                              children.begin() + static_cast<qsizetype>(row.begin),
                              children.begin() + static_cast<qsizetype>(target));
                target += row.begin - source;
                rowNodes.clear();
                writeRow(row, layout, children, table.columnCount, options, words, paramWords, rowNodes);
                std::move(rowNodes.begin(), rowNodes.end(),
                          children.begin() + static_cast<qsizetype>(target));
                target += rowNodes.size();
                source = row.end;
            }
        }
        if (target != source)
            std::move(children.begin() + static_cast<qsizetype>(source), children.end(),
                      children.begin() + static_cast<qsizetype>(target));
        target += sourceSize - source;
        Q_ASSERT(target == size);
        children.resize(size);
    } else {
        Nodes rebuilt;
        rebuilt.reserve(size);
        size_t next = 0;
        for (const SourceTable &table : layout.tables) {
            for (size_t r = table.rowsBegin; r < table.rowsEnd; ++r) {
                const SourceRow &row = layout.rows[r];
                rebuilt.insert(rebuilt.end(), std::make_move_iterator(children.begin() + qsizetype(next)),
                               std::make_move_iterator(children.begin() + qsizetype(row.begin)));
                writeRow(row, layout, children, table.columnCount, options, words, paramWords, rebuilt);
                next = row.end;
            }
        }
        rebuilt.insert(rebuilt.end(), std::make_move_iterator(children.begin() + qsizetype(next)),
                       std::make_move_iterator(children.end()));
        Q_ASSERT(rebuilt.size() == size);
        children = std::move(rebuilt);
    }
    return static_cast<int>(layout.tables.size());
}

} // namespace RichText

#include "RtfTableGrid.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace RichText {

namespace {

using Nodes = std::vector<RtfNode>;

struct SourceCell
{
    Nodes properties; // cl* words and their border words, without merge and padding words
    int paddingLeft = 0;
    int paddingRight = 0;
    // Indices of the content among the group's children: the rebuild
    // moves it over rather than copying whole fields and groups.
    std::vector<size_t> content;
    int span = 1;
};

struct SourceRow
{
    size_t begin = 0; // index of \trowd
    size_t end = 0;   // index past \row
    size_t definitionEnd = 0;
    Nodes rowProperties;
    QList<SourceCell> cells; // merged cells folded into their first cell
    int cellCount = 0;       // grid cells as written, merged ones included
    int leftIndent = 0;
    std::vector<size_t> trailing; // between the last \cell and \row
    QList<int> takes;             // grid columns per cell, once the table's grid is known
};

bool isBlankText(const RtfNode &n)
{
    if (n.kind != RtfNode::Kind::Text)
        return false;
    return std::all_of(n.raw.begin(), n.raw.end(), [](char c) { return c == ' ' || c == '\r' || c == '\n'; });
}

// Reads the row that starts at children[begin] (a \trowd); false when the
// row is not in the plain shape this rebuild understands.
bool readRow(const Nodes &children, size_t begin, SourceRow &row)
{
    size_t rowEnd = begin + 1;
    size_t firstCell = 0;
    while (rowEnd < children.size() && !children[rowEnd].isWord("row")) {
        if (children[rowEnd].isWord("trowd"))
            return false;
        if (!firstCell && children[rowEnd].isWord("cell"))
            firstCell = rowEnd;
        ++rowEnd;
    }
    if (rowEnd >= children.size() || !firstCell)
        return false;
    size_t defEnd = begin + 1;
    for (size_t i = begin + 1; i < firstCell; ++i)
        if (children[i].isWord("cellx"))
            defEnd = i + 1;
    row.begin = begin;
    row.end = rowEnd + 1;
    row.definitionEnd = defEnd;

    // The definition: row words, then per cell its words up to \cellx.
    struct DefCell
    {
        Nodes properties;
        int paddingLeft = 0;
        int paddingRight = 0;
        bool mergeContinue = false;
    };
    QList<DefCell> defs;
    DefCell pending;
    bool cellBorder = false;
    for (size_t i = begin + 1; i < defEnd; ++i) {
        const RtfNode &n = children[i];
        if (n.kind != RtfNode::Kind::Word) {
            if (!isBlankText(n))
                row.rowProperties.push_back(n);
            continue;
        }
        const QByteArray &w = n.word;
        if (w == "cellx") {
            defs.append(pending);
            pending = DefCell();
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
            pending.properties.push_back(n);
        } else if (w.startsWith("brdr") && cellBorder) {
            pending.properties.push_back(n);
        } else {
            if (w == "trleft")
                row.leftIndent = n.param;
            cellBorder = false;
            row.rowProperties.push_back(n);
        }
    }
    if (defs.isEmpty())
        return false;

    // The content: one stretch per \cell.
    QList<std::vector<size_t>> contents;
    std::vector<size_t> current;
    for (size_t i = defEnd; i < rowEnd; ++i) {
        if (children[i].isWord("cell")) {
            contents.append(std::move(current));
            current.clear();
        } else {
            current.push_back(i);
        }
    }
    if (contents.size() != defs.size())
        return false;
    row.trailing = current;
    row.cellCount = static_cast<int>(defs.size());
    for (int i = 0; i < defs.size(); ++i) {
        if (defs[i].mergeContinue && !row.cells.isEmpty()) {
            SourceCell &owner = row.cells.back();
            ++owner.span;
            // A merged-away cell normally holds nothing; any text it has stays.
            if (!std::all_of(contents[i].begin(), contents[i].end(),
                             [&](size_t k) { return isBlankText(children[k]); }))
                owner.content.insert(owner.content.end(), contents[i].begin(), contents[i].end());
            continue;
        }
        SourceCell c;
        c.properties = std::move(defs[i].properties);
        c.paddingLeft = defs[i].paddingLeft;
        c.paddingRight = defs[i].paddingRight;
        c.content = contents[i];
        row.cells.append(c);
    }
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

// The words rebuilt rows are made of, made once per rebuild: the rows'
// nodes share their bytes instead of allocating every word again.
struct GridWords
{
    explicit GridWords(int defaultPadding)
        : clpadl(RtfNode::controlWord("clpadl", defaultPadding)),
          clpadr(RtfNode::controlWord("clpadr", defaultPadding))
    {}

    RtfNode trowd = RtfNode::controlWord("trowd");
    RtfNode clmgf = RtfNode::controlWord("clmgf");
    RtfNode clmrg = RtfNode::controlWord("clmrg");
    RtfNode clpadl;
    RtfNode clpadfl = RtfNode::controlWord("clpadfl", 3);
    RtfNode clpadr;
    RtfNode clpadfr = RtfNode::controlWord("clpadfr", 3);
    RtfNode cellx = RtfNode::controlWord("cellx", 0);
    RtfNode cell = RtfNode::controlWord("cell");
    RtfNode row = RtfNode::controlWord("row");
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

// Appends the rebuilt row to out, moving its content out of children,
// which the caller then drops.
bool isWidthWord(const RtfNode &n)
{
    return n.word.startsWith("clftsWidth") || n.word.startsWith("clwWidth");
}

// How many nodes writeRow() makes of the row.
size_t rebuiltSize(const SourceRow &row)
{
    size_t size = 2 + row.rowProperties.size() + row.trailing.size(); // \trowd ... \row
    for (int i = 0; i < row.cells.size(); ++i) {
        const SourceCell &c = row.cells[i];
        const size_t takes = static_cast<size_t>(qMax(1, row.takes[i]));
        const size_t borders = static_cast<size_t>(std::count_if(
            c.properties.begin(), c.properties.end(), [](const RtfNode &p) { return !isWidthWord(p); }));
        size += (takes > 1 ? 1 : 0) + c.properties.size() + (takes - 1) * (1 + borders) + 5 * takes;
        size += c.content.size() + qMax<size_t>(1, takes);
    }
    return size;
}

void writeRow(SourceRow &row, Nodes &children, int columnCount, const TableGridOptions &options,
              const GridWords &words, Nodes &out)
{
    const auto moveOut = [&](const std::vector<size_t> &indices) {
        for (const size_t k : indices)
            out.push_back(std::move(children[k]));
    };
    out.push_back(words.trowd);
    std::move(row.rowProperties.begin(), row.rowProperties.end(), std::back_inserter(out));
    const QList<int> &takes = row.takes;
    const auto gridX = [&](int column) {
        return row.leftIndent +
               static_cast<int>(static_cast<qint64>(options.tableWidth) * column / qMax(1, columnCount));
    };
    int column = 0;
    for (int i = 0; i < row.cells.size(); ++i) {
        SourceCell &c = row.cells[i];
        Nodes borders;
        for (const RtfNode &p : c.properties)
            if (!isWidthWord(p))
                borders.push_back(p);
        for (int k = 0; k < takes[i]; ++k) {
            if (k == 0) {
                if (takes[i] > 1)
                    out.push_back(words.clmgf);
                // The properties' one use; the borders were copied above.
                std::move(c.properties.begin(), c.properties.end(), std::back_inserter(out));
            } else {
                out.push_back(words.clmrg);
                out.insert(out.end(), borders.begin(), borders.end());
            }
            out.push_back(withParam(words.clpadl, c.paddingLeft ? c.paddingLeft : options.defaultPadding));
            out.push_back(words.clpadfl);
            out.push_back(withParam(words.clpadr, c.paddingRight ? c.paddingRight : options.defaultPadding));
            out.push_back(words.clpadfr);
            out.push_back(withParam(words.cellx, gridX(++column)));
        }
    }
    for (int i = 0; i < row.cells.size(); ++i) {
        moveOut(row.cells[i].content);
        out.push_back(words.cell);
        for (int k = 1; k < takes[i]; ++k)
            out.push_back(words.cell);
    }
    moveOut(row.trailing);
    out.push_back(words.row);
}

} // namespace

QList<int> gridColumnsForRow(int columnCount, const QList<int> &spans)
{
    const int m = static_cast<int>(spans.size());
    QList<int> takes;
    if (m == 0)
        return takes;
    int sum = 0;
    for (int s : spans)
        sum += qMax(1, s);
    if (m == columnCount) {
        takes = QList<int>(m, 1);
    } else if (sum == columnCount) {
        for (int s : spans)
            takes.append(qMax(1, s));
    } else if (sum < columnCount && columnCount % m == 0) {
        takes = QList<int>(m, columnCount / m);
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
            takes.append(take);
            n -= take;
            --r;
        }
    }
    // What no cell took goes to the row's last cell, so every row fills the grid.
    int used = 0;
    for (int t : takes)
        used += t;
    if (used < columnCount)
        takes.back() += columnCount - used;
    return takes;
}

namespace {

QList<QList<SourceRow>> readTables(const Nodes &children)
{
    QList<QList<SourceRow>> tables;
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i].isWord("trowd"))
            continue;
        SourceRow row;
        if (!readRow(children, i, row))
            continue;
        if (!tables.isEmpty() && onlyRowGlue(children, tables.back().back().end, row.begin))
            tables.back().append(std::move(row));
        else
            tables.append({std::move(row)});
        i = tables.back().back().end - 1;
    }
    return tables;
}

} // namespace

QList<QList<TableRowSpan>> tableRowSpans(const RtfNode &documentGroup)
{
    QList<QList<TableRowSpan>> spans;
    for (const QList<SourceRow> &rows : readTables(documentGroup.children)) {
        QList<TableRowSpan> table;
        for (const SourceRow &r : rows)
            table.append({r.begin, r.definitionEnd, r.end});
        spans.append(table);
    }
    return spans;
}

int rebuildTablesOnGrid(RtfNode &documentGroup, const TableGridOptions &options)
{
    Nodes &children = documentGroup.children;
    QList<QList<SourceRow>> tables = readTables(children);
    if (tables.isEmpty())
        return 0;
    // One pass that moves everything outside the rows and writes each row
    // rebuilt: editing the children in place would move the rest of the
    // document once per row. Sized first, so the nodes move only once.
    QList<int> columnCounts;
    size_t size = children.size();
    for (QList<SourceRow> &rows : tables) {
        int columnCount = 0;
        for (const SourceRow &r : std::as_const(rows))
            columnCount = qMax(columnCount, r.cellCount);
        columnCounts.append(columnCount);
        for (SourceRow &r : rows) {
            QList<int> spans;
            for (const SourceCell &c : std::as_const(r.cells))
                spans.append(c.span);
            r.takes = gridColumnsForRow(columnCount, spans);
            size = size - (r.end - r.begin) + rebuiltSize(r);
        }
    }
    const GridWords words(options.defaultPadding);
    Nodes rebuilt;
    rebuilt.reserve(size);
    size_t next = 0;
    for (int t = 0; t < tables.size(); ++t) {
        const int columnCount = columnCounts.at(t);
        for (SourceRow &r : tables[t]) {
            for (; next < r.begin; ++next)
                rebuilt.push_back(std::move(children[next]));
            writeRow(r, children, columnCount, options, words, rebuilt);
            next = r.end;
        }
    }
    for (; next < children.size(); ++next)
        rebuilt.push_back(std::move(children[next]));
    Q_ASSERT(rebuilt.size() == size);
    children = std::move(rebuilt);
    return static_cast<int>(tables.size());
}

} // namespace RichText

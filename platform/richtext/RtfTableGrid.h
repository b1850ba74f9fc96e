#pragma once

#include "RtfTree.h"

#include <QList>

// Tables brought onto one uniform grid: every table of a document gets as
// many equal columns as its widest row has cells, fills the text width, and
// each source cell stays one cell, merged across the grid columns it takes.
// Cell contents, cell properties and everything outside the tables are kept
// as they were.
namespace RichText {

// How many grid columns each source cell of a row takes, for a table of
// columnCount columns; spans are the source cells' own column spans. The
// takes add up to columnCount (the row's last cell takes what is left).
QList<int> gridColumnsForRow(int columnCount, const QList<int> &spans);

struct TableGridOptions
{
    // The text width the table fills, in twips.
    int tableWidth = 12240 - 2 * 1800;
    // Cell padding for cells that have none, in twips.
    int defaultPadding = 15;
};

// Where a row of a table sits among the document group's children: from its
// \trowd to past its \row, and the end of its definition (past the last
// \cellx before its first \cell).
struct TableRowSpan
{
    size_t begin = 0;
    size_t definitionEnd = 0;
    size_t end = 0;
};

// The rows of every table of the document group, table by table, as the
// rebuild below reads them.
QList<QList<TableRowSpan>> tableRowSpans(const RtfNode &documentGroup);

// Rebuilds every table of the document group (rows written as \trowd ...
// \cellx ... \cell ... \row among the group's own words) in place. Rows in
// another shape are left as they are. Answers the number of tables rebuilt.
int rebuildTablesOnGrid(RtfNode &documentGroup, const TableGridOptions &options = {});

} // namespace RichText

#pragma once

#include <QString>

#include <array>
#include <vector>

class ClientDataSet;

// The farm's own figure of one report variable of a crop comparison,
// matched with the result line whose LineVariableCode is
// ItemHistCode.
struct rOneCropDataItem
{
    int ItemHistCode = 0;
    double ItemTotal = 0;   // the summed farm amount
    double ReportValue = 0; // the figure compared with the group
    bool bSortAscending = false;
};

// The livestock twin: also the variable's kind (1 direct, 2 overhead
// expense, 0 otherwise) and the Lv_Genin column it sums.
struct rOneLvstDataItem
{
    int ItemHistCode = 0;
    int ItemVarType = 0;
    QString ItemVarName;
    double ItemTotal = 0;
    double ReportValue = 0;
    bool bSortAscending = false;
};

// How the farm's figures go into the benchmark's result lines; shared by
// every comparison.
namespace ResultMerge {

// Upper bounds of deciles 1 to 9 in the line's sort direction.
using DecileBounds = std::array<double, 9>;

// The decile (1..10) of value v. Ascending (a high value is good): the
// first k whose bound is not above v; descending: the first k whose bound
// is not below v; 10 when none. A bound that is not a number compares
// unordered and so selects its decile.
int decileOf(double v, const DecileBounds &rightBounds, bool ascending);

// The bounds of the results' current line; a bound the service left empty
// is not a number.
DecileBounds currentBounds(ClientDataSet &results);

// Writes FarmValue and FarmDecile of every item into the first line whose
// LineVariableCode is the item's code; items without a line change
// nothing. Leaves the results on their first line; answers the lines
// written.
int mergeItems(ClientDataSet &results, const std::vector<rOneCropDataItem> &items);
int mergeItems(ClientDataSet &results, const std::vector<rOneLvstDataItem> &items);

} // namespace ResultMerge

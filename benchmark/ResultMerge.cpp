/*
 * Writes a farm's own values into the benchmark result lines and ranks each against the group's
 * nine decile bounds. Both mergeItems overloads share mergeAll, which finds the line by code,
 * reads its bounds and stores value and decile together.
 */
#include "ResultMerge.h"

#include "ClientDataSet.h"
#include "Field.h"

#include <QString>

#include <limits>

namespace ResultMerge {

// Picks the first bound that v reaches. With ascending false and bounds 10, 20 to 90, a v of 25
// gives decile 3 and exactly 20 gives 2; beyond all nine it is 10.
int decileOf(double v, const DecileBounds &rightBounds, bool ascending)
{
    // Written as negated comparisons so that a bound that is not a number
    // (every comparison with it false) selects its decile.
    for (int k = 0; k < 9; ++k) {
        const double bound = rightBounds[size_t(k)];
        if (ascending ? !(bound > v) : !(v > bound))
            return k + 1;
    }
    return 10;
}

// Reads RightValue01 to RightValue09 of the current line, so the caller must have located it
// first.
DecileBounds currentBounds(ClientDataSet &results)
{
    DecileBounds bounds;
    for (int k = 0; k < 9; ++k) {
        const Field bound =
            results.fieldByName(QStringLiteral("RightValue%1").arg(k + 1, 2, 10, QLatin1Char('0')));
        bounds[size_t(k)] = bound.isNull() ? std::numeric_limits<double>::quiet_NaN() : bound.asFloat();
    }
    return bounds;
}

namespace {

template <typename Item> int mergeAll(ClientDataSet &results, const std::vector<Item> &items)
{
    const QString codeField = QStringLiteral("LineVariableCode");
    int written = 0;
    for (const Item &item : items) {
        // An item without a result line is skipped and not counted.
        if (!results.locate(codeField, item.ItemHistCode))
            continue;
        results.edit();
        results.fieldByName(QStringLiteral("FarmValue")).setAsFloat(item.ReportValue);
        results.fieldByName(QStringLiteral("FarmDecile"))
            .setAsInteger(decileOf(item.ReportValue, currentBounds(results), item.bSortAscending));
        results.post();
        ++written;
    }
    results.first();
    return written;
}

} // namespace

int mergeItems(ClientDataSet &results, const std::vector<rOneCropDataItem> &items)
{
    return mergeAll(results, items);
}

int mergeItems(ClientDataSet &results, const std::vector<rOneLvstDataItem> &items)
{
    return mergeAll(results, items);
}

} // namespace ResultMerge

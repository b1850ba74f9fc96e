/*
 * Converts between ticked pick lists and the texts a request carries, in both directions. Encoding
 * gathers the positions of the ticked rows, or a field of their records, and writes "0" or the
 * all-groups id for "All"; restoring parses the text and ticks the rows that match. The ticks live
 * in the lists, and the functions here keep no state of their own. For locations the order of
 * restoring matters, because what the later lists offer depends on ticks in the earlier ones.
 */
#include "OptionLists.h"

#include "OptionsPickLists.h"
#include "PickListModel.h"
#include "ThermoOptRec.h"
#include "ZephNumberUtils.h"

namespace OptionLists {

namespace {

// Ticks every item whose record matches; answers how many.
template <class Rec, class Pred> int tickWhere(PickListModel *list, Pred matches)
{
    // Only adds ticks, so a caller that needs an exact match unticks the list first.
    int n = 0;
    for (int i = 0; i < list->count(); ++i) {
        const auto rec = list->recordAs<Rec>(i);
        if (rec && matches(*rec)) {
            list->setTicked(i, true);
            ++n;
        }
    }
    return n;
}

// The texts of f(record) of the ticked items (item 0 excluded when
// skipAll), skipping empty texts.
template <class Rec, class F> QStringList tickedValues(const PickListModel *list, F f, bool skipAll)
{
    QStringList out;
    for (const int i : list->tickedRows()) {
        if (skipAll && i == 0)
            continue;
        if (const auto rec = list->recordAs<Rec>(i)) {
            const QString value = f(*rec).trimmed();
            if (!value.isEmpty())
                out << value;
        }
    }
    return out;
}

bool meansAll(const QString &value)
{
    const QString v = value.trimmed();
    return v.isEmpty() || v == QLatin1String("0");
}

int defaultYearRow(const PickListModel *years)
{
    return years->count() >= 2 ? 1 : 0;
}

void restoreYears(const QString &value, PickListModel *years)
{
    // Unlike in the location lists, an empty text does not mean all here: it leaves no year wanted
    // and ends at the default year.
    if (value.trimmed() == QLatin1String("0")) {
        years->tickOnly(0);
        return;
    }
    QStringList wanted;
    for (const int y : commaInts(value))
        wanted << QString::number(y);
    // Each row is set either way, so ticks from before are cleared without a separate untick.
    for (int i = 0; i < years->count(); ++i)
        years->setTicked(i, wanted.contains(years->text(i).trimmed()));
    if (years->tickedCount() == 0 && years->count() > 0)
        years->setTicked(defaultYearRow(years), true);
}

// A location list remembered as "0" (or nothing) for all, else a list of
// codes; item 0 carries code 0 and stands for all.
template <class Rec> void restoreCodes(PickListModel *list, const QString &value, int Rec::*code)
{
    list->untickAll();
    if (meansAll(value)) {
        list->setTicked(0, true);
        return;
    }
    const QList<int> codes = commaInts(value);
    tickWhere<Rec>(list, [&](const Rec &r) { return r.*code != 0 && codes.contains(r.*code); });
    list->ensureSomethingTicked();
}

void restoreGroups(const QString &value, PickListModel *list)
{
    list->untickAll();
    const QLatin1String allGroups(kAllGroupsGuid);
    if (meansAll(value) || value.trimmed().compare(allGroups, Qt::CaseInsensitive) == 0) {
        list->setTicked(0, true);
        return;
    }
    QStringList ids;
    // Ids are upper-cased on both sides, so letter case in the remembered text does not matter.
    for (const QString &id : value.split(QLatin1Char(',')))
        ids << id.trimmed().toUpper();
    tickWhere<TGroupChkLstRec>(list, [&](const TGroupChkLstRec &r) {
        return r.sOrganizationId.compare(allGroups, Qt::CaseInsensitive) != 0 &&
               ids.contains(r.sOrganizationId.toUpper());
    });
    list->ensureSomethingTicked();
}

} // namespace

QList<int> commaInts(const QString &text)
{
    QList<int> out;
    int index = 0;
    while (index < text.size()) {
        // The loop relies on GetNextCommaInt moving index forward. A 0 ends the reading, so
        // "3,5,0,7" gives 3 and 5, and the result cannot contain 0.
        const int n = GetNextCommaInt(text, index);
        if (n == 0)
            break;
        out << n;
    }
    return out;
}

QString positionsOrAll(const PickListModel *list)
{
    // The count is tested first so that row 0 is not asked for in an empty list. Rows 2 and 5
    // ticked give "2, 5".
    if (list->count() == 0 || list->isTicked(0))
        return QStringLiteral("0");
    QStringList positions;
    for (const int i : list->tickedRows())
        positions << QString::number(i);
    return positions.isEmpty() ? QStringLiteral("0") : positions.join(QStringLiteral(", "));
}

QString specialSortCodes(const PickListModel *list)
{
    const QStringList codes = tickedValues<TSpecialSortRec>(
        list, [](const TSpecialSortRec &r) { return QString::number(r.iItemCode); }, false);
    return codes.isEmpty() ? QStringLiteral("0") : codes.join(QLatin1Char(','));
}

void restorePositions(const QString &value, PickListModel *list)
{
    list->untickAll();
    if (value.trimmed() == QLatin1String("0")) {
        list->setTicked(0, true);
        return;
    }
    for (const int n : commaInts(value)) {
        // In a list of six rows, "2, 9" ticks row 2 and skips 9.
        if (n > 0 && n < list->count())
            list->setTicked(n, true);
    }
    list->ensureSomethingTicked();
}

void restoreSpecialSorts(const QString &value, PickListModel *list)
{
    list->untickAll();
    if (value.trimmed() == QLatin1String("0"))
        return;
    // No fallback tick follows: without an "All" row an empty choice is valid, and
    // specialSortCodes writes it as "0".
    const QList<int> codes = commaInts(value);
    tickWhere<TSpecialSortRec>(list, [&](const TSpecialSortRec &r) { return codes.contains(r.iItemCode); });
}

void encodeLocation(const LocationControls &c, TThermoOptRec &rec)
{
    // Item 0 need not be skipped in the second branch, which is reached only when that item is
    // unticked. With nothing ticked the text is empty, and restoreCodes reads that as all.
    rec.State = c.chklstStates->isTicked(0)
                    ? QStringLiteral("0")
                    : tickedValues<TStateChkLstRec>(
                          c.chklstStates,
                          [](const TStateChkLstRec &r) { return QString::number(r.iStateCode); }, false)
                          .join(QLatin1Char(','));

    // Cleared first because rec may hold an earlier county text, and the test further down takes
    // an empty County as the sign that the county list must be read.
    rec.County.clear();
    if (c.chklstRegions->isTicked(0)) {
        rec.Region = QStringLiteral("0");
    } else {
        rec.Region =
            tickedValues<TRegionChkLstRec>(
                c.chklstRegions, [](const TRegionChkLstRec &r) { return QString::number(r.iRegionId); }, true)
                .join(QLatin1Char(','));
        // The regions' county lists stand for the county choice. A region
        // without counties adds nothing (no empty entries between commas).
        QStringList counties;
        for (const QString &list : tickedValues<TRegionChkLstRec>(
                 c.chklstRegions, [](const TRegionChkLstRec &r) { return r.sCountyIdList; }, true)) {
            for (const QString &part : list.split(QLatin1Char(','))) {
                if (!part.trimmed().isEmpty())
                    counties << part.trimmed();
            }
        }
        // Region lists "1,2" and "3,,4" become "1,2,3,4".
        rec.County = counties.join(QLatin1Char(','));
    }

    rec.GroupName =
        c.chklstGroups->isTicked(0)
            ? QString::fromLatin1(kAllGroupsGuid)
            : tickedValues<TGroupChkLstRec>(
                  c.chklstGroups, [](const TGroupChkLstRec &r) { return r.sOrganizationId; }, true)
                  .join(QLatin1Char(','));

    // Counties supplied by ticked regions win; the county list is read only when the regions gave
    // none.
    if (rec.County.isEmpty()) {
        rec.County =
            c.chklstCounties->isTicked(0)
                ? QStringLiteral("0")
                : tickedValues<TCountyChkLstRec>(
                      c.chklstCounties,
                      [](const TCountyChkLstRec &r) { return QString::number(r.iCombinedCode); }, true)
                      .join(QLatin1Char(','));
        if (rec.County.isEmpty())
            rec.County = QStringLiteral("0");
    }

    QStringList years;
    const bool allYears = c.chklstYears->isTicked(0);
    // All years are written out one by one, not as "0": with rows "All", 2005 and 2004 the text is
    // "2005, 2004". With nothing ticked it stays empty.
    for (int i = 1; i < c.chklstYears->count(); ++i) {
        if (allYears || c.chklstYears->isTicked(i))
            years << c.chklstYears->text(i);
    }
    rec.Years = years.join(QStringLiteral(", "));
}

void resetLocation(const LocationControls &c)
{
    c.chklstStates->untickAll();
    tickWhere<TStateChkLstRec>(c.chklstStates,
                               [](const TStateChkLstRec &r) { return r.iStateCode == kHomeStateCode; });
    // Covers a list that does not hold the home state, where the step above ticks nothing.
    c.chklstStates->ensureSomethingTicked();
    for (PickListModel *list : {c.chklstGroups, c.chklstRegions, c.chklstCounties})
        list->tickOnly(0);
    c.chklstYears->tickOnly(defaultYearRow(c.chklstYears));
}

void restoreLocation(const LocationValues &v, const LocationControls &c, const DependentListFill &refill)
{
    // States first: the groups and regions on offer depend on them.
    restoreCodes<TStateChkLstRec>(c.chklstStates, v.state, &TStateChkLstRec::iStateCode);
    if (refill.groupsAndRegions)
        refill.groupsAndRegions();
    restoreGroups(v.groupName, c.chklstGroups);
    restoreCodes<TRegionChkLstRec>(c.chklstRegions, v.region, &TRegionChkLstRec::iRegionId);
    // The counties on offer depend on the ticked regions, so they are refilled after the regions
    // are restored and before county codes are matched.
    if (refill.counties)
        refill.counties();
    restoreCodes<TCountyChkLstRec>(c.chklstCounties, v.county, &TCountyChkLstRec::iCombinedCode);
    restoreYears(v.years, c.chklstYears);
}

} // namespace OptionLists

/*
 * Reads the whole options database into memory when it is opened and answers every later request
 * from those rows, without further queries. The fill routines turn rows into pick-list items,
 * attaching a record where a window needs more than the text. The state list steers the others:
 * its ticks limit regions and groups, and together with the region list they decide whether
 * counties appear. It therefore has to be filled and ticked first, and the dependent lists filled
 * again whenever its ticks change.
 */
#include "dmOptionsDb.h"

#include "DbConnection.h"
#include "KornstatText.h"

#include <QSet>

#include <exception>

using namespace OptionsPickLists;

namespace {

// The home state: ticked when the state list is filled.
constexpr int kHomeStateCode = 27;

// The state codes of the ticked items of a state list, or nullopt when the
// location lists are not limited by state: the list is missing or empty or
// its item 0 (all states) is ticked.
std::optional<QSet<int>> limitingStates(const PickListModel *stateList)
{
    if (!stateList || stateList->count() == 0 || stateList->isTicked(0))
        return std::nullopt;
    // Holds state codes, not row numbers, because the region and group rows are matched by code.
    QSet<int> codes;
    for (const int row : stateList->tickedRows()) {
        if (const auto rec = stateList->recordAs<TStateChkLstRec>(row))
            codes.insert(rec->iStateCode);
    }
    // With no state ticked the old filter text came out empty, and an empty
    // filter lists every row; the lists keep doing so.
    if (codes.isEmpty())
        return std::nullopt;
    return codes;
}

bool inStates(const std::optional<QSet<int>> &states, int code)
{
    // No set means no limit, so every code passes. With the set {27, 38}, code 27 passes and 19
    // does not.
    return !states || states->contains(code);
}

// Replaces the items of list and ticks row (when it exists).
void fill(PickListModel *list, std::vector<PickItem> items, int tickedRow)
{
    // The items go in first because the tick refers to a row of the new list.
    list->setItems(std::move(items));
    list->setTicked(tickedRow, true);
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares
// DbConnection, and unique_ptr needs the complete type to delete it.
TdmOptionsDb::TdmOptionsDb() = default;

TdmOptionsDb::~TdmOptionsDb()
{
    CloseOptionsDb();
}

QString TdmOptionsDb::connectionText(const QString &sTheDatabaseName)
{
    // Both values go into one arg call, so a path that itself contains "%1" is inserted as it is
    // and not substituted again.
    return QStringLiteral("Provider=%1;Data Source=\"%2\";Persist Security Info=False")
        .arg(QString::fromLatin1(kProvider), sTheDatabaseName);
}

bool TdmOptionsDb::OpenOptionsDb(const QString &sTheDatabaseName)
{
    // Closing comes first, so a failed open does not leave the previous database in use.
    CloseOptionsDb();
    m_lastError.clear();
    try {
        // The connection stays local until the tables are loaded; every failure path then destroys
        // it, and isOpen() remains false.
        auto connection = std::make_unique<DbConnection>();
        // The file is opened by name rather than through a connection text,
        // so no character in the path can change what is opened; read-only,
        // and a missing file is never created.
        if (!connection->openFile(sTheDatabaseName, DbConnection::OpenMode::ReadOnly)) {
            m_lastError = connection->lastError();
            return false;
        }
        QString why;
        if (!OptionsDb::load(*connection, &m_tables, &why)) {
            m_lastError = QStringLiteral("%1: %2").arg(sTheDatabaseName, why);
            return false;
        }
        m_connection = std::move(connection);
        return true;
    } catch (const std::exception &e) {
        m_lastError = QStringLiteral("%1: %2").arg(sTheDatabaseName, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // An exception of unknown type carries no text, so the file name is all that can be
        // reported.
        m_lastError = sTheDatabaseName;
    }
    m_tables.clear();
    return false;
}

void TdmOptionsDb::CloseOptionsDb()
{
    // Pointers handed out by findCrop and findLivestock point into these tables and end here, as
    // they do on a reopen, which closes first.
    m_tables.clear();
    m_connection.reset();
}

bool TdmOptionsDb::isOpen() const
{
    return m_connection && m_connection->isOpen();
}

// --- report list --------------------------------------------------------------------------

void TdmOptionsDb::FillFarmReportComboBox(PickListModel *theComboBox) const
{
    std::vector<PickItem> items;
    for (const OptionsDb::FarmReportRow &r : m_tables.farmReports)
        items.push_back({r.reportDesc, QVariant::fromValue(TFarmReportCbxRec{r.reportId, r.reportDesc})});
    // Uses setItems directly because fill would also tick an item; the window does the selecting
    // here.
    theComboBox->setItems(std::move(items));
}

// --- location lists -----------------------------------------------------------------------

void TdmOptionsDb::FillKornstatStateCheckList(PickListModel *theCheckList) const
{
    std::vector<PickItem> items;
    int home = -1;
    for (const OptionsDb::StateRow &s : m_tables.states) {
        // The size before the push is the row the item is about to get: with 23 items already
        // listed, the home state becomes row 23. A later match overwrites an earlier one.
        if (s.stateId == kHomeStateCode)
            home = int(items.size());
        items.push_back({s.stateName, QVariant::fromValue(TStateChkLstRec{s.stateId, s.stateName})});
    }
    fill(theCheckList, std::move(items), home >= 0 ? home : 0);
}

void TdmOptionsDb::FillKornstatRegionCheckList(const PickListModel *theStateList,
                                               PickListModel *theCheckList) const
{
    const QString all = KornstatText::tr("All");
    std::vector<PickItem> items{{all, QVariant::fromValue(TRegionChkLstRec{all, QString(), 0})}};
    const auto states = limitingStates(theStateList);
    for (const OptionsDb::RegionRow &r : m_tables.regionNames) {
        // Id 0 belongs to the "All" item added above, so rows without a positive id stay out of
        // the list.
        if (r.regionId > 0 && inStates(states, r.stateId))
            items.push_back({r.regionName, QVariant::fromValue(
                                               TRegionChkLstRec{r.regionName, r.countyIdList, r.regionId})});
    }
    fill(theCheckList, std::move(items), 0);
}

void TdmOptionsDb::FillKornstatGroupCheckList(const PickListModel *theStateList,
                                              PickListModel *theCheckList) const
{
    const QString all = KornstatText::tr("All");
    std::vector<PickItem> items{{all, QVariant::fromValue(TGroupChkLstRec{all, allGroupsId()})}};
    const auto states = limitingStates(theStateList);
    for (const OptionsDb::AssociationRow &a : m_tables.associationNames) {
        // Unlike the regions, groups are filtered by state alone; their id is not checked.
        if (inStates(states, a.stateCode))
            items.push_back({a.associationName,
                             QVariant::fromValue(TGroupChkLstRec{a.associationName, a.organizationId})});
    }
    fill(theCheckList, std::move(items), 0);
}

void TdmOptionsDb::FillKornstatCountyCheckList(const PickListModel *theStateList,
                                               const PickListModel *theRegionList,
                                               PickListModel *theCheckList) const
{
    // The one state the counties are listed for, when there is exactly one
    // ticked (not "all states") and the regions are left at "All".
    std::optional<int> state;
    // The count is checked before item 0 is looked at, and item 0 being unticked ensures that the
    // single tick is a real state. A missing region list counts as no state, which leaves only
    // "All".
    if (theStateList && theStateList->count() > 0 && !theStateList->isTicked(0) &&
        theStateList->tickedCount() == 1 && theRegionList && theRegionList->isTicked(0)) {
        if (const auto rec = theStateList->recordAs<TStateChkLstRec>(theStateList->tickedRows().first()))
            state = rec->iStateCode;
    }
    // Refilled for the state it holds, the list keeps the user's ticks.
    if (state && theCheckList->tag() == *state)
        return;

    const QString all = KornstatText::tr("All");
    std::vector<PickItem> items{{all, QVariant::fromValue(TCountyChkLstRec{0, 0, 0, all})}};
    if (state) {
        // Combined codes of the state lie strictly between s*1000 and
        // (s+1)*1000; 64-bit so that no code can overflow the bounds.
        const qint64 low = qint64(*state) * 1000;
        // For state 27 the bounds are 27000 and 28000. County 27053 lies between them and is split
        // below into state 27 and county 53, while 27000 itself is left out.
        const qint64 high = (qint64(*state) + 1) * 1000;
        for (const OptionsDb::CountyRow &c : m_tables.countyNames) {
            if (c.countyId > low && c.countyId < high)
                items.push_back(
                    {c.countyName, QVariant::fromValue(TCountyChkLstRec{c.countyId / 1000, c.countyId % 1000,
                                                                        c.countyId, c.countyName})});
        }
    }
    fill(theCheckList, std::move(items), 0);
    // The tag is what the early return above compares. Going from state 27 to two states sets it
    // to 0, so returning to 27 fills the list again and the earlier county ticks are gone.
    theCheckList->setTag(state.value_or(0));
}

// --- characteristics ----------------------------------------------------------------------

void TdmOptionsDb::FillKornstatYearsCheckList(PickListModel *theCheckList) const
{
    std::vector<PickItem> items;
    // Rows keep the order of the table, which the choice of item 1 below relies on.
    for (const OptionsDb::CategoryRow &y : m_tables.years)
        items.push_back({y.subCategory, {}});
    // Item 1 is the latest year; a list of one has only "All" to tick.
    const int ticked = items.size() >= 2 ? 1 : 0;
    fill(theCheckList, std::move(items), ticked);
}

void TdmOptionsDb::fillCategoryList(const std::vector<OptionsDb::CategoryRow> &rows, int categoryId,
                                    PickListModel *list)
{
    std::vector<PickItem> items;
    for (const OptionsDb::CategoryRow &r : rows) {
        // A category without rows gives an empty list, in which there is no item 0 to tick.
        if (r.categoryId == categoryId)
            items.push_back({r.subCategory, {}});
    }
    fill(list, std::move(items), 0);
}

void TdmOptionsDb::FillKornstatFarmCatCheckList(int iCategoryId, PickListModel *theCheckList) const
{
    fillCategoryList(m_tables.farmCategories, iCategoryId, theCheckList);
}

void TdmOptionsDb::FillKornstatCropCatCheckList(int iCategoryId, PickListModel *theCheckList) const
{
    fillCategoryList(m_tables.cropCategories, iCategoryId, theCheckList);
}

void TdmOptionsDb::FillKornstatLvstCatCheckList(int iCategoryId, PickListModel *theCheckList) const
{
    fillCategoryList(m_tables.livestockCategories, iCategoryId, theCheckList);
}

void TdmOptionsDb::FillKornstatSpecialSortList(int iEnterprise, PickListModel *theCheckList) const
{
    std::vector<PickItem> items;
    for (const OptionsDb::SpecialSortRow &s : m_tables.specialSorts) {
        if (s.enterprise == iEnterprise)
            items.push_back({s.itemFullDesc, QVariant::fromValue(TSpecialSortRec{s.itemCode, s.itemFullDesc,
                                                                                 s.itemShortDesc})});
    }
    // Not passed through fill, which would tick the first sort.
    theCheckList->setItems(std::move(items));
}

// --- crops and livestock ------------------------------------------------------------------

QString TdmOptionsDb::GetCropNameFromCode(int iTheCropCode) const
{
    // Compares cropHistoricCode, whereas findCrop compares historicCode, so the two methods take
    // different codes. Whether the crop is organic plays no part, and the first match wins.
    for (const OptionsDb::CropRow &c : m_tables.crops) {
        if (c.cropHistoricCode == iTheCropCode)
            return c.cropName;
    }
    return KornstatText::tr("Unavailable");
}

void TdmOptionsDb::ResetSizeAndUnit(int iLvstHistCode, PickListModel *chklstEntSize, QString &sUnit,
                                    PickListModel *chklstLvstUnit) const
{
    // Set before the search, so an unknown code also replaces the caller's old unit.
    sUnit = KornstatText::tr("Unknown");
    const OptionsDb::LivestockRow *row = nullptr;
    for (const OptionsDb::LivestockRow &l : m_tables.livestock) {
        if (l.historicCode == iLvstHistCode) {
            row = &l;
            break;
        }
    }
    // Both lists keep their previous items and ticks in this case.
    if (!row)
        return;

    const auto n = [row](int i) { return QString::number(row->range[i]); };
    std::vector<PickItem> sizes;
    // Four range limits give six items. Limits of 50, 100, 200 and 500 produce "All", "1 - 50",
    // "50 - 100", "100 - 200", "200 - 500" and "over 500".
    for (const QString &text : {KornstatText::tr("All"), QStringLiteral("1 - ") + n(0),
                                n(0) + QStringLiteral(" - ") + n(1), n(1) + QStringLiteral(" - ") + n(2),
                                n(2) + QStringLiteral(" - ") + n(3), KornstatText::tr("over ") + n(3)})
        sizes.push_back({text, {}});
    fill(chklstEntSize, std::move(sizes), 0);

    std::vector<PickItem> units;
    // The order decides the tick: divisor1 is item 0 when it has text, otherwise divisor2 moves up
    // to that place.
    for (const QString &unit : {row->divisor1, row->divisor2}) {
        if (!unit.isEmpty())
            units.push_back({unit, {}});
    }
    fill(chklstLvstUnit, std::move(units), 0);
    // Only divisor2 reaches sUnit; a row with divisor1 alone leaves it at "Unknown".
    if (!row->divisor2.isEmpty())
        sUnit = row->divisor2;
}

const OptionsDb::CropRow *TdmOptionsDb::findCrop(int historicCode, bool isOrganic) const
{
    for (const OptionsDb::CropRow &c : m_tables.crops) {
        // Both values must match, so an organic crop and its conventional counterpart can share a
        // code. The result points into the loaded tables and must not be kept beyond a close or
        // reopen.
        if (c.historicCode == historicCode && c.isOrganic == isOrganic)
            return &c;
    }
    return nullptr;
}

const OptionsDb::LivestockRow *TdmOptionsDb::findLivestock(int historicCode, int contractCode) const
{
    for (const OptionsDb::LivestockRow &l : m_tables.livestock) {
        // Narrower than the search in ResetSizeAndUnit, which goes by the historic code alone and
        // takes the first row; here the contract code must match too.
        if (l.historicCode == historicCode && l.contractCode == contractCode)
            return &l;
    }
    return nullptr;
}

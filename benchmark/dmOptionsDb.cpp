#include "dmOptionsDb.h"

#include "DbConnection.h"
#include "KornstatText.h"

#include <QComboBox>
#include <QListWidget>
#include <QSet>

#include <exception>

using namespace OptionsPickLists;

namespace {

// The home state: ticked when the state list is filled.
constexpr int HomeStateCode = 27;

// The state codes of the ticked items of a state list, or nullopt when the
// location lists are not limited by state: the list is missing or empty or
// its item 0 (all states) is ticked.
std::optional<QSet<int>> limitingStates(const QListWidget *stateList)
{
    if (!stateList || stateList->count() == 0 || isTicked(stateList, 0))
        return std::nullopt;
    QSet<int> codes;
    for (int row = 0; row < stateList->count(); ++row) {
        if (!isTicked(stateList, row))
            continue;
        if (const auto rec = record<TStateChkLstRec>(stateList->item(row)))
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
    return !states || states->contains(code);
}

} // namespace

TdmOptionsDb::TdmOptionsDb() = default;

TdmOptionsDb::~TdmOptionsDb()
{
    CloseOptionsDb();
}

QString TdmOptionsDb::ConnectionText(const QString &sTheDatabaseName)
{
    return QStringLiteral("Provider=%1;Data Source=\"%2\";Persist Security Info=False")
        .arg(QString::fromLatin1(kProvider), sTheDatabaseName);
}

bool TdmOptionsDb::OpenOptionsDb(const QString &sTheDatabaseName)
{
    CloseOptionsDb();
    m_lastError.clear();
    try {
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
        m_lastError = sTheDatabaseName;
    }
    m_tables.clear();
    return false;
}

void TdmOptionsDb::CloseOptionsDb()
{
    m_tables.clear();
    m_connection.reset();
}

bool TdmOptionsDb::IsOpen() const
{
    return m_connection && m_connection->isOpen();
}

// --- report box ---------------------------------------------------------------------------

void TdmOptionsDb::FillFarmReportComboBox(QComboBox *theComboBox) const
{
    FreeFarmReportComboBox(theComboBox);
    for (const OptionsDb::FarmReportRow &r : m_tables.farmReports) {
        theComboBox->addItem(r.reportDesc);
        theComboBox->setItemData(theComboBox->count() - 1,
                                 QVariant::fromValue(TFarmReportCbxRec{r.reportId, r.reportDesc}),
                                 RecordRole);
    }
    if (theComboBox->count() > 0)
        theComboBox->setCurrentIndex(0);
}

void TdmOptionsDb::FreeFarmReportComboBox(QComboBox *theComboBox)
{
    theComboBox->clear(); // the entries own their records
}

// --- location lists -----------------------------------------------------------------------

void TdmOptionsDb::FillKornstatStateCheckList(QListWidget *theCheckList) const
{
    FreeKornstatStateCheckList(theCheckList);
    int home = -1;
    for (const OptionsDb::StateRow &s : m_tables.states) {
        addCheckItem(theCheckList, s.stateName, QVariant::fromValue(TStateChkLstRec{s.stateId, s.stateName}));
        if (s.stateId == HomeStateCode)
            home = theCheckList->count() - 1;
    }
    setTicked(theCheckList, home >= 0 ? home : 0, true);
}

void TdmOptionsDb::FreeKornstatStateCheckList(QListWidget *theCheckList)
{
    theCheckList->clear();
}

void TdmOptionsDb::FillKornstatRegionCheckList(const QListWidget *theStateList,
                                               QListWidget *theCheckList) const
{
    FreeKornstatRegionCheckList(theCheckList);
    const QString all = KornstatText::tr("All");
    addCheckItem(theCheckList, all, QVariant::fromValue(TRegionChkLstRec{all, QString(), 0}));
    setTicked(theCheckList, 0, true);
    const auto states = limitingStates(theStateList);
    for (const OptionsDb::RegionRow &r : m_tables.regionNames) {
        if (r.regionId > 0 && inStates(states, r.stateId))
            addCheckItem(theCheckList, r.regionName,
                         QVariant::fromValue(TRegionChkLstRec{r.regionName, r.countyIdList, r.regionId}));
    }
}

void TdmOptionsDb::FreeKornstatRegionCheckList(QListWidget *theCheckList)
{
    theCheckList->clear();
}

void TdmOptionsDb::FillKornstatGroupCheckList(const QListWidget *theStateList,
                                              QListWidget *theCheckList) const
{
    FreeKornstatGroupCheckList(theCheckList);
    const QString all = KornstatText::tr("All");
    addCheckItem(theCheckList, all, QVariant::fromValue(TGroupChkLstRec{all, allGroupsId()}));
    setTicked(theCheckList, 0, true);
    const auto states = limitingStates(theStateList);
    for (const OptionsDb::AssociationRow &a : m_tables.associationNames) {
        if (inStates(states, a.stateCode))
            addCheckItem(theCheckList, a.associationName,
                         QVariant::fromValue(TGroupChkLstRec{a.associationName, a.organizationId}));
    }
}

void TdmOptionsDb::FreeKornstatGroupCheckList(QListWidget *theCheckList)
{
    theCheckList->clear();
}

void TdmOptionsDb::FillKornstatCountyCheckList(const QListWidget *theStateList,
                                               const QListWidget *theRegionList,
                                               QListWidget *theCheckList) const
{
    // The one state the counties are listed for, when there is exactly one
    // ticked (not "all states") and the regions are left at "All".
    std::optional<int> state;
    if (theStateList && theStateList->count() > 0 && !isTicked(theStateList, 0) &&
        tickedCount(theStateList) == 1 && isTicked(theRegionList, 0)) {
        for (int row = 1; row < theStateList->count() && !state; ++row) {
            if (isTicked(theStateList, row)) {
                if (const auto rec = record<TStateChkLstRec>(theStateList->item(row)))
                    state = rec->iStateCode;
            }
        }
    }
    // Refilled for the state it holds, the list keeps the user's ticks.
    if (state && countyListTag(theCheckList) == *state)
        return;

    FreeKornstatCountyCheckList(theCheckList);
    const QString all = KornstatText::tr("All");
    addCheckItem(theCheckList, all, QVariant::fromValue(TCountyChkLstRec{0, 0, 0, all}));
    setTicked(theCheckList, 0, true);
    if (!state)
        return;
    // Combined codes of the state lie strictly between s*1000 and (s+1)*1000;
    // 64-bit so that no code can overflow the bounds.
    const qint64 low = qint64(*state) * 1000;
    const qint64 high = (qint64(*state) + 1) * 1000;
    for (const OptionsDb::CountyRow &c : m_tables.countyNames) {
        if (c.countyId > low && c.countyId < high)
            addCheckItem(theCheckList, c.countyName,
                         QVariant::fromValue(TCountyChkLstRec{c.countyId / 1000, c.countyId % 1000,
                                                              c.countyId, c.countyName}));
    }
    setCountyListTag(theCheckList, *state);
}

void TdmOptionsDb::FreeKornstatCountyCheckList(QListWidget *theCheckList)
{
    theCheckList->clear();
    setCountyListTag(theCheckList, 0);
}

// --- characteristics ----------------------------------------------------------------------

void TdmOptionsDb::FillKornstatYearsCheckList(QListWidget *theCheckList) const
{
    theCheckList->clear();
    for (const OptionsDb::CategoryRow &y : m_tables.years)
        addCheckItem(theCheckList, y.subCategory);
    // Item 1 is the latest year; a list of one has only "All" to tick.
    setTicked(theCheckList, theCheckList->count() >= 2 ? 1 : 0, true);
}

void TdmOptionsDb::fillCategoryList(const std::vector<OptionsDb::CategoryRow> &rows, int categoryId,
                                    QListWidget *list) const
{
    list->clear();
    for (const OptionsDb::CategoryRow &r : rows) {
        if (r.categoryId == categoryId)
            addCheckItem(list, r.subCategory);
    }
    setTicked(list, 0, true);
}

void TdmOptionsDb::FillKornstatFarmCatCheckList(int iCategoryId, QListWidget *theCheckList) const
{
    fillCategoryList(m_tables.farmCategories, iCategoryId, theCheckList);
}

void TdmOptionsDb::FillKornstatCropCatCheckList(int iCategoryId, QListWidget *theCheckList) const
{
    fillCategoryList(m_tables.cropCategories, iCategoryId, theCheckList);
}

void TdmOptionsDb::FillKornstatLvstCatCheckList(int iCategoryId, QListWidget *theCheckList) const
{
    fillCategoryList(m_tables.livestockCategories, iCategoryId, theCheckList);
}

void TdmOptionsDb::FillKornstatSpecialSortList(int iEnterprise, QListWidget *theCheckList) const
{
    FreeKornstatSpecialSortList(theCheckList);
    for (const OptionsDb::SpecialSortRow &s : m_tables.specialSorts) {
        if (s.enterprise == iEnterprise)
            addCheckItem(theCheckList, s.itemFullDesc,
                         QVariant::fromValue(TSpecialSortRec{s.itemCode, s.itemFullDesc, s.itemShortDesc}));
    }
}

void TdmOptionsDb::FreeKornstatSpecialSortList(QListWidget *theCheckList)
{
    theCheckList->clear();
}

// --- crops and livestock ------------------------------------------------------------------

QString TdmOptionsDb::GetCropNameFromCode(int iTheCropCode) const
{
    for (const OptionsDb::CropRow &c : m_tables.crops) {
        if (c.cropHistoricCode == iTheCropCode)
            return c.cropName;
    }
    return KornstatText::tr("Unavailable");
}

void TdmOptionsDb::ResetSizeAndUnit(int iLvstHistCode, QListWidget *chklstEntSize, QString &sUnit,
                                    QListWidget *chklstLvstUnit) const
{
    sUnit = KornstatText::tr("Unknown");
    const OptionsDb::LivestockRow *row = nullptr;
    for (const OptionsDb::LivestockRow &l : m_tables.livestock) {
        if (l.historicCode == iLvstHistCode) {
            row = &l;
            break;
        }
    }
    if (!row)
        return;

    const auto n = [row](int i) { return QString::number(row->range[i]); };
    chklstEntSize->clear();
    for (const QString &text : {KornstatText::tr("All"), QStringLiteral("1 - ") + n(0),
                                n(0) + QStringLiteral(" - ") + n(1), n(1) + QStringLiteral(" - ") + n(2),
                                n(2) + QStringLiteral(" - ") + n(3), KornstatText::tr("over ") + n(3)})
        addCheckItem(chklstEntSize, text);
    setTicked(chklstEntSize, 0, true);

    chklstLvstUnit->clear();
    for (const QString &unit : {row->divisor1, row->divisor2}) {
        if (!unit.isEmpty())
            addCheckItem(chklstLvstUnit, unit);
    }
    setTicked(chklstLvstUnit, 0, true);
    if (!row->divisor2.isEmpty())
        sUnit = row->divisor2;
}

const OptionsDb::CropRow *TdmOptionsDb::FindCrop(int iHistoricCode, bool bIsOrganic) const
{
    for (const OptionsDb::CropRow &c : m_tables.crops) {
        if (c.historicCode == iHistoricCode && c.isOrganic == bIsOrganic)
            return &c;
    }
    return nullptr;
}

const OptionsDb::LivestockRow *TdmOptionsDb::FindLivestock(int iHistoricCode, int iContractCode) const
{
    for (const OptionsDb::LivestockRow &l : m_tables.livestock) {
        if (l.historicCode == iHistoricCode && l.contractCode == iContractCode)
            return &l;
    }
    return nullptr;
}

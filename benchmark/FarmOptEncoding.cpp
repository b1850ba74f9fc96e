#include "FarmOptEncoding.h"

#include "OptionsPickLists.h"
#include "ThermoOptRec.h"
#include "ZephNumberUtils.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

using OptionsPickLists::isTicked;
using OptionsPickLists::record;
using OptionsPickLists::setTicked;

namespace FarmOptEncoding {

namespace {

bool anyTickedAfterAll(const QListWidget *list)
{
    for (int i = 1; i < list->count(); ++i) {
        if (isTicked(list, i))
            return true;
    }
    return false;
}

void untickAll(QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i)
        setTicked(list, i, false);
}

// Ticks every item whose record matches; answers how many.
template <class Rec, class Pred> int tickWhere(QListWidget *list, Pred matches)
{
    int n = 0;
    for (int i = 0; i < list->count(); ++i) {
        const auto rec = record<Rec>(list->item(i));
        if (rec && matches(*rec)) {
            setTicked(list, i, true);
            ++n;
        }
    }
    return n;
}

// The texts of f(record) of the ticked items (item 0 excluded when
// skipAll), skipping empty texts.
template <class Rec, class F> QStringList tickedValues(const QListWidget *list, F f, bool skipAll)
{
    QStringList out;
    for (int i = skipAll ? 1 : 0; i < list->count(); ++i) {
        if (!isTicked(list, i))
            continue;
        if (const auto rec = record<Rec>(list->item(i))) {
            const QString value = f(*rec).trimmed();
            if (!value.isEmpty())
                out << value;
        }
    }
    return out;
}

QString positionsOrAll(const QListWidget *list)
{
    if (list->count() == 0 || isTicked(list, 0))
        return QStringLiteral("0");
    QStringList positions;
    for (int i = 1; i < list->count(); ++i) {
        if (isTicked(list, i))
            positions << QString::number(i);
    }
    return positions.isEmpty() ? QStringLiteral("0") : positions.join(QStringLiteral(", "));
}

QString specialSorts(const QListWidget *list)
{
    const QStringList codes = tickedValues<TSpecialSortRec>(
        list, [](const TSpecialSortRec &r) { return QString::number(r.iItemCode); }, false);
    return codes.isEmpty() ? QStringLiteral("0") : codes.join(QLatin1Char(','));
}

bool meansAll(const QString &value)
{
    const QString v = value.trimmed();
    return v.isEmpty() || v == QLatin1String("0");
}

int defaultYearRow(const QListWidget *years)
{
    return years->count() >= 2 ? 1 : 0;
}

void restoreYears(const QString &value, QListWidget *years)
{
    if (value.trimmed() == QLatin1String("0")) {
        TickOnly(years, 0);
        return;
    }
    QStringList wanted;
    for (const int y : CommaInts(value))
        wanted << QString::number(y);
    for (int i = 0; i < years->count(); ++i)
        setTicked(years, i, wanted.contains(years->item(i)->text().trimmed()));
    if (OptionsPickLists::tickedCount(years) == 0 && years->count() > 0)
        setTicked(years, defaultYearRow(years), true);
}

void restoreCharacteristic(const QString &value, QListWidget *list)
{
    untickAll(list);
    if (value.trimmed() == QLatin1String("0")) {
        setTicked(list, 0, true);
        return;
    }
    for (const int n : CommaInts(value)) {
        if (n > 0 && n < list->count())
            setTicked(list, n, true);
    }
    EnsureSomethingTicked(list);
}

void restoreSpecialSorts(const QString &value, QListWidget *list)
{
    untickAll(list);
    if (value.trimmed() == QLatin1String("0"))
        return;
    const QList<int> codes = CommaInts(value);
    tickWhere<TSpecialSortRec>(list, [&](const TSpecialSortRec &r) { return codes.contains(r.iItemCode); });
}

// A location list remembered as "0" (or nothing) for all, else a list of
// codes; item 0 carries code 0 and stands for all.
template <class Rec> void restoreCodes(QListWidget *list, const QString &value, int Rec::*code)
{
    untickAll(list);
    if (meansAll(value)) {
        setTicked(list, 0, true);
        return;
    }
    const QList<int> codes = CommaInts(value);
    tickWhere<Rec>(list, [&](const Rec &r) { return r.*code != 0 && codes.contains(r.*code); });
    EnsureSomethingTicked(list);
}

void restoreGroups(const QString &value, QListWidget *list)
{
    untickAll(list);
    const QLatin1String allGroups(kAllGroupsGuid);
    if (meansAll(value) || value.trimmed().compare(allGroups, Qt::CaseInsensitive) == 0) {
        setTicked(list, 0, true);
        return;
    }
    QStringList ids;
    for (const QString &id : value.split(QLatin1Char(',')))
        ids << id.trimmed().toUpper();
    tickWhere<TGroupChkLstRec>(list, [&](const TGroupChkLstRec &r) {
        return r.sOrganizationId.compare(allGroups, Qt::CaseInsensitive) != 0 &&
               ids.contains(r.sOrganizationId.toUpper());
    });
    EnsureSomethingTicked(list);
}

} // namespace

QList<int> CommaInts(const QString &text)
{
    QList<int> out;
    int index = 0;
    while (index < text.size()) {
        const int n = GetNextCommaInt(text, index);
        if (n == 0)
            break;
        out << n;
    }
    return out;
}

void TickOnly(QListWidget *list, int row)
{
    untickAll(list);
    if (row >= 0 && row < list->count())
        setTicked(list, row, true);
}

void EnsureSomethingTicked(QListWidget *list)
{
    if (list->count() > 0 && OptionsPickLists::tickedCount(list) == 0)
        setTicked(list, 0, true);
}

void CheckListForAllSelection(QListWidget *list, int clickedRow)
{
    if (!list || clickedRow < 0 || clickedRow >= list->count())
        return;
    // Our own tick changes must not come back here as clicks.
    const QSignalBlocker block(list);
    if (clickedRow != 0) {
        if (isTicked(list, clickedRow))
            setTicked(list, 0, false);
        if (!anyTickedAfterAll(list))
            setTicked(list, 0, true);
    } else if (isTicked(list, 0)) {
        for (int i = 1; i < list->count(); ++i)
            setTicked(list, i, false);
    } else if (!anyTickedAfterAll(list)) {
        setTicked(list, 0, true);
    }
}

int ChosenReportCode(const FarmOptControls &c)
{
    const auto rec = record<TFarmReportCbxRec>(c.cbxFarmReport, c.cbxFarmReport->currentIndex());
    return rec ? rec->iReportHistoricCode : 0;
}

void FillOptRecord(const FarmOptControls &c, TThermoOptRec &rec)
{
    rec = TThermoOptRec::farmWindowDefaults();
    rec.ReportType = ChosenReportCode(c);

    rec.State = isTicked(c.chklstStates, 0)
                    ? QStringLiteral("0")
                    : tickedValues<TStateChkLstRec>(
                          c.chklstStates,
                          [](const TStateChkLstRec &r) { return QString::number(r.iStateCode); }, false)
                          .join(QLatin1Char(','));

    if (isTicked(c.chklstRegions, 0)) {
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
        rec.County = counties.join(QLatin1Char(','));
    }

    rec.GroupName =
        isTicked(c.chklstGroups, 0)
            ? QString::fromLatin1(kAllGroupsGuid)
            : tickedValues<TGroupChkLstRec>(
                  c.chklstGroups, [](const TGroupChkLstRec &r) { return r.sOrganizationId; }, true)
                  .join(QLatin1Char(','));

    if (rec.County.isEmpty()) {
        rec.County =
            isTicked(c.chklstCounties, 0)
                ? QStringLiteral("0")
                : tickedValues<TCountyChkLstRec>(
                      c.chklstCounties,
                      [](const TCountyChkLstRec &r) { return QString::number(r.iCombinedCode); }, true)
                      .join(QLatin1Char(','));
        if (rec.County.isEmpty())
            rec.County = QStringLiteral("0");
    }

    rec.SpSortsToInc = specialSorts(c.chklstSpecialInclude);
    rec.SpSortsToExc = specialSorts(c.chklstSpecialExclude);

    QStringList years;
    const bool allYears = isTicked(c.chklstYears, 0);
    for (int i = 1; i < c.chklstYears->count(); ++i) {
        if (allYears || isTicked(c.chklstYears, i))
            years << c.chklstYears->item(i)->text();
    }
    rec.Years = years.join(QStringLiteral(", "));

    QString *const fields[] = {&rec.FarmType,      &rec.CropAcres,     &rec.GrossFarmInc,
                               &rec.NetFarmIncome, &rec.TotalFmAssets, &rec.DebtToAssetRatio,
                               &rec.AgeOfOperator, &rec.YearsFarming};
    for (int i = 0; i < FarmOptControls::kCharacteristicCount; ++i)
        *fields[i] = positionsOrAll(c.characteristics[size_t(i)]);

    bool isNumber = false;
    const int year = c.cbxFarmYear->currentText().trimmed().toInt(&isNumber);
    rec.FarmYrToCompare = isNumber ? year : 0;
}

void ResetChoices(const FarmOptControls &c)
{
    if (c.cbxFarmYear->count() > 0)
        c.cbxFarmYear->setCurrentIndex(c.cbxFarmYear->count() - 1);
    if (c.cbxFarmReport->count() > 0)
        c.cbxFarmReport->setCurrentIndex(0);

    untickAll(c.chklstStates);
    tickWhere<TStateChkLstRec>(c.chklstStates,
                               [](const TStateChkLstRec &r) { return r.iStateCode == kHomeStateCode; });
    EnsureSomethingTicked(c.chklstStates);
    for (QListWidget *list : {c.chklstGroups, c.chklstRegions, c.chklstCounties})
        TickOnly(list, 0);
    TickOnly(c.chklstYears, defaultYearRow(c.chklstYears));
    for (QListWidget *list : c.characteristics)
        TickOnly(list, 0);
    untickAll(c.chklstSpecialInclude);
    untickAll(c.chklstSpecialExclude);
}

void RestoreChoices(const FarmOptMemory::Values &v, const FarmOptControls &c, const DependentListFill &refill)
{
    const int yearRow = c.cbxFarmYear->findText(v.FarmYear.trimmed(), Qt::MatchExactly);
    if (yearRow >= 0)
        c.cbxFarmYear->setCurrentIndex(yearRow);
    if (const QList<int> code = CommaInts(v.ReportCode); !code.isEmpty()) {
        for (int i = 0; i < c.cbxFarmReport->count(); ++i) {
            const auto rec = record<TFarmReportCbxRec>(c.cbxFarmReport, i);
            if (rec && rec->iReportHistoricCode == code.first()) {
                c.cbxFarmReport->setCurrentIndex(i);
                break;
            }
        }
    }

    // States first: the groups and regions on offer depend on them.
    restoreCodes<TStateChkLstRec>(c.chklstStates, v.State, &TStateChkLstRec::iStateCode);
    if (refill.groupsAndRegions)
        refill.groupsAndRegions();
    restoreGroups(v.GroupName, c.chklstGroups);
    restoreCodes<TRegionChkLstRec>(c.chklstRegions, v.Region, &TRegionChkLstRec::iRegionId);
    if (refill.counties)
        refill.counties();
    restoreCodes<TCountyChkLstRec>(c.chklstCounties, v.County, &TCountyChkLstRec::iCombinedCode);

    restoreYears(v.Years, c.chklstYears);
    const QString *const values[] = {&v.FarmType,      &v.CropAcres,     &v.GrossFarmInc,
                                     &v.NetFarmIncome, &v.TotalFmAssets, &v.DebtToAssetRatio,
                                     &v.AgeOfOperator, &v.YearsFarming};
    for (int i = 0; i < FarmOptControls::kCharacteristicCount; ++i)
        restoreCharacteristic(*values[i], c.characteristics[size_t(i)]);
    restoreSpecialSorts(v.SpInclude, c.chklstSpecialInclude);
    restoreSpecialSorts(v.SpExclude, c.chklstSpecialExclude);
}

} // namespace FarmOptEncoding

/*
 * Moves the farm option window's choices between its controls, the request record and the
 * remembered text values. fillOptRecord reads the controls, while resetChoices and restoreChoices
 * write them. The eight category lists are matched by position alone, so the field arrays here and
 * FarmOptControls::characteristics must keep one order.
 */
#include "FarmOptEncoding.h"

#include "OptionsPickLists.h"
#include "ThermoOptRec.h"

#include <QComboBox>

using OptionsPickLists::record;

namespace FarmOptEncoding {

int chosenReportCode(const FarmOptControls &c)
{
    const auto rec = record<TFarmReportCbxRec>(c.cbxFarmReport, c.cbxFarmReport->currentIndex());
    return rec ? rec->iReportHistoricCode : 0;
}

void fillOptRecord(const FarmOptControls &c, TThermoOptRec &rec)
{
    // Assigning the defaults replaces the whole record, so nothing of an earlier request survives
    // and fields not set below keep the farm window's defaults.
    rec = TThermoOptRec::farmWindowDefaults();
    rec.ReportType = chosenReportCode(c);

    OptionLists::encodeLocation(c.location(), rec);
    rec.SpSortsToInc = OptionLists::specialSortCodes(c.chklstSpecialInclude);
    rec.SpSortsToExc = OptionLists::specialSortCodes(c.chklstSpecialExclude);

    // Entry i receives the ticks of characteristics[i]; two swapped entries would still compile
    // but file one category's choice under another.
    QString *const fields[] = {&rec.FarmType,      &rec.CropAcres,     &rec.GrossFarmInc,
                               &rec.NetFarmIncome, &rec.TotalFmAssets, &rec.DebtToAssetRatio,
                               &rec.AgeOfOperator, &rec.YearsFarming};
    for (int i = 0; i < FarmOptControls::kCharacteristicCount; ++i)
        *fields[i] = OptionLists::positionsOrAll(c.characteristics[size_t(i)]);

    // Text that is not a whole number gives year 0, which the gathering step of FarmReportRun
    // answers with NoFarmYear.
    bool isNumber = false;
    const int year = c.cbxFarmYear->currentText().trimmed().toInt(&isNumber);
    rec.FarmYrToCompare = isNumber ? year : 0;
}

void resetChoices(const FarmOptControls &c)
{
    if (c.cbxFarmYear->count() > 0)
        c.cbxFarmYear->setCurrentIndex(c.cbxFarmYear->count() - 1);
    if (c.cbxFarmReport->count() > 0)
        c.cbxFarmReport->setCurrentIndex(0);

    OptionLists::resetLocation(c.location());
    for (PickListModel *list : c.characteristics)
        list->tickOnly(0);
    c.chklstSpecialInclude->untickAll();
    c.chklstSpecialExclude->untickAll();
}

void restoreChoices(const FarmOptMemory::Values &v, const FarmOptControls &c, const DependentListFill &refill)
{
    // A remembered year that is not in the box gives -1, and the current selection stays.
    const int yearRow = c.cbxFarmYear->findText(v.farmYear.trimmed(), Qt::MatchExactly);
    if (yearRow >= 0)
        c.cbxFarmYear->setCurrentIndex(yearRow);
    // Only the first code counts, and it is matched by report code rather than row, so a reordered
    // box still finds it; without a match the current report stays.
    if (const QList<int> code = commaInts(v.reportCode); !code.isEmpty()) {
        for (int i = 0; i < c.cbxFarmReport->count(); ++i) {
            const auto rec = record<TFarmReportCbxRec>(c.cbxFarmReport, i);
            if (rec && rec->iReportHistoricCode == code.first()) {
                c.cbxFarmReport->setCurrentIndex(i);
                break;
            }
        }
    }

    OptionLists::restoreLocation({v.state, v.groupName, v.region, v.county, v.years}, c.location(), refill);
    const QString *const values[] = {&v.farmType,      &v.cropAcres,     &v.grossFarmInc,
                                     &v.netFarmIncome, &v.totalFmAssets, &v.debtToAssetRatio,
                                     &v.ageOfOperator, &v.yearsFarming};
    for (int i = 0; i < FarmOptControls::kCharacteristicCount; ++i)
        OptionLists::restorePositions(*values[i], c.characteristics[size_t(i)]);
    OptionLists::restoreSpecialSorts(v.spInclude, c.chklstSpecialInclude);
    OptionLists::restoreSpecialSorts(v.spExclude, c.chklstSpecialExclude);
}

} // namespace FarmOptEncoding

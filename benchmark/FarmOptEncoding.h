#pragma once

#include "FarmOptMemory.h"
#include "OptionLists.h"

#include <QString>
#include <QStringList>

#include <array>

class PickListModel;
class QComboBox;
struct TThermoOptRec;

// The controls of the farm option window that hold the user's choices: the
// two boxes and the pick lists behind the window's check lists. Item 0 of
// every location, years and category list stands for all; the special-sort
// lists have no such item.
struct FarmOptControls
{
    static constexpr int kCharacteristicCount = 8;

    QComboBox *cbxFarmYear = nullptr;
    QComboBox *cbxFarmReport = nullptr;
    PickListModel *chklstStates = nullptr;
    PickListModel *chklstGroups = nullptr;
    PickListModel *chklstRegions = nullptr;
    PickListModel *chklstCounties = nullptr;
    PickListModel *chklstYears = nullptr;
    // FarmType, CropAcres, GrossFarmInc, NetFarmIncome, TotalFmAssets,
    // DebtToAssetRatio, AgeOfOperator, YearsFarming (categories 103..110).
    std::array<PickListModel *, kCharacteristicCount> characteristics{};
    PickListModel *chklstSpecialInclude = nullptr;
    PickListModel *chklstSpecialExclude = nullptr;

    LocationControls location() const
    {
        return {chklstStates, chklstGroups, chklstRegions, chklstCounties, chklstYears};
    }
};

namespace FarmOptEncoding {

inline constexpr int kHomeStateCode = OptionLists::kHomeStateCode;

// The report code of the chosen report; 0 without one.
int chosenReportCode(const FarmOptControls &c);

// Encodes the choices into a new farm request.
void fillOptRecord(const FarmOptControls &c, TThermoOptRec &rec);

// The "Default" button: last year, first report, the home state, "All"
// elsewhere, the default year, no special sorts. The dependent location
// lists are not refilled.
void resetChoices(const FarmOptControls &c);

using DependentListFill = OptionLists::DependentListFill;

// Puts the remembered choices back. Every list with an "All" item ends
// with "All" or something ticked even when remembered codes no longer
// exist; the years list falls back to its default year.
void restoreChoices(const FarmOptMemory::Values &v, const FarmOptControls &c,
                    const DependentListFill &refill);

inline QList<int> commaInts(const QString &text)
{
    return OptionLists::commaInts(text);
}

} // namespace FarmOptEncoding

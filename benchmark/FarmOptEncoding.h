#pragma once

#include "FarmOptMemory.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QComboBox;
class QListWidget;
struct TThermoOptRec;

// The controls of the farm option window that hold the user's choices.
// Item 0 of every location, years and category list stands for all; the
// special-sort lists have no such item.
struct FarmOptControls
{
    static constexpr int kCharacteristicCount = 8;

    QComboBox *cbxFarmYear = nullptr;
    QComboBox *cbxFarmReport = nullptr;
    QListWidget *chklstStates = nullptr;
    QListWidget *chklstGroups = nullptr;
    QListWidget *chklstRegions = nullptr;
    QListWidget *chklstCounties = nullptr;
    QListWidget *chklstYears = nullptr;
    // FarmType, CropAcres, GrossFarmInc, NetFarmIncome, TotalFmAssets,
    // DebtToAssetRatio, AgeOfOperator, YearsFarming (categories 103..110).
    std::array<QListWidget *, kCharacteristicCount> characteristics{};
    QListWidget *chklstSpecialInclude = nullptr;
    QListWidget *chklstSpecialExclude = nullptr;
};

namespace FarmOptEncoding {

// The home state the lists start with.
inline constexpr int kHomeStateCode = 27;

// The "All" rule, after the user changed the tick of item clickedRow: a
// list always has "All" or at least one other item ticked, never both.
void CheckListForAllSelection(QListWidget *list, int clickedRow);

// Ticks "All" when nothing is ticked (a list restored from codes that no
// longer exist must not send an empty choice).
void EnsureSomethingTicked(QListWidget *list);
// Unticks every item, then ticks row.
void TickOnly(QListWidget *list, int row);

// The report code of the chosen report; 0 without one.
int ChosenReportCode(const FarmOptControls &c);

// Encodes the choices into a new farm request.
void FillOptRecord(const FarmOptControls &c, TThermoOptRec &rec);

// The "Default" button: last year, first report, the home state, "All"
// elsewhere, the default year, no special sorts. The dependent location
// lists are not refilled.
void ResetChoices(const FarmOptControls &c);

// Refills the lists that depend on the ticked states (groups, regions and
// counties) or on the ticked regions (counties only).
struct DependentListFill
{
    std::function<void()> groupsAndRegions;
    std::function<void()> counties;
};

// Puts the remembered choices back. Every list with an "All" item ends
// with "All" or something ticked even when remembered codes no longer
// exist; the years list falls back to its default year.
void RestoreChoices(const FarmOptMemory::Values &v, const FarmOptControls &c,
                    const DependentListFill &refill);

// The numbers of a comma list, read until the first empty or non-numeric
// entry.
QList<int> CommaInts(const QString &text);

} // namespace FarmOptEncoding

#pragma once

#include "OptionLists.h"
#include "OptionsSummary.h"

#include <QString>

#include <array>
#include <optional>

class PickListModel;
class QCheckBox;
class QComboBox;
struct TThermoOptRec;

// The controls of the crop option window that hold the user's choices.
struct CropOptControls
{
    static constexpr int kCharacteristicCount = 11;

    QComboBox *cbxFarmYear = nullptr;
    QComboBox *cbxMyCrop = nullptr;   // items carry TCropNameCbxRec
    QComboBox *cbxMyTenure = nullptr; // items carry TCropTenureCbxRec
    QComboBox *cbxMyField = nullptr;
    QCheckBox *chkbxShowAllExpenses = nullptr;
    LocationControls location;
    // Tenure, profitability, practice, size, tillage, row width, GMO,
    // organic, manure, cover crop, grown after cover crop: the selector's
    // entries 1 to 11, each with an "All" item.
    std::array<PickListModel *, kCharacteristicCount> characteristics{};
    PickListModel *chklstSpecialInclude = nullptr;
    PickListModel *chklstSpecialExclude = nullptr;
};

// The characteristic entries of the crop window, in selector order.
struct CropCharacteristic
{
    int category; // the options database's crop category
    QString TThermoOptRec::*field;
    const char *memoryKey;
    const char *summaryTitle;
};
const std::array<CropCharacteristic, CropOptControls::kCharacteristicCount> &cropCharacteristics();

// The crop window's memory: myKornstatCopts.ini in the personal folder.
namespace CropOptMemory {

struct Values
{
    QString farmYear;
    QString myCropCode;
    QString myCropOrg; // "True" or "False"
    QString myTenureSet;
    QString myFieldDesc;
    QString state;
    QString groupName;
    QString region;
    QString county;
    QString years;
    // By memory key, in the file's order: NetInc, LandTenure,
    // FarmPractice, EntSize, Tillage, RowWidth, GmoTech, Organic, Manure,
    // CoverCrop, GrownAfterCC.
    QString netInc, landTenure, farmPractice, entSize, tillage, rowWidth, gmoTech, organic, manure, coverCrop,
        grownAfterCC;
    QString spInclude;
    QString spExclude;
    QString showAllExp; // "T" or "F"

    // The remembered value of a characteristic by its memory key.
    const QString &characteristic(const char *memoryKey) const;
};

QString defaultPath();
// The record's values; the tenure set and field text come from the window.
Values fromRecord(const TThermoOptRec &rec, const QString &tenureSet, const QString &fieldText);
bool save(const QString &path, const Values &values);
// Every key, with the crop window's defaults for missing ones; a file that
// does not exist reads as those defaults.
Values load(const QString &path);

} // namespace CropOptMemory

namespace CropOptEncoding {

// Encodes the choices into a new crop request.
void fillOptRecord(const CropOptControls &c, TThermoOptRec &rec);

// The "Default" button: the last year, no crop, tenure or field, the
// location defaults, "All" characteristics except organic, cover crop and
// grown after cover crop (items 2 and 3), no special sorts.
void resetChoices(const CropOptControls &c);

// The characteristics, special sorts and "Show all expenses" from memory.
void restoreCharacteristics(const CropOptMemory::Values &v, const CropOptControls &c);

// The summary of the last page and the report's texts.
ReportOptionsSummary describe(const CropOptControls &c, const QString &farmerName);

} // namespace CropOptEncoding

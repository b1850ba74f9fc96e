#pragma once

#include "OptionLists.h"
#include "OptionsSummary.h"

#include <QString>

#include <vector>

class PickListModel;
class QButtonGroup;
class QCheckBox;
class QComboBox;
struct PickItem;
struct TThermoOptRec;
struct TLvstNameCbxRec;
namespace OptionsDb {
struct LivestockRow;
}

// The controls of the livestock option window that hold the user's
// choices. The radio groups' button ids are the stored positions.
struct LvstOptControls
{
    QComboBox *cbxFarmYear = nullptr;
    QComboBox *cbxMyLvst = nullptr; // items carry TLvstNameCbxRec
    QComboBox *cbxMyEnterprise = nullptr;
    QCheckBox *chkbxShowAllExpenses = nullptr;
    LocationControls location;
    PickListModel *chklstLvstUnit = nullptr; // no "All" item; items carry their unit payload
    PickListModel *chklstNetInc = nullptr;
    PickListModel *chklstEntSize = nullptr;
    QButtonGroup *rgrpContract = nullptr; // No Answer, Contractor, Contract Grower
    QButtonGroup *rgrpShared = nullptr;   // All, Shared Only, Nonshare Only
    QButtonGroup *rgrpGender = nullptr;   // All, Females only, Males only
    PickListModel *chklstSpecialInclude = nullptr;
    PickListModel *chklstSpecialExclude = nullptr;
};

// The positions of the radio choices.
namespace LvstRadio {
enum Contract { NoAnswer = 0, Contractor = 1, ContractGrower = 2 };
enum Shared { AllShared = 0, SharedOnly = 1, NonshareOnly = 2 };
enum Gender { AllGenders = 0, FemalesOnly = 1, MalesOnly = 2 };
} // namespace LvstRadio

// The livestock window's memory: myKornstatLopts.ini in the personal folder.
namespace LvstOptMemory {

struct Values
{
    QString farmYear;
    QString myLvstCode;
    QString myEnterprise;
    QString myCombinedCode;
    QString myContract;
    QString myShared; // "True" or "False"
    QString myGender;
    QString state;
    QString groupName;
    QString region;
    QString county;
    QString years;
    QString unitCode;
    QString entSize;
    QString netInc;
    QString contract; // the radio positions
    QString shared;
    QString gender;
    QString spInclude;
    QString spExclude;
    QString showAllExp; // "T" or "F"
};

QString defaultPath();
// The record's values; the chosen kind, the enterprise text and the radio
// positions come from the window.
Values fromRecord(const TThermoOptRec &rec, const TLvstNameCbxRec *kind, const QString &enterprise,
                  const LvstOptControls &c);
bool save(const QString &path, const Values &values);
// Every key, with the window's defaults for missing ones; a file that does
// not exist reads as those defaults.
Values load(const QString &path);

} // namespace LvstOptMemory

namespace LvstOptEncoding {

// The unit items of a livestock kind: Divisor1 and Divisor2, each when not
// empty, each carrying which of the two it is (0 or 1), so the request's
// per-unit code follows the unit the user sees.
std::vector<PickItem> unitItems(const OptionsDb::LivestockRow &row);

// The request's per-unit code for the unit list's tick.
int perUnitCode(const PickListModel *units);

// Encodes the choices into a new livestock request. The crop organic flag
// is the one thing the record keeps from before.
void fillOptRecord(const LvstOptControls &c, TThermoOptRec &rec);

// The "Default" button: the last year, no kind or enterprise, the location
// defaults, unit item 0, "All" sizes and profitability, no special sorts.
// The radio choices stay.
void resetChoices(const LvstOptControls &c);

// The characteristics, radio choices, special sorts and "Show all
// expenses" from memory; the unit and size only when the kind was restored
// (they belong to it).
void restoreCharacteristics(const LvstOptMemory::Values &v, const LvstOptControls &c, bool kindRestored);
// Ticks the remembered unit: by its payload, else by position.
void restoreUnit(const QString &unitCode, PickListModel *units);

// The unit text the report names: item 0 when there are fewer than two
// items or item 0 is ticked, else item 1.
QString unitText(const PickListModel *units);

// The summary of the last page and the report's texts.
ReportOptionsSummary describe(const LvstOptControls &c, const QString &farmerName);

} // namespace LvstOptEncoding

#pragma once

#include "FieldDef.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <variant>

// One benchmark request as the option windows fill it and the service
// client stores it as a row of KornstatUserQuery. Field order and names are
// those of the request; the column each field is stored in is given by
// ThermoOptColumns() below.
struct TThermoOptRec
{
    int Id = 0;
    QDateTime RecDate; // local wall-clock time; null = not set
    QString UserName;
    QString IP;
    int PossibleError = 0;
    int RunComplete = 0;
    QDateTime StartTime;
    QDateTime DoneTime;
    QString Filename;
    int Enterprise = 0;
    int ReportType = 0;
    int FarmOption = 0;
    int CropOption = 0;
    int LvstOption = 0;
    QString State;
    QString GroupName;
    QString Region;
    QString County;
    int ColumnHeading = 0;
    int AverageColumn = 0;
    QString SpSortsToInc;
    QString SpSortsToExc;
    QString Years;
    QString FarmType;
    QString CropAcres;
    QString GrossFarmInc;
    QString NetFarmIncome;
    QString TotalFmAssets;
    QString DebtToAssetRatio;
    QString AgeOfOperator;
    QString YearsFarming;
    QString FmBusTypeList;
    int CpHistCode = 0;
    bool CpIsOrganic = false;
    QString CpProfitabilty;
    int CpProfitMeasure = 0;
    int CpDefaultPrice = 0;
    QString CpTenureType;
    QString CpType;
    QString CpEntAcres;
    QString CpTillageSystem;
    QString CpRowWidth;
    QString CpGmoTech;
    QString CpOrganic;
    QString CpManure;
    QString CpCoverCrop;
    QString CpGrownAfterCC;
    int CpPrevCropCode = 0;
    QString CpSpSortsToInc;
    QString CpSpSortsToExc;
    int LvHistCode = 0;
    int LvCombinedCode = 0;
    int LvPerUnitCode = 0;
    QString LvSize;
    QString LvProfitabilty;
    int LvProfitMeasure = 0;
    QString LvGenderList;
    QString LvShareList;
    int LvContractCode = 0;
    QString LvSpSortsToInc;
    QString LvSpSortsToExc;
    int PanelDataReport = 0;
    int PanelDataYear = 0;
    int ShowAllExpenses = 0;
    QString QueryDesc;
    int FarmYrToCompare = 0;

    // A new request as the farm option window starts it.
    static TThermoOptRec farmWindowDefaults();
};

// The organisation list value that stands for every group.
inline constexpr char kAllGroupsGuid[] = "{ffffffff-ffff-ffff-ffff-ffffffffffff}";

// The combined livestock item "2420 with combined code 5" is known to the
// service under its own code 101. Answers a copy with that code in place;
// the caller's record keeps 2420.
TThermoOptRec applyLivestockCodeRule(const TThermoOptRec &rec);

// A request row is finished when the service has named its output after
// it: the text of Filename before the first "." is the row's own Id. NULL,
// no "." or another number means unfinished.
bool isFinishedRequest(const QVariant &filename, int id);

// One option column of KornstatUserQuery and the record field it holds.
struct ThermoOptColumn
{
    const char *column;
    std::variant<int TThermoOptRec::*, QString TThermoOptRec::*, bool TThermoOptRec::*> field;
    // The match compares this column with 0 whatever the record holds.
    bool matchAsZero = false;
};

// The 54 option columns, in the order the match compares them.
const QList<ThermoOptColumn> &ThermoOptColumns();

// The value a column takes in the stored row (Boolean as 1 or 0).
QVariant ThermoOptColumnValue(const TThermoOptRec &rec, const ThermoOptColumn &column);
bool ThermoOptColumnIsText(const ThermoOptColumn &column);

// Field definitions of the two service tables as the client knows them.
FieldDefs kornstatUserQueryFieldDefs();  // 65 columns
FieldDefs ThermoChartResultsFieldDefs(); // 41 columns

// The title of a single result line that says the group was too small.
inline constexpr char kNoDataLineTitle[] = "No Data";

#pragma once

#include "CropDataGathering.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class TDmSetFileClient;
class TdmHdbClient;
class TdmMSTFileClient;

// The farm's own figure of one livestock report variable: the variable's
// code, kind (1 direct, 2 overhead expense) and Lv_Genin column, its
// summed amount and the figure compared with the group.
struct rOneLvstDataItem
{
    int ItemHistCode = 0;
    int ItemVarType = 0;
    QString ItemVarName;
    double ItemTotal = 0;
    double ReportValue = 0;
    bool bSortAscending = false;
};

// The livestock kind the user compares: one kind of the farm file in one
// year, optionally narrowed to one enterprise.
struct LvstChoice
{
    int year = 0;
    int itemCode = 0;     // the pick list item's code (101 for the combined dairy)
    int farmCode = 0;     // the code the farm file stores the rows under (2420 for 101, else itemCode)
    int combinedCode = 0; // Lv_Genin.Combined of the item
    int contractCode = 0; // 0 contractor, 1 contractee
    QString enterprise;   // a GeneralDescription; "All" or empty: every enterprise
    int perUnitCode = 0;  // 0 per weight, 1 per head or unit
};

// The farm's own figures of a livestock comparison with the divisors they
// were turned into per-unit and per-row figures by.
struct LvstGathering
{
    std::vector<rOneLvstDataItem> items; // FLvstDataItems
    double FWgtDivisor = 0;
    double FHeadDivisor = 0;
    double FCopDivisor = 0;
    int FCountDivisor = 0;
    double FDirectExpense = 0;
    double FTotalExpense = 0;
    double FTotalCostWithOthRev = 0;
    double FTotalCostWithLabAndOthRev = 0;
    QList<int> unknownCodes; // variable codes the gathering has no rule for, once each
};

// One other-output line of a livestock kind in the setup database.
struct OtherOutputRow
{
    int historicCode = 0;
    int usageCode = 0;
    bool sortAscending = false;
};

// Where the other-output lines of a livestock kind come from.
class ILvstOtherOutputSource
{
public:
    virtual ~ILvstOtherOutputSource() = default;
    // The other-information key of the kind with that report code, the
    // contractee's when contractee; nothing when the kind is unknown.
    virtual std::optional<QString> otherInfoGuid(int reportCode, bool contractee) = 0;
    virtual std::vector<OtherOutputRow> rows(const QString &guid) = 0;
};

namespace LvstData {

// The report code of a pick list item: the combined dairy's 2420, or the
// item's code, the contractee variant's (+1) for the kinds that have one.
int reportCode(int itemCode, int contractCode);
// The code the farm file stores the item's rows under.
int farmFileCode(int itemCode);

} // namespace LvstData

#pragma once

#include "FarmSql.h"
#include "ResultMerge.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <vector>

class TdmHdbClient;
class TdmMSTFileClient;

// The crop the user compares: one crop of the farm file in one year, with
// its tenure set and field.
struct CropChoice
{
    int year = 0;
    int cropCode = 0;
    bool isOrganic = false;
    QString tenureSet; // one of the tenure pick list's sets: "(1)", "(2)", "(3)", "(1, 2)"
    QString field;     // a field's GeneralDescription, or "All"/empty for every field
};

// The farm's own figures of a crop comparison: one item per report
// variable plus the expense items, with the divisors they were turned into
// per-acre, per-unit and per-row figures by.
struct CropGathering
{
    std::vector<rOneCropDataItem> items; // FCropDataItems
    double FAcreDivisor = 0;
    double FYieldDivisor = 0;
    int FCountDivisor = 0;
    double FTotalDirectExpense = 0;
    double FTotalExpense = 0;
    double FTotalLaborMgmtCharge = 0;
    double FTotalGovtPayments = 0;
    double FTotalOtherValue = 0;
    double FTotalHedgeAcctIncome = 0;
    double FTotalCropInsIncome = 0;
    double FTotalLdpIncome = 0;
    double FTotalOtherIncome = 0;
    QList<int> unknownCodes; // variable codes the gathering has no rule for, once each
};

namespace CropData {

// PercentileReportVars.ReportCode of every crop report.
inline constexpr int kCropReportCode = 1000;
// The item the direct expenses of the crop's inputs add up into.
using FarmGathering::kDirectInputsItem;

using FarmGathering::reportVarsSql;
// The variables of the crop report, in report order, without the two rows
// that only mark where the expense lines go; empty when there are none.
std::vector<rOneCropDataItem> readReportVars(TdmMSTFileClient &masterLists);

// The tenure sets the window's tenure list produces; nothing else reaches
// a statement.
bool isKnownTenureSet(const QString &set);

// The condition every statement of a gathering shares, its values bound.
struct Condition
{
    QString text;
    QVariantMap params;
};
// Empty text for a tenure set that is not one of the known ones.
Condition buildCondition(const CropChoice &choice);
QString cropRowsSql(const Condition &w);
QString directExpenseSql(const Condition &w);
QString overheadExpenseSql(const Condition &w);

struct GatherResult
{
    enum class Failure { None, NoVariables, BadChoice, NoCropRows, QueryFailed };
    Failure failure = Failure::None;
    QString detail; // why, for the log
    CropGathering data;
    bool ok() const { return failure == Failure::None; }
};

// Sums the chosen crop rows into the variables' items, appends the direct
// (code + 1, and the inputs' sum item) and overhead (code + 2) expense
// items and computes each item's report value. Codes without a rule are
// collected in unknownCodes, their items left at 0, and named in one
// message.
GatherResult gather(std::vector<rOneCropDataItem> vars, FarmSql &farm, const CropChoice &choice);

// The gathering of a run: the variables from the master lists, the rows
// from the open farm file.
GatherResult GatherFarmerData(TdmMSTFileClient &masterLists, TdmHdbClient &history, const CropChoice &choice);

using FarmGathering::unknownCodesMessage;

} // namespace CropData

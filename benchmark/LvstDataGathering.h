#pragma once

#include "FarmSql.h"
#include "ResultMerge.h" // rOneLvstDataItem

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

class TDmSetFileClient;
class TdmHdbClient;
class TdmMSTFileClient;

// The livestock kind the user compares: one kind of the farm file in one
// year, optionally narrowed to one enterprise.
struct LvstChoice
{
    int year = 0;
    int itemCode = 0; // the pick list item's code (101 for the combined dairy)
    // The code the farm file stores the rows under (2420 for 101, else
    // itemCode); 0 takes it from itemCode.
    int farmCode = 0;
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
    // contractee's when contractee; nothing when the kind is unknown or has
    // no such key.
    virtual std::optional<QString> otherInfoGuid(int reportCode, bool contractee) = 0;
    // The kind's other-output lines in display order.
    virtual std::vector<OtherOutputRow> rows(const QString &guid) = 0;
};

// The setup database's livestock enterprises and their other-output lines.
// A setup module whose lists are not open answers nothing.
class SetupLvstOtherOutput final : public ILvstOtherOutputSource
{
public:
    explicit SetupLvstOtherOutput(TDmSetFileClient &setup) : m_setup(setup) {}
    std::optional<QString> otherInfoGuid(int reportCode, bool contractee) override;
    std::vector<OtherOutputRow> rows(const QString &guid) override;

private:
    TDmSetFileClient &m_setup;
};

namespace LvstData {

// The report code of a pick list item: the combined dairy's 2420, or the
// item's code, the contractee variant's (+1) for the kinds that have one.
int reportCode(int itemCode, int contractCode);
// The code the farm file stores the item's rows under.
int farmFileCode(int itemCode);

// Which line kinds a report's variables ask for, and the variables that
// are items of their own (ItemVarType 0).
struct Classified
{
    bool feed = false;
    bool direct = false;
    bool overhead = false;
    bool otherOutput = false;
    std::vector<rOneLvstDataItem> items;
};
// vars: the report's variables, ItemVarType holding the VariableType and
// ItemVarName the DbVariableName.
Classified classify(const std::vector<rOneLvstDataItem> &vars);

// The condition every statement of a gathering shares, its values bound.
struct Condition
{
    QString text;
    QVariantMap params;
};
Condition buildCondition(const LvstChoice &choice);
// columns: quoted Lv_Genin columns.
QString lvstRowsSql(const Condition &w, const QStringList &columns);
QString directExpenseSql(const Condition &w);
QString overheadExpenseSql(const Condition &w);
QString feedSql(const Condition &w);
QString otherOutputSql(const Condition &w);

// The item an other-output line of the setup database becomes.
inline constexpr int kOtherOutputBase = 57000;

struct GatherResult
{
    enum class Failure { None, NoVariables, BadChoice, NoLvstRows, QueryFailed };
    Failure failure = Failure::None;
    QString detail; // why, for the log
    LvstGathering data;
    bool ok() const { return failure == Failure::None; }
};

// Sums the chosen livestock rows into the variables' items, appends the
// direct (code + 1, and the inputs' sum item), overhead (code + 2), feed
// and other-output items the variables ask for, and computes each item's
// report value. Codes without a rule are collected in unknownCodes, their
// items left at 0, and named in one message. The other-output source is
// asked only when the variables have other-output codes.
GatherResult gather(std::vector<rOneLvstDataItem> vars, FarmSql &farm, ILvstOtherOutputSource &other,
                    const LvstChoice &choice);

// The variables of the report with that code, in report order, as gather
// takes them.
std::vector<rOneLvstDataItem> readReportVars(TdmMSTFileClient &masterLists, int reportCode);

// The gathering of a run: the variables from the master lists, the rows
// from the open farm file, the other-output lines from the setup database.
GatherResult GatherFarmerData(TdmMSTFileClient &masterLists, TdmHdbClient &history,
                              ILvstOtherOutputSource &other, const LvstChoice &choice);

} // namespace LvstData

/*
 * Collects a farm's own figures for one livestock comparison. GatherFarmerData() reads the
 * report's variables from the master lists and passes them to gather(), which sorts them by kind,
 * sums the matching livestock rows and appends the expense, feed and other-output totals. All
 * statements share the condition of buildCondition(), so totals and divisors are taken over the
 * same rows. The division into report values comes last, once every sum is complete. Failures of
 * the queries are returned in GatherResult instead of being thrown.
 */
#include "LvstDataGathering.h"

#include "ClientDataSet.h"
#include "DmSetFileClient.h"
#include "Messenger.h"
#include "ZephNumberUtils.h"
#include "dmMSTFileClient.h"
#include "schema/FarmFileSchema.h"

#include <algorithm>
#include <array>
#include <exception>

using FarmGathering::number;

std::optional<QString> SetupLvstOtherOutput::otherInfoGuid(int reportCode, bool contractee)
{
    // locate() moves the data set to the kind's row, and the key is then read from that row. A
    // missing column, a null and an empty text all count as no key.
    ClientDataSet *kinds = m_setup.cdsLvstEnt;
    if (!kinds || !kinds->isActive() || !kinds->locate(QStringLiteral("HistoricCode"), reportCode))
        return std::nullopt;
    const Field key = kinds->findField(contractee ? QStringLiteral("LvstAnOtherInfoContractee_Guid")
                                                  : QStringLiteral("LvstAnOtherInfo_Guid"));
    if (!key.isValid() || key.isNull() || key.asString().isEmpty())
        return std::nullopt;
    return key.asString();
}

std::vector<OtherOutputRow> SetupLvstOtherOutput::rows(const QString &guid)
{
    std::vector<OtherOutputRow> out;
    if (!m_setup.cdsLvstAnOtherOutput)
        return out;
    // The lines are copied out, so the result does not depend on where the data set stands later.
    // The walk leaves it at its end.
    ClientDataSet &lines = *m_setup.GetLvstAnOtherOutput(guid);
    for (lines.first(); !lines.eof(); lines.next()) {
        out.push_back({lines.fieldByName(QStringLiteral("HistoricCode")).asInteger(),
                       lines.fieldByName(QStringLiteral("UsageCode")).asInteger(),
                       lines.fieldByName(QStringLiteral("PlaceraSortAscending")).asBoolean()});
    }
    return out;
}

namespace LvstData {

namespace {

// The kinds whose contractee enterprises report under their own code, one
// above the contractor's.
constexpr std::array<int, 13> kContracteeVariantCodes = {2020, 2100, 2120, 2180, 2240, 2280, 2480,
                                                         2640, 3160, 3200, 3220, 3320, 3340};

// The pick list's code of the combined dairy and the code its rows carry.
constexpr int kCombinedDairyItem = 101;
constexpr int kCombinedDairyCode = 2420;

// Items of the variables that take a column of the livestock rows; the
// rest have no rule.
bool isColumnItem(int code)
{
    // Both bounds are exclusive: 50001 to 61999.
    return code > 50000 && code < 62000;
}

bool isOtherOutputItem(int code)
{
    // Codes 57001 to 61999 lie inside the range of isColumnItem() too, so classify() has to take
    // them out before the remaining codes become column items.
    return code > kOtherOutputBase && code < 62000;
}

// Other output is averaged over the livestock rows. The four 540xx codes ignore the item's own
// total and use the cost sums of the gathering: direct expenses of 500 over a CopDivisor of 100
// give 5. Everything else is divided by weight when perUnitCode is 0, and by head or unit for any
// other value.
double reportValue(const rOneLvstDataItem &item, const LvstGathering &g, int perUnitCode)
{
    if (isOtherOutputItem(item.ItemHistCode))
        return SafeDivide(item.ItemTotal, g.FCountDivisor);
    switch (item.ItemHistCode) {
    case 54010: return SafeDivide(g.FDirectExpense, g.FCopDivisor);
    case 54020: return SafeDivide(g.FTotalExpense, g.FCopDivisor);
    case 54030: return SafeDivide(g.FTotalCostWithOthRev, g.FCopDivisor);
    case 54040: return SafeDivide(g.FTotalCostWithLabAndOthRev, g.FCopDivisor);
    default: return SafeDivide(item.ItemTotal, perUnitCode == 0 ? g.FWgtDivisor : g.FHeadDivisor);
    }
}

// The Lv_Genin columns of the rows statement, each once. An item's column
// name comes from the master lists, so only a column the farm-file schema
// has reaches the statement, quoted; any other reads as 0.
class RowColumns
{
public:
    // The column's position in the statement; -1 when the schema has none.
    int add(const QString &column)
    {
        const QString quoted = FarmFileSchema::quotedColumn(QStringLiteral("LV_GENIN"), column);
        if (quoted.isEmpty())
            return -1;
        // Two variables may name the same column, or one that gather() has already added for its
        // divisors; they then share one position. Columns are only ever appended, so positions
        // handed out earlier stay valid.
        const qsizetype at = m_select.indexOf(quoted);
        if (at >= 0)
            return int(at);
        m_select << quoted;
        return int(m_select.size() - 1);
    }
    const QStringList &select() const { return m_select; }

private:
    QStringList m_select;
};

// Adds one item per code of the statement. The offset moves the stored code to the item's code:
// with an offset of 1, code 2010 becomes item 2011. inputsTotal may be null; otherwise it grows by
// the totals of the input items, which are recognised by the shifted code.
void appendSums(FarmSql &farm, const QString &sql, const Condition &w, int codeOffset, int varType,
                std::vector<rOneLvstDataItem> &items, double *inputsTotal)
{
    for (const FarmGathering::CodeSum &line : FarmGathering::codeSums(farm, sql, w.params)) {
        rOneLvstDataItem item;
        item.ItemHistCode = line.code + codeOffset;
        item.ItemVarType = varType;
        item.ItemTotal = line.total;
        item.bSortAscending = true;
        if (inputsTotal && FarmGathering::isInputItem(item.ItemHistCode))
            *inputsTotal += item.ItemTotal;
        items.push_back(std::move(item));
    }
}

// The kind's other-output lines the report compares: in use for the
// comparison (usage 0 or 2) and on a code of ten.
std::vector<rOneLvstDataItem> otherOutputItems(ILvstOtherOutputSource &other, int reportCode, bool contractee)
{
    // The items carry no total yet; gather() fills it in. A line with code 20 and usage 2 becomes
    // item 57020, while code 25 or usage 1 is left out.
    std::vector<rOneLvstDataItem> out;
    const std::optional<QString> guid = other.otherInfoGuid(reportCode, contractee);
    if (!guid || guid->isEmpty())
        return out;
    for (const OtherOutputRow &row : other.rows(*guid)) {
        if ((row.usageCode == 0 || row.usageCode == 2) && row.historicCode % 10 == 0) {
            rOneLvstDataItem item;
            item.ItemHistCode = row.historicCode + kOtherOutputBase;
            item.bSortAscending = row.sortAscending;
            out.push_back(std::move(item));
        }
    }
    return out;
}

// The condition follows the head directly, so the head must end in "where" or "and" with a space
// after it. Grouping and order use the same column, which gives one row per code in ascending
// order.
QString sumsSql(const char *head, const Condition &w, const char *groupColumn)
{
    return QLatin1String(head) + w.text +
           QStringLiteral(" group by %1 order by %1").arg(QLatin1String(groupColumn));
}

} // namespace

// Item 101 gives 2420 whatever the contract code. Item 2100 gives 2101 for a contractee and 2100
// otherwise; a kind that is not in the list keeps its code even for a contractee.
int reportCode(int itemCode, int contractCode)
{
    if (itemCode == kCombinedDairyItem)
        return kCombinedDairyCode;
    if (contractCode == 1 && std::find(kContracteeVariantCodes.begin(), kContracteeVariantCodes.end(),
                                       itemCode) != kContracteeVariantCodes.end())
        return itemCode + 1;
    return itemCode;
}

// The contract code plays no part here: a contractee's kind 2100 reads its variables under 2101,
// but its rows under 2100.
int farmFileCode(int itemCode)
{
    return itemCode == kCombinedDairyItem ? kCombinedDairyCode : itemCode;
}

// The order of the tests matters. A code below 1000 is feed whatever its type, and one from 62000
// up is direct whatever its type. What no test claims becomes an item: 54010 does, and so does
// 3000 with type 0, which gather() later lists as unknown. For the four line kinds only a flag is
// kept, because their items come from the codes found in the farm file.
Classified classify(const std::vector<rOneLvstDataItem> &vars)
{
    Classified c;
    for (const rOneLvstDataItem &var : vars) {
        const int h = var.ItemHistCode;
        const int v = var.ItemVarType;
        if (h < 1000) {
            c.feed = true;
        } else if ((h < 50000 && v == 1) || h >= 62000) {
            c.direct = true;
        } else if (h < 50000 && v == 2) {
            c.overhead = true;
        } else if (isOtherOutputItem(h)) {
            c.otherOutput = true;
        } else {
            // The variable's type is not copied; the item keeps the default.
            rOneLvstDataItem item;
            item.ItemHistCode = h;
            item.ItemVarName = var.ItemVarName;
            item.bSortAscending = var.bSortAscending;
            c.items.push_back(std::move(item));
        }
    }
    return c;
}

Condition buildCondition(const LvstChoice &choice)
{
    Condition w;
    // The rows are stored under the farm-file code, which for a contractee
    // kind is not the report code the variables are read by. Projections
    // (other analysis types) of the same year are not the farm's actual
    // figures.
    w.text = QStringLiteral("(HdbMainData.YEAR = :year) AND (LV_Genin.EnterpriseAnalysis = 1)"
                            " AND (LV_Genin.Combined = :combined)"
                            " AND (LV_Genin.LivestockHistoricCode = :lvstCode)");
    w.params.insert(QStringLiteral("year"), choice.year);
    w.params.insert(QStringLiteral("combined"), choice.combinedCode);
    w.params.insert(QStringLiteral("lvstCode"),
                    choice.farmCode != 0 ? choice.farmCode : farmFileCode(choice.itemCode));
    const QString enterprise = choice.enterprise.trimmed();
    // The trimmed text only decides whether to narrow the rows. The bound value is the choice's
    // own text, and "All" is matched with exactly this spelling.
    if (!enterprise.isEmpty() && enterprise != QLatin1String("All")) {
        w.text += QStringLiteral(" AND (LV_Genin.GeneralDescription = :enterprise)");
        w.params.insert(QStringLiteral("enterprise"), choice.enterprise);
    }
    // The join between the two tables is part of the condition, so each statement that uses it
    // must name both HdbMainData and Lv_Genin in its FROM clause.
    w.text += QStringLiteral(" AND (HdbMainData.AnalysisType = 0)"
                             " AND (HdbMainData.HdbMainDataId = Lv_Genin.HdbMainDataId)");
    return w;
}

// This statement returns the single rows without grouping, and gather() adds them up. The order of
// the columns must stay that of RowColumns, whose positions are used to read the rows.
QString lvstRowsSql(const Condition &w, const QStringList &columns)
{
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM Lv_Genin, HdbMaindata WHERE ") + w.text;
}

// Zero expenses are filtered out, so a code that has nothing else yields no row and therefore no
// item.
QString directExpenseSql(const Condition &w)
{
    return sumsSql("SELECT ExpenseHistoricCode, sum(ExpenseValue) from HdbMainData, lv_genin, lv_direx where "
                   "(Lv_Genin.Lv_Genin_Guid = Lv_DirEx.Lv_Genin_Guid) and (ExpenseValue <> 0) and ",
                   w, "ExpenseHistoricCode");
}

// The code column has the same name as in the direct expenses. The different offsets in gather()
// keep the two apart: code 2010 becomes 2011 when direct and 2012 when overhead.
QString overheadExpenseSql(const Condition &w)
{
    return sumsSql("SELECT ExpenseHistoricCode, sum(ExpenseValue) from HdbMainData, lv_genin, lv_ovhex where "
                   "(Lv_Genin.Lv_Genin_Guid = Lv_OvhEx.Lv_Genin_Guid) and (ExpenseValue <> 0) and ",
                   w, "ExpenseHistoricCode");
}

// Feed is summed by quantity, not by value, and its codes become item codes without an offset.
QString feedSql(const Condition &w)
{
    return sumsSql("SELECT FeedCode, sum(FeedQuantity) from HdbMainData, lv_genin, lv_fdexp where "
                   "(Lv_Genin.Lv_Genin_Guid = Lv_FdExp.Lv_Genin_Guid) and (FeedQuantity <> 0) and ",
                   w, "FeedCode");
}

// The codes come back as stored; gather() adds kOtherOutputBase before it compares them with the
// setup lines.
QString otherOutputSql(const Condition &w)
{
    return sumsSql("SELECT ItemHistoricCode, sum(ItemValue) from HdbMainData, lv_genin, lv_oth_o where "
                   "(Lv_Genin.Lv_Genin_Guid = Lv_Oth_O.Lv_Genin_Guid) and (ItemValue <> 0) and ",
                   w, "ItemHistoricCode");
}

// On failure, data may be partly filled and no report value has been computed, so callers must
// look at ok() first.
GatherResult gather(std::vector<rOneLvstDataItem> vars, FarmSql &farm, ILvstOtherOutputSource &other,
                    const LvstChoice &choice)
{
    using Failure = GatherResult::Failure;
    GatherResult r;
    if (vars.empty()) {
        r.failure = Failure::NoVariables;
        r.detail = QStringLiteral("the livestock report has no variables");
        return r;
    }
    if (choice.itemCode <= 0) {
        r.failure = Failure::BadChoice;
        r.detail = QStringLiteral("no livestock kind chosen");
        return r;
    }
    const int report = reportCode(choice.itemCode, choice.contractCode);
    Classified wanted = classify(vars);
    const Condition w = buildCondition(choice);
    LvstGathering &g = r.data;
    g.items = std::move(wanted.items);
    try {
        // Only the columns the gathering reads: a livestock row has some
        // two hundred.
        RowColumns columns;
        const int weight = columns.add(QStringLiteral("PerWeightDivisor")),
                  head = columns.add(QStringLiteral("PerHeadOrUnitDivisor")),
                  cop = columns.add(QStringLiteral("CopDivisor")),
                  direct = columns.add(QStringLiteral("TotalDirectExpenses")),
                  total = columns.add(QStringLiteral("TotalExpenses")),
                  withOther = columns.add(QStringLiteral("TotCostWithOtherRev")),
                  withLabour = columns.add(QStringLiteral("TotCostWithLabAndOthRev"));
        // perItem[i] holds the column position of g.items[i]. Nothing may be added to or removed
        // from the items until the rows are summed, which is why the expense, feed and
        // other-output items are appended only afterwards.
        std::vector<int> perItem;
        perItem.reserve(g.items.size());
        for (const rOneLvstDataItem &item : g.items) {
            if (isColumnItem(item.ItemHistCode)) {
                perItem.push_back(columns.add(item.ItemVarName));
            } else {
                perItem.push_back(-1);
                if (!g.unknownCodes.contains(item.ItemHistCode))
                    g.unknownCodes << item.ItemHistCode;
            }
        }
        const FarmSqlRows rows = farm.select(lvstRowsSql(w, columns.select()), w.params);
        // Past this point there is at least one row, so FCountDivisor is not 0 when the report
        // values are computed. Returning here also skips the message about unknown codes.
        if (rows.rows.empty()) {
            r.failure = Failure::NoLvstRows;
            r.detail = QStringLiteral("no livestock rows for the choice");
            return r;
        }
        for (const QVariantList &row : rows.rows) {
            ++g.FCountDivisor;
            g.FWgtDivisor += number(row, weight);
            g.FHeadDivisor += number(row, head);
            g.FCopDivisor += number(row, cop);
            g.FDirectExpense += number(row, direct);
            g.FTotalExpense += number(row, total);
            g.FTotalCostWithOthRev += number(row, withOther);
            g.FTotalCostWithLabAndOthRev += number(row, withLabour);
            for (size_t i = 0; i < g.items.size(); ++i) {
                if (perItem[i] >= 0)
                    g.items[i].ItemTotal += number(row, perItem[i]);
            }
        }

        // One message for every code without a rule, not one per row.
        if (!g.unknownCodes.isEmpty())
            Messenger::current().information(FarmGathering::unknownCodesMessage(g.unknownCodes));

        if (wanted.direct) {
            double inputs = 0;
            appendSums(farm, directExpenseSql(w), w, 1, 1, g.items, &inputs);
            // The sum is an item in addition to the single inputs, which stay in the list. It is
            // left out when the inputs add up to 0.
            if (inputs != 0) {
                rOneLvstDataItem sum;
                sum.ItemHistCode = FarmGathering::kDirectInputsItem;
                sum.ItemVarType = 1;
                sum.ItemTotal = inputs;
                sum.bSortAscending = true;
                g.items.push_back(std::move(sum));
            }
        }
        if (wanted.overhead)
            appendSums(farm, overheadExpenseSql(w), w, 2, 2, g.items, nullptr);
        if (wanted.feed)
            appendSums(farm, feedSql(w), w, 0, 0, g.items, nullptr);
        if (wanted.otherOutput) {
            // The setup lines are found by the report code, whereas the sums below use the
            // farm-file code bound in the condition.
            const std::vector<rOneLvstDataItem> lines =
                otherOutputItems(other, report, choice.contractCode == 1);
            if (!lines.empty()) {
                for (const FarmGathering::CodeSum &sum :
                     FarmGathering::codeSums(farm, otherOutputSql(w), w.params)) {
                    for (const rOneLvstDataItem &line : lines) {
                        if (line.ItemHistCode != sum.code + kOtherOutputBase)
                            continue;
                        rOneLvstDataItem item = line;
                        item.ItemTotal = sum.total;
                        g.items.push_back(std::move(item));
                    }
                }
            }
        }
    } catch (const std::exception &e) {
        r.failure = Failure::QueryFailed;
        r.detail = QString::fromUtf8(e.what());
        return r;
    }
    // This has to be the last step, since it needs the full divisors and must also reach the items
    // appended after the row loop.
    for (rOneLvstDataItem &item : g.items)
        item.ReportValue = reportValue(item, g, choice.perUnitCode);
    return r;
}

// The rows are copied out of the master lists' general-purpose data set, which is closed again at
// the end. An exception from the query is left to the caller.
std::vector<rOneLvstDataItem> readReportVars(TdmMSTFileClient &masterLists, int reportCode)
{
    std::vector<rOneLvstDataItem> vars;
    masterLists.openGeneric(FarmGathering::reportVarsSql(),
                            ParamList{{QStringLiteral("reportCode"), reportCode}});
    ClientDataSet &ds = *masterLists.cdsGeneric;
    for (ds.first(); !ds.eof(); ds.next()) {
        rOneLvstDataItem var;
        var.ItemHistCode = ds.fieldByName(QStringLiteral("HistoricCode")).asInteger();
        var.ItemVarType = ds.fieldByName(QStringLiteral("VariableType")).asInteger();
        var.ItemVarName = ds.fieldByName(QStringLiteral("DbVariableName")).asString();
        var.bSortAscending = ds.fieldByName(QStringLiteral("SortAscending")).asBoolean();
        vars.push_back(std::move(var));
    }
    ds.close();
    return vars;
}

GatherResult GatherFarmerData(TdmMSTFileClient &masterLists, TdmHdbClient &history,
                              ILvstOtherOutputSource &other, const LvstChoice &choice)
{
    std::vector<rOneLvstDataItem> vars;
    // gather() catches only what its own queries throw, so reading the variables needs a handler
    // here to report the same kind of failure. The variables are read before the choice is
    // checked: with an itemCode of 0 and no variables found, the result is NoVariables and not
    // BadChoice.
    try {
        vars = readReportVars(masterLists, reportCode(choice.itemCode, choice.contractCode));
    } catch (const std::exception &e) {
        GatherResult r;
        r.failure = GatherResult::Failure::QueryFailed;
        r.detail = QString::fromUtf8(e.what());
        return r;
    }
    HistoryFarmSql farm(history);
    return gather(std::move(vars), farm, other, choice);
}

} // namespace LvstData

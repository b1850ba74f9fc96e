/*
 * Turns the chosen crop rows of the farm file into the farm's own figures for a crop comparison.
 * The gathering sums the rows into the report variables' items, weighted by acres or by
 * production, and adds up divisors and farm totals in the same pass. Grouped expense sums are
 * appended next, and a last pass divides the totals into report values, so these three steps have
 * to keep their order. One condition, built once from the choice, goes into the crop row statement
 * and both expense statements, which keeps them on the same crop rows. Query exceptions come back
 * as a failed result.
 */
#include "CropDataGathering.h"

#include "ClientDataSet.h"
#include "Messenger.h"
#include "ZephNumberUtils.h"
#include "dmMSTFileClient.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <exception>

namespace CropData {

namespace {

// How one row adds to an item: the column times the acres, times the yield
// as well for the per-unit price.
enum class Weight { Acres, AcresTimesYield, ColumnTimesAcres, ColumnTimesAcresTimesYield };
// Rule for one variable code: which column of a crop row feeds its item, and what that value is
// multiplied by before it is added. The multiplication gives larger rows their proper share once
// reportValue divides the sum again.
struct Contribution
{
    int code;
    const char *column; // nullptr for the acres and the production
    Weight weight;
};

// The size is part of the type: a rule beyond 28 does not compile until the number is raised,
// while a removed rule without a lower number leaves an entry that answers for code 0. Rows of 100
// and 300 acres with yields 50 and 70 give 41030 a total of 5000 + 21000 = 26000, which over 400
// acres is a yield of 65.
constexpr std::array<Contribution, 28> kContributions = {{
    {41010, nullptr, Weight::Acres},
    {41030, nullptr, Weight::AcresTimesYield},
    {41040, "ShareOfProduction", Weight::ColumnTimesAcres},
    {41050, "ValuePerUnit", Weight::ColumnTimesAcresTimesYield},
    {41060, "OtherProductValue", Weight::ColumnTimesAcres},
    {41070, "MainProductValue", Weight::ColumnTimesAcres},
    {41080, "HedgeAcctIncome", Weight::ColumnTimesAcres},
    {41090, "CropInsIncome", Weight::ColumnTimesAcres},
    {41100, "LdpIncome", Weight::ColumnTimesAcres},
    {41110, "OtherIncome", Weight::ColumnTimesAcres},
    {41120, "TotalMiscCropIncome", Weight::ColumnTimesAcres},
    {41130, "GrossReturn", Weight::ColumnTimesAcres},
    {42020, "TotalDirectExpenses", Weight::ColumnTimesAcres},
    {42030, "ReturnOverDirectExp", Weight::ColumnTimesAcres},
    {43020, "TotalOverheadExpenses", Weight::ColumnTimesAcres},
    {43030, "TotalExpenses", Weight::ColumnTimesAcres},
    {43040, "NetReturn", Weight::ColumnTimesAcres},
    {44010, "GovtSupportPerAcre", Weight::ColumnTimesAcres},
    {44020, "NetReturnWithGovt", Weight::ColumnTimesAcres},
    {44030, "LbrMgtChargePerAcre", Weight::ColumnTimesAcres},
    {44040, "NetRetWithGovtLessLbrMgt", Weight::ColumnTimesAcres},
    {45010, "DirectExpensePerUnit", Weight::ColumnTimesAcres},
    {45020, "TotalExpensePerUnit", Weight::ColumnTimesAcres},
    {45030, "CopWithGovtAndOthIncPerUnit", Weight::ColumnTimesAcres},
    {45040, "CostWithLbrMgtOthPerUnit", Weight::ColumnTimesAcres},
    {45050, "NetValuePerUnit", Weight::ColumnTimesAcres},
    {45060, "MachineryCostPerAcre", Weight::ColumnTimesAcres},
    {45070, "EstLaborHoursPerAcre", Weight::ColumnTimesAcres},
}};

// The pointer leads into the constant table and stays valid for the whole program. nullptr means
// the code has no rule; gather then skips the item in its row loop and names the code to the user.
const Contribution *contributionOf(int code)
{
    for (const Contribution &c : kContributions) {
        if (c.code == code)
            return &c;
    }
    return nullptr;
}

using FarmGathering::number;

// The rows' column positions of the item rules and the totals, looked up
// once per statement.
struct Columns
{
    int acres, yield, directExpenses, totalExpenses, laborMgmt, govt, otherValue, hedge, cropIns, ldp,
        otherIncome;
    std::vector<int> perItem; // one per item of the variables
};

// The offset keeps a direct and an overhead line of the same expense code apart: code 500 becomes
// 501 from one statement and 502 from the other. With inputsTotal as nullptr no inputs are added
// up. ReportValue is left to the last loop of gather.
void addExpenseItems(FarmSql &farm, const QString &sql, const QVariantMap &params, int codeOffset,
                     std::vector<rOneCropDataItem> &items, double *inputsTotal)
{
    for (const FarmGathering::CodeSum &line : FarmGathering::codeSums(farm, sql, params)) {
        rOneCropDataItem item;
        item.ItemHistCode = line.code + codeOffset;
        item.ItemTotal = line.total;
        item.bSortAscending = true;
        // The input test sees the code with the offset already added, so it has to stay below that
        // assignment.
        if (inputsTotal && FarmGathering::isInputItem(item.ItemHistCode))
            *inputsTotal += item.ItemTotal;
        items.push_back(item);
    }
}

// Picks the divisor for one item once all sums are complete. Codes 45010 to 45040 ignore their own
// ItemTotal and are worked out from the farm totals. Codes not listed are divided by the acres,
// which is also the path that turns expense totals into per-acre figures.
double reportValue(const rOneCropDataItem &item, const CropGathering &g)
{
    // Incomes that 45030 and 45040 take off the cost. With expenses of 40000, incomes of 5000, a
    // labor and management charge of 2000 and 10000 units, 45020 is 4.00, 45030 is 3.50 and 45040
    // is 3.70.
    const double sixIncomes = g.FTotalGovtPayments + g.FTotalOtherValue + g.FTotalHedgeAcctIncome +
                              g.FTotalCropInsIncome + g.FTotalLdpIncome + g.FTotalOtherIncome;
    switch (item.ItemHistCode) {
    // Average size of a crop row, not a per-acre figure: rows of 100 and 300 acres give 400 / 2 =
    // 200.
    case 41010: return SafeDivide(item.ItemTotal, g.FCountDivisor);
    // The total holds price times production, so this is a weighted price: 4.00 on 5000 units and
    // 5.00 on 21000 units give 125000 / 26000, about 4.81 and not 4.50.
    case 41050: return SafeDivide(item.ItemTotal, g.FYieldDivisor);
    case 45010: return SafeDivide(g.FTotalDirectExpense, g.FYieldDivisor);
    case 45020: return SafeDivide(g.FTotalExpense, g.FYieldDivisor);
    case 45030: return SafeDivide(g.FTotalExpense - sixIncomes, g.FYieldDivisor);
    case 45040: return SafeDivide(g.FTotalExpense + g.FTotalLaborMgmtCharge - sixIncomes, g.FYieldDivisor);
    default: return SafeDivide(item.ItemTotal, g.FAcreDivisor);
    }
}

} // namespace

// Copies what it needs out of the master lists' generic dataset before closing it. Exceptions are
// not handled here; GatherFarmerData turns them into a failed result.
std::vector<rOneCropDataItem> readReportVars(TdmMSTFileClient &masterLists)
{
    std::vector<rOneCropDataItem> vars;
    masterLists.openGeneric(reportVarsSql(), ParamList{{QStringLiteral("reportCode"), kCropReportCode}});
    ClientDataSet &ds = *masterLists.cdsGeneric;
    for (ds.first(); !ds.eof(); ds.next()) {
        const QString description = ds.fieldByName(QStringLiteral("VariableDescription")).asString();
        if (description == QLatin1String("LoadDirectExpenseVars") ||
            description == QLatin1String("LoadOverheadExpenseVars"))
            continue;
        rOneCropDataItem item;
        item.ItemHistCode = ds.fieldByName(QStringLiteral("HistoricCode")).asInteger();
        item.bSortAscending = ds.fieldByName(QStringLiteral("SortAscending")).asBoolean();
        vars.push_back(item);
    }
    ds.close();
    return vars;
}

// Compares the exact text, blanks included, so "(1,2)" is refused. The check matters because
// buildCondition writes the set into the statement itself, as a list after IN cannot be bound as
// one value. A new set in the window's list has to be added here too.
bool isKnownTenureSet(const QString &set)
{
    return set == QLatin1String("(1)") || set == QLatin1String("(2)") || set == QLatin1String("(3)") ||
           set == QLatin1String("(1, 2)");
}

// The text names columns of HdbMainData and of CP_Genin, so a statement that uses it must have
// both tables in its FROM list and must pass the params along with it.
Condition buildCondition(const CropChoice &choice)
{
    Condition w;
    if (!isKnownTenureSet(choice.tenureSet))
        return w;
    // The tenure set is one of our own four texts (checked above); every
    // other value is bound. Projections (other analysis types) of the same
    // year are not the farm's actual figures.
    w.text = QStringLiteral("(HdbMainData.YEAR = :year) AND (CP_Genin.EnterpriseAnalysis = 1)"
                            " AND (CP_Genin.CropHistoricCode = :cropCode)"
                            " AND ((CP_Genin.IsOrganic <> 0) = :isOrganic)"
                            " AND (CP_Genin.CropTenureCode IN %1)")
                 .arg(choice.tenureSet);
    w.params.insert(QStringLiteral("year"), choice.year);
    w.params.insert(QStringLiteral("cropCode"), choice.cropCode);
    // Bound as 1 or 0 because the text compares it with the result of (IsOrganic <> 0), which
    // makes any nonzero stored value count as organic.
    w.params.insert(QStringLiteral("isOrganic"), choice.isOrganic ? 1 : 0);
    // The trimmed copy only decides whether there is a field to filter by; the bound value is the
    // text as chosen.
    const QString field = choice.field.trimmed();
    if (!field.isEmpty() && field != QLatin1String("All")) {
        w.text += QStringLiteral(" AND (CP_Genin.GeneralDescription = :field)");
        w.params.insert(QStringLiteral("field"), choice.field);
    }
    // The id comparison ties a crop row to its own main record. Without it a crop row would pair
    // with every main record that passes the other tests and could be summed more than once.
    w.text += QStringLiteral(" AND (HdbMainData.AnalysisType = 0)"
                             " AND (HdbMainData.HdbMainDataId = Cp_Genin.HdbMainDataId)");
    return w;
}

QString cropRowsSql(const Condition &w)
{
    // Takes all columns, since gather looks up by name both the columns of the fixed totals and
    // those the variables' rules ask for.
    return QStringLiteral("SELECT Cp_Genin.* FROM Cp_Genin, HdbMaindata WHERE ") + w.text;
}

// Scales an expense up to its full amount before summing: 600 at a share of 50 percent counts as
// 600 / 0.5 = 1200. Dividing by 100.0 rather than 100 keeps the percentage out of integer
// division.
QString directExpenseSql(const Condition &w)
{
    // A row without a share percentage has no defined value: left out here
    // rather than divided by zero.
    return QStringLiteral("SELECT Cp_DirEx.ExpenseHistoricCode, sum(Cp_DirEx.ExpenseValue / "
                          "(Cp_DirEx.ExpenseSharePercentage / 100.0)) from HdbMainData, Cp_Genin, Cp_DirEx "
                          "where (Cp_Genin.Cp_Genin_Guid = Cp_DirEx.Cp_Genin_Guid) and (ExpenseValue <> 0) "
                          "and (Cp_DirEx.ExpenseSharePercentage <> 0) and ") +
           w.text + QStringLiteral(" group by ExpenseHistoricCode order by ExpenseHistoricCode");
}

// Same shape as the direct expense statement, code first and sum second, but the values are summed
// as stored, with no share percentage involved.
QString overheadExpenseSql(const Condition &w)
{
    return QStringLiteral("SELECT Cp_OvhEx.ExpenseHistoricCode, sum(Cp_OvhEx.ExpenseValue) from HdbMainData, "
                          "Cp_Genin, Cp_OvhEx where (Cp_Genin.Cp_Genin_Guid = Cp_OvhEx.Cp_Genin_Guid) and "
                          "(ExpenseValue <> 0) and ") +
           w.text + QStringLiteral(" group by ExpenseHistoricCode order by ExpenseHistoricCode");
}

// Takes the variables by value and moves them into the result. After a failure the data may be
// partly filled, so a caller has to test ok() before using it.
GatherResult gather(std::vector<rOneCropDataItem> vars, FarmSql &farm, const CropChoice &choice)
{
    using Failure = GatherResult::Failure;
    GatherResult r;
    if (vars.empty()) {
        r.failure = Failure::NoVariables;
        r.detail = QStringLiteral("the crop report has no variables");
        return r;
    }
    const Condition w = buildCondition(choice);
    // With an empty condition the statements would end in a bare WHERE, so the run stops before a
    // query is made.
    if (w.text.isEmpty()) {
        r.failure = Failure::BadChoice;
        r.detail = QStringLiteral("unknown tenure set %1").arg(choice.tenureSet);
        return r;
    }
    CropGathering &g = r.data;
    g.items = std::move(vars);
    try {
        const FarmSqlRows rows = farm.select(cropRowsSql(w), w.params);
        if (rows.rows.empty()) {
            r.failure = Failure::NoCropRows;
            r.detail = QStringLiteral("no crop rows for the choice");
            return r;
        }
        const auto col = [&rows](const char *name) { return rows.column(QLatin1String(name)); };
        // The values meet the members by position and the first eleven are all int, so a swapped
        // pair would compile and sum the wrong columns.
        Columns c{col("NormalAcres"),         col("Yield"),
                  col("TotalDirectExpenses"), col("TotalExpenses"),
                  col("LbrMgtChargePerAcre"), col("GovtSupportPerAcre"),
                  col("OtherProductValue"),   col("HedgeAcctIncome"),
                  col("CropInsIncome"),       col("LdpIncome"),
                  col("OtherIncome"),         {}};
        // rules and c.perItem run parallel to g.items: index i is the same variable in all three.
        // Nothing may be added to g.items before the row loop ends, because that loop indexes
        // rules up to g.items.size().
        std::vector<const Contribution *> rules;
        for (const rOneCropDataItem &item : g.items) {
            const Contribution *rule = contributionOf(item.ItemHistCode);
            rules.push_back(rule);
            // -1 marks an item that reads no column of its own, either for want of a rule or
            // because its rule uses acres and yield alone.
            c.perItem.push_back(rule && rule->column ? col(rule->column) : -1);
            if (!rule && !g.unknownCodes.contains(item.ItemHistCode))
                g.unknownCodes << item.ItemHistCode;
        }
        for (const QVariantList &row : rows.rows) {
            const double a = number(row, c.acres);
            const double y = number(row, c.yield);
            ++g.FCountDivisor;
            g.FAcreDivisor += a;
            g.FYieldDivisor += a * y;
            // These totals are summed whether or not the report has variables for them, because
            // reportValue needs them for 45010 to 45040.
            g.FTotalDirectExpense += number(row, c.directExpenses) * a;
            g.FTotalExpense += number(row, c.totalExpenses) * a;
            g.FTotalLaborMgmtCharge += number(row, c.laborMgmt) * a;
            g.FTotalGovtPayments += number(row, c.govt) * a;
            g.FTotalOtherValue += number(row, c.otherValue) * a;
            g.FTotalHedgeAcctIncome += number(row, c.hedge) * a;
            g.FTotalCropInsIncome += number(row, c.cropIns) * a;
            g.FTotalLdpIncome += number(row, c.ldp) * a;
            g.FTotalOtherIncome += number(row, c.otherIncome) * a;
            for (size_t i = 0; i < g.items.size(); ++i) {
                const Contribution *rule = rules[i];
                if (!rule)
                    continue;
                const double v = number(row, c.perItem[i]);
                switch (rule->weight) {
                case Weight::Acres: g.items[i].ItemTotal += a; break;
                case Weight::AcresTimesYield: g.items[i].ItemTotal += a * y; break;
                case Weight::ColumnTimesAcres: g.items[i].ItemTotal += v * a; break;
                case Weight::ColumnTimesAcresTimesYield: g.items[i].ItemTotal += v * a * y; break;
                }
            }
        }

        // One message for every code without a rule, not one per row.
        if (!g.unknownCodes.isEmpty())
            Messenger::current().information(unknownCodesMessage(g.unknownCodes));

        double inputs = 0;
        // Only the direct lines feed the inputs sum. That item repeats amounts already held by
        // single lines, so adding up all items would count the inputs twice.
        addExpenseItems(farm, directExpenseSql(w), w.params, 1, g.items, &inputs);
        if (inputs != 0)
            g.items.push_back({kDirectInputsItem, inputs, 0, true});
        addExpenseItems(farm, overheadExpenseSql(w), w.params, 2, g.items, nullptr);
    } catch (const std::exception &e) {
        r.failure = Failure::QueryFailed;
        r.detail = QString::fromUtf8(e.what());
        return r;
    }
    // Has to come last: the derived codes need the complete totals, and the appended expense items
    // get their report value here as well.
    for (rOneCropDataItem &item : g.items)
        item.ReportValue = reportValue(item, g);
    return r;
}

// Reading the variables needs its own try because it happens before gather, whose handler covers
// just the work on the farm file. Both places report QueryFailed with the exception's text as the
// detail.
GatherResult GatherFarmerData(TdmMSTFileClient &masterLists, TdmHdbClient &history, const CropChoice &choice)
{
    std::vector<rOneCropDataItem> vars;
    try {
        vars = readReportVars(masterLists);
    } catch (const std::exception &e) {
        GatherResult r;
        r.failure = GatherResult::Failure::QueryFailed;
        r.detail = QString::fromUtf8(e.what());
        return r;
    }
    HistoryFarmSql farm(history);
    return gather(std::move(vars), farm, choice);
}

} // namespace CropData

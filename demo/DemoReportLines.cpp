/*
 * Compact hand-written rows, one table per report, are turned once into the Qt report definitions
 * that the lookups read. reportRows gathers the tables, taking the dairy and hog lines from
 * functions of their own; buildReports converts them and numbers the lines; reports keeps the
 * result for the life of the process. findReport and variableCodes both walk that one list, so a
 * row added to a table reaches them with no further change. For livestock, findReport first lets
 * livestockReportCode turn a kind and a contract code into a report code.
 */
#include "DemoReportLines.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace DemoData {

namespace {

// The two names keep the direction readable in the long rows below. buildReports copies the value
// unchanged into sortAscending, so High becomes true and Low false.
constexpr bool High = true; // a high value is good
constexpr bool Low = false; // a low value is good

// One line of a report; its line number is its place in the report.
struct LineRow
{
    // Identifies the variable, not the row: 21010 stands in two farm reports, and 51020 in the
    // dairy and both hog reports. Rows that share a code must agree on table and column, since
    // they mean the same value.
    int code;
    const char *title;
    const char *table;
    // Not enough on its own to tell lines apart: many rows share ExpenseValue, ItemValue or
    // FeedQuantity, and there only the code separates them. The other columns hold a single
    // variable each.
    const char *column;
    // Belongs to the row, not to the variable: 21050 is in section 2 of the income statement but
    // in section 1 of the one-page plan. Within a report the numbers never fall from one row to
    // the next, though they may skip one.
    int section;
    bool highIsGood;
    int decimals;
    // Last and defaulted so that most rows can leave it out. The LV_DIREX rows give
    // kVariableDirect and the LV_OVHEX rows kVariableOverhead; a new expense row that omits it
    // would pass for a plain item.
    int variableType = kVariableItem;
};

// Enterprise and report code together form the key findReport looks for. The code alone is not the
// key, and of two rows with the same pair only the first would ever be found.
struct ReportRow
{
    int enterprise;
    int reportCode;
    const char *name;
    const char *variableSetGuid; // nullptr: none
    std::vector<LineRow> lines;
};

// The program ranks the farm's expense and feed figures from the highest
// amount whatever a variable says, so those lines do too; the other-output
// lines follow the setup database's direction (SetupDbBuilder writes it from
// these lines).
std::vector<LineRow> dairyLines()
{
    // Rows are filled by position, so the order of the LineRow fields matters here. The 31 lines
    // run through five sections, with the totals placed after the detail lines they close: 62001
    // follows the three purchased feeds, 51030 the direct expenses and 51050 the overhead ones.
    // Moving a row renumbers every line after it.
    const char *genin = "LV_GENIN";
    const char *direx = "LV_DIREX";
    const char *ovhex = "LV_OVHEX";
    return {
        {51020, "Gross return", genin, "GrossReturn", 1, High, 2},
        {57010, "Average number of cows", "LV_OTH_O", "ItemValue", 1, High, 0},
        {57020, "Milk sold per cow, lbs.", "LV_OTH_O", "ItemValue", 1, High, 0},
        {57030, "Cull rate, percent", "LV_OTH_O", "ItemValue", 1, Low, 1},
        {5781, "Purchased grain", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {5791, "Protein, vitamins, minerals", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {5821, "Purchased hay", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {62001, "Total purchased feed", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {6011, "Breeding fees", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {6021, "Veterinary", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {6031, "Supplies", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {6041, "Fuel & oil", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {6051, "Repairs", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {6061, "Hired labor", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {6071, "Utilities", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {51030, "Total direct expenses", genin, "TotalDirectExpenses", 2, Low, 2},
        {51040, "Return over direct expense", genin, "ReturnOverDirectExpenses", 2, High, 2},
        {7022, "Depreciation", ovhex, "ExpenseValue", 3, High, 2, kVariableOverhead},
        {7032, "Interest", ovhex, "ExpenseValue", 3, High, 2, kVariableOverhead},
        {7042, "Insurance", ovhex, "ExpenseValue", 3, High, 2, kVariableOverhead},
        {7062, "Farm overhead", ovhex, "ExpenseValue", 3, High, 2, kVariableOverhead},
        {51050, "Total overhead expenses", genin, "TotalOverheadExpenses", 3, Low, 2},
        {51060, "Net return", genin, "NetReturnForEnterprise", 3, High, 2},
        {51070, "Labor hours", genin, "TotalLaborHours", 3, Low, 2},
        {310, "Corn fed, bu.", "LV_FDEXP", "FeedQuantity", 4, High, 2},
        {340, "Hay fed, tons", "LV_FDEXP", "FeedQuantity", 4, High, 3},
        {360, "Corn silage fed, tons", "LV_FDEXP", "FeedQuantity", 4, High, 3},
        {54010, "Direct cost per unit", genin, "TotDirectCostPerUnit", 5, Low, 2},
        {54020, "Total cost per unit", genin, "TotCostPerUnit", 5, Low, 2},
        {54030, "Total cost less other revenue", genin, "TotCostWithOthRevPerUnit", 5, Low, 2},
        {54040, "With labor, less other revenue", genin, "TotCostWithLabAndOthRevPU", 5, Low, 2},
    };
}

// Finishing feeder pigs: the independent finisher buys the pigs and their
// feed; the contract grower is paid for space and care and buys neither.
std::vector<LineRow> hogLines(bool contractGrower)
{
    const char *genin = "LV_GENIN";
    const char *direx = "LV_DIREX";
    const char *ovhex = "LV_OVHEX";
    std::vector<LineRow> lines = {
        {51020, "Gross return", genin, "GrossReturn", 1, High, 2},
        {57040, "Death loss, percent", "LV_OTH_O", "ItemValue", 1, Low, 1},
        {57050, "Pigs sold per pig space", "LV_OTH_O", "ItemValue", 1, High, 2},
    };
    if (contractGrower) {
        // Still section 1, so it has to come before the section 2 expenses appended below.
        lines.push_back({55010, "Contract income", genin, "LvstContractIncome", 1, High, 2});
    } else {
        lines.push_back({5781, "Purchased grain", direx, "ExpenseValue", 2, High, 2, kVariableDirect});
        lines.push_back(
            {5791, "Protein, vitamins, minerals", direx, "ExpenseValue", 2, High, 2, kVariableDirect});
        // The feed total goes in with its two parts, so the grower's report carries neither the
        // parts nor a total without them.
        lines.push_back({62001, "Total purchased feed", direx, "ExpenseValue", 2, High, 2, kVariableDirect});
    }
    // Common tail of both variants. Its last two rows must stay the cost-per-unit lines, because
    // the insertion of the corn line below counts back from the end.
    const std::vector<LineRow> rest = {
        {6031, "Supplies", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {6041, "Fuel & oil", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {6051, "Repairs", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {6071, "Utilities", direx, "ExpenseValue", 2, High, 2, kVariableDirect},
        {51030, "Total direct expenses", genin, "TotalDirectExpenses", 2, Low, 2},
        {51040, "Return over direct expense", genin, "ReturnOverDirectExpenses", 2, High, 2},
        {7022, "Depreciation", ovhex, "ExpenseValue", 3, High, 2, kVariableOverhead},
        {7032, "Interest", ovhex, "ExpenseValue", 3, High, 2, kVariableOverhead},
        {7042, "Insurance", ovhex, "ExpenseValue", 3, High, 2, kVariableOverhead},
        {51050, "Total overhead expenses", genin, "TotalOverheadExpenses", 3, Low, 2},
        {51060, "Net return", genin, "NetReturnForEnterprise", 3, High, 2},
        {51070, "Labor hours", genin, "TotalLaborHours", 3, Low, 3},
        {54010, "Direct cost per unit", genin, "TotDirectCostPerUnit", 5, Low, 2},
        {54020, "Total cost per unit", genin, "TotCostPerUnit", 5, Low, 2},
    };
    lines.insert(lines.end(), rest.begin(), rest.end());
    if (!contractGrower)
        lines.insert(lines.end() - 2, {320, "Corn fed, bu.", "LV_FDEXP", "FeedQuantity", 4, High, 2});
    return lines;
}

// The order of the rows is the order of the reports in reports(). The text pointers refer to
// string literals, so they stay valid however the vectors are copied.
const std::vector<ReportRow> &reportRows()
{
    // Built on the first call and kept, as dairyLines and hogLines assemble their vectors at run
    // time.
    static const std::vector<ReportRow> rows = {
        {kEnterpriseFarm,
         2,
         "Financial Standards Measures",
         "{A650DB83-0C8A-4A6F-B9E3-F642581B9F8B}",
         {
             {20010, "Current ratio", "FM_GUIDE", "CurrentRatioEnd", 1, High, 2},
             {20020, "Working capital", "FM_GUIDE", "WorkingCapitalEnd", 1, High, 0},
             {20030, "Working capital to gross revenues", "FM_GUIDE", "WorkingCapToRevEnd", 1, High, 1},
             {20040, "Farm debt to asset ratio", "FM_GUIDE", "EndMktFarmDebtToAssetRatio", 2, Low, 2},
             {20050, "Farm equity to asset ratio", "FM_GUIDE", "EndMktFarmEquityToAssetRatio", 2, High, 2},
             {20060, "Farm debt to equity ratio", "FM_GUIDE", "EndMktFarmDebtToEquityRatio", 2, Low, 2},
             {20070, "Rate of return on farm assets", "FM_GUIDE", "RateOfRetOnFarmAssetsMkt", 3, High, 1},
             {20080, "Rate of return on farm equity", "FM_GUIDE", "RateOfRetOnFarmEquityMkt", 3, High, 1},
             {20090, "Operating profit margin", "FM_GUIDE", "OperatingProfitMarginMkt", 3, High, 1},
             {20100, "Net farm income", "FM_GUIDE", "NetFarmIncomeMkt", 3, High, 0},
             {20110, "EBITDA", "FM_GUIDE", "EbitdaMkt", 3, High, 0},
             {20120, "Capital debt repayment capacity", "FM_GUIDE", "CapitalRepaymentCapacity", 4, High, 0},
             {20130, "Capital debt repayment margin", "FM_GUIDE", "CapitalRepaymentMargin", 4, High, 0},
             {20140, "Replacement margin", "FM_GUIDE", "ReplacementMargin", 4, High, 0},
             {20150, "Term debt coverage ratio", "FM_GUIDE", "TermDebtCoverageRatioAccr", 4, High, 2},
             {20160, "Asset turnover rate", "FM_GUIDE", "AssetTurnoverRateMkt", 5, High, 1},
             {20170, "Operating expense ratio", "FM_GUIDE", "OperatingExpenseRatio", 5, Low, 1},
             {20180, "Depreciation expense ratio", "FM_GUIDE", "DepreciationExpenseRatio", 5, Low, 1},
             {20190, "Interest expense ratio", "FM_GUIDE", "InterestExpenseRatio", 5, Low, 1},
             {20200, "Net farm income ratio", "FM_GUIDE", "NetFarmIncomeRatio", 5, High, 1},
         }},
        {kEnterpriseFarm,
         3,
         "Farm Income Statement Summary",
         "{E3E9C8E3-E49B-4717-A54C-393F36926608}",
         {
             {21010, "Gross cash farm income", "FM_PRFLQ", "GrossFarmIncomeCash", 1, High, 0},
             {21020, "Gross crop income", "FM_PRFLQ", "GrossCropIncome", 1, High, 0},
             {21030, "Gross livestock income", "FM_PRFLQ", "GrossLvstIncome", 1, High, 0},
             {21040, "Gross other income", "FM_PRFLQ", "GrossOtherIncome", 1, High, 0},
             {21050, "Total cash farm expense", "FM_PRFLQ", "OperatingExpenseCash", 2, Low, 0},
             {21060, "Interest paid", "FM_PRFLQ", "InterestPaidAccr", 2, Low, 0},
             {21070, "Depreciation", "FM_PRFLQ", "Depreciation", 2, Low, 0},
             {21080, "Net cash farm income", "FM_PRFLQ", "NetCashFarmIncome", 3, High, 0},
             {21090, "Inventory change", "FM_PRFLQ", "TotalInventoryChange", 3, High, 0},
             {21100, "Net farm income from operations", "FM_PRFLQ", "NetFmIncFromOperations", 3, High, 0},
             {21110, "Value of farm production", "FM_PRFLQ", "ValueOfFarmProduction", 3, High, 0},
             {21120, "Total family living", "FM_HHOLD", "TotalFamilyLiving", 4, Low, 0},
             {21130, "Gross nonfarm income", "FM_PRFLQ", "GrossNonfarmIncomeCash", 4, High, 0},
             {21140, "Total farm labor hours", "FM_GENIN", "TotalFarmLaborHours", 5, Low, 0},
             {21150, "Value of farm production per hour", "FM_GENIN", "ValueOfFarmProductionPerHour", 5, High,
              2},
         }},
        {kEnterpriseFarm,
         4,
         "Balance Sheet and Crop Acres",
         "{79D867B6-A9BF-4B61-97AC-2EFF26064B69}",
         {
             {22010, "Total current farm assets", "FM_ENDBS", "TotalCurrentAssets", 1, High, 0},
             {22020, "Intermediate farm assets", "FM_ENDBS", "MktTotalIntermediateAssets", 1, High, 0},
             {22030, "Long term farm assets", "FM_ENDBS", "MktTotalLongtermAssets", 1, High, 0},
             {22040, "Total farm assets", "FM_ENDBS", "MktTotalFarmAssets", 1, High, 0},
             {22050, "Total current farm liabilities", "FM_ENDBS", "FarmTotalCurrentLiab", 2, Low, 0},
             {22060, "Total farm liabilities", "FM_ENDBS", "FarmTotalLiab", 2, Low, 0},
             {22070, "Net worth", "FM_ENDBS", "NetWorthWithDef", 2, High, 0},
             {22080, "Total acres owned", "FM_GENIN", "TotalAcreageOwned", 3, High, 0},
             {22090, "Total crop acres", "FM_GENIN", "TotalCropAcres", 3, High, 0},
             {22100, "Crop acres owned", "FM_GENIN", "TotalOwnedAcres", 3, High, 0},
             {22110, "Crop acres cash rented", "FM_GENIN", "TotalCashRentedAcres", 3, High, 0},
             {22120, "Crop acres share rented", "FM_GENIN", "TotalShareRentedAcres", 3, High, 0},
             {22130, "Total pasture acres", "FM_GENIN", "TotalPastureAcres", 3, High, 0},
             {22140, "Percent of crop acres owned", "FM_GENIN", "PercentCropAcresOwned", 3, High, 1},
             {22150, "Machinery investment per acre", "FM_GENIN", "MachInvestPerAcreMkt", 4, Low, 2},
         }},
        // The one-page plan: the farm's years beside the group, section by
        // section. Its lines reuse the other reports' variables, so the
        // population and the farm file need nothing of their own for it.
        {kEnterpriseFarm,
         29,
         "Plan on a Page",
         "{3E40DCB9-3555-4A88-AC8A-4AE7FD19F6EB}",
         {
             {21010, "Gross cash farm income", "FM_PRFLQ", "GrossFarmIncomeCash", 1, High, 0},
             {21050, "Total cash farm expense", "FM_PRFLQ", "OperatingExpenseCash", 1, Low, 0},
             {21080, "Net cash farm income", "FM_PRFLQ", "NetCashFarmIncome", 1, High, 0},
             {21090, "Inventory change", "FM_PRFLQ", "TotalInventoryChange", 1, High, 0},
             {21070, "Depreciation", "FM_PRFLQ", "Depreciation", 1, Low, 0},
             {21100, "Net farm income from operations", "FM_PRFLQ", "NetFmIncFromOperations", 1, High, 0},
             {21120, "Total family living", "FM_HHOLD", "TotalFamilyLiving", 1, Low, 0},
             {22010, "Total current farm assets", "FM_ENDBS", "TotalCurrentAssets", 2, High, 0},
             {22040, "Total farm assets", "FM_ENDBS", "MktTotalFarmAssets", 2, High, 0},
             {22050, "Total current farm liabilities", "FM_ENDBS", "FarmTotalCurrentLiab", 2, Low, 0},
             {22060, "Total farm liabilities", "FM_ENDBS", "FarmTotalLiab", 2, Low, 0},
             {22070, "Net worth", "FM_ENDBS", "NetWorthWithDef", 2, High, 0},
             {20010, "Current ratio", "FM_GUIDE", "CurrentRatioEnd", 3, High, 2},
             {20020, "Working capital", "FM_GUIDE", "WorkingCapitalEnd", 3, High, 0},
             {20040, "Farm debt to asset ratio", "FM_GUIDE", "EndMktFarmDebtToAssetRatio", 3, Low, 2},
             {20070, "Rate of return on farm assets", "FM_GUIDE", "RateOfRetOnFarmAssetsMkt", 3, High, 1},
             {20090, "Operating profit margin", "FM_GUIDE", "OperatingProfitMarginMkt", 3, High, 1},
             {20120, "Capital debt repayment capacity", "FM_GUIDE", "CapitalRepaymentCapacity", 4, High, 0},
             {20130, "Capital debt repayment margin", "FM_GUIDE", "CapitalRepaymentMargin", 4, High, 0},
             {20150, "Term debt coverage ratio", "FM_GUIDE", "TermDebtCoverageRatioAccr", 4, High, 2},
         }},
        {kEnterpriseCrop,
         kCropReportCode,
         "Crop Enterprise Analysis",
         nullptr,
         {
             {41010, "Acres", "CP_GENIN", "NormalAcres", 1, High, 0},
             {41030, "Yield per acre", "CP_GENIN", "Yield", 1, High, 1},
             {41050, "Value per unit", "CP_GENIN", "ValuePerUnit", 1, High, 2},
             {41130, "Gross return per acre", "CP_GENIN", "GrossReturn", 1, High, 2},
             {42020, "Direct expenses per acre", "CP_GENIN", "TotalDirectExpenses", 2, Low, 2},
             {42030, "Return over direct expense", "CP_GENIN", "ReturnOverDirectExp", 2, High, 2},
             {43020, "Overhead expenses per acre", "CP_GENIN", "TotalOverheadExpenses", 3, Low, 2},
             {43030, "Total expenses per acre", "CP_GENIN", "TotalExpenses", 3, Low, 2},
             {43040, "Net return per acre", "CP_GENIN", "NetReturn", 3, High, 2},
             {45010, "Direct expense per unit", "CP_GENIN", "DirectExpensePerUnit", 4, Low, 2},
             {45020, "Total expense per unit", "CP_GENIN", "TotalExpensePerUnit", 4, Low, 2},
             {45070, "Est. labor hours per acre", "CP_GENIN", "EstLaborHoursPerAcre", 4, Low, 2},
         }},
        {kEnterpriseLivestock, kDairyLivestockCode, "Dairy Enterprise Analysis", nullptr, dairyLines()},
        {kEnterpriseLivestock, kHogLivestockCode, "Finishing Feeder Pigs", nullptr, hogLines(false)},
        {kEnterpriseLivestock, kHogContracteeReportCode, "Finishing Feeder Pigs, Contract Grower", nullptr,
         hogLines(true)},
    };
    return rows;
}

// Turns the rows into definitions. Nothing is checked on the way: a repeated code or a wrong
// column name passes straight through.
QList<ReportDef> buildReports()
{
    QList<ReportDef> out;
    for (const ReportRow &row : reportRows()) {
        ReportDef report;
        report.enterprise = row.enterprise;
        report.reportCode = row.reportCode;
        // Latin-1 decoding takes one character per byte, so titles and names should stay plain
        // ASCII; a multi-byte character in the source would come out as several.
        report.name = QString::fromLatin1(row.name);
        // Crop and livestock reports have no variable set, and their field keeps the value
        // ReportDef starts with.
        if (row.variableSetGuid)
            report.variableSetGuid = QString::fromLatin1(row.variableSetGuid);
        int number = 0;
        for (const LineRow &l : row.lines) {
            ReportLineDef line;
            line.lineNumber = ++number;
            line.variableCode = l.code;
            line.description = QString::fromLatin1(l.title);
            line.tableName = QString::fromLatin1(l.table);
            line.columnName = QString::fromLatin1(l.column);
            line.sectionNumber = l.section;
            line.sortAscending = l.highIsGood;
            line.decimals = l.decimals;
            line.variableType = l.variableType;
            report.lines.append(line);
        }
        out.append(report);
    }
    return out;
}

} // namespace

const QList<ReportDef> &reports()
{
    // Initialised once, on first use, even when several threads call at the same time. The list is
    // const and never rebuilt, which is why findReport may hand out pointers into it.
    static const QList<ReportDef> all = buildReports();
    return all;
}

// Maps a livestock kind to the code of the report that shows it. The result is only a code;
// whether a report exists for it is settled by the search in findReport.
int livestockReportCode(int livestockCode, int contractCode)
{
    // Comes before the contract test, so the combined dairy code gives the dairy report whatever
    // the contract code is.
    if (livestockCode == kCombinedDairyCode)
        return kDairyLivestockCode;
    // Kinds whose contract growers have a report code of their own, one above the kind's code. A
    // kind missing from this list gives growers and independent producers the same report.
    static const int contracteeKinds[] = {2020, 2100, 2120, 2180, 2240, 2280, 2480,
                                          2640, 3160, 3200, 3220, 3320, 3340};
    // Contract code 1 is the grower; 0, 2 and -1 all fall through to the plain code. So 2020 with
    // contract code 1 gives 2021, and with contract code 0 it stays 2020. For hogs the grower's
    // report is reached this way only while kHogLivestockCode is in the list and
    // kHogContracteeReportCode is one above it.
    if (contractCode == 1 && std::find(std::begin(contracteeKinds), std::end(contracteeKinds),
                                       livestockCode) != std::end(contracteeKinds))
        return livestockCode + 1;
    return livestockCode;
}

// Finds the definition for a request, or null if there is none. The returned pointer refers to the
// shared list, so the caller must not delete it and may keep it while the process runs.
const ReportDef *findReport(int enterprise, int reportType, int livestockCode, int contractCode)
{
    // Only farm requests are chosen by reportType. Crops have a single report and livestock goes
    // by kind and contract, so for both of them reportType is ignored, just as the livestock
    // arguments are for farm and crop.
    int wanted = reportType;
    if (enterprise == kEnterpriseCrop)
        wanted = kCropReportCode;
    else if (enterprise == kEnterpriseLivestock)
        wanted = livestockReportCode(livestockCode, contractCode);
    for (const ReportDef &r : reports()) {
        // The enterprise is compared as well, so a farm reportType that happens to equal a crop or
        // livestock code cannot pick that report.
        if (r.enterprise == enterprise && r.reportCode == wanted)
            return &r;
    }
    // Reached for an unknown farm report type, an unknown enterprise or a livestock kind without a
    // table, so callers have to test the result.
    return nullptr;
}

// Collects the codes of all reports of one enterprise, ascending and without repeats. An
// enterprise without reports gives an empty list.
QList<int> variableCodes(int enterprise)
{
    QList<int> codes;
    for (const ReportDef &r : reports()) {
        if (r.enterprise != enterprise)
            continue;
        for (const ReportLineDef &l : r.lines)
            codes.append(l.variableCode);
    }
    // std::unique drops only neighbouring repeats, so the sort has to come first. The farm reports
    // show the effect: their 70 lines include the 20 of the one-page plan, which all repeat codes
    // of the other three, and 50 codes remain.
    std::sort(codes.begin(), codes.end());
    // std::unique only moves the kept codes to the front and returns where they end; erase then
    // cuts off the leftover tail.
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

} // namespace DemoData

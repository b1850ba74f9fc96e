#pragma once

#include <QList>
#include <QString>

// The benchmark reports of the demo and of our benchmark service, line by
// line. One list serves three readers so that they cannot drift apart:
//   - the benchmark service computes exactly these lines for a request
//     (LineNumber, LineTitle, LineVariableCode, SectionNumber, DecimalPoints
//     of ThermoChartResults, and the sort direction of the deciles);
//   - the master-list fixtures write one PercentileReportVars row per line
//     (HistoricCode = variableCode, DbTableName/DbVariableName = the farm-file
//     table and column the farm's own value is read from, SortAscending,
//     DecimalPoints, SectionNumber, DisplayOrder = lineNumber, VariableType),
//     so the client's merge finds every line by its code; a livestock line
//     of expense, feed or other-output rows names the table of those rows
//     and their amount column;
//   - the demo population generator gives every farm-year a value for every
//     variable code listed here.
namespace DemoData {

// Enterprise numbers as the request row's Enterprise column holds them.
inline constexpr int kEnterpriseFarm = 4;
inline constexpr int kEnterpriseCrop = 5;
inline constexpr int kEnterpriseLivestock = 6;

// PercentileReportVars.ReportCode of the crop report (every crop shares it).
inline constexpr int kCropReportCode = 1000;
// The livestock reports of the demo: dairy, whose combined item (101) asks
// for the dairy report too, and finishing feeder pigs, one report for the
// independent finisher (2020) and one for the contract grower (2021, the
// contractee's report code; the farm file keeps its rows under 2020).
inline constexpr int kDairyLivestockCode = 2420;
inline constexpr int kCombinedDairyCode = 101;
inline constexpr int kHogLivestockCode = 2020;
inline constexpr int kHogContracteeReportCode = 2021;

// PercentileReportVars.VariableType of a livestock line: how the program
// gathers the farm's own figure.
inline constexpr int kVariableItem = 0;     // a column of the enterprise row
inline constexpr int kVariableDirect = 1;   // direct expense rows (code = expense code + 1)
inline constexpr int kVariableOverhead = 2; // overhead rows (code = expense code + 2)

struct ReportLineDef
{
    int lineNumber = 0;   // order of the line in the report (1, 2, ...)
    int variableCode = 0; // historic code: LineVariableCode / PercentileReportVars.HistoricCode
    QString description;  // LineTitle (at most 40 characters) / VariableDescription
    QString tableName;    // farm-file history table of the farm's own value (DbTableName)
    QString columnName;   // its column (DbVariableName)
    int sectionNumber = 1;
    // True: a high value is good; the deciles run from the highest values
    // (decile 1) to the lowest (decile 10). False: a low value is good;
    // decile 1 holds the lowest values. This is PercentileReportVars.SortAscending.
    bool sortAscending = true;
    int decimals = 0;                 // DecimalPoints
    int variableType = kVariableItem; // VariableType
};

struct ReportDef
{
    int enterprise = kEnterpriseFarm; // 4 farm, 5 crop, 6 livestock
    // Farm: FarmReports.ReportID and the request's ReportType.
    // Crop: kCropReportCode (the request's ReportType is 0).
    // Livestock: the livestock historic code (the request's ReportType is 0).
    int reportCode = 0;
    QString name;            // FarmReports.ReportDesc for farm reports
    QString variableSetGuid; // PercentileReportVars.HDBReportMain_Guid (farm reports)
    QList<ReportLineDef> lines;
};

// Every report the demo offers: farm reports 2, 3 and 4, the one-page plan
// (29), the crop report and the livestock reports (dairy, finishing pigs,
// contract-grown finishing pigs), in that order.
const QList<ReportDef> &reports();

// The report code of a livestock kind: 2420 for the combined dairy item
// (101); the code + 1 for a contractee (contractCode 1) of the kinds whose
// contract growers have a report of their own; else the code itself.
int livestockReportCode(int livestockCode, int contractCode);

// The report a request asks for: farm by (4, ReportType); crop by (5, any);
// livestock by (6, livestockReportCode(LvstHistCode, contractCode)).
// nullptr when there is none.
const ReportDef *findReport(int enterprise, int reportType, int livestockCode = 0, int contractCode = -1);

// Every variable code of the reports of one enterprise, ascending, without
// repeats.
QList<int> variableCodes(int enterprise);

} // namespace DemoData

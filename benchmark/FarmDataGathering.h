#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <array>

class ClientDataSet;
class TdmHdbClient;
class TdmMSTFileClient;

// One report variable of the master lists' PercentileReportVars: which
// farm-file column holds the farm's own value of a benchmark line, and how
// the line's deciles run. A run keeps one per variable of its report.
struct TThermoVarRec
{
    QString sItem_Guid; // not filled
    int iReportCode = 0;
    int iDisplayOrder = 0;
    int iHistoricCode = 0; // matched against LineVariableCode of the result lines
    QString sTableName;
    QString sVariableName;
    QString sTableAndVariable;
    QString sVariableDesc;
    int iVariableType = 0;
    int iSectionNumber = 0;
    bool bSortAscending = false;
    bool bDivideItem = false;
    int iDecimalPoints = 0;
    int iWgtAveTypeCode = 0;
};

namespace FarmData {

// The one-page plan report of the farm window.
inline constexpr int kPlanOnAPageReport = 29;
// A code the variable lists use for a line that has no farm value.
inline constexpr int kNoFarmValueCode = 62000;

// Only these variables are read from the farm file and merged.
bool TakesPart(const TThermoVarRec &var);

// The report-variable set of a farm report; empty for a code without one.
QString variableSetGuid(int reportCode);

// The report variables of one set, in report order; the set's GUID is bound
// as :guid.
QString percentileReportVarsSql();

// The variable of the current row of a PercentileReportVars result.
TThermoVarRec ThermoVarFromRow(ClientDataSet &row);

// Table and column names of a farm file, compared without regard to case.
class FarmFileColumns
{
public:
    void addColumn(const QString &table, const QString &column);
    bool hasTable(const QString &table) const;
    bool hasColumn(const QString &table, const QString &column) const;
    bool isEmpty() const { return m_columns.isEmpty(); }

private:
    QHash<QString, QSet<QString>> m_columns; // lower-case table -> lower-case columns
};

// The statement that lists the columns of one farm-file table, the table's
// name bound as :table. Answers one row per column, its name in "name".
QString TableColumnsSql();

// A table or column name from the master lists may become part of a
// statement only when it is a plain identifier.
bool isPlainIdentifier(const QString &name);

struct FarmQuery
{
    QString sql;
    QString error; // empty when the statement was built
    // Column of the first variable's value (report 29 selects AnalysisType
    // and Year first).
    int valueColumnOffset = 0;
    int valueCount = 0; // taking-part variables, one column each
    bool ok() const { return error.isEmpty(); }
};

// The statement that reads the farm's own values of every taking-part
// variable, in list order, for the year to compare. Each table is joined
// once (names compared whole, without regard to case); table and column
// names must be plain identifiers and, when a schema is given, exist in it.
FarmQuery buildFarmQuery(const QList<TThermoVarRec> &vars, int reportCode, int year,
                         const FarmFileColumns *schema = nullptr);

// Upper bounds of deciles 1 to 9 in the line's sort direction.
using DecileBounds = std::array<double, 9>; // as ResultMerge::DecileBounds

// The decile (1..10) of value v. Ascending (a high value is good): the
// first k whose bound is not above v; descending: the first k whose bound
// is not below v; 10 when none. A bound that is not a number compares
// unordered and so selects its decile.
int decileOf(double v, const DecileBounds &rightBounds, bool ascending);

// Writes FarmValue and FarmDecile into the result lines: the n-th taking-
// part variable's value is farmRow[valueColumnOffset + n]; the first line
// whose LineVariableCode is the variable's code takes it. A NULL farm value
// prints "n/a" and highlights no decile. Lines no variable matches are left
// alone. Leaves the results on their first line; answers the lines written.
int MergeFarmerData(ClientDataSet &results, const QList<TThermoVarRec> &vars, const QVariantList &farmRow,
                    int valueColumnOffset = 0);

// What a run gathers before it asks the service: the report's variables
// and the farm's own row of values.
struct GatheredFarmData
{
    QList<TThermoVarRec> vars;
    QVariantList farmRow;         // the farm query's first row, by column
    QList<QVariantList> farmRows; // the one-page plan: every row, by column
    int valueColumnOffset = 0;
};

struct GatherResult
{
    enum class Failure { None, NoVariableSet, NoVariables, BadVariable, QueryFailed, NoFarmRow };
    Failure failure = Failure::None;
    QString detail; // why, for the log
    GatheredFarmData data;
    bool ok() const { return failure == Failure::None; }
};

// The farm's values of a report for the year to compare: the report's
// variables from the master lists' PercentileReportVars (the set's GUID
// bound), their farm-file columns checked against the file's schema, then
// the farm query on the history client's cdsGeneric, which must answer a
// row.
GatherResult GatherFarmerData(TdmMSTFileClient &masterLists, TdmHdbClient &history, int reportCode, int year);

// The columns of the given farm-file tables, read from the file.
FarmFileColumns readFarmFileColumns(TdmHdbClient &history, const QStringList &tables);

} // namespace FarmData

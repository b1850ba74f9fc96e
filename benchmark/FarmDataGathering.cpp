/*
 * Reads a farm's own figures for a benchmark report and writes them into the result lines.
 * GatherFarmerData loads the report's variables, reads the columns of the tables they name, has
 * buildFarmQuery make one statement and keeps the resulting values by position. MergeFarmerData
 * walks the same kind of variable list and takes the values in the same order. That match by
 * position ties the two halves together: list order, the TakesPart filter and valueColumnOffset
 * must agree in both. The schema reading and the farm query use the history client's cdsGeneric in
 * turn.
 */
#include "FarmDataGathering.h"

#include "ClientDataSet.h"
#include "DataSetError.h"
#include "DbConnection.h"
#include "Field.h"
#include "ResultMerge.h"
#include "ZephTypes.h"
#include "dmHdbClient.h"
#include "dmMSTFileClient.h"

#include <QDebug>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace FarmData {

// The query builder and the merge both skip variables through this test; if they differed, values
// would shift to the wrong lines.
bool TakesPart(const TThermoVarRec &var)
{
    return var.iHistoricCode > 0 && var.iHistoricCode != kNoFarmValueCode;
}

QString variableSetGuid(int reportCode)
{
    switch (reportCode) {
    case 2: return QStringLiteral("{A650DB83-0C8A-4A6F-B9E3-F642581B9F8B}");
    case 3: return QStringLiteral("{E3E9C8E3-E49B-4717-A54C-393F36926608}");
    case 4: return QStringLiteral("{79D867B6-A9BF-4B61-97AC-2EFF26064B69}");
    case kPlanOnAPageReport: return QStringLiteral("{3E40DCB9-3555-4A88-AC8A-4AE7FD19F6EB}");
    // The empty text makes GatherFarmerData stop with NoVariableSet before it opens a dataset.
    default: return {};
    }
}

QString percentileReportVarsSql()
{
    // The order set here becomes the column order of the farm query.
    return QStringLiteral("Select * from PercentileReportVars where HDBReportMain_Guid = :guid "
                          "order by SectionNumber, DisplayOrder");
}

TThermoVarRec ThermoVarFromRow(ClientDataSet &row)
{
    auto text = [&row](const char *name) { return row.fieldByName(QString::fromLatin1(name)).asString(); };
    auto number = [&row](const char *name) { return row.fieldByName(QString::fromLatin1(name)).asInteger(); };
    auto flag = [&row](const char *name) { return row.fieldByName(QString::fromLatin1(name)).asBoolean(); };
    TThermoVarRec v;
    v.iReportCode = number("ReportCode");
    v.iDisplayOrder = number("DisplayOrder");
    v.iHistoricCode = number("HistoricCode");
    v.sTableName = text("DbTableName").trimmed();
    v.sVariableName = text("DbVariableName").trimmed();
    v.sTableAndVariable = v.sTableName + QLatin1Char('.') + v.sVariableName;
    v.sVariableDesc = text("VariableDescription");
    v.iVariableType = number("VariableType");
    v.iSectionNumber = number("SectionNumber");
    v.bSortAscending = flag("SortAscending");
    v.bDivideItem = flag("DivideItem");
    v.iDecimalPoints = number("DecimalPoints");
    v.iWgtAveTypeCode = number("WgtAveTypeCode");
    return v;
}

void FarmFileColumns::addColumn(const QString &table, const QString &column)
{
    // Names are folded to lower case here and in both lookups, so FM_GEN and Fm_Gen share one
    // entry.
    m_columns[table.toLower()].insert(column.toLower());
}

bool FarmFileColumns::hasTable(const QString &table) const
{
    return m_columns.contains(table.toLower());
}

bool FarmFileColumns::hasColumn(const QString &table, const QString &column) const
{
    const auto it = m_columns.constFind(table.toLower());
    return it != m_columns.constEnd() && it->contains(column.toLower());
}

QString TableColumnsSql()
{
    return QStringLiteral("SELECT name FROM pragma_table_info(:table)");
}

bool isPlainIdentifier(const QString &name)
{
    // Names are put into the SQL text because identifiers cannot be bound. An empty name, a
    // leading digit, or a dot, space or quote inside the name fails.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

FarmQuery buildFarmQuery(const QList<TThermoVarRec> &vars, int reportCode, int year,
                         const FarmFileColumns *schema)
{
    FarmQuery q;
    const bool plan = reportCode == kPlanOnAPageReport;
    QStringList select;
    QString yearCondition;
    if (plan) {
        // One list entry but two result columns, hence the offset of 2 to the first variable's
        // value.
        select << QStringLiteral("AnalysisType, Year");
        q.valueColumnOffset = 2;
        // For year 2020 this selects 2021, 2020, 2019 and 2018.
        yearCondition = QStringLiteral("(HdbMainData.Year IN (%1, %2, %3, %4))  AND AnalysisType in (0, 5)")
                            .arg(year + 1)
                            .arg(year)
                            .arg(year - 1)
                            .arg(year - 2);
    } else {
        yearCondition = QStringLiteral("(HdbMainData.Year = %1)").arg(year);
    }

    // Tables are matched by whole name without regard to case: a text search
    // would take FM_GEN for part of FM_GENIN, and FM_PRFLQ and Fm_PrfLq for
    // two tables, which makes the statement ambiguous.
    QSet<QString> joined{QStringLiteral("hdbmaindata")};
    // HdbMainData is in the list from the start and counts as joined, so a variable stored in it
    // adds no second table and no join to itself.
    QStringList tables{QStringLiteral("HdbMainData")};
    QStringList joins;
    for (const TThermoVarRec &var : vars) {
        if (!TakesPart(var))
            continue;
        if (!isPlainIdentifier(var.sTableName) || !isPlainIdentifier(var.sVariableName)) {
            // The first bad variable ends the build with sql still empty, so there is no partial
            // statement to run.
            q.error = QStringLiteral("The report variable %1 names an invalid farm-file column \"%2\".")
                          .arg(var.iHistoricCode)
                          .arg(var.sTableAndVariable);
            return q;
        }
        if (schema && !schema->hasColumn(var.sTableName, var.sVariableName)) {
            q.error = QStringLiteral("The farm file has no column %1 (report variable %2).")
                          .arg(var.sTableAndVariable)
                          .arg(var.iHistoricCode);
            return q;
        }
        const QString table = DbConnection::quoteIdentifier(var.sTableName);
        if (!joined.contains(var.sTableName.toLower())) {
            joined.insert(var.sTableName.toLower());
            tables << table;
            // Being an inner join, this drops a main record that has no row in the table, so one
            // missing row can leave the whole query empty.
            joins << QStringLiteral("(HdbMainData.HdbMainDataId = %1.HdbMainDataId)").arg(table);
        }
        // Added even when the column is already selected: each taking-part variable owns one
        // position, which the merge counts on.
        select << table + QLatin1Char('.') + DbConnection::quoteIdentifier(var.sVariableName);
        ++q.valueCount;
    }
    if (q.valueCount == 0) {
        q.error = QStringLiteral("The report has no variables to read from the farm file.");
        return q;
    }

    q.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
            tables.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + yearCondition;
    if (!joins.isEmpty())
        q.sql += QStringLiteral(" AND ") + joins.join(QStringLiteral(" AND "));
    // The merge reads the first row: the farm's own analysis (type 0) comes
    // first, and the same file always gives the same row.
    if (!plan)
        q.sql += QStringLiteral(" ORDER BY HdbMainData.AnalysisType, HdbMainData.HdbMainDataId");
    return q;
}

int decileOf(double v, const DecileBounds &rightBounds, bool ascending)
{
    return ResultMerge::decileOf(v, rightBounds, ascending);
}

int MergeFarmerData(ClientDataSet &results, const QList<TThermoVarRec> &vars, const QVariantList &farmRow,
                    int valueColumnOffset)
{
    const QString codeField = QStringLiteral("LineVariableCode");
    int column = valueColumnOffset;
    int written = 0;
    results.first();
    for (const TThermoVarRec &var : vars) {
        if (!TakesPart(var))
            continue;
        // A row shorter than the variable list gives an invalid value, handled below like NULL.
        const QVariant farmValue = column < farmRow.size() ? farmRow.at(column) : QVariant();
        // Advances before the line is searched, so a variable without a result line still uses up
        // its column. With codes 10, 20 and 30 and no line for 20, code 30 still gets the third
        // value.
        ++column;
        if (!results.locate(codeField, var.iHistoricCode))
            continue;
        results.edit();
        if (!farmValue.isValid() || farmValue.isNull()) {
            // A figure the farm file does not hold is not a zero: it prints
            // "n/a" and no decile is highlighted.
            results.fieldByName(QStringLiteral("FarmValue")).setAsFloat(NotAvailableValue);
            results.fieldByName(QStringLiteral("FarmDecile")).setAsInteger(0);
        } else {
            const double v = farmValue.toDouble();
            // The bounds come from the current line, so locate must have positioned the results
            // first.
            const DecileBounds bounds = ResultMerge::currentBounds(results);
            results.fieldByName(QStringLiteral("FarmValue")).setAsFloat(v);
            results.fieldByName(QStringLiteral("FarmDecile"))
                .setAsInteger(decileOf(v, bounds, var.bSortAscending));
        }
        results.post();
        ++written;
    }
    results.first();
    return written;
}

FarmFileColumns readFarmFileColumns(TdmHdbClient &history, const QStringList &tables)
{
    FarmFileColumns schema;
    ClientDataSet &ds = *history.cdsGeneric;
    for (const QString &table : tables) {
        ds.close();
        ds.params().clear();
        ds.params().setValue(QStringLiteral("table"), table);
        ds.setCommandText(TableColumnsSql());
        ds.open();
        for (ds.first(); !ds.eof(); ds.next())
            schema.addColumn(table, ds.fieldByName(QStringLiteral("name")).asString());
        ds.close();
    }
    // Drops the :table value so that it is not carried over to the next statement on this shared
    // dataset.
    ds.params().clear();
    return schema;
}

GatherResult GatherFarmerData(TdmMSTFileClient &masterLists, TdmHdbClient &history, int reportCode, int year)
{
    GatherResult r;
    using Failure = GatherResult::Failure;
    const QString setGuid = variableSetGuid(reportCode);
    if (setGuid.isEmpty()) {
        r.failure = Failure::NoVariableSet;
        r.detail = QStringLiteral("report %1 has no variable set").arg(reportCode);
        return r;
    }
    // Exceptions derived from std::exception end as QueryFailed with their text; what was gathered
    // until then stays in r.data, so callers must test ok() first.
    try {
        masterLists.openGeneric(percentileReportVarsSql(), ParamList{{QStringLiteral("guid"), setGuid}});
        ClientDataSet &vars = *masterLists.cdsGeneric;
        for (vars.first(); !vars.eof(); vars.next())
            r.data.vars << ThermoVarFromRow(vars);
        vars.close();
        if (r.data.vars.isEmpty()) {
            r.failure = Failure::NoVariables;
            r.detail = QStringLiteral("variable set %1 is empty").arg(setGuid);
            return r;
        }

        QStringList tables;
        for (const TThermoVarRec &v : std::as_const(r.data.vars)) {
            // Names that are not plain identifiers are passed over silently here; buildFarmQuery
            // meets them again and its error becomes BadVariable.
            if (TakesPart(v) && isPlainIdentifier(v.sTableName) &&
                !tables.contains(v.sTableName, Qt::CaseInsensitive))
                tables << v.sTableName;
        }
        const FarmFileColumns schema = readFarmFileColumns(history, tables);
        const FarmQuery query = buildFarmQuery(r.data.vars, reportCode, year, &schema);
        if (!query.ok()) {
            r.failure = Failure::BadVariable;
            r.detail = query.error;
            return r;
        }
        r.data.valueColumnOffset = query.valueColumnOffset;

        ClientDataSet &farm = *history.cdsGeneric;
        farm.close();
        farm.params().clear();
        farm.setCommandText(query.sql);
        farm.open();
        farm.first();
        if (farm.eof()) {
            r.failure = Failure::NoFarmRow;
            r.detail = QStringLiteral("no farm row for %1").arg(year);
            return r;
        }
        // By position: two variables may read the same column.
        for (int i = 0; i < farm.fieldCount(); ++i)
            r.data.farmRow << farm.value(i);
        // The plan sets several years and projections side by side.
        for (; reportCode == kPlanOnAPageReport && !farm.eof(); farm.next()) {
            // The cursor still stands on the first row when the loop starts, so farmRows begins
            // with the same values as farmRow. For other reports the loop ends at once and
            // farmRows stays empty.
            QVariantList row;
            for (int i = 0; i < farm.fieldCount(); ++i)
                row << farm.value(i);
            r.data.farmRows << row;
        }
    } catch (const std::exception &e) {
        r.failure = Failure::QueryFailed;
        r.detail = QString::fromUtf8(e.what());
    }
    return r;
}

} // namespace FarmData

/*
 * Answers the properties of a report variable by handing its code, a column name and a not-found
 * value to the lookup helpers of the base class. The table name and summary type need more than
 * one plain column read, so they call find() first and then read the row it leaves current. The
 * report type filter works on the same borrowed dataset and stays in force until it is changed.
 */
#include "HDBReportVarsHelperClass.h"

#include "ClientDataSet.h"
#include "KornstatText.h"
#include "Messenger.h"
#include "ZephUtils.h"

int THDBReportVarsHelperClass::GetAssetValueMethod(int HistoricCode)
{
    return intValue(HistoricCode, "AssetValueMethod", 0);
}

int THDBReportVarsHelperClass::GetBSAccountCode(int HistoricCode)
{
    return intValue(HistoricCode, "BSAccountCode", 0);
}

int THDBReportVarsHelperClass::GetDataType(int HistoricCode)
{
    return intValue(HistoricCode, "DataType", 0);
}

int THDBReportVarsHelperClass::GetDBTableCode(int HistoricCode)
{
    return intValue(HistoricCode, "DataSetCode", 0);
}

int THDBReportVarsHelperClass::GetLvstProductCode(int HistoricCode)
{
    return intValue(HistoricCode, "LvstProductCode", 0);
}

int THDBReportVarsHelperClass::GetDecimalPlaces(int HistoricCode)
{
    // Zero is a real number of decimal places, so -1 marks a variable that was not found.
    return intValue(HistoricCode, "DecimalPlaces", -1);
}

bool THDBReportVarsHelperClass::GetIsDollars(int HistoricCode)
{
    return boolValue(HistoricCode, "IsDollars");
}

bool THDBReportVarsHelperClass::GetIsPercent(int HistoricCode)
{
    return boolValue(HistoricCode, "IsPercent");
}

bool THDBReportVarsHelperClass::GetShowZero(int HistoricCode)
{
    return boolValue(HistoricCode, "ShowZero");
}

QString THDBReportVarsHelperClass::GetInputVarName(int HistoricCode)
{
    return textValue(HistoricCode, "VarName");
}

QString THDBReportVarsHelperClass::GetFormulaVars(int HistoricCode)
{
    return textValue(HistoricCode, "FormulaVars");
}

QString THDBReportVarsHelperClass::GetDBFieldName(int HistoricCode)
{
    return textValue(HistoricCode, "DBFieldName");
}

QString THDBReportVarsHelperClass::GetDBTableName(int HistoricCode)
{
    // The column is read from the current row, so find() must succeed first; it also fails when
    // there is no dataset, which keeps the pointer use below valid.
    if (!find(HistoricCode))
        return QString();
    return SectionNameByContentCode(m_dataSet->fieldByName(QStringLiteral("DataSetCode")).asInteger());
}

int THDBReportVarsHelperClass::GetSummaryType(int HistoricCode)
{
    try {
        // Inside the try, so a DataSetError raised during the search is reported like one from a
        // missing column.
        if (!find(HistoricCode))
            return -1;
        // A variable of another data type gives the same -1 as an unknown code, so callers cannot
        // tell the two apart.
        if (m_dataSet->fieldByName(QStringLiteral("DataType")).asInteger() != 0)
            return -1;
        return m_dataSet->fieldByName(QStringLiteral("SummaryType")).asInteger();
    } catch (const DataSetError &) {
        // A master-list file from before these columns existed.
        Messenger::current().error(KornstatText::tr("ERROR: TlLists.MST appears to be out of date."));
        return -1;
    }
}

void THDBReportVarsHelperClass::SetReportTypeFilter(int ReportType)
{
    if (!m_dataSet)
        return;
    if (ReportType == -1) {
        m_dataSet->setFiltered(false);
        m_dataSet->setFilterText(QString());
        return;
    }
    // Filtering is switched off while the text changes and on again afterwards, so the new
    // condition is applied as a whole. ReportType 3 gives the text "ReportType = 3".
    m_dataSet->setFiltered(false);
    m_dataSet->setFilterText(QStringLiteral("%1 = %2").arg(QStringLiteral("ReportType")).arg(ReportType));
    m_dataSet->setFiltered(true);
}

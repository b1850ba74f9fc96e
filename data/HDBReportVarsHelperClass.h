#pragma once

#include "ReportVarsLookup.h"

#include <QString>

// Finds one report variable of the master lists' HDBReportVars by its
// historic code and answers its properties. The dataset is borrowed: the
// caller assigns an open dataset of that table before any lookup.
//
// A variable is found on the current row when it carries the code, else by
// searching the dataset (the cursor stays on the row found). Without a
// dataset, or on an empty one, nothing is found.
class THDBReportVarsHelperClass : public ReportVarsLookup
{
public:
    explicit THDBReportVarsHelperClass(ClientDataSet *dataSet = nullptr) : ReportVarsLookup(dataSet) {}

    // Not found: 0.
    int GetAssetValueMethod(int HistoricCode);
    int GetBSAccountCode(int HistoricCode);
    int GetDataType(int HistoricCode);
    int GetDBTableCode(int HistoricCode); // column DataSetCode
    int GetLvstProductCode(int HistoricCode);
    // Not found: -1.
    int GetDecimalPlaces(int HistoricCode);
    // Not found: false.
    bool GetIsDollars(int HistoricCode);
    bool GetIsPercent(int HistoricCode);
    bool GetShowZero(int HistoricCode);
    // Not found: empty.
    QString GetInputVarName(int HistoricCode); // column VarName
    QString GetFormulaVars(int HistoricCode);
    QString GetDBFieldName(int HistoricCode);
    // The farm-file table of the variable's DataSetCode; empty when not found.
    QString GetDBTableName(int HistoricCode);
    // SummaryType when the variable's DataType is 0, else -1; -1 when not
    // found. A file without these columns shows "ERROR: TlLists.MST appears
    // to be out of date." and answers -1.
    int GetSummaryType(int HistoricCode);

    // -1 shows every report type; another value only that report type's variables.
    void SetReportTypeFilter(int ReportType);
};

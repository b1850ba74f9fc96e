#pragma once

#include "ReportVarsLookup.h"

#include <QString>

// Finds one risk-rating variable of the master lists' RiskRatingVars (or
// one of its subsets: risk rating, loan documents, scorecards) by historic
// code or abbreviation and answers its properties. The dataset is borrowed.
//
// The code -1 means the dataset's current row, without searching. Any other
// code is found on the current row when it carries it, else by searching
// (the cursor stays on the row found). Without a dataset nothing is found.
class TRiskReportVarsHelperClass : public ReportVarsLookup
{
public:
    explicit TRiskReportVarsHelperClass(ClientDataSet *dataSet = nullptr) : ReportVarsLookup(dataSet) {}

    // Not found: 0.
    int GetAssetValueMethod(int HistoricCode);
    int GetAvgType(int HistoricCode);
    int GetBSAccountCode(int HistoricCode);
    int GetFileType(int HistoricCode);
    int GetRatioSource(int HistoricCode);
    // Not found: -1.
    int GetDecimalPlaces(int HistoricCode);
    // Not found: false.
    bool GetIsIncreasing(int HistoricCode);
    // Not found: empty.
    QString GetAbbreviation(int HistoricCode);
    QString GetDescription(int HistoricCode); // column DisplayDescription
    QString GetInputListTitle(int HistoricCode);
    QString GetInputVarName(int HistoricCode); // column VarName

    void GetRRVarInfo(int HistoricCode, int &bsAC, int &AVM, QString &FName, int &AvgType);
    // Makes the variable with that abbreviation current (without regard to case).
    bool FindRecordByAbbreviation(const QString &Abbr);

protected:
    bool find(int HistoricCode) override;
};

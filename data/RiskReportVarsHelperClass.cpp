/*
 * Answers questions about one risk-rating variable by putting a borrowed dataset's cursor on its
 * row and reading a column there. The getters go through the base class's intValue, boolValue and
 * textValue, which call the overridden find, so code -1 works for all of them. The cursor is
 * shared state: FindRecordByAbbreviation leaves it on the row it found, and a getter called with
 * -1 then reads that row.
 */
#include "RiskReportVarsHelperClass.h"

#include "ClientDataSet.h"

namespace {
const QString AbbreviationField = QStringLiteral("Abbreviation");
} // namespace

// The -1 case never moves the cursor and succeeds only when the cursor is on a row, that is when
// recNo is above 0.
bool TRiskReportVarsHelperClass::find(int HistoricCode)
{
    if (!m_dataSet || m_dataSet->isEmpty())
        return false;
    // -1: whatever variable the cursor is on.
    if (HistoricCode == -1)
        return m_dataSet->recNo() > 0;
    return ReportVarsLookup::find(HistoricCode);
}

int TRiskReportVarsHelperClass::GetAssetValueMethod(int HistoricCode)
{
    return intValue(HistoricCode, "AssetValueMethod", 0);
}

int TRiskReportVarsHelperClass::GetAvgType(int HistoricCode)
{
    return intValue(HistoricCode, "AvgType", 0);
}

int TRiskReportVarsHelperClass::GetBSAccountCode(int HistoricCode)
{
    return intValue(HistoricCode, "BSAccountCode", 0);
}

int TRiskReportVarsHelperClass::GetFileType(int HistoricCode)
{
    return intValue(HistoricCode, "FileType", 0);
}

int TRiskReportVarsHelperClass::GetRatioSource(int HistoricCode)
{
    return intValue(HistoricCode, "RatioSource", 0);
}

// Not found is -1 here, so that a caller can tell it from a stored 0.
int TRiskReportVarsHelperClass::GetDecimalPlaces(int HistoricCode)
{
    return intValue(HistoricCode, "DecimalPlaces", -1);
}

bool TRiskReportVarsHelperClass::GetIsIncreasing(int HistoricCode)
{
    return boolValue(HistoricCode, "IsIncreasing");
}

QString TRiskReportVarsHelperClass::GetAbbreviation(int HistoricCode)
{
    return textValue(HistoricCode, "Abbreviation");
}

QString TRiskReportVarsHelperClass::GetDescription(int HistoricCode)
{
    return textValue(HistoricCode, "DisplayDescription");
}

QString TRiskReportVarsHelperClass::GetInputListTitle(int HistoricCode)
{
    return textValue(HistoricCode, "InputListTitle");
}

QString TRiskReportVarsHelperClass::GetInputVarName(int HistoricCode)
{
    return textValue(HistoricCode, "VarName");
}

// The first getter may search; the later ones then match on the current row. For an unknown code
// the outputs are still overwritten, with 0, 0, empty text and 0.
void TRiskReportVarsHelperClass::GetRRVarInfo(int HistoricCode, int &bsAC, int &AVM, QString &FName,
                                              int &AvgType)
{
    bsAC = GetBSAccountCode(HistoricCode);
    AVM = GetAssetValueMethod(HistoricCode);
    FName = GetInputVarName(HistoricCode);
    AvgType = GetAvgType(HistoricCode);
}

bool TRiskReportVarsHelperClass::FindRecordByAbbreviation(const QString &Abbr)
{
    if (!m_dataSet || m_dataSet->isEmpty())
        return false;
    const Field current = m_dataSet->fieldByName(AbbreviationField);
    // If several rows share the abbreviation, a matching current row wins over an earlier one.
    if (m_dataSet->recNo() > 0 && !current.isNull() &&
        current.asString().compare(Abbr, Qt::CaseInsensitive) == 0)
        return true;
    return m_dataSet->locate(AbbreviationField, Abbr, ClientDataSet::LocateOption::CaseInsensitive);
}

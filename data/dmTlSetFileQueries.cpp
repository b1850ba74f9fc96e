/*
 * Holds the setup database's queries as two constant tables and turns their entries into SQL text.
 * The first table lists the top-level queries, the second the detail queries nested under them or
 * under another detail. The two are tied together by name only: a detail names its master as the
 * provider name derived from a dataset, or as another detail's field. A renamed entry must
 * therefore be changed in both tables. The selectText functions join the parts as they stand, so
 * the texts have to be valid SQL, with outside values left as named parameters.
 */
#include "dmTlSetFileQueries.h"

namespace TlSetFileQueries {

// The list is built on the first call and lives until the program ends, so callers may keep
// references to its entries. The entries hold pointers to string literals, and nothing in them
// needs to be freed.
const std::vector<Query> &queries()
{
    // The dataset name, not the table, identifies an entry. BSAccounts is read by three of them:
    // cdsBSAccounts for one BSType, cdsAssetType for one BSType with a further condition, and
    // cdsAllBSAccounts for all rows. The first three letters of each name are replaced to form the
    // provider name, so cdsCrop is served as dspCrop, and a name without that prefix would lose
    // part of itself. An unused where or order is an empty string, never a null pointer.
    static const std::vector<Query> all = {
        {"cdsTlGeneral", "TlGeneral", "", ""},
        {"cdsCrop", "crops", "", "HistoricCode"},
        {"cdsFeedEq", "FeedEquivalents", "", "HistoricCode"},
        {"cdsLender", "Lender", "", "Description"},
        {"cdsIncome", "Income", "", "HistoricCode"},
        {"cdsExpense", "Expense", "", "HistoricCode"},
        {"cdsCropDistMain", "CropDistMain", "", "Description"},
        {"cdsLvstEnt", "LvstEnterprise", "", "HistoricCode"},
        {"cdsLvstDist", "LvstDist", "", "Description"},
        {"cdsValidFiles", "ValidFiles", "", ""},
        {"cdsCropUnits", "CropUnits", "", "UnitName"},
        {"cdsLvstUnits", "LivestockUnits", "", "UnitName"},
        {"cdsBSAccounts", "BSAccounts", "BSType = :BSType", "DisplayOrder"},
        {"cdsLoanTerm", "LoanTerm", "BSType = :BSType", "LoanTerm"},
        {"cdsAssetType", "BSAccounts", "BSType = :BSType and (UseInDepreciation <> 0)", "DisplayOrder"},
        {"cdsStates", "StateInfo", "", "Name"},
        {"cdsFileType", "LookupBSType", "", "BSType"},
        {"cdsTaxDBAccounts", "TaxDBAccounts", "", "ScheduleType, DisplayOrder"},
        {"cdsLookupTaxScheduleType", "LookupTaxScheduleType", "", "ScheduleType"},
        {"cdsAllBSAccounts", "BSAccounts", "", "BSType, DisplayOrder"},
        {"cdsAllHDBReports", "HDBReportMain", "", "ReportType, Description"},
        {"cdsAllRiskModels", "RRModelMain", "", "Description"},
        {"cdsOutputTitles", "OutputTitles", "FileType = :FileType", "HistoricCode, BusinessType"},
        {"cdsCountyInfo", "CountyInfo", "", "StateAbbreviation, Name"},
        {"cdsLookupCropDist", "CropDistLink", "", "HistoricCode"},
        {"cdsFSALenderInfo", "FSALenderInfo", "", ""},
        {"cdsAllDocTemplates", "DocTemplateMain", "", "Description"},
        {"cdsFedTaxes", "FederalTaxes", "", ""},
        {"cdsStateTaxes", "StateTaxes", "StateFIPSCode = :StateFIPSCode", ""},
        {"cdsCropAllocMain", "CropAllocMain", "", "Description"},
        {"cdsLookupCropAlloc", "CropAllocLink", "", "HistoricCode"},
        {"cdsLvstAllocMain", "LvstAllocMain", "", "Description"},
        {"cdsLookupLvstAlloc", "LvstAllocLink", "", "HistoricCode"},
        {"cdsScorecardRanges", "ScorecardRanges", "", "DisplayOrder"},
        {"cdsANGraphSource", "ANGraphDataSource", "", ""},
        {"cdsLvstAnOtherInput", "LvstAnOthInput", "LvstAnOtherInfo_guid = :LvstAnOtherInfo_Guid",
         "DisplayOrder"},
        {"cdsLvstAnOtherOutput", "LvstAnOthOutput", "LvstAnOtherInfo_guid = :LvstAnOtherInfo_Guid",
         "DisplayOrder"},
        {"cdsCountryInfo", "CountryInfo", "", "CountryCode"},
        {"cdsLookupTaxViewType", "LookupTaxViewType", "", "ViewType"},
        {"cdsAllScorecardModels", "CDSModelMain", "", "Description"},
        {"cdsOutputOptions", "OutputOptions", "", "Version, DisplayOrder"},
        {"cdsUniformInfo", "UniformInfo", "", ""},
        // The main queries of the child clients (their own client datasets).
        {"cdsRRModelMain", "RRModelMain", "RRModelMain_Guid = :RRModelMain_Guid", ""},
        {"cdsHDBReportMain", "HDBReportMain", "HDBReportMain_Guid = :HDBReportMain_Guid", ""},
        {"cdsCDSModelMain", "CDSModelMain", "CDSModelMain_Guid = :CDSModelMain_Guid", ""},
        {"cdsDocTemplate", "DocTemplateMain", "DocTemplateMain_Guid = :DocTemplateMain_Guid", ""},
    };
    return all;
}

// As with queries(), the list is made once and shared. An entry may name a master that stands
// later in the list, because the server makes all the nested providers before it links them.
const std::vector<Detail> &details()
{
    // A master beginning with "dsp" is a top-level provider, and another name is the field of a
    // detail in this list: sdsDocText hangs under sdsDocSections, which hangs under
    // dspDocTemplate. Field names must differ by more than case, because the server looks them up
    // in lower case. A table may appear under several masters: TaxRates is linked once by
    // FederalTaxes_Guid and once by StateTaxes_Guid.
    static const std::vector<Detail> all = {
        {"dspCropDistMain", "sdsCropDist", "CropDist", "CropDistMain_Guid", "DisplayOrder", "cdsCropDist"},
        {"dspCropDistMain", "sdsCropDistLink", "CropDistLink", "CropDistMain_Guid", "HistoricCode",
         "cdsCropDistLink"},
        {"dspLvstEnt", "sdsLvstProd", "LvstProducts", "LvstEnterprise_Guid", "DisplayOrder", "cdsLvstProd"},
        {"dspLvstDist", "sdsLvstExpenseDist", "LvstExpenseDist", "LvstDist_Guid", "DisplayOrder",
         "cdsLvstExpenseDist"},
        {"dspLvstDist", "sdsLvstFeedDist", "LvstFeedDist", "LvstDist_Guid", "DisplayOrder",
         "cdsLvstFeedDist"},
        {"dspFedTaxes", "sdsFedTaxSteps", "TaxRates", "FederalTaxes_Guid", "DisplayOrder", "cdsFedTaxSteps"},
        {"dspStateTaxes", "sdsStateTaxSteps", "TaxRates", "StateTaxes_Guid", "DisplayOrder",
         "cdsStateTaxSteps"},
        {"dspCropAllocMain", "sdsCropAlloc", "CropAllocFactors", "CropAllocMain_Guid", "DisplayOrder",
         "cdsCropAlloc"},
        {"dspCropAllocMain", "sdsCropAllocLink", "CropAllocLink", "CropAllocMain_Guid", "HistoricCode",
         "cdsCropAllocLink"},
        {"dspLvstAllocMain", "sdsLvstAlloc", "LvstAllocFactors", "LvstAllocMain_Guid", "DisplayOrder",
         "cdsLvstAlloc"},
        {"dspLvstAllocMain", "sdsLvstAllocLink", "LvstAllocLink", "LvstAllocMain_Guid", "HistoricCode",
         "cdsLvstAllocLink"},
        {"dspScorecardRanges", "sdsScorecardYearData", "ScorecardYearData", "ScorecardRanges_Guid",
         "Year Desc", "cdsScorecardYearData"},
        // The child clients' details (their client datasets are their own).
        {"dspRRModelMain", "sdsRRModelCriteria", "RRModelCriteria", "RRModelMain_Guid", "DisplayOrder", ""},
        {"sdsRRModelCriteria", "sdsRRModelCriteriaLevels", "RRModelCriteriaLevels", "RRModelCriteria_Guid",
         "DisplayOrder", ""},
        {"dspRRModelMain", "sdsRRModelOverallRatings", "RRModelOverallRatings", "RRModelMain_Guid",
         "DisplayOrder", ""},
        {"dspRRModelMain", "sdsRRModelCustomData", "RRModelCustomData", "RRModelMain_Guid", "DisplayOrder",
         ""},
        {"dspHDBReportMain", "sdsHDBReportRows", "HDBReportRows", "HDBReportMain_Guid", "DisplayOrder", ""},
        {"dspCDSModelMain", "sdsCDSModelCustomData", "CDSModelCustomData", "CDSModelMain_Guid",
         "DisplayOrder", ""},
        {"dspCDSModelMain", "sdsCDSModelCriteria", "CDSModelCriteria", "CDSModelMain_Guid", "DisplayOrder",
         ""},
        {"dspCDSModelMain", "sdsCDSModelPreQuestions", "CDSModelPreQuestions", "CDSModelMain_Guid",
         "DisplayOrder", ""},
        {"dspDocTemplate", "sdsDocSections", "DocSections", "DocTemplateMain_Guid", "DisplayOrder", ""},
        {"sdsDocSections", "sdsDocText", "DocTextSection", "DocSections_Guid", "", ""},
        {"sdsDocSections", "sdsDocLoanReqest", "DocLoanRequestSection", "DocSections_Guid", "DisplayOrder",
         ""},
        {"sdsDocSections", "sdsDocDataTable", "DocDataTableSection", "DocSections_Guid", "DisplayOrder", ""},
        {"sdsDocSections", "sdsDocFigure", "DocFigureSection", "DocSections_Guid", "", ""},
        {"dspDocTemplate", "sdsDocAttachments", "DocAttachments", "DocTemplateMain_Guid", "DisplayOrder", ""},
    };
    return all;
}

// The three texts must not be null, since the first character of where and order is read to see
// whether the clause is wanted. They go into the SQL unquoted, which lets order hold several
// columns or a direction, such as "Year Desc".
QString selectText(const char *table, const char *where, const char *order)
{
    QString sql = QStringLiteral("select * from ") + QLatin1String(table);
    // For cdsBSAccounts this gives "select * from BSAccounts where BSType = :BSType order by
    // DisplayOrder". For cdsTlGeneral both clauses are left out and "select * from TlGeneral"
    // remains.
    if (*where)
        sql += QStringLiteral(" where ") + QLatin1String(where);
    if (*order)
        sql += QStringLiteral(" order by ") + QLatin1String(order);
    return sql;
}

QString selectText(const Detail &detail)
{
    // The column and the parameter share one name, which is how the master row's value finds its
    // place. The sdsCropDist entry becomes "select * from CropDist where CropDistMain_Guid =
    // :CropDistMain_Guid order by DisplayOrder".
    const QByteArray where = QByteArray(detail.linkField) + " = :" + detail.linkField;
    // The pointer from constData is valid only while the local byte array exists. That is long
    // enough, because the text is copied into the result before this call returns.
    return selectText(detail.table, where.constData(), detail.order);
}

} // namespace TlSetFileQueries

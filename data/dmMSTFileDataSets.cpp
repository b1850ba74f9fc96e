/*
 * Holds a constant table of dataset descriptions and turns it into the definitions and select
 * statements other modules use. The table is plain C text. The first call to all() runs
 * buildDefs(), which converts each row and works out its provider name, and later calls return
 * that same list. selectSql() then builds the query text from one definition without looking at
 * the list. Row order carries through to the result, so the table itself fixes the order in which
 * the datasets are opened.
 */
#include "dmMSTFileDataSets.h"

namespace MSTFileDataSets {

namespace {

// Plain pointers to literals keep the table free of QString objects; the conversion waits until
// buildDefs() runs. The rows are filled by position, so a new member must go at the end or every
// row has to change.
struct DataSetText
{
    // Must begin with the three characters "cds", because buildDefs() cuts off three characters
    // without checking what they are.
    const char *name;
    // Empty marks a dataset without a fixed query; selectSql() tests for exactly this.
    const char *table;
    // Condition without the word "where". It may hold markers such as :FormName, which stay in the
    // statement as parameters to be bound before it is run.
    const char *where;
    const char *order;
    bool loadData;
    const char *provider = nullptr; // when it is not "dsp" + the name without "cds"
};

constexpr bool L = true;  // opened by LoadData
constexpr bool D = false; // opened on demand

// Moving an L row changes the opening order, so add new ones where their turn should come. One
// table may serve several datasets: RiskRatingVars appears three times, each time with another
// condition and dataset name, so a table name does not identify a row.
const DataSetText DataSetTexts[] = {
    // In the order LoadData opens them.
    {"cdsTlMasterLists", "TlMasterLists", "", "Version desc", L},
    {"cdsPaymentFrequency", "LoanCalcPaymentFrequency", "", "Description", L},
    {"cdsGovtCropLoanOrIncome", "GovtCropLoanOrIncome", "", "LoanOrIncome", L},
    {"cdsGovtCropLiquidOptions", "GovtCropLoanLiqOptions", "Active <> 0", "LiquidationOption", L},
    {"cdsMonthTable", "MonthTable", "", "BegMonth", L},
    {"cdsYesOrNo", "YesOrNo", "", "DisplayOrder", L},
    {"cdsBusinessType", "BusinessType", "", "Description", L},
    {"cdsFamilyLivingDetail", "FamilyLivingDetail", "", "DisplayOrder", L},
    {"cdsBreedFinish", "BreedFinish", "", "", L},
    {"cdsTaxAccountingMethod", "TaxAccountingMethod", "", "Description", L},
    {"cdsTaxStatementType", "TaxStatementType", "", "DisplayOrder", L},
    {"cdsTaxActivityCodes", "TaxActivityCodes", "", "NAICSCode", L},
    {"cdsTaxBusinessActivityCodes", "TaxBusinessActivityCodes", "", "NAICSCode", L},
    {"cdsCornBarley", "CornBarley", "", "Description", L},
    {"cdsRRVars", "RiskRatingVars", "(UseInRiskRating <> 0)", "InputListTitle", L, "dspRiskRatingVars"},
    {"cdsRRVarSource", "RiskRatingVarSource", "", "RatioSource", L},
    {"cdsDocVars", "RiskRatingVars", "(UseInLoanDoc <> 0)", "InputListTitle", L},
    {"cdsScorecardVars", "RiskRatingVars", "(UseInScorecard <> 0)", "InputListTitle", L},
    {"cdsCropType", "CropType", "Active <> 0", "DisplayOrder", L},
    {"cdsLandTenure", "LandTenure", "Active <> 0", "DisplayOrder", L},
    {"cdsTillageSystem", "TillageSystem", "Active <> 0", "DisplayOrder", L},
    {"cdsRowWidth", "RowWidth", "Active <> 0", "DisplayOrder", L},
    {"cdsRoundupReady", "RoundupReady", "Active <> 0", "DisplayOrder", L},
    {"cdsBt", "Bt", "Active <> 0", "DisplayOrder", L},
    {"cdsOrganicSystem", "OrganicSystem", "Active <> 0", "DisplayOrder", L},
    {"cdsManure", "Manure", "Active <> 0", "DisplayOrder", L},
    {"cdsRenterLandlord", "RenterLandlord", "Active <> 0", "DisplayOrder", L},
    {"cdsHDBReportVars", "HDBReportVars", "", "ReportType, DisplayOrder", L},
    {"cdsAnSpecialSorts", "AnSpecialSorts", "", "DisplayOrder", L},
    {"cdsLookupHDBReportType", "LookupHDBReportType", "", "ReportType", L},
    {"cdsLvstGender", "LivestockGender", "Active <> 0", "DisplayOrder", L},
    {"cdsContractLvst", "ContractLivestock", "Active <> 0", "DisplayOrder", L},
    {"cdsFSAOperation", "FSAOperationType", "", "Description", L},
    {"cdsFSAMaritalStatus", "FSAMaritalStatus", "", "Description", L},
    {"cdsFSALoanType", "FSALoanType", "", "Description", L},
    {"cdsFSAIntRateType", "FSAIntRateType", "", "Description", L},
    {"cdsVaddEnt", "ValueAddedEnt", "Active <> 0", "DisplayOrder", L},
    {"cdsKornstat_Groups", "Kornstat_Groups", "Active <> 0", "DisplayOrder", L},
    {"cdsLookupFLOCOPDistType", "LookupFLOCOPType", "", "HistoricCode", L},
    {"cdsLookupBSAssetValueMethod", "LookupBSAssetValueMethod", "", "DisplayOrder", L},
    {"cdsDocSection", "DocSection", "Active <> 0", "Description", L},
    {"cdsDocLoanRequestColumn", "DocLoanRequestColumn", "", "Description", L},
    {"cdsDocLoanRequestJustify", "DocLoanRequestJustify", "", "Description", L},
    {"cdsDocAttachmentSections", "DocAttachmentSection", "", "Description", L, "dspDocAttachmentSection"},
    {"cdsNoAnswerYesNo", "NoAnswerYesNo", "", "DisplayOrder", L},
    {"cdsLivestockProductType", "LivestockProductType", "", "HistoricCode", L},
    {"cdsImportCategories", "ImportCategories", "Active <> 0", "HistoricCode", L},
    {"cdsImportPurchSaleCodes", "ImportPurchSaleCodes", "Active <> 0", "HistoricCode", L},
    {"cdsImportFamLivingDet", "ImportFamLivingDet", "AllowDetail <> 0 and UseInAn <> 0", "HistoricCode", L},
    {"cdsImportLoanAction", "ImportLoanAction", "", "HistoricCode", L},
    {"cdsQ_CategoryTypes", "Q_CategoryTypes", "", "DisplayOrder", L},
    {"cdsQ_ClassActionTypes", "Q_ClassActionTypes", "", "DisplayOrder", L},
    {"cdsQ_MemoUsageList", "Q_MemoUsageList", "", "DisplayOrder", L},
    {"cdsQ_DefAcctMatchData", "Q_DefAcctMatchData", "", "AccountDesc", L},
    {"cdsCREPropertyType", "CREPropertyType", "", "DisplayOrder", L},
    {"cdsCRERentStatus", "CRERentStatus", "", "DisplayOrder", L},
    {"cdsCRERentUnit", "CRERentUnit", "", "DisplayOrder", L},
    {"cdsFLOPlanType", "FLOPlanType", "Active <> 0", "DisplayOrder", L},
    {"cdsScorecardApproval", "ScorecardApproval", "", "DisplayOrder", L},
    {"cdsMktChEnterprise", "MktCh_Enterprise", "", "DisplayOrder", L},
    {"cdsMktChEntType", "MktCh_EntType", "", "DisplayOrder", L},
    {"cdsLaborCategory", "LaborCategory", "", "DisplayOrder", L},
    {"cdsMktChOvhdExpAllocOpt", "MktCh_OvhdExpAllocOpt", "", "DisplayOrder", L},
    // Opened on demand.
    {"cdsUpdateScripts", "UpdateScripts",
     "(ScriptType = :ScriptType) and (VersionBegin >= :VersionBegin) and (VersionEnd <= :VersionEnd)",
     "ScriptOrder", D},
    {"cdsUpdateData", "UpdateData",
     "(ScriptType = :ScriptType) and (VersionBegin >= :VersionBegin) and (VersionEnd <= :VersionEnd)",
     "UpdateOrder", D},
    {"cdsRMAData", "tFRB_G", "IndCd = :IndCd and Sectionn = 'H' and SizeCd = 5", "", D},
    {"cdsRMAIndustry", "tIndus", "", "IndCd", D},
    {"cdsRMASector", "tSector", "", "Sector", D},
    {"cdsFSAForms", "FSAForms", "FormName = :FormName", "", D},
    {"cdsXMLTransforms", "XMLTransforms", "", "", D},
    {"cdsZipCodes", "ZipCodes", "", "ZipCode", D},
    {"cdsFileContentTypes", "TlFileContentTypes", "", "ContentType", D},
    {"cdsGeneric", "", "", "", D},
};

// Makes one definition per row and keeps the row order. Nothing is checked here, so a duplicate
// name or a misspelt table passes through unnoticed.
std::vector<DataSetDef> buildDefs()
{
    std::vector<DataSetDef> out;
    for (const DataSetText &t : DataSetTexts) {
        DataSetDef def;
        def.name = QString::fromLatin1(t.name);
        // "cdsYesOrNo" loses its first three characters and becomes "dspYesOrNo". The rule would
        // turn "cdsRRVars" into "dspRRVars", so that row names "dspRiskRatingVars" itself. A null
        // provider selects the rule; an empty string would not, and would give an empty provider
        // name.
        def.provider = t.provider ? QString::fromLatin1(t.provider) : QStringLiteral("dsp") + def.name.mid(3);
        def.table = QString::fromLatin1(t.table);
        def.where = QString::fromLatin1(t.where);
        def.order = QString::fromLatin1(t.order);
        def.loadData = t.loadData;
        // def is a new object on each pass, so moving its strings out leaves nothing that is read
        // later.
        out.push_back(std::move(def));
    }
    return out;
}

} // namespace

const std::vector<DataSetDef> &all()
{
    // Built on the first call, once even when several threads arrive together, and kept until the
    // program ends. Callers may therefore hold on to the reference and to its elements.
    static const std::vector<DataSetDef> defs = buildDefs();
    return defs;
}

// Joins the parts as they stand, without quoting or checking, so they must already be valid SQL.
// The row for cdsCropType gives "select * from CropType where Active <> 0 order by DisplayOrder".
QString selectSql(const DataSetDef &def)
{
    // cdsGeneric has no table and gets a null string instead of a broken "select * from ". Callers
    // must be ready for an empty result.
    if (def.table.isEmpty())
        return QString();
    QString sql = QStringLiteral("select * from ") + def.table;
    // The keyword is added only with a condition, and the leading space keeps it apart from the
    // table name. With neither condition nor order, cdsBreedFinish gives just "select * from
    // BreedFinish".
    if (!def.where.isEmpty())
        sql += QStringLiteral(" where ") + def.where;
    // Has to follow the condition, as SQL accepts the two clauses only in this sequence. The text
    // may name several columns or a direction, as in "Version desc".
    if (!def.order.isEmpty())
        sql += QStringLiteral(" order by ") + def.order;
    return sql;
}

} // namespace MSTFileDataSets

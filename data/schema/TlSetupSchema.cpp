/*
 * Holds the layout of a reference database, covering among others crops, livestock, taxes, rating
 * models and document templates, as compact text instead of SQL. tables() owns the single list;
 * table() searches it and createStatements() turns it into SQL, both through TlSchemaDdl, which
 * serves TlPlusSchema in the same way. No call has to come first, because whichever runs first
 * builds the list. Nothing here opens a database, so a change to the list affects statements
 * produced from then on and leaves an existing database as it is.
 */
#include "TlSetupSchema.h"

namespace TlSetupSchema {

// Hands out a reference to one shared list, built on the first call and kept until program exit.
// The language lets just one thread build it while others wait, and as it is const afterwards,
// concurrent reads need no lock. Bind the result to a const reference, since a plain auto variable
// would copy the vector with its elements. The compiler sees the column texts as mere strings: a
// misspelt type or a forgotten comma still builds, and can show up only when the text is parsed or
// the resulting SQL is run. Exercise createStatements() after an edit.
const std::vector<TlTableSpec> &tables()
{
    // A column text is a comma-separated list of name and type, followed where needed by key or by
    // ref and a table. A range in a name stands for a numbered run: the six items of CropDist make
    // 17 columns, five single ones plus ValueMonth1 to ValueMonth12. LvstFeedDist has eleven
    // items, three of them runs of 12, 24 and 12, so 8 + 48 = 56 columns. Adjacent literals are
    // joined before anything parses them, so a split inside an item, such as "NWIntRate " and
    // "float, ", depends on the trailing space; without it the two would fuse into NWIntRatefloat.
    static const std::vector<TlTableSpec> all = {
        {"TlGeneral",
         "TlGeneral_GUID guid key, Password text(255), Version int, DataVersion int, BSCOAVersion int, "
         "TaxCOAVersion int, InUseByMachineID int, CountryCode int, InstalledUniformRegion int, NWIntRate "
         "float, "
         "LaborValuePerHour float, MaxLaborHours float, MgtValuePctProduction float, APFLOIncShock float, "
         "APFLOExpShock float, APFLOIntRateShock float, LRBIncShock float, LRBExpShock float, "
         "LRBIntRateShock float, "
         "InstalledStateFIPSCode text(4), InUseByDesc text(80), AccuAccountURL text(100), VaultURL "
         "text(100), "
         "TlP_AgBSTrendDesc text(40), TlP_CommBSTrendDesc text(40), UseCropAlloc bool, UseLvstAlloc bool, "
         "AccuAccountIsActive bool, RendexIncludeCashDiscrepancy bool, VaultIsActive bool, TlP_AgBSTrendAvg "
         "bool, "
         "TlP_CommBSTrendAvg bool, CustomSignaturePage memo, CoverPage memo, TlP_AgBSTrendRpt guid, "
         "TlP_CommBSTrendRpt guid"},
        {"crops",
         "Crops_Guid guid key, HistoricCode int, RegionNumber int, UnitCode int, EquivalentType int, "
         "ANOutputUnitCode int, EquivalentValue float, UnitWeight float, BuWeight float, GrainEquivValue "
         "float, "
         "HayEquivValue float, SilageEquivValue float, PastureEquivValue float, OtherEquiv1Value float, "
         "OtherEquiv2Value float, FeedWgtConvFact float, Description text(25), ShortDesc text(12), "
         "PastureCrop bool, "
         "Active bool, FeedFlag bool, IsModifiable bool, UserDateModified datetime, ZephDateModified "
         "datetime"},
        {"CropDistMain", "CropDistMain_Guid guid key, StateAbbreviation text(5), Description text(75), "
                         "DefaultDistribution bool, "
                         "UserDateModified datetime, ZephDateModified datetime"},
        {"CropDist",
         "CropDist_Guid guid key, DisplayOrder int, HistoricCode int, ValueMonth1..12 float, Total float, "
         "CropDistMain_Guid guid ref CropDistMain"},
        {"CropDistLink",
         "CropDistLink_Guid guid key, HistoricCode int, StateAbbreviation text(5), IsEstablishment bool, "
         "IsDoubleCrop bool, CropDistMain_Guid guid ref CropDistMain"},
        {"FeedEquivalents",
         "FeedEquivalents_Guid guid key, RegionNumber int, HistoricCode int, UnitCode int, UnitWeight float, "
         "EquivalentName text(12), UnitName text(6), BarleyEquivalent bool, Active bool, ModifyName bool, "
         "ModifyParams bool, UserDateModified datetime, ZephDateModified datetime"},
        {"Lender", "Lender_Guid guid key, Description text(20), ShortDesc text(5), Active bool, "
                   "UserDateModified datetime, "
                   "ZephDateModified datetime"},
        {"Income",
         "Income_Guid guid key, HistoricCode int, RegionNumber int, BudDisplayOrder int, LrbDisplayOrder "
         "int, "
         "FloDisplayOrder int, ApDisplayOrder int, AnDisplayOrder int, COPDistType int, Description "
         "text(25), "
         "ShortDesc text(12), FarmIncome bool, Taxable bool, ModifyName bool, ModifyParams bool, UseInLrb "
         "bool, "
         "UseInFlo bool, UseInAn bool, UseInAP bool, Active bool, FLOCOP bool, UserDateModified datetime, "
         "ZephDateModified datetime"},
        {"Expense",
         "Expense_Guid guid key, HistoricCode int, RegionNumber int, BudDisplayOrder int, LrbDisplayOrder "
         "int, "
         "FloDisplayOrder int, ApDisplayOrder int, AnDisplayOrder int, COPDistType int, Description "
         "text(25), "
         "ShortDesc text(12), FarmExpense bool, Taxable bool, ModifyName bool, ModifyParams bool, "
         "PlanCropBud bool, "
         "PlanFinishBud bool, PlanBreedBud bool, PlanLrbRoe bool, PlanFloRoe bool, AnWholeFarmCrop bool, "
         "AnWholeFarmLvst bool, AnWholeFarmMktCh bool, AnWholeFarmRoe bool, AnxCropDirect bool, "
         "AnxCropAllocDirect bool, AnxCropAllocOvhd bool, AnxLvstDirect bool, AnxLvstAllocDirect bool, "
         "AnxLvstAllocOvhd bool, AnxMktChDirect bool, AnxMktChAllocDirect bool, AnxMktChAllocOvhd bool, "
         "APCrop bool, "
         "APLvst bool, APRelOp bool, Active bool, FLOCOP bool, UserDateModified datetime, ZephDateModified "
         "datetime"},
        {"LvstDist",
         "LvstDist_Guid guid key, MonthsCoveredByBudget int, DistMonthsOnFarm int, Description text(75), "
         "IsBreedingEnterprise bool, UserDateModified datetime, ZephDateModified datetime"},
        {"LvstEnterprise",
         "LvstEnterprise_Guid guid key, HistoricCode int, RegionNumber int, BreedFinish int, EntCategory "
         "int, "
         "EntCategoryContractee int, MonthsCoveredByBudget int, MonthsToAI int, PrimaryProductCode int, "
         "Description text(25), ShortDesc text(12), BudgetUnitDesc text(6), FemaleUnitDesc text(8), "
         "PrimeProdDesc text(6), FinishFemaleDesc text(12), FinishCastMaleDesc text(12), Active bool, "
         "UserDateModified datetime, ZephDateModified datetime, LvstDist_Guid guid, LvstAnOtherInfo_Guid "
         "guid, "
         "LvstAnOtherInfoContractee_Guid guid"},
        {"LvstProducts",
         "LvstProducts_Guid guid key, DisplayOrder int, HistoricCode int, ProductType int, SumProductionTo "
         "int, "
         "PurchaseUnit int, PurchasePriceUnit int, SaleUnit int, SalePriceUnit int, MonthsOnFarm int, "
         "ProductName text(12), ProductionAct text(12), OtherUnitDesc text(6), "
         "LvstEnterprise_Guid guid ref LvstEnterprise"},
        {"LvstExpenseDist",
         "LvstExpenseDist_Guid guid key, DisplayOrder int, HistoricCode int, BrdgDistMethod int, "
         "OffspringDistMethod int, OffspringPercent float, BrdgDistValueMonth1..12 float, BrdgDistTotal "
         "float, "
         "OffspringDistValueMonth1..24 float, OffspringDistTotal float, LvstDist_Guid guid ref LvstDist"},
        {"LvstFeedDist",
         "LvstFeedDist_Guid guid key, DisplayOrder int, HistoricCode int, OffspringOnOffDistMethod int, "
         "OffspringPercent float, BrdgDistValueMonth1..12 float, BrdgDistTotal float, "
         "OffspringDistValueMonth1..24 float, OffspringDistTotal float, OffspringOnOffValueMonth1..12 float, "
         "LvstDist_Guid guid ref LvstDist"},
        {"ValidFiles", "ValidFiles_GUID guid key, ShortFileName text(100)"},
        {"CropUnits",
         "CropUnits_Guid guid key, UnitCode int, UnitWeight float, UnitName text(6), Active bool"},
        {"LivestockUnits",
         "LivestockUnits_Guid guid key, UnitCode int, UnitWeight float, UnitName text(6), Active bool"},
        {"BSAccounts",
         "BSAccounts_Guid guid key, BSType int, AccountType int, SectionCode int, BSAccountCode int, "
         "DisplayOrder int, AssetValueMethod int, InvChangeCategory int, DepreciationCategory int, "
         "DetailTypeCode int, CountryCode int, DefaultCollateralPct float, DefaultDepreciationPct float, "
         "InputTitle text(80), OutputTitle text(80), OutputAbbr text(40), InputListTitle text(40), "
         "RMAFieldName text(30), SummaryFieldName text(30), DetailScheduleLetter text(5), UseInBS bool, "
         "FrontPageDetail bool, InvChangeIncomeItem bool, InvChangeExpenseItem bool, UseInCollateral bool, "
         "UseInDepreciation bool, UseInLRBDepreciation bool, ShowInAPFLODepreciation bool, "
         "EditInAPFLODepreciation bool, UseInAn bool, UseInDeferredLiabilities bool, UseInSummaryBS bool, "
         "UserDateModified datetime, ZephDateModified datetime, Expression memo"},
        {"LoanTerm",
         "LoanTerm_Guid guid key, LoanTerm int, BSType int, SectionCode int, Description text(30)"},
        {"StateInfo",
         "StateInfo_Guid guid key, RegionNumber int, CountryCode int, StateFIPSCode text(4), Name text(30), "
         "Abbreviation text(5)"},
        {"LookupBSType", "LookupBSType_Guid guid key, BSType int, Description text(40)"},
        {"TaxDBAccounts",
         "TaxDBAccounts_Guid guid key, ScheduleType int, AccountType int, HistoricCode int, DisplayOrder "
         "int, "
         "APDisplayOrder int, DetailTypeCode int, APCashFlowCategory int, CountryCode int, TlCode int, "
         "TaxDetailTypeCode int, TaxViewTypeCode int, InputTitle text(80), APANTitle text(80), OutputTitle "
         "text(80), "
         "DBFieldName text(30), ShortDesc text(12), Calculated bool, UseInAP bool, UseInAN bool, "
         "UserDateModified datetime, ZephDateModified datetime, Expression memo"},
        {"LookupTaxScheduleType", "ScheduleType int key, CountryCode int, Description text(25), Abbreviation "
                                  "text(12), IsTaxForm bool, "
                                  "UseInCashvo bool"},
        {"LookupTaxViewType", "ViewType int, Description text(40)"},
        {"HDBReportMain",
         "HDBReportMain_GUID guid key, ReportType int, DisplayOrder int, Description text(40), Active bool, "
         "IsUserDefined bool, UseInTillora bool, UseInPlacera bool, UseInLumo bool, DateCreated datetime, "
         "UserDateModified datetime, ZephDateModified datetime"},
        {"HDBReportRows", "HDBReportRows_GUID guid key, DisplayOrder int, HistoricCode int, FontStyle int, "
                          "DisplayDescription text(80), HDBReportMain_GUID guid ref HDBReportMain"},
        {"RRModelMain", "RRModelMain_GUID guid key, Description text(50), Active bool, IsUserDefined bool, "
                        "OverallRatingsIncreasing bool, DateCreated datetime, UserDateModified datetime, "
                        "ZephDateModified datetime"},
        {"RRModelCriteria",
         "RRModelCriteria_GUID guid key, DisplayOrder int, HistoricCode int, RatioSource int, ItemWeight "
         "float, "
         "EffectiveWeight float, UserDescription text(50), CalcAvg bool, IsIncreasing bool, "
         "RRModelMain_GUID guid ref RRModelMain"},
        {"RRModelCriteriaLevels",
         "RRModelCriteriaLevels_GUID guid key, DisplayOrder int, RatioScore float, FromValue float, "
         "ToValue text(12), CategoryDescription text(50), RRModelCriteria_GUID guid ref RRModelCriteria"},
        {"RRModelOverallRatings",
         "RRModelOverallRatings_GUID guid key, DisplayOrder int, LowerBound float, UpperBound text(12), "
         "Rating text(12), Description text(60), RRModelMain_GUID guid ref RRModelMain"},
        {"RRModelCustomData",
         "RRModelCustomData_Guid guid key, DisplayOrder int, HistoricCode int, DecimalPlaces int, "
         "Description text(50), VarName text(30), Calculated bool, IsIncreasing bool, Expression memo, "
         "RRModelMain_Guid guid ref RRModelMain"},
        {"CDSModelMain",
         "CDSModelMain_GUID guid key, PreQuestionsRequired int, CriteriaRequired int, Description text(50), "
         "Active bool, IsUserDefined bool, DateCreated datetime, UserDateModified datetime, "
         "ZephDateModified datetime"},
        {"CDSModelCustomData",
         "CDSModelCustomData_Guid guid key, DisplayOrder int, HistoricCode int, DecimalPlaces int, "
         "Description text(50), VarName text(30), Calculated bool, IsIncreasing bool, Expression memo, "
         "CDSModelMain_Guid guid ref CDSModelMain"},
        {"CDSModelCriteria",
         "CDSModelCriteria_GUID guid key, DisplayOrder int, HistoricCode int, RatioSource int, Limit float, "
         "UserDescription text(50), ToValue text(12), IsIncreasing bool, CDSModelMain_GUID guid ref "
         "CDSModelMain"},
        {"CDSModelPreQuestions",
         "CDSModelPreQuestions_Guid guid key, DisplayOrder int, QualifyingAnswer int, Description text(80), "
         "CDSModelMain_GUID guid ref CDSModelMain"},
        {"OutputTitles", "OutputTitles_Guid guid key, FileType int, BusinessType int, HistoricCode int, "
                         "Description text(80), "
                         "Abbreviation text(20)"},
        {"CountyInfo", "CountyInfo_Guid guid key, StateFIPSCode text(4), StateAbbreviation text(5), "
                       "CountyFIPSCode text(3), "
                       "Name text(40), StateCountyDesc text(46)"},
        {"FSALenderInfo",
         "FSALenderInfo_Guid guid key, LenderType int, NameAddress1..5 text(69), TaxID text(25), "
         "RegulatoryAgency text(50), LoanOfficerName text(40), LoanOfficerTitle text(50), "
         "LenderPhoneNumber text(25), AgreementDate datetime"},
        {"DocTemplateMain",
         "DocTemplateMain_GUID guid key, PageOrientation int, Version int, LeftMargin float, RightMargin "
         "float, "
         "TopMargin float, BottomMargin float, Description text(50), Active bool, IsUserDefined bool, "
         "DateCreated datetime, UserDateModified datetime, ZephDateModified datetime, DefaultFont memo, "
         "HeadingFont memo, PDFCoverPage blob"},
        {"DocSections", "DocSections_Guid guid key, DisplayOrder int, SectionCode int, Description text(50), "
                        "PrintHeaderDescription bool, PageBreakBeforeSection bool, DocTemplateMain_GUID guid "
                        "ref DocTemplateMain"},
        {"DocTextSection",
         "DocTextSection_Guid guid key, ViewMode int, ZoomMode int, ZoomPercent int, RTFText memo, "
         "DocSections_Guid guid ref DocSections"},
        {"DocLoanRequestSection",
         "DocLoanRequestSection_Guid guid key, DisplayOrder int, ColumnType int, Alignment int, Width float, "
         "Header text(25), SumColumn bool, DocSections_Guid guid ref DocSections"},
        {"DocDataTableSection",
         "DocDataTableSection_Guid guid key, DisplayOrder int, HistoricCode int, Description text(50), "
         "DocSections_Guid guid ref DocSections"},
        {"DocFigureSection", "DocFigureSection_Guid guid key, Description text(50), OutputOptions memo, "
                             "DocSections_Guid guid ref DocSections, HDBReportMain_Guid guid"},
        {"DocAttachments",
         "DocAttachments_Guid guid key, DisplayOrder int, SectionCode int, Description text(50), "
         "OutputOptions memo, OtherPDFContents blob, DocTemplateMain_GUID guid ref DocTemplateMain, "
         "HDBReportMain_Guid guid"},
        {"FederalTaxes",
         "FederalTaxes_Guid guid key, CountryCode int, MarriedDeduction float, SingleDeduction float, "
         "PersonalExemption float, PctCapGainsTaxable float, MarriedPhaseout float, SinglePhaseout float, "
         "PhaseoutStep float, PhaseoutRate float, SocSecRateSelfEmp float, SocSecRateNonfarm float, "
         "SocSecTaxMax float, SocSecTaxMin float, MedicareRateSelfEmp float, MedicareRateNonfarm float, "
         "MedicareMax float, OtherTaxRate float, OtherTaxMax float, UserDateModified datetime, "
         "ZephDateModified datetime"},
        {"StateTaxes",
         "StateTaxes_Guid guid key, TaxRateAsPctOfFed float, PctOfFedTaxDeductable float, "
         "MarriedMaxFedTaxDeduct float, SingleMaxFedTaxDeduct float, StateCapGainPctTaxable float, "
         "DeductAsPctOfIncome float, MarriedMaxPctDeductable float, SingleMaxPctDeductable float, "
         "MarriedDeductB4Tax float, SingleDeductB4Tax float, ChildDeductB4Tax float, MarriedExemptB4Tax "
         "float, "
         "SingleExemptB4Tax float, ChildExemptB4Tax float, MarriedCreditAfterTax float, SinglCreditAfterTax "
         "float, "
         "ChildCreditAfterTax float, MinCorporateTax float, CorpAndFedTaxDeduct float, StateFIPSCode "
         "text(4), "
         "StartFedTaxable bool, UserDateModified datetime, ZephDateModified datetime"},
        // One table serves the steps of both tax kinds, so neither link is enforced.
        {"TaxRates",
         "TaxRates_Guid guid key, DisplayOrder int, TaxGroupCode int, TaxRateCode int, Step1..12 float, "
         "FederalTaxes_Guid guid, StateTaxes_Guid guid"},
        {"CropAllocMain", "CropAllocMain_Guid guid key, StateAbbreviation text(5), Description text(30), "
                          "UserDateModified datetime, "
                          "ZephDateModified datetime"},
        {"CropAllocFactors",
         "CropAllocFactors_Guid guid key, DisplayOrder int, ExpenseCode int, Factor float, "
         "CropAllocMain_Guid guid ref CropAllocMain"},
        {"CropAllocLink", "CropAllocLink_Guid guid key, HistoricCode int, DefaultPrice float, "
                          "CropAllocMain_Guid guid ref CropAllocMain"},
        {"LvstAllocMain", "LvstAllocMain_Guid guid key, StateAbbreviation text(5), Description text(30), "
                          "UserDateModified datetime, "
                          "ZephDateModified datetime"},
        {"LvstAllocFactors",
         "LvstAllocFactors_Guid guid key, DisplayOrder int, ExpenseCode int, Factor float, "
         "LvstAllocMain_Guid guid ref LvstAllocMain"},
        {"LvstAllocLink",
         "LvstAllocLink_Guid guid key, HistoricCode int, LvstAllocMain_Guid guid ref LvstAllocMain"},
        {"ScorecardRanges",
         "ScorecardRanges_Guid guid key, DisplayOrder int, HistoricCode int, RegionNumber int, "
         "AssetValueMethod int, CountryCode int, FileType int, GreenLimit float, RedLimit float, MinValue "
         "float, "
         "MaxValue float, Description text(40), IsIncreasing bool, IsPercent bool, Active bool, "
         "UserDateModified datetime, ZephDateModified datetime"},
        {"ScorecardYearData", "ScorecardYearData_Guid guid key, Year int, Value float, ScorecardRanges_Guid "
                              "guid ref ScorecardRanges"},
        {"ANGraphDataSource", "ANGraphDataSource_Guid guid key, RegionNumber int, Description text(40), "
                              "UserDateModified datetime, "
                              "ZephDateModified datetime"},
        {"LvstAnOthInput",
         "LvstAnOthInput_Guid guid key, LvstAnOtherInfo_guid guid, DisplayOrder int, HistoricCode int, "
         "UsageCode int, Description text(40)"},
        {"LvstAnOthOutput",
         "LvstAnOthOutput_Guid guid key, LvstAnOtherInfo_guid guid, DisplayOrder int, HistoricCode int, "
         "UsageCode int, PlaceraSortAscending bool, Description text(40)"},
        {"CountryInfo", "CountryInfo_Guid guid key, CountryCode int, DictionaryCode int, Name text(40), "
                        "UseDefaultCountry bool"},
        {"OutputOptions", "OutputOptions_Guid guid key, DisplayOrder int, RegionNumber int, Section "
                          "text(40), Description text(50), "
                          "Version text(10), OutputClass text(50), ReportOptionsFormClass text(50), "
                          "UserDateModified datetime, "
                          "ZephDateModified datetime, Settings memo"},
        {"UniformInfo", "UniformInfo_Guid guid key, UniformRegion int, RegionNumber int, CountryCode int, "
                        "Description text(30), "
                        "Abbreviation text(5), StateAbbreviation text(5), StateFIPSCode text(4)"},
    };
    // The order of the list is part of its contract: each ref names a table that stands earlier,
    // as with RRModelMain, then RRModelCriteria, then RRModelCriteriaLevels. A new child table
    // therefore goes below its parent. A ref gives only the table, and the linking column repeats
    // the name of that table's key, though not always its case: RRModelCustomData uses
    // RRModelMain_Guid where the key is RRModelMain_GUID. SQL treats such unquoted names as equal,
    // but C++ code comparing them as strings has to ignore case.
    return all;
}

// Looks up one table's layout by name. Spelling in the list is not uniform, for example "crops"
// beside "CropDist", so take names from the list instead of deriving them from a pattern. As the
// result is a pointer, test it for null before use. It points to const data, so a caller can read
// a layout but not adjust it for one database. Mind the types in what comes back:
// RRModelOverallRatings keeps LowerBound as float but UpperBound as text(12), and in a text
// comparison "10" sorts before "9". Order such rows by DisplayOrder, or convert the value first.
const TlTableSpec *table(const QString &name)
{
    // Code that works from a found layout cannot take a GUID key for granted.
    // LookupTaxScheduleType is keyed by the integer ScheduleType, and LookupTaxViewType marks no
    // key at all, so its ViewType column carries no declared uniqueness. In the remaining tables
    // the first column is a guid marked key. Its name is not a dependable pattern either: endings
    // vary between _Guid and _GUID. The search runs over the same list that createStatements()
    // uses, so a table known to one is known to the other.
    return TlSchemaDdl::findTable(tables(), name);
}

// Produces the SQL text for the whole list. Only columns marked ref declare a link; plain guid
// columns such as LvstDist_Guid in LvstEnterprise, or HDBReportMain_Guid in DocFigureSection and
// DocAttachments, do not, so code that deletes the row they point to has to deal with them itself.
// The LvstAnOtherInfo columns could not take a ref as things stand, because the list has no table
// of that name. Integer codes shared between tables, such as BSType in BSAccounts, LoanTerm and
// LookupBSType, are likewise matched by value alone, with no declared link.
QStringList createStatements()
{
    // The list goes over whole and in its own order, which puts parents ahead of the tables that
    // refer to them; run the statements in the order returned. Do not pair a statement with a
    // table by its position, since this function promises no one-to-one match. The result is
    // returned by value and nothing is cached here, so a caller may change its copy without
    // affecting later calls, and one that needs the statements repeatedly can keep them. They
    // describe structure: filling the lookup tables with rows is a separate step for the caller.
    return TlSchemaDdl::createStatements(tables());
}

} // namespace TlSetupSchema

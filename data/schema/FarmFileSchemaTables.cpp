/*
 * Holds the column layout of the history tables as text, one name and one comma-separated column
 * string per table. Each item reads "Name type" with an optional "key", and the same strings yield
 * both the client's field definitions and the CREATE TABLE statements. Column runs shared by
 * several tables are macros, which the compiler joins to the neighbouring string literals; they
 * are undefined again at the end. The single function builds the list once and returns a reference
 * to it. Parents, links and content codes are not given here but in the Relations array of
 * FarmFileSchema.cpp, which has to use the same table names.
 */
#include "FarmFileSchemaTables.h"

namespace FarmFileSchema {

// The balance sheet after its key, row link and BalanceSheet_Guid: the
// beginning and the end of the year have the same columns.
#define BALANCE_SHEET_COLUMNS                                                                                \
    "BsValuationMethod int, CashAndChecking float, PrepaidExpenses float, GrowingCrops float, "              \
    "AccountsReceivable float, HedgingAccounts float, CropsAndFeed float, "                                  \
    "CccCropsMarketValue float, CccCropsNetValue float, CccCropsMktValueAsTagged float, "                    \
    "MarketLivestock float, OtherCurrentAssets float, TotalArHaGcOthCurrAssets float, "                      \
    "TotalCurrentAssets float, CostBreedingLivestock float, CostMachAndEquipment float, "                    \
    "CostTitledVehicles float, CostMachAndTitledVehicles float, CostOtherIntermediateAssets float, "         \
    "CostTotalIntermediateAssets float, CostFarmLand float, CostBuildings float, "                           \
    "CostOtherLongTermAssets float, CostTotalLongtermAssets float, "                                         \
    "CostTotalOthIntmAndOthLgtmA float, CostTotalFarmAssets float, CostNfSavings float, "                    \
    "CostNfStocksAndBonds float, CostNfOtherCurrentAssets float, CostNfFurnitureAndAppl float, "             \
    "CostNfVehicles float, CostNfLifeInsuranceCash float, CostNfRetireAccounts float, "                      \
    "CostNfOtherIntmAssets float, CostNfRealEstate float, CostNfPersBusInvest float, "                       \
    "CostNfOtherLgtmAssets float, CostNfTotalAssets float, CostTotalAssets float, "                          \
    "CostCurrAndIntmPctInDebt float, CostLongtermPctInDebt float, CostTotalPercentInDebt float, "            \
    "MktBreedingLivestock float, MktMachAndEquipment float, MktTitledVehicles float, "                       \
    "MktMachAndTitledVehicles float, MktOtherIntermediateAssets float, "                                     \
    "MktTotalIntermediateAssets float, MktFarmLand float, MktBuildings float, "                              \
    "MktOtherLongtermAssets float, MktTotalLongtermAssets float, MktTotalOthIntmAndOthLgtmA float, "         \
    "MktTotalFarmAssets float, MktNfSavings float, MktNfStocksAndBonds float, "                              \
    "MktNfOtherCurrentAssets float, MktNfFurnitureAndAppl float, MktNfVehicles float, "                      \
    "MktNfLifeInsuranceCash float, MktNfRetireAccounts float, MktNfOtherIntmAssets float, "                  \
    "MktNfRealEstate float, MktNfPersBusInvest float, MktNfOtherLgtmAssets float, "                          \
    "MktNfTotalAssets float, MktTotalAssets float, MktCurrAndIntmPctInDebt float, "                          \
    "MktLongtermPctInDebt float, MktTotalPercentInDebt float, MktTotalPctInDebtNoDefLiab float, "            \
    "FarmAccruedIntWithCcc float, FarmAccruedIntCccOnly float, FarmAccountsPayable float, "                  \
    "TotalAccrIntAndAcctsPayable float, FarmCurrentNotes float, CccCropsPrincipal float, "                   \
    "CccCropsInterest float, CccCropsPrinAndInt float, CccCropsPrincipalAsTagged float, "                    \
    "CccCropsInterestAsTagged float, CccCropsPrinAndIntAsTagged float, "                                     \
    "FarmPrinDueOnTermDebt float, FarmPandIntDueOnTermDebt float, FarmTotalCurrentLiab float, "              \
    "FarmTotalIntmLiab float, FarmTotalLongtermLiab float, FarmTotalLiab float, "                            \
    "NonfarmAccruedInterest float, NonfarmAccountsPayable float, NonfarmCurrentNotes float, "                \
    "NonfarmPrinDueOnTermDebt float, NonfarmPandIntDueOnTermDebt float, "                                    \
    "NonfarmTotalIntmLiab float, NonfarmTotalLongtermLiab float, NonfarmTotalLiab float, "                   \
    "TotalLiabNoDef float, CurrentDefLiab float, LongtermDefLiab float, TotalDefLiab float, "                \
    "FarmShareOfDefLiab float, TotalLiabilities float, ContributedCapital float, "                           \
    "RetainedEarnings float, ValuationEquity float, NetWorthWithDef float, NetWorthNoDef float, "            \
    "CostNetWorth float, NonfarmIncomeTaxesPayable float"

// The expense columns of the flat tables, named by historic code; the
// machinery tables add 6450 and 6460 between the two parts.
#define FLAT_EXPENSE_HEAD                                                                                    \
    "5030 float, 5060 float, 5090 float, 5100 float, 5120 float, 5210 float, 5240 float, "                   \
    "5270 float, 5280 float, 5290 float, 5300 float, 5330 float, 5340 float, 5360 float, "                   \
    "5390 float, 5420 float, 5430 float, 5440 float, 5540 float, 5570 float, 5600 float, "                   \
    "5610 float, 5630 float, 5640 float, 5650 float, 5670 float, 5680 float, 5690 float, "                   \
    "5700 float, 5750 float, 5780 float, 5790 float, 5800 float, 5810 float, 5820 float, "                   \
    "5830 float, 5840 float, 5850 float, 5870 float, 5880 float, 5900 float, 5910 float, "                   \
    "5930 float, 5960 float, 5970 float, 5990 float, 6020 float, 6050 float, 6080 float, "                   \
    "6100 float, 6110 float, 6120 float, 6130 float, 6140 float, 6150 float, 6170 float, "                   \
    "6180 float, 6200 float, 6210 float, 6220 float, 6230 float, 6240 float, 6250 float, "                   \
    "6260 float, 6290 float, 6320 float, 6340 float, 6350 float, 6360 float"
// Neither part begins or ends with a comma, so each use has to supply ", " between them. The CP
// tables join them directly, giving "6360 float, 6470 float"; the MC tables put ", 6450 float,
// 6460 float, " in between, which keeps the codes in ascending order. Without the separator the
// text would read "6360 float6470 float": parseColumns would see one item of type "float6470",
// fieldDef would make it a Float, and column 6470 would vanish without an error. These numeric
// names are valid in SQL only when quoted.
#define FLAT_EXPENSE_TAIL "6470 float, 6480 float, 6490 float, 6500 float, 6510 float"

// The history tables of a farm file, column by column in stored order.
// float is the default type of the history values; the key column is
// flagged where the family flags one (not always the first).
const std::vector<TlTableSpec> &historyTableSpecs()
{
    // Adjacent literals are joined with nothing between them, so every fragment that is continued
    // has to end in ", "; otherwise two columns melt into one. The order of columns is the order
    // of the client's fields, so a new column in the middle shifts the later ones. The flagged key
    // has to agree with the key in Relations: in FM_GENIN and C_N_I_Info it is the second column,
    // HdbMainDataId, and the two flat CP tables flag none. A child table also needs its parent's
    // key as a column, such as CP_GENIN_Guid in CP_DIREX, because the link index is created on it.
    static const std::vector<TlTableSpec> specs = {
        {"HdbMainData",
         "HdbMainDataId guid key, FileId guid, TenantId guid, OrganizationId guid, "
         "AnalystName text(255), FbmFarmId float, TlSourceId guid, TlSourceDateModified datetime, "
         "C_N_I_YearId guid, AnalysisType int, Year int, State int, County int, "
         "ClientFirstLastName text(255), ClientAddrCityState text(255), LoadInPlaceraLumo bool"},
        {"FM_GENIN",
         "FM_GENIN_Guid guid, HdbMainDataId guid key, EnterpriseAnalysis int, AnalysisCccTreatment int, "
         "RendexBsValuationMethod int, BegBalanceSheetDate datetime, EndBalanceSheetDate datetime, "
         "BegBsValuationMethod int, EndBsValuationMethod int, TypeOfBusiness int, "
         "TotalAcreageOwned float, TotalCropAcres float, TotalOwnedAcres float, "
         "TotalCashRentedAcres float, TotalShareRentedAcres float, TotalPastureAcres float, "
         "PercentCropAcresOwned float, NumberOfOperators float, AgeOfOperator1 int, "
         "YearsFarmedOperator1 int, YearBornOperator1 int, YearStartedFarmingOper1 int, "
         "YearBornOperator2 int, YearStartedFarmingOper2 int, YearBornOperator3 int, "
         "YearStartedFarmingOper3 int, YearBornOperator4 int, YearStartedFarmingOper4 int, "
         "YearBornOperator5 int, YearStartedFarmingOper5 int, UnpaidOperatorLaborHours float, "
         "FullTimeHiredLaborHours float, OtherHiredLaborHours float, TotalHiredLaborHours float, "
         "TotalFarmLaborHours float, ValueOfFarmProductionPerHour float, "
         "NetFmIncPerUnpaidLaborHour float, HiredLaborAverageHourlyWage float, SpecialSortList memo, "
         "DateModified datetime, MachInvestPerAcreCost float, MachInvestPerAcreMkt float"},
        {"FM_BEGBS",
         "FM_BEGBS_Guid guid key, HdbMainDataId guid, BalanceSheet_Guid guid, " BALANCE_SHEET_COLUMNS},
        {"FM_ENDBS",
         "FM_ENDBS_Guid guid key, HdbMainDataId guid, BalanceSheet_Guid guid, " BALANCE_SHEET_COLUMNS},
        {"FM_FMINC",
         "FM_FMINC_Guid guid key, HdbMainDataId guid, HistoricCode int, IsOrganic bool, TypeOfSale int, "
         "SaleUnitCode int, Quantity float, Pounds float, Value float"},
        {"FM_FMEXP",
         "FM_FMEXP_Guid guid key, HdbMainDataId guid, HistoricCode int, TypeOfExpense int, Value float"},
        {"FM_NF_IE", "FM_NF_IE_Guid guid key, HdbMainDataId guid, HistoricCode int, IncomeOrExpense int, "
                     "Value float"},
        {"FM_HHOLD",
         "FM_HHOLD_Guid guid key, HdbMainDataId guid, NumberOfFamilyMembers float, "
         "ExpenseDetailExists int, FoodAndMealsExpense float, Medical float, HealthInsurance float, "
         "CashDonations float, HouseholdSupplies float, Clothing float, PersonalCare float, "
         "ChildAndDependentCare float, AlimonyAndChildSupport float, Gifts float, Education float, "
         "Recreation float, UtilitiesHouseholdShare float, NonfarmVehiclOperatingExpense float, "
         "HouseholdRealEstateTax float, DwellingRent float, HouseholdRepairs float, "
         "NonfarmInterest float, DisbilityLongtermHealthCareIns float, LifeInsurancePayments float, "
         "NonfarmPropertyInsurance float, Miscellaneous float, PartneshipWithdrawals float, "
         "CorporateDividends float, FamilyLivingFromFarm float, TotalFamilyLiving float, "
         "FurnitureAndAppliancePurchases float, NonfarmVehiclePurchases float, "
         "NonfarmRealEstatePurchases float, OtherNonfarmPurchases float, "
         "NonfarmSavingsAndInvestments float, IncomeAndSocialSecurityTaxes float, "
         "TotalNonfarmExpenditures float, TotalCashFamilyExpense float, "
         "CalculatedCashUsedByFamily float, Discrepancy float"},
        {"FM_CAPAD",
         "FM_CAPAD_Guid guid key, HdbMainDataId guid, PurchBreedingLvst float, "
         "PurchMachAndEquipment float, PurchTitledVehicles float, PurchMachEquipAndVehicles float, "
         "PurchOtherIntermediate float, PurchFarmLand float, PurchBuildings float, "
         "PurchOtherLongterm float, PurchTotalOthIntmAndOthLgtm float, PurchTotalFarm float, "
         "PurchNonfStocksAndBonds float, PurchNonfOtherCurrent float, PurchNonfFurnitureAndAppl float, "
         "PurchNonfVehicles float, PurchNonfLifeInsuranceCash float, PurchNonfRetirementAccounts float, "
         "PurchNonfOtherIntermediate float, PurchNonfRealEstate float, PurchNonfPersBusInvest float, "
         "PurchNonfOtherLongterm float, PurchTotalNonfarm float, PurchTotalFarmAndNonfarm float, "
         "SoldBreedingLivestock float, SoldMachAndEquipment float, SoldTitledVehicles float, "
         "SoldMachEquipAndVehicles float, SoldOtherIntermediate float, SoldFarmland float, "
         "SoldBuildings float, SoldOtherLongterm float, SoldTotalOthIntmAndOthLgtm float, "
         "SoldTotalFarm float, SoldNonfStocksAndBonds float, SoldNonfOtherCurrent float, "
         "SoldNonfFurnitureAndAppl float, SoldNonfVehicles float, SoldNonfLifeInsuranceCash float, "
         "SoldNonfRetirementAccounts float, SoldNonfOtherIntermediate float, SoldNonfRealEstate float, "
         "SoldNonfPersBusInvest float, SoldNonfOtherLongterm float, SoldTotalNonfarm float, "
         "SoldTotalFarmAndNonfarm float, BsValBreedingLivestock float, BsValMachAndEquipment float, "
         "BsValTitledVehicles float, BsValMachEquipAndVehicles float, BsValOtherIntermediate float, "
         "BsValFarmland float, BsValBuildings float, BsValOtherLongterm float, "
         "BsValTotalOthIntmAndOthLgtm float, BsValTotalFarm float, BsValNonfStocksAndBonds float, "
         "BsValNonfOtherCurrent float, BsValNonfFurnitureAndAppl float, BsValNonfVehicles float, "
         "BsValNonfLifeInsuranceCash float, BsValNonfRetirementAccounts float, "
         "BsValNonfOtherIntermediate float, BsValNonfRealEstate float, BsValNonfPersBusInvest float, "
         "BsValNonfOtherLongterm float, BsValTotalNonfarm float, BsValTotalFarmAndNonfarm float, "
         "BorrowedFarmCurrent float, BorrowedFarmIntermediate float, BorrowedFarmLongterm float, "
         "BorrowedFarmTotal float, BorrowedNonfCurrent float, BorrowedNonfIntermediate float, "
         "BorrowedNonfLongterm float, BorrowedNonfTotal float, BorrowedTotalFarmAndNonfarm float, "
         "PaidFarmCurrent float, PaidFarmIntermediate float, PaidFarmLongterm float, "
         "PaidFarmTotal float, PaidNonfCurrent float, PaidNonfIntermediate float, "
         "PaidNonfLongterm float, PaidNonfTotal float, PaidTotalFarmAndNonfarm float, "
         "ForgFarmAcctsPayable float, ForgFmLoansCurrent float, ForgFmLoansIntermediate float, "
         "ForgFmLoansLongterm float, ForgNonfarmDebts float, RepoBreedingLvst float, "
         "RepoMachAndEquipment float, RepoTitledVehicles float, RepoMachEquipAndVehicles float, "
         "RepoBuildings float, RepoLand float, RepoOtherFarmAssets float, RepoNonfarmAssets float, "
         "TotalInterestExpenseAccr float, InterestOnIntermediateDebt float, "
         "InterestOnLongtermDebt float, InterestOnOperating float"},
        {"FM_PRFLQ",
         "FM_PRFLQ_Guid guid key, HdbMainDataId guid, CostOrMarketSolvency int, GrossCropIncome float, "
         "GrossLvstIncome float, GrossOtherIncome float, GrossFarmIncomeCash float, "
         "GrossFarmIncomeAccr float, GrossNonfarmIncomeCash float, OperatingExpenseCash float, "
         "OperatingExpenseAccr float, InterestPaidCash float, InterestPaidAccr float, "
         "Depreciation float, TotalExpenseAccr float, NetCashFarmIncome float, "
         "InvChangeAccountsRec float, InvChangePrepaidExp float, InvChangeGrowingCrops float, "
         "InvChangeHedging float, InvChangeOtherCurrent float, InvChangeCropsAndFeed float, "
         "InvChangeMarketLvst float, InvChangeBreedingLvst float, InvChangeOtherCap float, "
         "InvChangeAccountsPay float, InvChangeAccruedInt float, TotalInventoryChange float, "
         "NetOperatingProfit float, DeprBldgsAndImprov float, DeprMachAndEquip float, "
         "DeprTitledVehicles float, NetFmIncFromOperations float, GainOrLossOnCapitalSales float, "
         "NetFmIncBeforeExtraordinaryItems float, DebtForgivenessNetOfRepos float, "
         "NetFmIncAdjForExtraordinaryItems float, CostNetFarmIncome float, "
         "CostRateOfRetOnFarmAssets float, CostRateOfRetOnFarmEquity float, "
         "CostOperatingProfitMargin float, CostAssetTurnoverRate float, CostReturnOnFarmAssets float, "
         "CostAverageFarmAssets float, CostReturnOnFarmEquity float, CostAverageFarmNetWorth float, "
         "CostNetFmIncPlusWages float, CostNetFmIncPlusWagesPerOper float, FarmInterest float, "
         "ValueOfOperatorsLaborAndMgmt float, ValueOfFarmProduction float, OwnersWages float, "
         "OwnWagePlusValOfOpLabMgmt float, MktNetFarmIncome float, MktRateOfReturnOnFarmAssets float, "
         "MktRateOfReturnOnFarmEquity float, MktOperatingProfitMargin float, "
         "MktAssetTurnoverRate float, MktReturnOnFarmAssets float, MktAverageFarmAssets float, "
         "MktReturnOnFarmEquity float, MktAverageFarmNetWorth float, MktNetFmIncPlusWages float, "
         "MktNetFmIncPlusWagesPerOper float, ChangeInMarketValuation float, NetNonfarmIncome float, "
         "OwnerWithdraws_AdjFamLiv float, IncomeTax float, PersLoanPymts float, TermDebtInterest float, "
         "ScheduledTermPymtsFmOnly float, AccrMoneyAvailForTermDebt float, "
         "AccrTermDebtCoverageRatio float, CashCapitalReplacement float, ReplacementMargin float, "
         "ReplacementRatio float, BegCurrentAssets float, BegCurrentLiabilities float, "
         "BegCurrentRatio float, BegWorkingCapital float, BegWorkingCapitalToRev float, "
         "GrossRevenueAccr float, EndCurrentAssets float, EndCurrentLiabilities float, "
         "EndCurrentRatio float, EndWorkingCapital float, EndWorkingCapToRev float, "
         "RendexBegNetWorth float, RendexEndNetWorth float, RendexChangeInNetWorth float, "
         "RendexBegCurrPctInDebt float, RendexBegIntermPctInDebt float, "
         "RendexBegLongtermPctInDebt float, RendexBegNonfarmPctInDebt float, "
         "RendexBegTotalPctInDebt float, RendexEndCurrPctInDebt float, RendexEndIntermPctInDebt float, "
         "RendexEndLongtermPctInDebt float, RendexEndNonfarmPctInDebt float, "
         "RendexEndTotalPctInDebt float, TotalCropIncome float, TotalDairyIncome float, "
         "TotalHogIncome float, TotalBeefIncome float, TotalSheepIncome float, TotalOtherIncome float, "
         "TotalLvstIncome float, TotalGovtIncome float, TypeOfFarmByIncome float, "
         "ChangeInRetainedEarnings float, ChangeInNetWorth float, ChangeInNetWorthNoDef float, "
         "RendexEndLiabCalculated float, RendexEndLiabReported float, RendexEndLiabDiscrepancy float, "
         "HedgingDeposits float, HedgingWithdrawals float, CostNwChangePct float, MktNwChangePct float, "
         "NAICSCode int, GrossCropLvstIncome float, InvChangeIncItems float, InvChangeExpItems float, "
         "DepreciationAsExpense float, InvChangeExpItemsAsExpense float, RROA_CostOverMkt float, "
         "RROE_CostOverMkt float, OPM_CostOverMkt float, ATR_CostOverMkt float, "
         "ChangeInRetainedEarningsRpt float, TermDebtInterestFmPers float, "
         "ScheduledTermPymtsFmPers float, AccrCapRepayCapacityFmPers float, AccrTDCRFmPers float, "
         "CapitalRepaymentMarginFmPers float, ReplacementMarginFmPers float, "
         "ReplCoverageRatioFmPers float, ChangeInWorkingCapital float, DCRInterestAccr float, "
         "DCRDebtPayments float, DCRRepaymentCapacity float, DCRRepaymentMargin float, "
         "DebtCoverageRatioAccr float, DCRReplacementMargin float, DCRReplacementRatio float, "
         "TotalMktChIncome float"},
        {"FM_STMTS",
         "FM_STMTS_Guid guid key, HdbMainDataId guid, BeginningNetWorth float, NetFarmIncome float, "
         "ChangeInNonfarmAssets float, ChangeInNonfarmAcctsPayable float, OtherCashFlows float, "
         "TotalChangeInRetainedEarnings float, DebtsForgiven float, CapitalLossOnRepossessions float, "
         "TotalChangeInContributedCap float, ChangeInMktValueOfCapAssets float, "
         "ChangeInDeferredLiabilities float, TotalChangeInMarketValue float, "
         "TotalChangeInNetWorth float, EndingNetWorthCalculated float, EndingNetWorthReported float, "
         "EquityDiscrepancy float, BegCashBalanceFarmAndNonfarm float, GrossCashFarmIncome float, "
         "TotalCashFarmExpense float, NetCashFromHedging float, CashFromOperations float, "
         "SaleOfBreedingLvst float, SaleOfMachAndEquip float, SaleOfTitledVehicles float, "
         "SaleOfFarmLand float, SaleOfFarmBuildings float, SaleOfOtherFarmAssets float, "
         "SaleOfNonfarmAssets float, PurchaseOfBreedingLvst float, PurchaseOfMachAndEquip float, "
         "PurchaseOfTitledVehicles float, PurchaseOfFarmLand float, PurchaseOfFarmBuildings float, "
         "PurchaseOfOtherFarmAssets float, PurchaseOfNonfarmAssets float, "
         "CashFromInvestingActivities float, MoneyBorrowed float, CashGiftsAndInheritances float, "
         "PrincipalPayments float, NetNonfarmIncome float, FamilyLivingExpenseReported float, "
         "FamilyLivingExpenseApparent float, IncomeAndSocSecTax float, DividendsPaid float, "
         "GiftsGiven float, CapitalContributions float, CapitalDistributions float, "
         "CashFromFinancingActivities float, NetChangeInCashBalance float, "
         "EndingCashBalanceCalculated float, EndingCashBalanceReported float, "
         "CashFlowDiscrepancy float, TotalCapitalSales float, TotalCapitalPurchases float, "
         "CashDiscrepancyRatio float, ChgMktLandValue float, IncludeCashDiscrepancy bool"},
        {"FM_GUIDE",
         "FM_GUIDE_Guid guid key, HdbMainDataId guid, CurrentRatioBeg float, CurrentRatioEnd float, "
         "WorkingCapitalBeg float, WorkingCapitalEnd float, WorkingCapToRevBeg float, "
         "WorkingCapToRevEnd float, RateOfRetOnFarmAssetsCost float, RateOfRetOnFarmAssetsMkt float, "
         "RateOfRetOnFarmEquityCost float, RateOfRetOnFarmEquityMkt float, "
         "OperatingProfitMarginCost float, OperatingProfitMarginMkt float, NetFarmIncomeCost float, "
         "NetFarmIncomeMkt float, EbitdaCost float, EbitdaMkt float, CapitalRepaymentCapacity float, "
         "CapitalRepaymentMargin float, TermDebtCoverageRatioAccr float, ReplacementMargin float, "
         "ReplMarginCoverageRatio float, AssetTurnoverRateCost float, AssetTurnoverRateMkt float, "
         "OperatingExpenseRatio float, InterestExpenseRatio float, DepreciationExpenseRatio float, "
         "NetFarmIncomeRatio float, BegCostFarmDebtToAssetRatio float, "
         "EndCostFarmDebtToAssetRatio float, BegMktFarmDebtToAssetRatio float, "
         "EndMktFarmDebtToAssetRatio float, BegMktFmDebtToAssetRatioNoDef float, "
         "EndMktFmDebtToAssetRatioNoDef float, BegCostFarmEquityToAssetRatio float, "
         "EndCostFarmEquityToAssetRatio float, BegMktFarmEquityToAssetRatio float, "
         "EndMktFarmEquityToAssetRatio float, BegMktFmEquityToAssetRatioNoDef float, "
         "EndMktFmEquityToAssetRatioNoDef float, BegCostFarmDebtToEquityRatio float, "
         "EndCostFarmDebtToEquityRatio float, BegMktFarmDebtToEquityRatio float, "
         "EndMktFarmDebtToEquityRatio float, BegMktFmDebtToEquityRatioNoDef float, "
         "EndMktFmDebtToEquityRatioNoDef float, TermDebtToEbitda float, WorkingCapToExpBeg float, "
         "WorkingCapToExpEnd float, DebtCoverageRatioAccr float"},
        {"FM_CpTrendInfo",
         "FM_CpTrendInfo_Guid guid key, HdbMainDataId guid, HistoricCode int, IsOrganic bool, "
         "CropUnitCode int, CropType int, TotalAcres float, YieldPerAcre float, SalePricePerUnit float"},
        {"FM_LvTrendInfo",
         "FM_LvTrendInfo_Guid guid key, HdbMainDataId guid, HistoricCode int, BreedingEnterprise bool, "
         "GenderType int, ContractCode int, Shared bool, AverageNumHead float, UnitsSoldPerHead float, "
         "SaleUnitDesc text(6), PricePerUnitSold float, UnitPriceDesc text(6)"},
        {"C_N_I_Info",
         "C_N_I_Info_Guid guid, HdbMainDataId guid key, PeriodEndDate datetime, MonthsInPeriod int, "
         "StatementType int, RatioValutationMethod int, CostValuesExist bool, MarketValuesExist bool, "
         "CashAndEquiv float, NetTradeRec float, Inventory float, OthCurrentAssets float, "
         "TotalCurrentAssets float, NetFixedAssets float, NetIntangibles float, "
         "OthNoncurrentAssets float, TotalAssets float, NetFixedA_Cst float, NetIntang_Cst float, "
         "OthNoncurrentA_Cst float, TotalA_Cst float, NetFixedA_Mkt float, NetIntang_Mkt float, "
         "OthNoncurrentA_Mkt float, TotalA_Mkt float, NotesPayable float, CurrentMaturitiesLTD float, "
         "TradePayables float, IncomeTaxPayable float, OthCurrentLiab float, TotalCurrentLiab float, "
         "LongtermDebt float, DeferredTaxes float, OthNoncurrentLiab float, TotalLiab float, "
         "NetWorth float, TotalLiabPlusNetWorth float, NetSales float, CostOfGoodsSold float, "
         "GrossProfit float, OperatingExpense float, OperatingProfit float, OtherExpense float, "
         "ProfitBeforeTax float, InterestExpense float, Depreciation float, CurrentRatio float, "
         "QuickRatio float, SalesToWorkCapital float, EbitToInterest float, "
         "NetProfPlusDeprToCpltd float, EbitdaToClptdPlusInt float, DebtToEquity float, "
         "SalesToTotAssets float, DebtToEbitda float, GrossMargin float, OperMargin float, "
         "NetMarginPreTax float, ROA float, ROE float, NAICSCode int, NAICSSector int, Taxes float, "
         "ProfitAfterTaxes float, EBITDA float, EBIT float, ARTurnover float, APTurnover float, "
         "InvTurnover float, FixedAssetTurnover float, TotalAssetTurnover float, DaysRecv float, "
         "DaysInv float, DaysPayable float, DaysCashCycle float, SustainableGrowthRatio float, "
         "GrowthRateSales float, FinancingGapRatio float, WorkingCapital float, DebtToAssets float, "
         "FixedAssetsToEquity float, DepreciationInCOGS float"},
        {"CP_GENIN",
         "CP_GENIN_Guid guid key, HdbMainDataId guid, DeleteEnterprise int, CropHistoricCode int, "
         "IsOrganic bool, CropTenureCode int, CropType int, DuplicateCount int, EnterpriseAnalysis int, "
         "CropUnitCode int, GeneralDescription text(12), CoverCropFieldId text(255), NormalAcres float, "
         "Yield float, SetAsideAcres float, ShareOfProduction int, RenterOrLandlord int, "
         "ValuePerUnit float, MainProductValue float, OtherProductValue float, "
         "ShareOfOtherProduction int, HedgeAcctIncome float, CropInsIncome float, LdpIncome float, "
         "OtherIncome float, TotalMiscCropIncome float, ShareOfMiscIncome int, GrossReturn float, "
         "TotalDirectExpenses float, ReturnOverDirectExp float, TotalOverheadExpenses float, "
         "TotalExpenses float, NetReturn float, NetValuePerUnit float, DirectExpensePerUnit float, "
         "TotalExpensePerUnit float, NetReturnPerUnit float, BreakEvenYieldPerAcre float, "
         "EstLaborHoursPerAcre float, NetReturnWithGovt float, LbrMgtChargePerAcre float, "
         "GovtSupportPerAcre float, CostWithLbrMgtPerUnit float, CostWithLbrMgtOthPerUnit float, "
         "SpecialSortList memo, PreviousCrop int, TillageSystem int, RowWidth int, "
         "OrganicTransition int, Manure int, NetRetWithGovtLessLbrMgt float, "
         "CopWithGovtAndOthIncPerUnit float, MachineryCostPerAcre float, GmoTechnology int, "
         "CoverCrop int, GrownAfterCoverCrop int, CombinedWithCoverCrop int, CombinedGroupGuid guid"},
        {"CP_DIREX",
         "CP_DIREX_Guid guid key, CP_GENIN_Guid guid, ExpenseHistoricCode int, ExpenseValue float, "
         "ExpenseSharePercentage int"},
        {"CP_OVHEX",
         "CP_OVHEX_Guid guid key, CP_GENIN_Guid guid, ExpenseHistoricCode int, ExpenseValue float"},
        {"CP_DIREX_Flat",
         "Cp_Direx_Flat_Guid guid, CP_GENIN_Guid guid, " FLAT_EXPENSE_HEAD ", " FLAT_EXPENSE_TAIL},
        {"CP_OVHEX_Flat",
         "Cp_Ovhex_Flat_Guid guid, CP_GENIN_Guid guid, " FLAT_EXPENSE_HEAD ", " FLAT_EXPENSE_TAIL},
        {"LV_GENIN",
         "LV_GENIN_Guid guid key, HdbMainDataId guid, DeleteEnterprise int, LivestockHistoricCode int, "
         "DuplicateCount int, GenderType int, ContractCode int, Shared bool, Combined int, "
         "GeneralDescription text(12), EnterpriseAnalysis int, NonOffspringHistoricCode int, "
         "MainOffspringHistoricCode int, PerWeightDivisor float, PerHeadOrUnitDivisor float, "
         "BegInvBreedingNumber float, BegInvBreedingPounds float, BegInvBreedingValue float, "
         "BegInvHeldForSaleNumber float, BegInvHeldForSalePounds float, BegInvHeldForSaleValue float, "
         "BornNumber float, PurchasedNumber float, PurchasedPounds float, PurchaseValue float, "
         "TransferredInNumber float, TransferredInPounds float, TransferredInValue float, "
         "AnimalSalesNumber float, AnimalSalesPounds float, AnimalSalesValue float, "
         "CullSalesNumber float, CullSalesPounds float, CullSalesValue float, ButcheredNumber float, "
         "ButcheredPounds float, ButcheredValue float, DiedBreedingLvstNumber float, "
         "DiedHeldForSaleNumber float, TransferredOutNumber float, TransferredOutPounds float, "
         "TransferredOutValue float, EndInvBreedingNumber float, EndInvBreedingPounds float, "
         "EndInvBreedingValue float, EndInvHeldForSaleNumber float, EndInvHeldForSalePounds float, "
         "EndInvHeldForSaleValue float, TotalInvChangeNumber float, TotalInvChangePounds float, "
         "TotalInvChangeValue float, TotalAllProductionPounds float, TotalAllProductionValue float, "
         "ProductsSoldQuantity float, ProductsSoldValue float, ProductsUsedQuantity float, "
         "ProductsUsedValue float, ProductsFedQuantity float, ProductsFedValue float, "
         "HedgeAcctIncome float, MiscLvstIncome float, GrossReturn float, GrossMargin float, "
         "TotalDirectExpenses float, ReturnOverDirectExpenses float, TotalOverheadExpenses float, "
         "TotalExpenses float, NetReturnForEnterprise float, TotalLaborHours float, "
         "LaborAndManagementCharge float, NetReturnOverLaborAndMgt float, TotalFeedFedQuantity float, "
         "TotalFeedFedValue float, TotalLbsOfConcentrate float, TotCostWithLabor float, "
         "TotCostWithOtherRev float, TotCostWithLabAndOthRev float, TotDirectCostPerUnit float, "
         "TotCostPerUnit float, TotCostWithLaborPerUnit float, TotCostWithOthRevPerUnit float, "
         "TotCostWithLabAndOthRevPU float, AverageNumberOfHead float, SpecialSortList memo, "
         "CopDivisor float, CostFromCombinedEnt float, NumberHead float, NumberExposed float, "
         "NumberPregnant float, NumberBirthing float, LvstBorn float, LvstPurchased float, "
         "LvstTransIn float, NumberWeaned float, LittersWeaned float, WeightWeaned float, "
         "BarnCapacity float, BarnSizeSqFt float, LvstBegInvHS float, LvstSold float, "
         "LvstCullSales float, LvstButchered float, LvstTransOut float, LvstDiedBreeding float, "
         "LvstDiedHeldForSale float, TotalFeedWeight float, TotalGrainWeight float, "
         "TotalFeedCost float, TotalWeightSold float, TotalValueSold float, TotalExpense float, "
         "TotalCostOfProd float, ProductCode1 int, NumberSold1 float, WeightSold1 float, "
         "ValueSold1 float, ProductCode2 int, NumberSold2 float, WeightSold2 float, ValueSold2 float, "
         "ProductCode3 int, NumberSold3 float, WeightSold3 float, ValueSold3 float, "
         "ProductHistCode int, ProductProduced float, ProductSold float, ProductIncome float, "
         "WeightPurchased float, PurchCost float, NetReturn float, TotalWeightGain float, "
         "LaborHours float, FinishNumHeadDivisor float, NumSubstandard float, WeightSubstandard float, "
         "SubstandardIncome float, CarcassConvFact float, SomaticCellCount float, DaysInMilk float, "
         "AgeAtFirstCalf float, PregnancyRate float, CalvingInterval float, LvstInsIncome float, "
         "LvstGovtPayments float, TotalHiredLaborExp float, LbsProteinSold float, LbsFatSold float, "
         "MilkerUnits float, LvstBegInvBr float, InventoryBalance float, LvstContractIncome float"},
        {"LV_DIREX",
         "LV_DIREX_Guid guid key, LV_GENIN_Guid guid, ExpenseHistoricCode int, ExpenseValue float"},
        {"LV_FDEXP",
         "LV_FDEXP_Guid guid key, LV_GENIN_Guid guid, FeedCode int, IsOrganic bool, FeedQuantity float, "
         "FeedValue float"},
        {"LV_OVHEX",
         "LV_OVHEX_Guid guid key, LV_GENIN_Guid guid, ExpenseHistoricCode int, ExpenseValue float"},
        {"LV_OTH_I", "LV_OTH_I_Guid guid key, LV_GENIN_Guid guid, ItemHistoricCode int, ItemValue float"},
        {"LV_OTH_O", "LV_OTH_O_Guid guid key, LV_GENIN_Guid guid, ItemHistoricCode int, ProductCode int, "
                     "SalesUnitCode int, ItemValue float"},
        {"VA_GENIN",
         "VA_GENIN_Guid guid key, HdbMainDataId guid, DeleteEnterprise int, VaddHistoricCode int, "
         "DuplicateCount int, GeneralDescription text(12), UnitDescription text(255), Quantity float, "
         "CropEntHistoricCode int, CropEntQuantity float, CropEntPremium float, "
         "LvstEntHistoricCode int, LvstEntQuantity float, LvstEntPremium float, DividendIncome float, "
         "DirectIncome float, CostOfGoodsSold float, TotalInvestment float, GrossRevenue float, "
         "GrossMargin float, TotalExpense float, NetIncome float, LaborAndMgtCharge float, "
         "NetIncomeNoLaborMgt float, LaborHours float, InterestExpense float, Roa float"},
        {"VA_DIREX",
         "VA_DIREX_Guid guid key, VA_GENIN_Guid guid, ExpenseHistoricCode int, ExpenseValue float"},
        {"VA_OVHEX",
         "VA_OVHEX_Guid guid key, VA_GENIN_Guid guid, ExpenseHistoricCode int, ExpenseValue float"},
        {"MC_GENIN",
         "MC_GENIN_Guid guid key, HdbMainDataId guid, DeleteEnterprise int, MktChHistoricCode int, "
         "DuplicateCount int, EnterpriseAnalysis int, Description text(40), TotalSalesIncome float, "
         "TotalSalesWeight float, TotalOtherIncome float, GrossRetrun float, "
         "GrossReturnPer100Div float, TotalDirectExpenses float, ReturnOverDirectExp float, "
         "TotalOverheadExpenses float, TotalExpenses float, NetReturn float, LbrMgtCharge float, "
         "NetAfterLbrMgt float, CopDirectExp float, CopDirAndOvhdExp float, CopAfterLbrMgt float, "
         "MarketLaborHrs float, GrossMktRevPerHr float, NetMktRevPerHr float, "
         "NetRetAfterLbrMgtPerLabHr float, NetRetAfterLbrMgtPerUnpdHr float, AveHourlyWage float, "
         "MarketLaborHrsPerLb float, LaborCostPerGross float, LaborCostPerTotalExp float, "
         "TotalExpPerGross float, Labor_603010 float, Labor_603020 float, Labor_603030 float, "
         "Labor_603040 float, Labor_603050 float, Labor_603060 float, Labor_603070 float"},
        {"MC_DIREX",
         "MC_DIREX_Guid guid key, MC_GENIN_Guid guid, ExpenseHistoricCode int, ExpenseValue float"},
        {"MC_OVHEX",
         "MC_OVHEX_Guid guid key, MC_GENIN_Guid guid, ExpenseHistoricCode int, ExpenseValue float"},
        {"MC_DIREX_Flat", "MC_Direx_Flat_Guid guid key, MC_GENIN_Guid guid, " FLAT_EXPENSE_HEAD
                          ", 6450 float, 6460 float, " FLAT_EXPENSE_TAIL},
        {"MC_OVHEX_Flat", "MC_Ovhex_Flat_Guid guid key, MC_GENIN_Guid guid, " FLAT_EXPENSE_HEAD
                          ", 6450 float, 6460 float, " FLAT_EXPENSE_TAIL},
    };
    // The reference stays valid while the program runs, as the list is a static that is filled on
    // the first call and constant from then on. buildTables copies the entries behind CustomerInfo
    // into its own list, and the parsed and nested field definitions are derived from that copy.
    // Adding a table here alone gives it columns and a CREATE TABLE statement, but historyTable,
    // childTables and the nested structure do not know it until Relations has a row for it too.
    return specs;
}

#undef BALANCE_SHEET_COLUMNS
#undef FLAT_EXPENSE_HEAD
#undef FLAT_EXPENSE_TAIL

} // namespace FarmFileSchema

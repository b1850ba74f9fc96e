#pragma once

#include "dmTlCustomClient.h"

#include <QByteArray>
#include <QString>

#include <memory>

class ClientDataSet;
class ParamList;
class THDBReportVarsHelperClass;
class TRiskReportVarsHelperClass;

// The client module of the master lists TlLists.MST: one client dataset per
// list, the lookups by code over them, the special-sort selection, the
// update scripts, and the helpers that find report variables by code.
// Loaded once after the file opens; never saved (nothing writes the file).
class TdmMSTFileClient : public TdmTlCustomClient
{
    Q_OBJECT

public:
    TdmMSTFileClient(QObject *AOwner, ServerModule *ARemoteServer,
                     std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income = nullptr,
                     TBaseExpenseList *Expense = nullptr, int FileType = -1,
                     const QString &CustomerGUID = QString());
    ~TdmMSTFileClient() override;

    QString GetServerInterface() const override;
    ClientDataSet *GetMainCDS() const override { return nullptr; }
    // Opens the lists in their fixed order. The first list that fails stops
    // the load: its message goes to LoadDataErrMsg, the answer is false and
    // the lists opened before it stay open. sUniqueID is not used.
    bool LoadData(const QString &sUniqueID) override;
    // True: the master lists are never written.
    bool SaveData() override { return true; }

    // --- the lists (opened by LoadData) ---------------------------------------
    ClientDataSet *cdsTlMasterLists = nullptr; // the version row: highest Version first
    ClientDataSet *cdsPaymentFrequency = nullptr;
    ClientDataSet *cdsGovtCropLoanOrIncome = nullptr;
    ClientDataSet *cdsGovtCropLiquidOptions = nullptr;
    ClientDataSet *cdsMonthTable = nullptr;
    ClientDataSet *cdsYesOrNo = nullptr;
    ClientDataSet *cdsBusinessType = nullptr;
    ClientDataSet *cdsFamilyLivingDetail = nullptr;
    ClientDataSet *cdsBreedFinish = nullptr;
    ClientDataSet *cdsTaxAccountingMethod = nullptr;
    ClientDataSet *cdsTaxStatementType = nullptr;
    ClientDataSet *cdsTaxActivityCodes = nullptr;
    ClientDataSet *cdsTaxBusinessActivityCodes = nullptr;
    ClientDataSet *cdsCornBarley = nullptr;
    ClientDataSet *cdsRRVars = nullptr;
    ClientDataSet *cdsRRVarSource = nullptr;
    ClientDataSet *cdsDocVars = nullptr;
    ClientDataSet *cdsScorecardVars = nullptr;
    ClientDataSet *cdsCropType = nullptr;
    ClientDataSet *cdsLandTenure = nullptr;
    ClientDataSet *cdsTillageSystem = nullptr;
    ClientDataSet *cdsRowWidth = nullptr;
    ClientDataSet *cdsRoundupReady = nullptr;
    ClientDataSet *cdsBt = nullptr;
    ClientDataSet *cdsOrganicSystem = nullptr;
    ClientDataSet *cdsManure = nullptr;
    ClientDataSet *cdsRenterLandlord = nullptr;
    ClientDataSet *cdsHDBReportVars = nullptr;
    ClientDataSet *cdsAnSpecialSorts = nullptr;
    ClientDataSet *cdsLookupHDBReportType = nullptr;
    ClientDataSet *cdsLvstGender = nullptr;
    ClientDataSet *cdsContractLvst = nullptr;
    ClientDataSet *cdsFSAOperation = nullptr;
    ClientDataSet *cdsFSAMaritalStatus = nullptr;
    ClientDataSet *cdsFSALoanType = nullptr;
    ClientDataSet *cdsFSAIntRateType = nullptr;
    ClientDataSet *cdsVaddEnt = nullptr;
    ClientDataSet *cdsKornstat_Groups = nullptr;
    ClientDataSet *cdsLookupFLOCOPDistType = nullptr;
    ClientDataSet *cdsLookupBSAssetValueMethod = nullptr;
    ClientDataSet *cdsDocSection = nullptr;
    ClientDataSet *cdsDocLoanRequestColumn = nullptr;
    ClientDataSet *cdsDocLoanRequestJustify = nullptr;
    ClientDataSet *cdsDocAttachmentSections = nullptr;
    ClientDataSet *cdsNoAnswerYesNo = nullptr;
    ClientDataSet *cdsLivestockProductType = nullptr;
    ClientDataSet *cdsImportCategories = nullptr;
    ClientDataSet *cdsImportPurchSaleCodes = nullptr;
    ClientDataSet *cdsImportFamLivingDet = nullptr;
    ClientDataSet *cdsImportLoanAction = nullptr;
    ClientDataSet *cdsQ_CategoryTypes = nullptr;
    ClientDataSet *cdsQ_ClassActionTypes = nullptr;
    ClientDataSet *cdsQ_MemoUsageList = nullptr;
    ClientDataSet *cdsQ_DefAcctMatchData = nullptr;
    ClientDataSet *cdsCREPropertyType = nullptr;
    ClientDataSet *cdsCRERentStatus = nullptr;
    ClientDataSet *cdsCRERentUnit = nullptr;
    ClientDataSet *cdsFLOPlanType = nullptr;
    ClientDataSet *cdsScorecardApproval = nullptr;
    ClientDataSet *cdsMktChEnterprise = nullptr;
    ClientDataSet *cdsMktChEntType = nullptr;
    ClientDataSet *cdsLaborCategory = nullptr;
    ClientDataSet *cdsMktChOvhdExpAllocOpt = nullptr;

    // --- opened on demand -----------------------------------------------------
    ClientDataSet *cdsUpdateScripts = nullptr;
    ClientDataSet *cdsUpdateData = nullptr;
    ClientDataSet *cdsRMAData = nullptr;
    ClientDataSet *cdsRMAIndustry = nullptr;
    ClientDataSet *cdsRMASector = nullptr;
    ClientDataSet *cdsFSAForms = nullptr;
    ClientDataSet *cdsXMLTransforms = nullptr;
    ClientDataSet *cdsXMLFieldMaps = nullptr; // nested in cdsXMLTransforms: the current transform's maps
    ClientDataSet *cdsZipCodes = nullptr;
    ClientDataSet *cdsFileContentTypes = nullptr;
    // Free SQL of the callers, e.g. the report variables of PercentileReportVars.
    ClientDataSet *cdsGeneric = nullptr;

    // Closes cdsGeneric, runs sql on it with params bound (values never go
    // into the text) and leaves it open on the first row. DataSetError when
    // the statement fails.
    void openGeneric(const QString &sql, const ParamList &params);

    // --- report-variable helpers (owned) ------------------------------------------
    THDBReportVarsHelperClass *HDBReportVarsInfo() const { return m_hdbReportVarsInfo.get(); }
    TRiskReportVarsHelperClass *RiskReportVarsInfo() const { return m_riskReportVarsInfo.get(); }
    TRiskReportVarsHelperClass *DocVarsInfo() const { return m_docVarsInfo.get(); }
    TRiskReportVarsHelperClass *ScorecardVarsInfo() const { return m_scorecardVarsInfo.get(); }

    // --- lookups by code: never raise for an unknown code -------------------------
    // (A list that is not open raises the dataset's error.)
    QString GetHDBReportTypeName(int ReportType);
    QString GetDocSectionName(int SectionCode);
    QString GetCropTypeDescription(int iCropType);
    QString GetVaddDescription(int iVaddCode);
    // The short name; the description when the short name is empty.
    QString GetVaddShortDesc(int iVaddCode);
    QString GetLaborCatDesc(int iHistCode);                  // unknown: the code as text
    QString GetMktChEntDesc(int iHistCode, bool bShortName); // unknown: the code as text
    QString GetMktChOvhdExpAllocDesc(int iHistCode);         // unknown: the code as text
    QString GetFileContentTypeDesc(int ContentTypeCode);     // opens the list when closed
    QString GetImportCategoryDesc(int CategoryCode);
    QString GetTlQifCatDesc(int iCatHistCode);
    QString GetBsImpLoanActionDesc(int iBsImpLoanAction);
    QString GetXMLSchema(const QString &TransformName); // name without case; opens the list
    QString GetXMLTransform(const QString &TransformName);
    int GetXMLTransformVersion(const QString &TransformName); // unknown: 0
    // The field map of the current transform (after GetXMLSchema/GetXMLTransform).
    QString GetXMLFieldMap(const QString &XMLDataSetName, const QString &XMLFieldName);
    bool GetTenantOrgIdsWithKornstatGroupCode(int iGroupCode, QString &sTenantId, QString &sOrganizationId);
    int GetKornstatGroupCodeWithTenantOrgIds(const QString &sTenantId, const QString &sOrganizationId);

    // --- other operations -----------------------------------------------------------
    static int GetIndustrySector(int NAICSCode);
    static QString GetCropTenureDescription(int iCropTenure);
    // County FIPS code of a postal code (first five characters); 0 when none.
    int GetCountyFIPSCodeByZip(const QString &ZipCode);
    // The stored PDF form for a number of loans; empty for 10 loans or more.
    void GetFSAFormData(const QString &FormName, int LoanCount, QByteArray &PDFStream);
    // The version row's FLO_MW (file type 1) or FLO_MW_COMM template.
    void GetCashvoMWTemplate(QByteArray &AStream, int FileType);

    // Special sorts over cdsAnSpecialSorts.
    void SetAnSpecialSortFilter(const QString &sCategory, bool bClearFlags);
    void SetAnSpSortIncludesFromCds(const QString &sCategory, ClientDataSet *cdsUsedItems);
    QString GetAnSpecialSortName(const QString &sCategory, int iHistoricCode,
                                 const QString &sNameFieldToReturn);
    QString AnSpSortSelectedString();
    QString lastSpSortCategory() const { return m_lastSpSortCategory; }

    void SetDocLoanRequestColumnFilter(int SectionCode);
    void SetFLOPlanTypeFilter(int FileType);
    // Replaces the gender rows of codes 0 and 1 in memory (an empty name drops the row).
    void SetupLvstGenderList(const QString &sFemaleName, const QString &sMaleName);

    bool FindRMAData(const QString &NAICSCode); // true for exactly one row
    bool OpenRMAData();                         // always false
    void CloseRMAData();

    // Opens the scripts (data rows) of a file type for a version range;
    // false, never raising, when they cannot be read.
    bool GetUpdateScripts(int ScriptType, int VersionBegin, int VersionEnd);
    bool GetUpdateData(int ScriptType, int VersionBegin, int VersionEnd);

protected:
    bool SetupDataFromSource(TdmTlCustomClient *) override { return true; }
    bool SetupDataDefault() override { return true; }
    QString GetMainTableName() const override { return QString(); }
    QString GetKeyFieldName() const override { return QString(); }

private:
    QString lookupText(ClientDataSet *dataSet, const QString &keyField, const QVariant &key,
                       const QString &resultField, const QString &notFound = QString());
    bool openUpdateRows(ClientDataSet *dataSet, int ScriptType, int VersionBegin, int VersionEnd);
    void ensureOpen(ClientDataSet *dataSet);
    bool locateTransform(const QString &TransformName);

    QString m_lastSpSortCategory;
    // The category the special-sort filter shows now; empty when no filter.
    QString m_spSortFilterCategory;
    std::unique_ptr<THDBReportVarsHelperClass> m_hdbReportVarsInfo;
    std::unique_ptr<TRiskReportVarsHelperClass> m_riskReportVarsInfo;
    std::unique_ptr<TRiskReportVarsHelperClass> m_docVarsInfo;
    std::unique_ptr<TRiskReportVarsHelperClass> m_scorecardVarsInfo;
};

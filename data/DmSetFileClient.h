#pragma once

#include "DataSetKeyIndex.h"
#include "dmTlCustomClient.h"

#include <QDateTime>

#include <map>
#include <memory>

class ClientDataSet;
class ParamList;
class TRiskReportVarsHelperClass;
class TTlProgramSettings;
class TdmCDSModelClient;
class TdmDocTemplateClient;
class TdmHDBReportsSetupClient;
class TdmRiskModelsClient;
class TDmSetFileClient;

// The client module of the setup database TlSetup.MST: the general row,
// the installation's lists (crops, livestock, income, expense, units,
// distributions, allocations, lenders, tax tables, states, counties,
// countries, report and model lists, output options), the setup lock and
// password, and the report, model and template child clients on demand.
// Loaded once after the file opens; it saves only through its own
// operations (password).
class TDmSetFileClient : public TdmTlCustomClient
{
    Q_OBJECT

public:
    // The child clients, each made on first read.
    enum class ChildKind { RiskModels, ScorecardModels, DocTemplates };

    TDmSetFileClient(QObject *AOwner, ServerModule *ARemoteServer,
                     std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income = nullptr,
                     TBaseExpenseList *Expense = nullptr, int FileType = -1,
                     const QString &CustomerGUID = QString());
    ~TDmSetFileClient() override;

    QString GetServerInterface() const override { return QStringLiteral("IdmTlSetFileServer"); }
    ClientDataSet *GetMainCDS() const override { return nullptr; }
    // Opens the general row, checks its version against the master lists'
    // VersionSetup (when a version row was given), then opens the lists.
    // False with the reason in LoadDataErrMsg; sUniqueID is not used.
    bool LoadData(const QString &sUniqueID) override;
    bool SaveData() override { return true; }

    // The master lists' version row (cdsTlMasterLists), whose VersionSetup
    // the general row's Version must equal. Not owned; nullptr skips the check.
    void setMasterListsVersionRow(ClientDataSet *cdsTlMasterLists)
    {
        m_masterListsVersionRow = cdsTlMasterLists;
    }

    // The master lists' document variables, handed to the templates client
    // (their presence makes format 2 the templates' latest). Not owned.
    void setDocVarsInfo(TRiskReportVarsHelperClass *docVarsInfo) { m_docVarsInfo = docVarsInfo; }

    // --- setup lock and password -------------------------------------------------
    // Through the setup server; -1 / false / nothing when the module's
    // server is not a setup server.
    int LockSetupDB(const QString &InUseByDesc, int InUseByMachineID);
    bool UnlockSetupDB(const QString &InUseByDesc, int InUseByMachineID);
    void forceUnlockSetupDb();
    bool SetupDBIsLocked();
    // The stored password digest (general row).
    QString GetSetupPassword();
    // Stores the digest of sRawPassword ("" for an empty one). True only when
    // the file took it; when the row changed meanwhile (another program set
    // a password) the change stays pending and the answer is false.
    bool SetSetupPassword(const QString &sRawPassword);

    // --- children --------------------------------------------------------------
    TdmHDBReportsSetupClient *HDBReports();
    TdmRiskModelsClient *RiskModels();
    TdmCDSModelClient *ScorecardModels();
    // Created on first read, with the document variables given below.
    TdmDocTemplateClient *DocTemplates();
    void ReleaseOneHDBReport();
    void ReleaseOneRiskModel() { releaseChild(ChildKind::RiskModels); }
    void ReleaseOneScorecardModel() { releaseChild(ChildKind::ScorecardModels); }
    void ReleaseOneDocTemplate() { releaseChild(ChildKind::DocTemplates); }

    void ReOpenHDBReports() { reopen(cdsAllHDBReports); }
    void ReOpenDocTemplates() { reopen(cdsAllDocTemplates); }
    void ReOpenRiskModels() { reopen(cdsAllRiskModels); }
    void ReOpenScorecardModels() { reopen(cdsAllScorecardModels); }
    void ReOpenLookupCropDist() { reopen(cdsLookupCropDist); }

    // The other-information rows of one livestock enterprise kind, in
    // DisplayOrder; always the same dataset object.
    ClientDataSet *GetLvstAnOtherOutput(const QString &AnOtherGuid);
    ClientDataSet *GetLvstAnOtherInput(const QString &AnOtherGuid);

    bool TlUseCropAlloc() const;
    bool TlUseLvstAlloc() const;
    int CountryCode() const { return m_countryCode; }
    int DictionaryCode() const { return m_dictionaryCode; }
    double BarleyConvFactor() const { return m_barleyConvFactor; }
    int setupFileType() const { return m_fileType; }
    void setSetupFileType(int value) { m_fileType = value; }
    QString currentStateFilter() const { return m_currentStateFilter; }
    void setCurrentStateFilter(const QString &value) { m_currentStateFilter = value; }

    // A client dataset by name ("cdsCrop"); nullptr when unknown or (for a
    // nested one) before its master opened.
    ClientDataSet *dataSet(const QString &name) const;

    // --- lookups, filters, edits and rules (DmSetFileClientLookups.cpp) ----------
    // The settings whose time zone gives "now" for modification dates; without
    // them the system's zone is used. Not owned.
    void setSettings(const TTlProgramSettings *settings) { m_settings = settings; }
    QString GetCropUnitDescription(int UnitCode);
    double GetCropUnitWeight(int UnitCode); // 0 for an unknown unit: callers that divide must guard
    QString GetLvstUnitDescription(int UnitCode);
    double GetLvstUnitWeight(int UnitCode); // 1 for an unknown unit or a weight of 0
    QString GetLoanTermName(int LoanTerm);
    QString GetHDBReportDesc(const QString &UniqueID);
    QString GetTaxScheduleAbbr(int ScheduleType);
    QString GetTaxScheduleDesc(int ScheduleType);
    int GetTaxScheduleTypeByDesc(const QString &Desc);
    int GetTaxScheduleCount();
    void GetAPFLOShocks(double &IncShock, double &ExpShock, double &IntRateShock);
    void GetLRBShocks(double &IncShock, double &ExpShock, double &IntRateShock);
    QString GetUniformRegionName();
    bool LocateCropAlloc(int HistCode);
    bool LocateLvstAlloc(int HistCode);
    QString GetDefaultOutputOptions(const QString &OutputClassName, const QString &ReportOptionsFormClassName,
                                    const QString &Description);
    // cdsGeneric, closed, with that statement and its values bound; the
    // caller opens it. Values never go into the statement's text.
    ClientDataSet *genericQuery(const QString &sql, const ParamList &params);
    int GetValidFileCount();
    QString GetValidFileNames();
    bool ValidFileExists(const QString &FileName);
    static bool IsUniqueDescription(ClientDataSet *cds, const QString &desc);
    static bool IsUniqueShortDesc(ClientDataSet *cds, const QString &desc);
    static int NextUserDefCode(ClientDataSet *cds, int LastCode, int Step);
    // -1 once the next code would pass UDEnd: a user-defined code never
    // runs into the standard codes above the range.
    static int NextUDExpIncCode(ClientDataSet *cds, int UDBeg, int Step, int UDEnd);
    void ExposeStateCounties(const QString &sStateCodeString);
    void SetDefaultOutputOptionsFilter(int VersionType);
    void FilterFileTypes(bool UserSelectableOnly);
    void SetFileType(int FileType);
    void SetState(const QString &StateFIPSCode);
    void SetUserModifiedDate(ClientDataSet *ACDS, const QDateTime &DateModified = QDateTime());
    bool AddValidFile(const QString &FileName);
    bool AddLender(const QString &LenderName, const QString &LenderAbbr, const QString &LenderGuid);
    bool DuplicateCropDistLink(int OldHistCode, int NewHistCode);
    void BuildHDBVarDataSet(ClientDataSet *cdsMaster, ClientDataSet *cdsResult, int ReportType);
    bool ExpRulesOk(bool RepairExp, QString &sWarning);

    // --- the client datasets -------------------------------------------------------
    ClientDataSet *cdsTlGeneral = nullptr;
    ClientDataSet *cdsCrop = nullptr;
    ClientDataSet *cdsFeedEq = nullptr;
    ClientDataSet *cdsLender = nullptr;
    ClientDataSet *cdsIncome = nullptr;
    ClientDataSet *cdsExpense = nullptr;
    ClientDataSet *cdsCropDistMain = nullptr;
    ClientDataSet *cdsLvstEnt = nullptr;
    ClientDataSet *cdsLvstDist = nullptr;
    ClientDataSet *cdsValidFiles = nullptr;
    ClientDataSet *cdsCropUnits = nullptr;
    ClientDataSet *cdsLvstUnits = nullptr;
    ClientDataSet *cdsBSAccounts = nullptr;
    ClientDataSet *cdsLoanTerm = nullptr;
    ClientDataSet *cdsAssetType = nullptr;
    ClientDataSet *cdsStates = nullptr;
    ClientDataSet *cdsFileType = nullptr;
    ClientDataSet *cdsTaxDBAccounts = nullptr;
    ClientDataSet *cdsLookupTaxScheduleType = nullptr;
    ClientDataSet *cdsAllBSAccounts = nullptr;
    ClientDataSet *cdsAllHDBReports = nullptr;
    ClientDataSet *cdsAllRiskModels = nullptr;
    ClientDataSet *cdsOutputTitles = nullptr;
    ClientDataSet *cdsGeneric = nullptr;
    ClientDataSet *cdsCountyInfo = nullptr;
    ClientDataSet *cdsLookupCropDist = nullptr;
    ClientDataSet *cdsFSALenderInfo = nullptr;
    ClientDataSet *cdsAllDocTemplates = nullptr;
    ClientDataSet *cdsFedTaxes = nullptr;
    ClientDataSet *cdsStateTaxes = nullptr;
    ClientDataSet *cdsCropAllocMain = nullptr;
    ClientDataSet *cdsLookupCropAlloc = nullptr;
    ClientDataSet *cdsLvstAllocMain = nullptr;
    ClientDataSet *cdsLookupLvstAlloc = nullptr;
    ClientDataSet *cdsScorecardRanges = nullptr;
    ClientDataSet *cdsANGraphSource = nullptr;
    ClientDataSet *cdsLvstAnOtherInput = nullptr;
    ClientDataSet *cdsLvstAnOtherOutput = nullptr;
    ClientDataSet *cdsCountryInfo = nullptr;
    ClientDataSet *cdsLookupTaxViewType = nullptr;
    ClientDataSet *cdsAllScorecardModels = nullptr;
    ClientDataSet *cdsOutputOptions = nullptr;
    ClientDataSet *cdsUniformInfo = nullptr;
    // Nested details: they follow their master's current row and exist once
    // the master has been opened.
    ClientDataSet *cdsCropDist = nullptr;
    ClientDataSet *cdsCropDistLink = nullptr;
    ClientDataSet *cdsLvstProd = nullptr;
    ClientDataSet *cdsLvstExpenseDist = nullptr;
    ClientDataSet *cdsLvstFeedDist = nullptr;
    ClientDataSet *cdsFedTaxSteps = nullptr;
    ClientDataSet *cdsStateTaxSteps = nullptr;
    ClientDataSet *cdsCropAlloc = nullptr;
    ClientDataSet *cdsCropAllocLink = nullptr;
    ClientDataSet *cdsLvstAlloc = nullptr;
    ClientDataSet *cdsLvstAllocLink = nullptr;
    ClientDataSet *cdsScorecardYearData = nullptr;

protected:
    bool SetupDataFromSource(TdmTlCustomClient *) override { return true; }
    bool SetupDataDefault() override { return true; }
    QString GetDefaultIndexFieldNames(ClientDataSet *dataSet) const override;

private:
    // Raw statement text from the caller; only for the family's own fixed
    // statements. New code uses genericQuery.
    ClientDataSet *GetGenericCDS(const QString &sCommand);
    QString lookupText(ClientDataSet *dataSet, const QString &keyField, const QVariant &key,
                       const QString &resultField);
    bool locateByKey(ClientDataSet *dataSet, const QString &keyField, const QVariant &key);
    QDateTime localNow() const;
    bool applyAll(ClientDataSet *dataSet);

    ClientDataSet *&member(const QString &name);
    // Opens a top-level dataset and binds the nested datasets it carries.
    void openDataSet(ClientDataSet *dataSet);
    void bindNested(ClientDataSet *master);
    void reopen(ClientDataSet *dataSet);
    ClientDataSet *openOtherInfo(ClientDataSet *dataSet, const QString &guid);
    void releaseChild(ChildKind kind);
    void registerNewRecordDefaults(ClientDataSet *dataSet);
    bool generalFlag(const char *field) const;

    void CropNewRecord(ClientDataSet *DataSet);
    void IncomeExpenseNewRecord(ClientDataSet *DataSet);
    void LvstEntNewRecord(ClientDataSet *DataSet);
    void LvstProdNewRecord(ClientDataSet *DataSet);
    void FSALenderInfoNewRecord(ClientDataSet *DataSet);
    void ScorecardYearDataNewRecord(ClientDataSet *DataSet);

    int m_fileType = 0;
    std::unique_ptr<TdmHDBReportsSetupClient> m_hdbReports;
    std::unique_ptr<TdmTlCustomClient> m_riskModels;
    std::unique_ptr<TdmTlCustomClient> m_scorecardModels;
    std::unique_ptr<TdmTlCustomClient> m_docTemplates;
    QString m_currentStateFilter;
    int m_countryCode = 0;
    int m_dictionaryCode = 0;
    double m_barleyConvFactor = 0.6;
    ClientDataSet *m_masterListsVersionRow = nullptr;
    const TTlProgramSettings *m_settings = nullptr;
    std::map<QString, DataSetKeyIndex> m_keyIndexes; // "cdsCropUnits.UnitCode" -> index
    TRiskReportVarsHelperClass *m_docVarsInfo = nullptr;
};

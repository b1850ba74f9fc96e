#pragma once

#include "dmTlCustomClient.h"

#include <functional>
#include <memory>

class ClientDataSet;
class TdmDocTemplateClient;
class TdmHDBReportsSetupClient;
class TRiskReportVarsHelperClass;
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
    // The child clients that later modules provide.
    enum class ChildKind { RiskModels, ScorecardModels, DocTemplates };
    using ChildFactory = std::function<std::unique_ptr<TdmTlCustomClient>(TDmSetFileClient &owner)>;
    // Registered at start-up by the module that builds that kind of client;
    // until then the property answers nullptr.
    static void registerChildClientFactory(ChildKind kind, ChildFactory factory);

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
    TdmTlCustomClient *RiskModels() { return child(ChildKind::RiskModels); }
    TdmTlCustomClient *ScorecardModels() { return child(ChildKind::ScorecardModels); }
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
    ClientDataSet *&member(const QString &name);
    // Opens a top-level dataset and binds the nested datasets it carries.
    void openDataSet(ClientDataSet *dataSet);
    void bindNested(ClientDataSet *master);
    void reopen(ClientDataSet *dataSet);
    ClientDataSet *openOtherInfo(ClientDataSet *dataSet, const QString &guid);
    TdmTlCustomClient *child(ChildKind kind);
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
    TRiskReportVarsHelperClass *m_docVarsInfo = nullptr;
};

/*
 * Builds and opens the client datasets of the master lists. The constructor walks the shared
 * definitions, creates a dataset for each, stores it in its named member and registers it with its
 * provider; LoadData later walks the same definitions and finds the datasets again by object name.
 * The nested field maps and the report-variable helpers depend on members filled by that walk, so
 * they are set up after it. The remaining methods close a dataset, set its parameters and open it
 * again for statements and update rows wanted on demand.
 */
#include "dmMSTFileClient.h"

#include "ClientDataSet.h"
#include "HDBReportVarsHelperClass.h"
#include "RiskReportVarsHelperClass.h"
#include "TraceLog.h"
#include "ZephKeyUtils.h"
#include "dmMSTFileDataSets.h"
#include "dmTlCustomServer.h"
#include "schema/TlListsSchema.h"

#include <utility>

namespace {

using Member = ClientDataSet *TdmMSTFileClient::*;

// Where each client dataset of the shared list is kept.
const std::pair<const char *, Member> Members[] = {
    {"cdsTlMasterLists", &TdmMSTFileClient::cdsTlMasterLists},
    {"cdsPaymentFrequency", &TdmMSTFileClient::cdsPaymentFrequency},
    {"cdsGovtCropLoanOrIncome", &TdmMSTFileClient::cdsGovtCropLoanOrIncome},
    {"cdsGovtCropLiquidOptions", &TdmMSTFileClient::cdsGovtCropLiquidOptions},
    {"cdsMonthTable", &TdmMSTFileClient::cdsMonthTable},
    {"cdsYesOrNo", &TdmMSTFileClient::cdsYesOrNo},
    {"cdsBusinessType", &TdmMSTFileClient::cdsBusinessType},
    {"cdsFamilyLivingDetail", &TdmMSTFileClient::cdsFamilyLivingDetail},
    {"cdsBreedFinish", &TdmMSTFileClient::cdsBreedFinish},
    {"cdsTaxAccountingMethod", &TdmMSTFileClient::cdsTaxAccountingMethod},
    {"cdsTaxStatementType", &TdmMSTFileClient::cdsTaxStatementType},
    {"cdsTaxActivityCodes", &TdmMSTFileClient::cdsTaxActivityCodes},
    {"cdsTaxBusinessActivityCodes", &TdmMSTFileClient::cdsTaxBusinessActivityCodes},
    {"cdsCornBarley", &TdmMSTFileClient::cdsCornBarley},
    {"cdsRRVars", &TdmMSTFileClient::cdsRRVars},
    {"cdsRRVarSource", &TdmMSTFileClient::cdsRRVarSource},
    {"cdsDocVars", &TdmMSTFileClient::cdsDocVars},
    {"cdsScorecardVars", &TdmMSTFileClient::cdsScorecardVars},
    {"cdsCropType", &TdmMSTFileClient::cdsCropType},
    {"cdsLandTenure", &TdmMSTFileClient::cdsLandTenure},
    {"cdsTillageSystem", &TdmMSTFileClient::cdsTillageSystem},
    {"cdsRowWidth", &TdmMSTFileClient::cdsRowWidth},
    {"cdsRoundupReady", &TdmMSTFileClient::cdsRoundupReady},
    {"cdsBt", &TdmMSTFileClient::cdsBt},
    {"cdsOrganicSystem", &TdmMSTFileClient::cdsOrganicSystem},
    {"cdsManure", &TdmMSTFileClient::cdsManure},
    {"cdsRenterLandlord", &TdmMSTFileClient::cdsRenterLandlord},
    {"cdsHDBReportVars", &TdmMSTFileClient::cdsHDBReportVars},
    {"cdsAnSpecialSorts", &TdmMSTFileClient::cdsAnSpecialSorts},
    {"cdsLookupHDBReportType", &TdmMSTFileClient::cdsLookupHDBReportType},
    {"cdsLvstGender", &TdmMSTFileClient::cdsLvstGender},
    {"cdsContractLvst", &TdmMSTFileClient::cdsContractLvst},
    {"cdsFSAOperation", &TdmMSTFileClient::cdsFSAOperation},
    {"cdsFSAMaritalStatus", &TdmMSTFileClient::cdsFSAMaritalStatus},
    {"cdsFSALoanType", &TdmMSTFileClient::cdsFSALoanType},
    {"cdsFSAIntRateType", &TdmMSTFileClient::cdsFSAIntRateType},
    {"cdsVaddEnt", &TdmMSTFileClient::cdsVaddEnt},
    {"cdsKornstat_Groups", &TdmMSTFileClient::cdsKornstat_Groups},
    {"cdsLookupFLOCOPDistType", &TdmMSTFileClient::cdsLookupFLOCOPDistType},
    {"cdsLookupBSAssetValueMethod", &TdmMSTFileClient::cdsLookupBSAssetValueMethod},
    {"cdsDocSection", &TdmMSTFileClient::cdsDocSection},
    {"cdsDocLoanRequestColumn", &TdmMSTFileClient::cdsDocLoanRequestColumn},
    {"cdsDocLoanRequestJustify", &TdmMSTFileClient::cdsDocLoanRequestJustify},
    {"cdsDocAttachmentSections", &TdmMSTFileClient::cdsDocAttachmentSections},
    {"cdsNoAnswerYesNo", &TdmMSTFileClient::cdsNoAnswerYesNo},
    {"cdsLivestockProductType", &TdmMSTFileClient::cdsLivestockProductType},
    {"cdsImportCategories", &TdmMSTFileClient::cdsImportCategories},
    {"cdsImportPurchSaleCodes", &TdmMSTFileClient::cdsImportPurchSaleCodes},
    {"cdsImportFamLivingDet", &TdmMSTFileClient::cdsImportFamLivingDet},
    {"cdsImportLoanAction", &TdmMSTFileClient::cdsImportLoanAction},
    {"cdsQ_CategoryTypes", &TdmMSTFileClient::cdsQ_CategoryTypes},
    {"cdsQ_ClassActionTypes", &TdmMSTFileClient::cdsQ_ClassActionTypes},
    {"cdsQ_MemoUsageList", &TdmMSTFileClient::cdsQ_MemoUsageList},
    {"cdsQ_DefAcctMatchData", &TdmMSTFileClient::cdsQ_DefAcctMatchData},
    {"cdsCREPropertyType", &TdmMSTFileClient::cdsCREPropertyType},
    {"cdsCRERentStatus", &TdmMSTFileClient::cdsCRERentStatus},
    {"cdsCRERentUnit", &TdmMSTFileClient::cdsCRERentUnit},
    {"cdsFLOPlanType", &TdmMSTFileClient::cdsFLOPlanType},
    {"cdsScorecardApproval", &TdmMSTFileClient::cdsScorecardApproval},
    {"cdsMktChEnterprise", &TdmMSTFileClient::cdsMktChEnterprise},
    {"cdsMktChEntType", &TdmMSTFileClient::cdsMktChEntType},
    {"cdsLaborCategory", &TdmMSTFileClient::cdsLaborCategory},
    {"cdsMktChOvhdExpAllocOpt", &TdmMSTFileClient::cdsMktChOvhdExpAllocOpt},
    {"cdsUpdateScripts", &TdmMSTFileClient::cdsUpdateScripts},
    {"cdsUpdateData", &TdmMSTFileClient::cdsUpdateData},
    {"cdsRMAData", &TdmMSTFileClient::cdsRMAData},
    {"cdsRMAIndustry", &TdmMSTFileClient::cdsRMAIndustry},
    {"cdsRMASector", &TdmMSTFileClient::cdsRMASector},
    {"cdsFSAForms", &TdmMSTFileClient::cdsFSAForms},
    {"cdsXMLTransforms", &TdmMSTFileClient::cdsXMLTransforms},
    {"cdsZipCodes", &TdmMSTFileClient::cdsZipCodes},
    {"cdsFileContentTypes", &TdmMSTFileClient::cdsFileContentTypes},
    {"cdsGeneric", &TdmMSTFileClient::cdsGeneric},
};

// Finds the member by exact, case-sensitive name. A name missing from Members gives nullptr; the
// constructor then still creates and registers the dataset, but no member points to it. A new list
// therefore needs a line in Members as well as its definition.
Member memberFor(const QString &name)
{
    for (const auto &m : Members) {
        if (name == QLatin1String(m.first))
            return m.second;
    }
    return nullptr;
}

// The field structure of a table of the schema, for datasets that carry
// declared fields before they are opened.
FieldDefs tableFieldDefs(const QString &tableName)
{
    FieldDefs defs;
    const TlListsSchema::Table *table = TlListsSchema::table(tableName);
    // A table the schema does not know gives an empty list, not an error.
    if (!table)
        return defs;
    for (const TlListsSchema::Column &c : table->columns) {
        // Integer stays in force for a kind that no case below handles. Word columns share the
        // Integer type, while SmallInt keeps its own.
        FieldType type = FieldType::Integer;
        switch (c.kind) {
        case TlListsSchema::Kind::Guid: type = FieldType::Guid; break;
        case TlListsSchema::Kind::Integer:
        case TlListsSchema::Kind::Word: type = FieldType::Integer; break;
        case TlListsSchema::Kind::SmallInt: type = FieldType::SmallInt; break;
        case TlListsSchema::Kind::Float: type = FieldType::Float; break;
        case TlListsSchema::Kind::Currency: type = FieldType::Currency; break;
        case TlListsSchema::Kind::Text: type = FieldType::String; break;
        case TlListsSchema::Kind::Memo: type = FieldType::Memo; break;
        case TlListsSchema::Kind::Boolean: type = FieldType::Boolean; break;
        case TlListsSchema::Kind::Blob: type = FieldType::Blob; break;
        case TlListsSchema::Kind::DateTime: type = FieldType::DateTime; break;
        }
        // The size comes from the schema column, except for Guid columns, which are given 38
        // whatever the schema says.
        defs.emplace_back(c.name, type, c.kind == TlListsSchema::Kind::Guid ? 38 : c.size);
    }
    return defs;
}

} // namespace

// The order of steps matters here: create the datasets, then fetch the nested one, then build the
// helpers. Each later step uses pointers that the loop has filled.
TdmMSTFileClient::TdmMSTFileClient(QObject *AOwner, ServerModule *ARemoteServer,
                                   std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income,
                                   TBaseExpenseList *Expense, int FileType, const QString &CustomerGUID)
    : TdmTlCustomClient(AOwner, ARemoteServer, std::move(SoapServer), Income, Expense, FileType, CustomerGUID)
{
    for (const MSTFileDataSets::DataSetDef &def : MSTFileDataSets::all()) {
        // The client is the parent of each dataset, which is what lets LoadData find it among the
        // direct children and what deletes it with the client.
        auto *dataSet = new ClientDataSet(this);
        // LoadData searches by this name, so it has to be the definition's name unchanged.
        dataSet->setObjectName(def.name);
        if (const Member member = memberFor(def.name))
            this->*member = dataSet;
        if (def.name == u"cdsXMLTransforms") {
            // The field maps are the transforms' nested detail: declare the
            // field so the detail dataset exists before the first open.
            FieldDefs defs = tableFieldDefs(def.table);
            // The detail is one field of type DataSet whose children are the columns of
            // XMLFieldMaps. It is appended after the transform table's own columns.
            FieldDef maps(MSTFileDataSets::XMLFieldMapsField, FieldType::DataSet);
            maps.children = tableFieldDefs(QStringLiteral("XMLFieldMaps"));
            defs.push_back(std::move(maps));
            dataSet->setFieldDefs(std::move(defs));
        }
        // Datasets without a member are registered too, since the provider comes from the
        // definition and not from Members.
        registerClientDataSet(dataSet, def.provider);
    }
    // The pointer is used unchecked, so the definitions must contain cdsXMLTransforms and Members
    // must list it. The nested dataset exists at this point because the loop declared its field.
    cdsXMLFieldMaps = cdsXMLTransforms->nestedDataSet(MSTFileDataSets::XMLFieldMapsField);
    cdsXMLFieldMaps->setObjectName(QStringLiteral("cdsXMLFieldMaps"));
    // Registered without a provider, unlike the datasets of the loop, because its rows belong to
    // the transforms' detail field.
    registerClientDataSet(cdsXMLFieldMaps);
    setGenericCDS(cdsGeneric);

    m_lastSpSortCategory.clear();
    // Each helper is given its dataset pointer here, so this must follow the loop; before it the
    // members are still null. Three of the four helpers share one class and differ just in the
    // dataset they are given.
    m_hdbReportVarsInfo = std::make_unique<THDBReportVarsHelperClass>(cdsHDBReportVars);
    m_riskReportVarsInfo = std::make_unique<TRiskReportVarsHelperClass>(cdsRRVars);
    m_docVarsInfo = std::make_unique<TRiskReportVarsHelperClass>(cdsDocVars);
    m_scorecardVarsInfo = std::make_unique<TRiskReportVarsHelperClass>(cdsScorecardVars);
}

// Defined here because the header only forward-declares the helper classes, and unique_ptr needs
// the full type to delete them.
TdmMSTFileClient::~TdmMSTFileClient()
{
    // The helpers go in reverse order of creation, while the datasets they were built on still
    // exist. The datasets are deleted afterwards, as children, by the QObject base.
    m_scorecardVarsInfo.reset();
    m_docVarsInfo.reset();
    m_riskReportVarsInfo.reset();
    m_hdbReportVarsInfo.reset();
}

QString TdmMSTFileClient::GetServerInterface() const
{
    return TlServerInterfaces::IdmTlMSTFileServer;
}

// Opens the marked lists in the order of the definitions and turns an exception into a false
// result with a message. A second call starts with an empty message, so text from an earlier
// failure does not linger.
bool TdmMSTFileClient::LoadData(const QString &sUniqueID)
{
    Q_UNUSED(sUniqueID);
    TraceScope trace(QStringLiteral("TdmMSTFileClient.LoadData"));
    // Stamped before anything is opened, so the time is set even when the load then fails.
    m_lastModifiedDateTime = NowUTC();
    m_loadDataErrMsg.clear();
    try {
        for (const MSTFileDataSets::DataSetDef &def : MSTFileDataSets::all()) {
            // Lists without this flag are left closed here; they are opened by the methods that
            // need them.
            if (!def.loadData)
                continue;
            // The search is limited to direct children, so a dataset of the same name deeper in
            // the object tree is not picked up. A name that is not found is skipped without
            // failing the load.
            ClientDataSet *dataSet = findChild<ClientDataSet *>(def.name, Qt::FindDirectChildrenOnly);
            if (dataSet)
                dataSet->open();
        }
    } catch (const std::exception &error) {
        // The lists opened so far stay open; the caller decides what to show.
        m_loadDataErrMsg = QString::fromStdString(error.what());
        // For a dataset error its own message replaces the what() text. For other exceptions the
        // cast gives null and the what() text stays.
        if (const auto *dataSetError = dynamic_cast<const DataSetError *>(&error))
            m_loadDataErrMsg = dataSetError->message();
        return false;
    }
    return true;
}

// All callers share the one cdsGeneric, so a new call discards the rows of the previous one. Read
// what is needed before calling this again, or before calling GetCountyFIPSCodeByZip, which also
// runs through it.
void TdmMSTFileClient::openGeneric(const QString &sql, const ParamList &params)
{
    cdsGeneric->close();
    // Parameters and statement are both replaced while the dataset is closed, so open() works with
    // a matching pair and nothing left from the last caller.
    cdsGeneric->params() = params;
    cdsGeneric->setCommandText(sql);
    cdsGeneric->open();
}

// Shared by GetUpdateScripts and GetUpdateData, which differ only in the dataset they pass. True
// means that the query ran; it may still have found no rows, so callers must check for that
// themselves.
bool TdmMSTFileClient::openUpdateRows(ClientDataSet *dataSet, int ScriptType, int VersionBegin,
                                      int VersionEnd)
{
    try {
        // Closed first so that open() runs the query again with the new values. The earlier rows
        // are therefore gone even when the new query fails.
        dataSet->close();
        dataSet->params().setValue(QStringLiteral("ScriptType"), ScriptType);
        dataSet->params().setValue(QStringLiteral("VersionBegin"), VersionBegin);
        dataSet->params().setValue(QStringLiteral("VersionEnd"), VersionEnd);
        dataSet->open();
        return true;
    } catch (const std::exception &) {
        // The reason for the failure is dropped here; unlike LoadData, no message is stored.
        return false;
    }
}

bool TdmMSTFileClient::GetUpdateScripts(int ScriptType, int VersionBegin, int VersionEnd)
{
    return openUpdateRows(cdsUpdateScripts, ScriptType, VersionBegin, VersionEnd);
}

bool TdmMSTFileClient::GetUpdateData(int ScriptType, int VersionBegin, int VersionEnd)
{
    return openUpdateRows(cdsUpdateData, ScriptType, VersionBegin, VersionEnd);
}

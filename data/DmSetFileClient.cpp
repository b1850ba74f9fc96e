/*
 * Connects the named client datasets of the setup database to the fields of one module and manages
 * their loading. The constructor walks the query table and creates the top-level datasets; nested
 * ones are filled in when openDataSet opens their master. LoadData must succeed before the lists
 * are used: it opens the general row, checks its version, then opens two groups of lists with the
 * country read between them. Lock calls go to the setup server, while the password and the
 * allocation flags come from the general row. Report, model and template clients are built on
 * first request and kept until released.
 */
#include "DmSetFileClient.h"

#include "ClientDataSet.h"
#include "DelphiFormat.h"
#include "KornstatText.h"
#include "TextDigest.h"
#include "TraceLog.h"
#include "dmCDSModelClient.h"
#include "dmDocTemplateClient.h"
#include "dmHDBReportsSetupClient.h"
#include "dmRiskModelsClient.h"
#include "dmTlSetFileQueries.h"
#include "dmTlSetFileServer.h"

#include <map>

using namespace TlSetFileQueries;

namespace {

using Member = ClientDataSet *TDmSetFileClient::*;

// Ties a dataset's name to the field that holds it, as a pointer to member, so one table serves
// every instance of the module. A new dataset field needs an entry here: without one the
// constructor skips its query, bindNested cannot store it and the field stays null. cdsGeneric is
// left out and handled by name where it matters. Lookups with find() are case-sensitive.
const std::map<QString, Member> &members()
{
    // Built once, on the first call, and shared from then on; the reference handed out stays valid
    // until the program ends.
    static const std::map<QString, Member> all = {
        {QStringLiteral("cdsTlGeneral"), &TDmSetFileClient::cdsTlGeneral},
        {QStringLiteral("cdsCrop"), &TDmSetFileClient::cdsCrop},
        {QStringLiteral("cdsFeedEq"), &TDmSetFileClient::cdsFeedEq},
        {QStringLiteral("cdsLender"), &TDmSetFileClient::cdsLender},
        {QStringLiteral("cdsIncome"), &TDmSetFileClient::cdsIncome},
        {QStringLiteral("cdsExpense"), &TDmSetFileClient::cdsExpense},
        {QStringLiteral("cdsCropDistMain"), &TDmSetFileClient::cdsCropDistMain},
        {QStringLiteral("cdsLvstEnt"), &TDmSetFileClient::cdsLvstEnt},
        {QStringLiteral("cdsLvstDist"), &TDmSetFileClient::cdsLvstDist},
        {QStringLiteral("cdsValidFiles"), &TDmSetFileClient::cdsValidFiles},
        {QStringLiteral("cdsCropUnits"), &TDmSetFileClient::cdsCropUnits},
        {QStringLiteral("cdsLvstUnits"), &TDmSetFileClient::cdsLvstUnits},
        {QStringLiteral("cdsBSAccounts"), &TDmSetFileClient::cdsBSAccounts},
        {QStringLiteral("cdsLoanTerm"), &TDmSetFileClient::cdsLoanTerm},
        {QStringLiteral("cdsAssetType"), &TDmSetFileClient::cdsAssetType},
        {QStringLiteral("cdsStates"), &TDmSetFileClient::cdsStates},
        {QStringLiteral("cdsFileType"), &TDmSetFileClient::cdsFileType},
        {QStringLiteral("cdsTaxDBAccounts"), &TDmSetFileClient::cdsTaxDBAccounts},
        {QStringLiteral("cdsLookupTaxScheduleType"), &TDmSetFileClient::cdsLookupTaxScheduleType},
        {QStringLiteral("cdsAllBSAccounts"), &TDmSetFileClient::cdsAllBSAccounts},
        {QStringLiteral("cdsAllHDBReports"), &TDmSetFileClient::cdsAllHDBReports},
        {QStringLiteral("cdsAllRiskModels"), &TDmSetFileClient::cdsAllRiskModels},
        {QStringLiteral("cdsOutputTitles"), &TDmSetFileClient::cdsOutputTitles},
        {QStringLiteral("cdsCountyInfo"), &TDmSetFileClient::cdsCountyInfo},
        {QStringLiteral("cdsLookupCropDist"), &TDmSetFileClient::cdsLookupCropDist},
        {QStringLiteral("cdsFSALenderInfo"), &TDmSetFileClient::cdsFSALenderInfo},
        {QStringLiteral("cdsAllDocTemplates"), &TDmSetFileClient::cdsAllDocTemplates},
        {QStringLiteral("cdsFedTaxes"), &TDmSetFileClient::cdsFedTaxes},
        {QStringLiteral("cdsStateTaxes"), &TDmSetFileClient::cdsStateTaxes},
        {QStringLiteral("cdsCropAllocMain"), &TDmSetFileClient::cdsCropAllocMain},
        {QStringLiteral("cdsLookupCropAlloc"), &TDmSetFileClient::cdsLookupCropAlloc},
        {QStringLiteral("cdsLvstAllocMain"), &TDmSetFileClient::cdsLvstAllocMain},
        {QStringLiteral("cdsLookupLvstAlloc"), &TDmSetFileClient::cdsLookupLvstAlloc},
        {QStringLiteral("cdsScorecardRanges"), &TDmSetFileClient::cdsScorecardRanges},
        {QStringLiteral("cdsANGraphSource"), &TDmSetFileClient::cdsANGraphSource},
        {QStringLiteral("cdsLvstAnOtherInput"), &TDmSetFileClient::cdsLvstAnOtherInput},
        {QStringLiteral("cdsLvstAnOtherOutput"), &TDmSetFileClient::cdsLvstAnOtherOutput},
        {QStringLiteral("cdsCountryInfo"), &TDmSetFileClient::cdsCountryInfo},
        {QStringLiteral("cdsLookupTaxViewType"), &TDmSetFileClient::cdsLookupTaxViewType},
        {QStringLiteral("cdsAllScorecardModels"), &TDmSetFileClient::cdsAllScorecardModels},
        {QStringLiteral("cdsOutputOptions"), &TDmSetFileClient::cdsOutputOptions},
        {QStringLiteral("cdsUniformInfo"), &TDmSetFileClient::cdsUniformInfo},
        {QStringLiteral("cdsCropDist"), &TDmSetFileClient::cdsCropDist},
        {QStringLiteral("cdsCropDistLink"), &TDmSetFileClient::cdsCropDistLink},
        {QStringLiteral("cdsLvstProd"), &TDmSetFileClient::cdsLvstProd},
        {QStringLiteral("cdsLvstExpenseDist"), &TDmSetFileClient::cdsLvstExpenseDist},
        {QStringLiteral("cdsLvstFeedDist"), &TDmSetFileClient::cdsLvstFeedDist},
        {QStringLiteral("cdsFedTaxSteps"), &TDmSetFileClient::cdsFedTaxSteps},
        {QStringLiteral("cdsStateTaxSteps"), &TDmSetFileClient::cdsStateTaxSteps},
        {QStringLiteral("cdsCropAlloc"), &TDmSetFileClient::cdsCropAlloc},
        {QStringLiteral("cdsCropAllocLink"), &TDmSetFileClient::cdsCropAllocLink},
        {QStringLiteral("cdsLvstAlloc"), &TDmSetFileClient::cdsLvstAlloc},
        {QStringLiteral("cdsLvstAllocLink"), &TDmSetFileClient::cdsLvstAllocLink},
        {QStringLiteral("cdsScorecardYearData"), &TDmSetFileClient::cdsScorecardYearData},
    };
    return all;
}

// Opened by LoadData after the version check, before the country is read.
const char *const FirstLists[] = {"cdsValidFiles",
                                  "cdsFileType",
                                  "cdsLookupTaxScheduleType",
                                  "cdsLookupTaxViewType",
                                  "cdsTaxDBAccounts",
                                  "cdsAllBSAccounts",
                                  "cdsAllRiskModels",
                                  "cdsAllScorecardModels",
                                  "cdsAllHDBReports",
                                  "cdsAllDocTemplates",
                                  "cdsLender",
                                  "cdsStates",
                                  "cdsCountyInfo",
                                  "cdsCountryInfo"};
// Opened after the country.
const char *const SecondLists[] = {"cdsCrop",
                                   "cdsLvstEnt",
                                   "cdsIncome",
                                   "cdsExpense",
                                   "cdsCropUnits",
                                   "cdsLvstUnits",
                                   "cdsFeedEq",
                                   "cdsCropDistMain",
                                   "cdsLookupCropDist",
                                   "cdsLvstDist",
                                   "cdsFedTaxes",
                                   "cdsCropAllocMain",
                                   "cdsLookupCropAlloc",
                                   "cdsLvstAllocMain",
                                   "cdsLookupLvstAlloc",
                                   "cdsScorecardRanges",
                                   "cdsANGraphSource",
                                   "cdsOutputOptions",
                                   "cdsFSALenderInfo"};

// Gives the text to show for a caught exception. A DataSetError carries its own QString, which is
// used as it is; the plain what() bytes of other exceptions are read as UTF-8.
QString messageOf(const std::exception &error)
{
    if (const auto *dataError = dynamic_cast<const DataSetError *>(&error))
        return dataError->message();
    return QString::fromUtf8(error.what());
}

} // namespace

// Creates the datasets but opens none of them. After construction the fields of nested details are
// still null, and they stay so until their master goes through openDataSet.
TDmSetFileClient::TDmSetFileClient(QObject *AOwner, ServerModule *ARemoteServer,
                                   std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income,
                                   TBaseExpenseList *Expense, int FileType, const QString &CustomerGUID)
    : TdmTlCustomClient(AOwner, ARemoteServer, std::move(SoapServer), Income, Expense, FileType, CustomerGUID)
{
    // The query table decides which datasets are created, and members() decides which field
    // receives each one. A name has to be in both for its field to be set here.
    for (const Query &q : queries()) {
        const QString name = QLatin1String(q.dataSet);
        const auto it = members().find(name);
        if (it == members().end())
            continue; // the child clients' own queries
        ClientDataSet *dataSet = createClientDataSet(name, providerFor(name));
        this->*(it->second) = dataSet;
        // Must follow the creation, because the handler is chosen by the dataset's object name.
        registerNewRecordDefaults(dataSet);
    }
    // Made apart from the loop because it has no entry in members(). The base class is given the
    // same object, so both work on one generic dataset.
    cdsGeneric = createClientDataSet(QStringLiteral("cdsGeneric"), QStringLiteral("dspGeneric"));
    setGenericCDS(cdsGeneric);
}

// Defined here and not in the header, because the unique_ptr fields can destroy their clients only
// where those classes are complete. The children go first, while the datasets and other fields of
// this module still exist.
TDmSetFileClient::~TDmSetFileClient()
{
    // Each field is cleared before its object goes.
    m_hdbReports.reset();
    m_riskModels.reset();
    m_scorecardModels.reset();
    m_docTemplates.reset();
}

// Returns the field itself by reference, so that bindNested can store a new dataset through it. An
// unknown name gives a reference to a shared null pointer instead of failing.
ClientDataSet *&TDmSetFileClient::member(const QString &name)
{
    static ClientDataSet *none = nullptr;
    // Reset on each call, so a pointer that a caller stored through an earlier unknown name is
    // never handed out as a real dataset.
    none = nullptr;
    const auto it = members().find(name);
    return it == members().end() ? none : this->*(it->second);
}

// Scans the table instead of using find(), because callers may spell the name in any case:
// "CDSCROP" finds cdsCrop here, while member() would miss it.
ClientDataSet *TDmSetFileClient::dataSet(const QString &name) const
{
    if (name.compare(u"cdsGeneric", Qt::CaseInsensitive) == 0)
        return cdsGeneric;
    for (const auto &[key, ptr] : members()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return this->*ptr;
    }
    return nullptr;
}

// Attaches the default values for new rows to the datasets that have some; others pass through
// without a handler. It runs once per dataset, from the constructor for top-level ones and from
// bindNested for nested ones such as cdsLvstProd, so a handler is not attached twice.
void TDmSetFileClient::registerNewRecordDefaults(ClientDataSet *dataSet)
{
    const QString name = dataSet->objectName();
    void (TDmSetFileClient::*handler)(ClientDataSet *) = nullptr;
    if (name == u"cdsCrop")
        handler = &TDmSetFileClient::CropNewRecord;
    else if (name == u"cdsIncome" || name == u"cdsExpense")
        handler = &TDmSetFileClient::IncomeExpenseNewRecord;
    else if (name == u"cdsLvstEnt")
        handler = &TDmSetFileClient::LvstEntNewRecord;
    else if (name == u"cdsLvstProd")
        handler = &TDmSetFileClient::LvstProdNewRecord;
    else if (name == u"cdsFSALenderInfo")
        handler = &TDmSetFileClient::FSALenderInfoNewRecord;
    else if (name == u"cdsScorecardYearData")
        handler = &TDmSetFileClient::ScorecardYearDataNewRecord;
    // The handler stays null for names not listed above, and nothing is registered for them.
    if (handler)
        AddEventHandler(dataSet, ehtOnNewRecord, EventHandler::bind(this, handler));
}

// The dataset must not be null. Closing first lets the same call serve a first open and a refresh.
// Nested datasets are bound last, since they are taken from the opened master.
void TDmSetFileClient::openDataSet(ClientDataSet *dataSet)
{
    dataSet->close();
    dataSet->open();
    bindNested(dataSet);
}

// Goes through the detail table and picks the entries whose master provider is the one behind this
// dataset. For each it fetches the nested dataset by field name and stores it in the field of the
// same name as the entry. Only the direct details of this master are handled; there is no
// recursion.
void TDmSetFileClient::bindNested(ClientDataSet *master)
{
    const QString provider = providerFor(master->objectName());
    for (const Detail &d : details()) {
        // An entry with an empty dataset name has no client field to fill, so it is passed over
        // like one that belongs to another master.
        if (!*d.dataSet || provider.compare(QLatin1String(d.masterProvider), Qt::CaseInsensitive) != 0)
            continue;
        // A reference to the field, not a copy of the pointer; the assignment below would
        // otherwise be lost.
        ClientDataSet *&slot = member(QLatin1String(d.dataSet));
        // A filled slot is left alone, so opening a master again keeps the nested object that
        // callers may hold and does not register it or its defaults a second time.
        if (slot)
            continue;
        ClientDataSet *nested = master->nestedDataSet(QLatin1String(d.field));
        // The slot stays null when the master carries no such field, and the next open of the
        // master tries again.
        if (!nested)
            continue;
        // The name has to be set before the registrations below, because registerNewRecordDefaults
        // picks its handler by it and GetDefaultIndexFieldNames looks up the sort order by it.
        nested->setObjectName(QLatin1String(d.dataSet));
        slot = nested;
        registerClientDataSet(nested);
        registerNewRecordDefaults(nested);
    }
}

// Fetches a list again, for instance after a child client has changed the stored reports or
// models. The dataset object stays the same, so pointers to it remain usable, but its rows are
// read afresh.
void TDmSetFileClient::reopen(ClientDataSet *dataSet)
{
    dataSet->close();
    openDataSet(dataSet);
}

// Works in two stages with separate error handling, because a general row that cannot be opened
// gets a message about the setup database as a whole, while later errors are reported with their
// own text. The reason is cleared at the start, so a message left from an earlier attempt does not
// survive a successful load.
bool TDmSetFileClient::LoadData(const QString &)
{
    TraceScope trace(QStringLiteral("TDmSetFileClient.LoadData"));
    m_loadDataErrMsg.clear();
    try {
        cdsTlGeneral->close();
        openDataSet(cdsTlGeneral);
    } catch (const std::exception &error) {
        // Leaves the general row closed after a failure. The password methods and generalFlag test
        // isActive(), so they then answer as for a setup that is not loaded.
        cdsTlGeneral->close();
        m_loadDataErrMsg =
            KornstatText::tr("Unable to open the setup database. The software may need to be re-installed. "
                             "Exception: ") +
            messageOf(error);
        return false;
    }
    // From here on a failure leaves the datasets opened so far open. After a false result the
    // lists may be partly loaded, and callers should not work with them.
    try {
        if (m_masterListsVersionRow) {
            // Without the master lists the setup cannot be checked, and an
            // unchecked setup must not be taken as the right one.
            if (!m_masterListsVersionRow->isActive()) {
                m_loadDataErrMsg = KornstatText::tr(
                    "The master lists are not loaded, so the setup database cannot be checked.");
                return false;
            }
            // The version is read from the first row, so the cursor is placed there before the
            // field is read.
            cdsTlGeneral->first();
            const int found = cdsTlGeneral->fieldByName(QStringLiteral("Version")).asInteger();
            const int expected =
                m_masterListsVersionRow->fieldByName(QStringLiteral("VersionSetup")).asInteger();
            // Only an exact match passes; a newer setup is refused just like an older one. With 41
            // in the file and 42 in the master lists, the load stops here and the message names 41
            // as found and 42 as expected.
            if (found != expected) {
                m_loadDataErrMsg =
                    dformat(KornstatText::tr("The setup database is a different version than expected "
                                             "(Found version %0:d, expected version %1:d). The "
                                             "software may need to be re-installed."),
                            {found, expected});
                return false;
            }
        }
        // Each name must have both a query and an entry in members(), since openDataSet does not
        // accept null. This group includes cdsCountryInfo, which is read right after the loop.
        // Datasets in neither group, such as cdsLoanTerm and cdsStateTaxes, are not opened by this
        // method.
        for (const char *name : FirstLists)
            openDataSet(member(QLatin1String(name)));
        if (!cdsCountryInfo->isEmpty()) {
            m_countryCode = cdsCountryInfo->fieldByName(QStringLiteral("CountryCode")).asInteger();
            m_dictionaryCode = cdsCountryInfo->fieldByName(QStringLiteral("DictionaryCode")).asInteger();
        } else {
            // A setup without a country row is treated as country 1 with dictionary 0, so the
            // codes have defined values even when the table is empty.
            m_countryCode = 1;
            m_dictionaryCode = 0;
        }
        // Depends on the country code set just above. Codes 1 and 2 give 0.6 and others give 1.0,
        // so a setup without a country row, which falls back to code 1, also gets 0.6.
        m_barleyConvFactor = (m_countryCode == 1 || m_countryCode == 2) ? 0.6 : 1.0;
        for (const char *name : SecondLists)
            openDataSet(member(QLatin1String(name)));
        // The lender page always has a row to show; it is kept in memory
        // until the user saves something there.
        if (cdsFSALenderInfo->isEmpty()) {
            // The new row gets its starting values from FSALenderInfoNewRecord. It is posted to
            // the client dataset but not applied to the file here.
            cdsFSALenderInfo->append();
            cdsFSALenderInfo->post();
        }
    } catch (const std::exception &error) {
        m_loadDataErrMsg = messageOf(error);
        return false;
    }
    return true;
}

// Gives the sort fields for a dataset, looked up by its exact object name; several fields are
// separated by semicolons, as in "StateAbbreviation;Name" for counties sorted by state and then by
// name. A null dataset or one without an entry gives an empty string, meaning no default order.
QString TDmSetFileClient::GetDefaultIndexFieldNames(ClientDataSet *dataSet) const
{
    static const std::map<QString, QString> sorts = {
        {QStringLiteral("cdsCrop"), QStringLiteral("HistoricCode")},
        {QStringLiteral("cdsLvstEnt"), QStringLiteral("HistoricCode")},
        {QStringLiteral("cdsIncome"), QStringLiteral("HistoricCode")},
        {QStringLiteral("cdsExpense"), QStringLiteral("HistoricCode")},
        {QStringLiteral("cdsFeedEq"), QStringLiteral("HistoricCode")},
        {QStringLiteral("cdsCropAllocLink"), QStringLiteral("HistoricCode")},
        {QStringLiteral("cdsLookupCropAlloc"), QStringLiteral("HistoricCode")},
        {QStringLiteral("cdsLvstAllocLink"), QStringLiteral("HistoricCode")},
        {QStringLiteral("cdsLookupLvstAlloc"), QStringLiteral("HistoricCode")},
        {QStringLiteral("cdsLvstDist"), QStringLiteral("Description")},
        {QStringLiteral("cdsLender"), QStringLiteral("Description")},
        {QStringLiteral("cdsCropDistMain"), QStringLiteral("Description")},
        {QStringLiteral("cdsAllRiskModels"), QStringLiteral("Description")},
        {QStringLiteral("cdsCropAllocMain"), QStringLiteral("Description")},
        {QStringLiteral("cdsCropUnits"), QStringLiteral("UnitName")},
        {QStringLiteral("cdsLvstUnits"), QStringLiteral("UnitName")},
        {QStringLiteral("cdsLoanTerm"), QStringLiteral("LoanTerm")},
        {QStringLiteral("cdsStates"), QStringLiteral("Name")},
        {QStringLiteral("cdsFileType"), QStringLiteral("BSType")},
        {QStringLiteral("cdsLookupTaxScheduleType"), QStringLiteral("ScheduleType")},
        {QStringLiteral("cdsAllHDBReports"), QStringLiteral("ReportType;Description")},
        {QStringLiteral("cdsOutputTitles"), QStringLiteral("HistoricCode;BusinessType")},
        {QStringLiteral("cdsCountyInfo"), QStringLiteral("StateAbbreviation;Name")},
        {QStringLiteral("cdsLookupTaxViewType"), QStringLiteral("ViewType")},
        {QStringLiteral("cdsCountryInfo"), QStringLiteral("CountryCode")},
        {QStringLiteral("cdsScorecardYearData"), QStringLiteral("Year")},
    };
    const auto it = dataSet ? sorts.find(dataSet->objectName()) : sorts.end();
    return it == sorts.end() ? QString() : it->second;
}

// --- lock and password ---------------------------------------------------------

int TDmSetFileClient::LockSetupDB(const QString &InUseByDesc, int InUseByMachineID)
{
    TraceScope trace(QStringLiteral("TDmSetFileClient.LockSetupDB"));
    // The module holds its server through the base type, so each lock method casts it first. The
    // local shared pointer also keeps the server alive for the length of the call.
    const auto server = std::dynamic_pointer_cast<TdmTlSetFileServer>(GetTlSOAPServer());
    return server ? server->LockSetupDB(InUseByDesc, InUseByMachineID) : -1;
}

// False has two meanings: the server did not unlock, or the module's server is not a setup server.
bool TDmSetFileClient::UnlockSetupDB(const QString &InUseByDesc, int InUseByMachineID)
{
    const auto server = std::dynamic_pointer_cast<TdmTlSetFileServer>(GetTlSOAPServer());
    return server && server->UnlockSetupDB(InUseByDesc, InUseByMachineID);
}

void TDmSetFileClient::forceUnlockSetupDb()
{
    if (const auto server = std::dynamic_pointer_cast<TdmTlSetFileServer>(GetTlSOAPServer()))
        server->forceUnlockSetupDb();
}

// Also answers false when there is no setup server to ask, so false alone does not prove that the
// setup database is free.
bool TDmSetFileClient::SetupDBIsLocked()
{
    const auto server = std::dynamic_pointer_cast<TdmTlSetFileServer>(GetTlSOAPServer());
    return server && server->SetupDBIsLocked();
}

// Moves the general row's cursor to the first record. An empty result can mean that no password is
// set or that the general row is not open, so load the setup before relying on it.
QString TDmSetFileClient::GetSetupPassword()
{
    if (!cdsTlGeneral->isActive())
        return QString();
    cdsTlGeneral->first();
    return cdsTlGeneral->fieldByName(QStringLiteral("Password")).asString();
}

// Edits the first general row and sends the change to the file at once, instead of waiting for a
// general save. Failures, including exceptions, come back as false without a reason.
bool TDmSetFileClient::SetSetupPassword(const QString &sRawPassword)
{
    try {
        if (!cdsTlGeneral->isActive() || cdsTlGeneral->isEmpty())
            return false;
        cdsTlGeneral->first();
        cdsTlGeneral->edit();
        // Only the digest is ever stored; the clear text goes nowhere.
        cdsTlGeneral->fieldByName(QStringLiteral("Password"))
            .setValue(sRawPassword.isEmpty() ? QString(QLatin1String("")) : DigestRipeMD256(sRawPassword));
        cdsTlGeneral->post();
        // Zero is the number of errors tolerated, and the call returns how many occurred, so only
        // a result of 0 means the file accepted the change.
        return cdsTlGeneral->applyUpdates(0) == 0;
    } catch (const std::exception &) {
        // An exception before the post completes leaves the row in edit state, and cancelling
        // drops the half-made change. Once the row is posted the dataset is back in browse state,
        // so an error while applying leaves nothing to cancel here.
        if (cdsTlGeneral->state() != ClientDataSet::State::Browse && cdsTlGeneral->isActive())
            cdsTlGeneral->cancel();
        return false;
    }
}

// --- children ---------------------------------------------------------------------

TdmHDBReportsSetupClient *TDmSetFileClient::HDBReports()
{
    if (!m_hdbReports) {
        // Held by this module alone (no Qt owner), so it goes exactly once.
        m_hdbReports = std::make_unique<TdmHDBReportsSetupClient>(nullptr, remoteServer(), GetTlSOAPServer(),
                                                                  incomeList(), expenseList(), m_fileType,
                                                                  CustomerGUID());
    }
    return m_hdbReports.get();
}

TdmDocTemplateClient *TDmSetFileClient::DocTemplates()
{
    // The document variables are passed on only while the client is being created. If
    // setDocVarsInfo is called on this module afterwards, ReleaseOneDocTemplate has to come before
    // the next DocTemplates call for the new ones to reach it.
    if (!m_docTemplates) {
        auto templates =
            std::make_unique<TdmDocTemplateClient>(nullptr, remoteServer(), GetTlSOAPServer(), incomeList(),
                                                   expenseList(), m_fileType, CustomerGUID());
        templates->setDocVarsInfo(m_docVarsInfo);
        // Stored only after it has been set up, so an exception before this point leaves the slot
        // empty and the next call starts again.
        m_docTemplates = std::move(templates);
    }
    return static_cast<TdmDocTemplateClient *>(m_docTemplates.get());
}

// Pointers returned earlier by HDBReports are invalid after this; the next call there builds a new
// client. Releasing when none exists does nothing.
void TDmSetFileClient::ReleaseOneHDBReport()
{
    m_hdbReports.reset();
}

// The model clients are made here and nowhere else, so their slots always
// hold that class.
TdmRiskModelsClient *TDmSetFileClient::RiskModels()
{
    // The file type in force at this moment goes into the new client. To get one built with a
    // different file type, release the present client first.
    if (!m_riskModels)
        m_riskModels =
            std::make_unique<TdmRiskModelsClient>(nullptr, remoteServer(), GetTlSOAPServer(), incomeList(),
                                                  expenseList(), m_fileType, CustomerGUID());
    return static_cast<TdmRiskModelsClient *>(m_riskModels.get());
}

TdmCDSModelClient *TDmSetFileClient::ScorecardModels()
{
    if (!m_scorecardModels)
        m_scorecardModels =
            std::make_unique<TdmCDSModelClient>(nullptr, remoteServer(), GetTlSOAPServer(), incomeList(),
                                                expenseList(), m_fileType, CustomerGUID());
    return static_cast<TdmCDSModelClient *>(m_scorecardModels.get());
}

// The three slots share one pointer type, so the conditional selects the field itself and the
// reset empties it. Templates are the last branch without a test of their own: a new ChildKind
// value would release them unless it gets its own branch. Pointers handed out earlier for the
// released kind become invalid.
void TDmSetFileClient::releaseChild(ChildKind kind)
{
    (kind == ChildKind::RiskModels        ? m_riskModels
     : kind == ChildKind::ScorecardModels ? m_scorecardModels
                                          : m_docTemplates)
        .reset();
}

// The guid is a query parameter, so the dataset is closed, given the new value and opened again to
// fetch the matching rows. Since the same object is reused, a second call replaces the rows that
// the caller of the first one was reading; finish with one guid before asking for the next.
ClientDataSet *TDmSetFileClient::openOtherInfo(ClientDataSet *dataSet, const QString &guid)
{
    dataSet->close();
    dataSet->params().setValue(QStringLiteral("LvstAnOtherInfo_Guid"), guid);
    dataSet->open();
    return dataSet;
}

ClientDataSet *TDmSetFileClient::GetLvstAnOtherOutput(const QString &AnOtherGuid)
{
    return openOtherInfo(cdsLvstAnOtherOutput, AnOtherGuid);
}

ClientDataSet *TDmSetFileClient::GetLvstAnOtherInput(const QString &AnOtherGuid)
{
    return openOtherInfo(cdsLvstAnOtherInput, AnOtherGuid);
}

// Reads a yes/no setting from the general row's current record at each call, with nothing cached.
// Before loading, or with no row, the answer is false, so the allocation features count as
// switched off.
bool TDmSetFileClient::generalFlag(const char *field) const
{
    if (!cdsTlGeneral->isActive() || cdsTlGeneral->isEmpty())
        return false;
    return cdsTlGeneral->fieldByName(QLatin1String(field)).asBoolean();
}

bool TDmSetFileClient::TlUseCropAlloc() const
{
    return generalFlag("UseCropAlloc");
}

bool TDmSetFileClient::TlUseLvstAlloc() const
{
    return generalFlag("UseLvstAlloc");
}

// --- new-record defaults (after the generic ones) -----------------------------------

namespace {

// Writes a list of defaults into the row being created. Fields the dataset does not have are
// skipped silently, so a misspelled name here raises no error and simply leaves its field without
// the default.
void setFields(ClientDataSet *dataSet, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    for (const auto &[name, value] : values) {
        const Field field = dataSet->findField(QLatin1String(name));
        if (field.isValid())
            field.setValue(value);
    }
}

// Holds a string, unlike the invalid QVariant() used below for dates and guid references, which
// stands for no value at all.
const QVariant Empty = QString(QLatin1String(""));

} // namespace

// Gives a new crop its starting values. The modification date starts without a value, and fields
// not named here keep what the generic defaults gave them.
void TDmSetFileClient::CropNewRecord(ClientDataSet *DataSet)
{
    setFields(DataSet, {{"ZephDateModified", QVariant()},
                        {"RegionNumber", -1},
                        {"Description", Empty},
                        {"ShortDesc", Empty},
                        {"EquivalentType", 0},
                        {"ANOutputUnitCode", 0}});
}

// Shared by cdsIncome and cdsExpense, so a field added here affects new rows of both.
void TDmSetFileClient::IncomeExpenseNewRecord(ClientDataSet *DataSet)
{
    setFields(DataSet, {{"ZephDateModified", QVariant()},
                        {"RegionNumber", -1},
                        {"Description", Empty},
                        {"ShortDesc", Empty},
                        {"ModifyName", true},
                        {"ModifyParams", true}});
}

// The three guid fields start without a value, so a new enterprise refers to no distribution or
// other-information rows until they are assigned.
void TDmSetFileClient::LvstEntNewRecord(ClientDataSet *DataSet)
{
    setFields(DataSet, {{"RegionNumber", -1},
                        {"ZephDateModified", QVariant()},
                        {"Description", Empty},
                        {"ShortDesc", Empty},
                        {"BudgetUnitDesc", Empty},
                        {"FemaleUnitDesc", Empty},
                        {"PrimeProdDesc", Empty},
                        {"FinishFemaleDesc", Empty},
                        {"FinishCastMaleDesc", Empty},
                        {"MonthsCoveredByBudget", 0},
                        {"MonthsToAI", 0},
                        {"LvstDist_Guid", QVariant()},
                        {"LvstAnOtherInfo_Guid", QVariant()},
                        {"LvstAnOtherInfoContractee_Guid", QVariant()},
                        {"PrimaryProductCode", 0}});
}

// Belongs to a nested dataset, so it is attached only once bindNested has found cdsLvstProd under
// its opened master.
void TDmSetFileClient::LvstProdNewRecord(ClientDataSet *DataSet)
{
    setFields(DataSet, {{"ProductName", Empty},
                        {"ProductionAct", Empty},
                        {"OtherUnitDesc", Empty},
                        {"ProductType", 1},
                        {"PurchaseUnit", 0},
                        {"PurchasePriceUnit", 0},
                        {"SaleUnit", 0},
                        {"SalePriceUnit", 0},
                        {"MonthsOnFarm", 0},
                        {"SumProductionTo", 0}});
}

// Also supplies the row that LoadData appends when the lender table is empty: blank texts, no
// agreement date and a lender type of -1.
void TDmSetFileClient::FSALenderInfoNewRecord(ClientDataSet *DataSet)
{
    setFields(DataSet, {{"NameAddress1", Empty},
                        {"NameAddress2", Empty},
                        {"NameAddress3", Empty},
                        {"NameAddress4", Empty},
                        {"NameAddress5", Empty},
                        {"TaxID", Empty},
                        {"RegulatoryAgency", Empty},
                        {"LoanOfficerName", Empty},
                        {"LoanOfficerTitle", Empty},
                        {"LenderPhoneNumber", Empty},
                        {"AgreementDate", QVariant()},
                        {"LenderType", -1}});
}

// Year is also the default sort field of this nested dataset, so a new row has a number to be
// sorted by before its real year is entered.
void TDmSetFileClient::ScorecardYearDataNewRecord(ClientDataSet *DataSet)
{
    setFields(DataSet, {{"Year", 0}});
}

/*
 * Does the work that credit model clients share around loading, editing and saving one model.
 * LoadData loads through the base class, raises the custom-data counter above the loaded codes and
 * then runs validateModel, which a derived class supplies. For that validation, beginValidation
 * resets the results, takeCriterion and setNeedFlagOfRatioSource raise the need flags, and
 * AddModelWarningRecord collects the warnings. Handlers bound at registration fill in the defaults
 * of new rows, and new custom-data rows take their codes from the counter.
 */
#include "CreditModelClient.h"

#include "ClientDataSet.h"
#include "ZephKeyUtils.h"
#include "dmTlCustomServer.h"

#include <algorithm>

namespace {

// Balance-sheet items whose criteria compare several balance sheets.
constexpr int kBalanceSheetCodes[] = {30130, 30220, 30650, 30660, 30680, 30690};
constexpr int kRmaCode = 50220;
// Criteria that no validation looks at: entered by hand, or the two
// summary items.
constexpr int kManualRatioSource = 9;
constexpr int kSkippedCodes[] = {35000, 35010};

} // namespace

namespace CreditModelFields {

void setFields(ClientDataSet *dataSet, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    for (const auto &[name, value] : values) {
        const Field field = dataSet->findField(QLatin1String(name));
        // A name without a field raises no error, so a misspelled name in a caller's list shows up
        // as nothing more than a default that is not set.
        if (field.isValid())
            field.setValue(value);
    }
}

// CustomDataNewRecord fills these columns by name through setFields. Renaming one here without
// renaming it there would silently lose its default.
FieldDef customDataField(const QString &name, const char *keyField, const char *modelKeyField)
{
    FieldDef custom(name, FieldType::DataSet);
    custom.children.push_back(guidField(keyField));
    custom.children.push_back(guidField(modelKeyField));
    custom.children.emplace_back(QStringLiteral("DisplayOrder"), FieldType::Integer);
    custom.children.emplace_back(QStringLiteral("HistoricCode"), FieldType::Integer);
    custom.children.emplace_back(QStringLiteral("Description"), FieldType::String, 50);
    custom.children.emplace_back(QStringLiteral("VarName"), FieldType::String, 30);
    custom.children.push_back(boolField("Calculated"));
    custom.children.push_back(boolField("IsIncreasing"));
    custom.children.emplace_back(QStringLiteral("DecimalPlaces"), FieldType::Integer);
    custom.children.emplace_back(QStringLiteral("Expression"), FieldType::Memo);
    return custom;
}

ClientDataSet *nested(ClientDataSet *master, const QString &field, const char *objectName)
{
    ClientDataSet *dataSet = master->nestedDataSet(field);
    dataSet->setObjectName(QLatin1String(objectName));
    return dataSet;
}

} // namespace CreditModelFields

using CreditModelFields::emptyText;
using CreditModelFields::setFields;

CreditModelClient::CreditModelClient(QObject *AOwner, ServerModule *ARemoteServer,
                                     std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income,
                                     TBaseExpenseList *Expense, int FileType, const QString &CustomerGUID)
    : TdmTlCustomClient(AOwner, ARemoteServer, std::move(SoapServer), Income, Expense, FileType, CustomerGUID)
{}

CreditModelClient::~CreditModelClient() = default;

QString CreditModelClient::GetServerInterface() const
{
    return TlServerInterfaces::IdmTlSetFileServer;
}

void CreditModelClient::registerMainAndCustomData(ClientDataSet *main, const QString &providerName,
                                                  ClientDataSet *customData)
{
    registerClientDataSet(main, providerName);
    // Added after the registration because handlers run in the order they were added: the model's
    // own defaults come last and overwrite generic ones for the same fields.
    AddEventHandler(main, ehtOnNewRecord, EventHandler::bind(this, &CreditModelClient::MainNewRecord));
    registerClientDataSet(customData);
    AddEventHandler(customData, ehtOnNewRecord,
                    EventHandler::bind(this, &CreditModelClient::CustomDataNewRecord));
}

void CreditModelClient::registerNested(ClientDataSet *dataSet, const EventHandler &newRecord)
{
    registerClientDataSet(dataSet);
    AddEventHandler(dataSet, ehtOnNewRecord, newRecord);
}

void CreditModelClient::AddModelWarningRecord(const QString &text)
{
    m_modelIsOk = false;
    m_modelWarnings << text;
}

bool CreditModelClient::LoadData(const QString &sUniqueID)
{
    const bool loaded = TdmTlCustomClient::LoadData(sUniqueID);
    ClientDataSet *customData = customDataSet();
    // After a failed load the rows are not the model's: the counter stays.
    if (loaded && customData->isActive()) {
        for (customData->first(); !customData->eof(); customData->next()) {
            const int code = customData->fieldByName(QStringLiteral("HistoricCode")).asInteger();
            // Codes 100001 and 100005 move the counter to 100006, the code of the next new row.
            // The counter is never lowered, so a later model with smaller codes leaves it where it
            // is.
            if (code >= m_customDataHistCode)
                m_customDataHistCode = code + 1;
        }
        customData->first();
    }
    // Runs after a failed load as well; skipping it there would leave the warnings and need flags
    // of the previous model standing.
    if (m_doValidateModel)
        validateModel();
    return loaded;
}

bool CreditModelClient::SaveData()
{
    ClientDataSet *main = GetMainCDS();
    // Putting an empty dataset in edit would insert a blank model.
    if (hasRows(main)) {
        // The stamp has to be posted before the base class saves, so that it is part of what is
        // saved. If stamping throws, the save is not attempted and the caller gets false.
        try {
            main->edit();
            main->fieldByName(QStringLiteral("UserDateModified")).setValue(NowUTC());
            main->post();
        } catch (const std::exception &) {
            return false;
        }
    }
    return TdmTlCustomClient::SaveData();
}

void CreditModelClient::beginValidation()
{
    m_modelWarnings.clear();
    // Each validation judges the model loaded now; what an earlier model
    // lacked says nothing about this one.
    m_modelIsOk = true;
    // Both start as true and nothing else in this class clears them. A validation that finds
    // criteria or overall ratings has to do so through the setters.
    m_noCriteriaDefined = true;
    m_noOverallRatings = true;
    m_needMultHdbYears = m_needMultTaxYears = m_needMultRmaYears = m_needMultGcfYears = false;
    m_needMultBalSheets = m_needMultEnwaYears = m_needMultCreYears = false;
}

bool CreditModelClient::takeCriterion(ClientDataSet *criteria)
{
    const int code = criteria->fieldByName(QStringLiteral("HistoricCode")).asInteger();
    const int source = criteria->fieldByName(QStringLiteral("RatioSource")).asInteger();
    // Tested before the need flags, so an omitted criterion asks for no data: code 30130 with
    // source 9 gives false and raises nothing, while with source 2 it raises m_needMultBalSheets
    // and gives true.
    if (source == kManualRatioSource ||
        std::find(std::begin(kSkippedCodes), std::end(kSkippedCodes), code) != std::end(kSkippedCodes))
        return false;
    if (std::find(std::begin(kBalanceSheetCodes), std::end(kBalanceSheetCodes), code) !=
        std::end(kBalanceSheetCodes))
        m_needMultBalSheets = true;
    if (code == kRmaCode)
        m_needMultRmaYears = true;
    return true;
}

void CreditModelClient::setNeedFlagOfRatioSource(int ratioSource)
{
    // Flags are raised and never cleared here, so the needs of several criteria add up: sources 3
    // and 8 leave both the HDB and the ENWA flag set. Sources without a case need nothing more.
    switch (ratioSource) {
    case 1: m_needMultBalSheets = true; break;
    case 3: m_needMultHdbYears = true; break;
    case 4: m_needMultTaxYears = true; break;
    case 8: m_needMultEnwaYears = true; break;
    case 10: m_needMultRmaYears = true; break;
    case 11: m_needMultGcfYears = true; break;
    case 12: m_needMultCreYears = true; break;
    default: break;
    }
}

QString CreditModelClient::displayName(int historicCode) const
{
    if (!m_modelVars || !m_modelVars->isActive())
        return QString();
    // A lookup leaves the master list's cursor where its users put it. The
    // list is the caller's: one without these columns names nothing, and the
    // validation goes on.
    try {
        return m_modelVars
            ->lookup(QStringLiteral("HistoricCode"), historicCode, QStringLiteral("DisplayDescription"))
            .toString();
    } catch (const std::exception &) {
        return QString();
    }
}

bool CreditModelClient::hasRows(ClientDataSet *dataSet)
{
    // The order matters: the pointer is tested before it is used, and isEmpty is asked of an open
    // dataset only.
    return dataSet && dataSet->isActive() && !dataSet->isEmpty();
}

bool CreditModelClient::copyRows(ClientDataSet *source, ClientDataSet *dest, QStringList *keyMap)
{
    if (!source || !source->isActive())
        return false;
    // Every table of a model holds its own key and the key of its parent row
    // as its only GUID columns; the copies get keys of their own and belong
    // to this module's rows. Named rather than counted, because the columns
    // come in the file's order.
    QStringList names;
    for (const QString &name : source->fieldNames()) {
        // Decided by the end of the name, whatever its case: "Model_Guid" and "MODEL_GUID" are
        // both left out. Any new column whose name ends this way would not be copied.
        if (!name.endsWith(QLatin1String("_Guid"), Qt::CaseInsensitive))
            names << name;
    }
    return PopulateDS(source, dest, 0, false, &names, nullptr, nullptr, keyMap);
}

void CreditModelClient::MainNewRecord(ClientDataSet *DataSet)
{
    // Read once, so that a new model's creation and modification times are equal.
    const QDateTime now = NowUTC();
    setFields(DataSet, {{"DateCreated", now},
                        {"UserDateModified", now},
                        {"ZephDateModified", QVariant()},
                        {"Active", true},
                        {"IsUserDefined", true}});
}

void CreditModelClient::CustomDataNewRecord(ClientDataSet *DataSet)
{
    // The counter moves on as soon as a row is started, so cancelling that row leaves a gap but no
    // code is handed out twice. With the initial counter the first two rows get 100001 and 100002.
    setFields(DataSet, {{"HistoricCode", m_customDataHistCode++},
                        {"Description", emptyText()},
                        {"VarName", emptyText()},
                        {"Calculated", false},
                        {"IsIncreasing", true},
                        {"DecimalPlaces", customDataDecimalPlaces()},
                        {"Expression", emptyText()}});
}

/*
 * Builds a main dataset with its rows nested inside it, registers both with the base module and
 * fills in defaults when a record is added. Copying takes over another module's rows without their
 * keys, and saving stamps the modification time before the base class does the actual save. The
 * rows dataset is obtained from the main one, so the field definitions must be set before it is
 * asked for.
 */
#include "dmHDBReportsSetupClient.h"

#include "ClientDataSet.h"
#include "KornstatText.h"
#include "ZephKeyUtils.h"
#include "dmTlCustomServer.h"

#include <stdexcept>

namespace {

// The rows are one field of type DataSet in the main record, with their columns as its children.
// The field's name comes from rowsFieldName(), which the constructor also uses to fetch the nested
// dataset, so both must keep using it.
FieldDefs mainFieldDefs()
{
    FieldDefs defs;
    defs.emplace_back(QStringLiteral("HDBReportMain_GUID"), FieldType::Guid, 38);
    defs.emplace_back(QStringLiteral("ReportType"), FieldType::Integer);
    defs.emplace_back(QStringLiteral("Description"), FieldType::String, 30);
    defs.emplace_back(QStringLiteral("Active"), FieldType::Boolean);
    defs.emplace_back(QStringLiteral("IsUserDefined"), FieldType::Boolean);
    defs.emplace_back(QStringLiteral("DateCreated"), FieldType::DateTime);
    defs.emplace_back(QStringLiteral("UserDateModified"), FieldType::DateTime);
    defs.emplace_back(QStringLiteral("ZephDateModified"), FieldType::DateTime);
    FieldDef rows(TdmHDBReportsSetupClient::rowsFieldName(), FieldType::DataSet);
    rows.children.emplace_back(QStringLiteral("HDBReportRows_GUID"), FieldType::Guid, 38);
    rows.children.emplace_back(QStringLiteral("HDBReportMain_GUID"), FieldType::Guid, 38);
    rows.children.emplace_back(QStringLiteral("DisplayOrder"), FieldType::Integer);
    rows.children.emplace_back(QStringLiteral("HistoricCode"), FieldType::Integer);
    rows.children.emplace_back(QStringLiteral("DisplayDescription"), FieldType::String, 80);
    rows.children.emplace_back(QStringLiteral("FontStyle"), FieldType::Integer);
    // Moved in last, when the children are complete; a column added to rows after this would not
    // reach the result.
    defs.push_back(std::move(rows));
    return defs;
}

} // namespace

TdmHDBReportsSetupClient::TdmHDBReportsSetupClient(QObject *AOwner, ServerModule *ARemoteServer,
                                                   std::shared_ptr<TdmTlCustomServer> SoapServer,
                                                   TBaseIncomeList *Income, TBaseExpenseList *Expense,
                                                   int FileType, const QString &CustomerGUID)
    : TdmTlCustomClient(AOwner, ARemoteServer, std::move(SoapServer), Income, Expense, FileType, CustomerGUID)
{
    cdsHDBReportMain = new ClientDataSet(this);
    cdsHDBReportMain->setObjectName(QStringLiteral("cdsHDBReportMain"));
    // Declared fields: the nested rows exist before the first load.
    cdsHDBReportMain->setFieldDefs(mainFieldDefs());
    cdsHDBReportRows = cdsHDBReportMain->nestedDataSet(rowsFieldName());
    cdsHDBReportRows->setObjectName(QStringLiteral("cdsHDBReportRows"));
    // Only the main dataset is registered with a provider name. The rows have none because they
    // arrive inside the main record.
    registerClientDataSet(cdsHDBReportMain, ProviderName());
    registerClientDataSet(cdsHDBReportRows);

    AddEventHandler(cdsHDBReportMain, ehtOnNewRecord,
                    EventHandler::bind(this, &TdmHDBReportsSetupClient::HDBReportMainNewRecord));
    AddEventHandler(cdsHDBReportRows, ehtOnNewRecord,
                    EventHandler::bind(this, &TdmHDBReportsSetupClient::HDBReportRowsNewRecord));
}

TdmHDBReportsSetupClient::~TdmHDBReportsSetupClient() = default;

QString TdmHDBReportsSetupClient::GetServerInterface() const
{
    return TlServerInterfaces::IdmTlSetFileServer;
}

// Answers false when the source has no open rows, otherwise what PopulateDS answers. Only rows are
// copied; the description and other main fields of the source are not touched here.
bool TdmHDBReportsSetupClient::SetupDataFromSource(TdmTlCustomClient *dmSource)
{
    // The cast also gives null for a null source, so that case raises the same error as a module
    // of another type.
    auto *source = dynamic_cast<TdmHDBReportsSetupClient *>(dmSource);
    if (!source)
        throw std::logic_error(
            KornstatText::tr("Source data is not the correct type in SetupDataFromCopy.").toStdString());
    // The copies get keys of their own and belong to this module's
    // definition, so neither GUID column is copied. Named rather than
    // counted: loaded rows come in the file's column order, where the
    // parent link is not the second column.
    ClientDataSet *rows = source->cdsHDBReportRows;
    if (!rows || !rows->isActive())
        return false;
    QStringList names;
    // The case-insensitive test catches both "_GUID" and "_Guid". With the declared fields,
    // HDBReportRows_GUID and HDBReportMain_GUID drop out, and DisplayOrder, HistoricCode,
    // DisplayDescription and FontStyle remain.
    for (const QString &name : rows->fieldNames()) {
        if (!name.endsWith(QLatin1String("_GUID"), Qt::CaseInsensitive))
            names << name;
    }
    return PopulateDS(rows, cdsHDBReportRows, 0, false, &names);
}

bool TdmHDBReportsSetupClient::SaveData()
{
    // Without a loaded definition there is nothing to stamp; putting an
    // empty dataset in edit would insert a blank definition.
    if (cdsHDBReportMain->isActive() && !cdsHDBReportMain->isEmpty()) {
        // A failed edit or post ends the save with false before the base is reached. Errors thrown
        // by the base save itself are outside this block and go on to the caller.
        try {
            cdsHDBReportMain->edit();
            cdsHDBReportMain->fieldByName(QStringLiteral("UserDateModified")).setValue(NowUTC());
            cdsHDBReportMain->post();
        } catch (const std::exception &) {
            return false;
        }
    }
    return TdmTlCustomClient::SaveData();
}

void TdmHDBReportsSetupClient::HDBReportMainNewRecord(ClientDataSet *DataSet)
{
    // Read once, so DateCreated and UserDateModified are exactly equal on a new definition.
    const QDateTime now = NowUTC();
    DataSet->fieldByName(QStringLiteral("ReportType")).setValue(0);
    DataSet->fieldByName(QStringLiteral("Active")).setValue(true);
    DataSet->fieldByName(QStringLiteral("IsUserDefined")).setValue(true);
    DataSet->fieldByName(QStringLiteral("DateCreated")).setValue(now);
    DataSet->fieldByName(QStringLiteral("UserDateModified")).setValue(now);
    DataSet->fieldByName(QStringLiteral("ZephDateModified")).clear();
}

// DisplayOrder and DisplayDescription get no default here, so the code that adds a row has to
// supply them.
void TdmHDBReportsSetupClient::HDBReportRowsNewRecord(ClientDataSet *DataSet)
{
    DataSet->fieldByName(QStringLiteral("HistoricCode")).setValue(0);
    DataSet->fieldByName(QStringLiteral("FontStyle")).setValue(0);
}

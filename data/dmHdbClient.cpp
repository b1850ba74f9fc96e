/*
 * Creates the datasets of a farm file's history: a main dataset whose nested tables are found by
 * walking the schema, and generic ones that are opened with a caller's query. The history datasets
 * are entered in a hash under lower-case names, and the lookups by name or content code, as well
 * as the attaching of defaults, go through it. Datasets must therefore exist before defaults are
 * attached. The query functions only return text; nothing here runs them.
 */
#include "dmHdbClient.h"

#include "ClientDataSet.h"
#include "dmHdbClientDefaults.h"
#include "schema/FarmFileSchema.h"

#include <functional>

namespace HdbHistoryQueries {

// The farm's own analyses only (AnalysisType 0); crops and livestock only
// where the enterprise is marked for analysis.
QString fmGeneric()
{
    // The join is an inner one, so a year without a Fm_Genin row does not appear. Unlike the other
    // two queries, this one does not filter on EnterpriseAnalysis.
    return QStringLiteral(
        "select HdbMainData.Year, Fm_Genin.* from HdbMainData, Fm_Genin where "
        "HdbMainData.HdbMainDataId = Fm_Genin.HdbMainDataId AND AnalysisType = 0 order by year");
}

QString cpGeneric()
{
    return QStringLiteral("select HdbMainData.Year, Cp_Genin.* from HdbMainData, Cp_Genin where "
                          "HdbMainData.HdbMainDataId = Cp_Genin.HdbMainDataId AND AnalysisType = 0 AND "
                          "EnterpriseAnalysis = 1 order by Year, CropHistoricCode, IsOrganic Desc, "
                          "CropTenureCode, CropType");
}

QString lvGeneric()
{
    // Year comes last in the order, so the years of one livestock group follow each other. The
    // crop query sorts by Year first and so groups by year instead.
    return QStringLiteral("select HdbMainData.Year, Lv_Genin.* from HdbMainData, Lv_Genin where "
                          "HdbMainData.HdbMainDataId = Lv_Genin.HdbMainDataId AND AnalysisType = 0 AND "
                          "EnterpriseAnalysis = 1 order by LivestockHistoricCode, ContractCode, Shared, "
                          "GenderType, DuplicateCount, Year");
}

} // namespace HdbHistoryQueries

TdmHdbClient::TdmHdbClient(QObject *AOwner, ServerModule *ARemoteServer,
                           std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income,
                           TBaseExpenseList *Expense, int FileType, const QString &CustomerGUID)
    : TdmTlCustomClient(AOwner, ARemoteServer, std::move(SoapServer), Income, Expense, FileType, CustomerGUID)
{
    createHistoryDataSets();
    cdsGeneric = createClientDataSet(QStringLiteral("cdsGeneric"), QStringLiteral("dspGeneric"));
    cdsFmGeneric = createClientDataSet(QStringLiteral("cdsFmGeneric"), QStringLiteral("dspFmGeneric"));
    cdsCpGeneric = createClientDataSet(QStringLiteral("cdsCpGeneric"), QStringLiteral("dspCpGeneric"));
    cdsLvGeneric = createClientDataSet(QStringLiteral("cdsLvGeneric"), QStringLiteral("dspLvGeneric"));
    setGenericCDS(cdsGeneric);
    // Must stay after the creation of the datasets: targets are looked up by name, and one that is
    // not there yet would be skipped without an error.
    addNewRecordDefaults();
}

TdmHdbClient::~TdmHdbClient() = default;

void TdmHdbClient::createHistoryDataSets()
{
    // The fields follow the schema, nested tables included, so every
    // section dataset exists (and keeps its object) before the first load.
    cdsHdbMainData = new ClientDataSet(this);
    cdsHdbMainData->setObjectName(QStringLiteral("cdsHdbMainData"));
    cdsHdbMainData->setFieldDefs(FarmFileSchema::nestedFieldDefs(QStringLiteral("HdbMainData")));
    registerClientDataSet(cdsHdbMainData, QStringLiteral("dspHdbMainData"));
    m_historyDataSets.insert(cdsHdbMainData->objectName().toLower(), cdsHdbMainData);

    // A std::function because the lambda calls itself by name, which a plain auto variable does
    // not allow. It captures by reference and is used only within this method.
    const std::function<void(ClientDataSet *, const QString &)> addChildren = [&](ClientDataSet *master,
                                                                                  const QString &table) {
        for (const FarmFileSchema::HistoryTable *child : FarmFileSchema::childTables(table)) {
            ClientDataSet *nested = master->nestedDataSet(child->nestedFieldName());
            // A table without a nested field in its master is left out together with all tables
            // below it.
            if (!nested)
                continue;
            nested->setObjectName(child->dataSet);
            registerClientDataSet(nested);
            // Keys are lower-case to match the lookup in dataSet(). A child cdsCp_DirEx with field
            // sdsCp_DirEx under cdsCp_Genin is found as "cdscp_direx" and as
            // "cdscp_geninsdscp_direx".
            m_historyDataSets.insert(child->dataSet.toLower(), nested);
            // Also by the family's name of the nested component: master plus field.
            m_historyDataSets.insert((master->objectName() + child->nestedFieldName()).toLower(), nested);
            // Goes down only after the child has its name, since the second key of each grandchild
            // is built from it.
            addChildren(nested, child->table);
        }
    };
    addChildren(cdsHdbMainData, QStringLiteral("HdbMainData"));
}

void TdmHdbClient::addNewRecordDefaults()
{
    for (const HdbNewRecordDefaults::DataSetDefaults &defaults : HdbNewRecordDefaults::all()) {
        ClientDataSet *target = dataSet(defaults.dataSet);
        if (!target)
            continue;
        const bool isMain = target == cdsHdbMainData;
        // The handler keeps this pointer and reads the defaults each time a row is added, so the
        // table behind all() must stay in place as long as the datasets are in use.
        const auto *fields = &defaults.fields;
        const QByteArray code = QByteArrayLiteral("HdbNewRecord:") + defaults.dataSet.toLatin1();
        AddEventHandler(
            target, ehtOnNewRecord,
            EventHandler(this, code,
                         [this, target, fields, isMain](QObject *) {
                             if (isMain) {
                                 // A new main row takes the module's active main key
                                 // (the generic new key stays while there is none).
                                 if (!ActiveMainCDSGuid().isEmpty())
                                     target->fieldByName(GetKeyFieldName()).setValue(ActiveMainCDSGuid());
                                 // Without a customer GUID the field becomes null rather than an
                                 // empty string.
                                 const Field fileId = target->fieldByName(QStringLiteral("FileId"));
                                 if (CustomerGUID().isEmpty())
                                     fileId.clear();
                                 else
                                     fileId.setValue(CustomerGUID());
                             }
                             // Applied after the key and FileId, so a default listed for either of
                             // those fields would replace the value set above.
                             for (const HdbNewRecordDefaults::FieldDefault &d : *fields)
                                 target->fieldByName(d.field).setValue(d.value);
                         }),
            true);
    }
}

// Only the main dataset gets an index; an empty name list is answered for all others.
QString TdmHdbClient::GetDefaultIndexFieldNames(ClientDataSet *DataSet) const
{
    return DataSet == cdsHdbMainData ? QStringLiteral("Year") : QString();
}

// Searches the schema's tables in order and takes the first that lists the code. Several codes may
// lead to one dataset, as 41 and 46 do. The result is also null when the table is known but its
// dataset was not created.
ClientDataSet *TdmHdbClient::GetDatasetByCode(int DatasetCode) const
{
    for (const FarmFileSchema::HistoryTable &t : FarmFileSchema::historyTables()) {
        if (t.contentCodes.contains(DatasetCode))
            return dataSet(t.dataSet);
    }
    return nullptr;
}

void TdmHdbClient::setActiveYear(int Value)
{
    // The year starts at 0, so a first call with 0 returns here as well. A repeated year does not
    // move the dataset back if its cursor has since been moved elsewhere.
    if (Value == m_activeYear)
        return;
    // The year is kept even when no main row has it: callers ask for the
    // year they mean, and find out from the dataset whether it is there.
    if (cdsHdbMainData->isActive())
        cdsHdbMainData->locate(QStringLiteral("Year"), Value);
    m_activeYear = Value;
}

ClientDataSet *TdmHdbClient::dataSet(const QString &name) const
{
    // The generic datasets are not in the hash, so they are compared by object name first,
    // ignoring case. The null test covers a call made before the constructor has created them.
    for (ClientDataSet *generic : {cdsGeneric, cdsFmGeneric, cdsCpGeneric, cdsLvGeneric}) {
        if (generic && generic->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return generic;
    }
    return m_historyDataSets.value(name.toLower(), nullptr);
}

/*
 * Holds a scorecard model as one main row with three nested detail tables, fills it from another
 * model and reports what is incomplete in it. The constructor declares the field layout, takes the
 * nested datasets out of it and registers them with the CreditModelClient base, whose helpers the
 * copy and the validation build on. Both of these check for a main row before doing anything with
 * the details.
 */
#include "dmCDSModelClient.h"

#include "ClientDataSet.h"
#include "DelphiFormat.h"

#include <stdexcept>

using CreditModelFields::boolField;
using CreditModelFields::customDataField;
using CreditModelFields::emptyText;
using CreditModelFields::guidField;
using CreditModelFields::nested;
using CreditModelFields::setFields;

namespace {

// Each name is used twice, in the field definitions and when the constructor fetches the nested
// dataset, and must be the same in both places.
const QString kPreQuestionsField = QStringLiteral("sdsCDSModelPreQuestions");
const QString kCriteriaField = QStringLiteral("sdsCDSModelCriteria");
const QString kCustomDataField = QStringLiteral("sdsCDSModelCustomData");

// Builds the main row's layout with the detail tables as fields of type DataSet. Each detail
// definition gets its children before it is moved into defs, because its contents can't be relied
// on after the move.
FieldDefs mainFieldDefs()
{
    FieldDefs defs;
    defs.push_back(guidField("CDSModelMain_GUID"));
    // back() is the field pushed just before, so this line has to follow the GUID directly.
    defs.back().inKey = true;
    defs.emplace_back(QStringLiteral("Description"), FieldType::String, 50);
    defs.emplace_back(QStringLiteral("DateCreated"), FieldType::DateTime);
    defs.emplace_back(QStringLiteral("UserDateModified"), FieldType::DateTime);
    defs.push_back(boolField("Active"));
    defs.push_back(boolField("IsUserDefined"));
    defs.emplace_back(QStringLiteral("ZephDateModified"), FieldType::DateTime);
    defs.emplace_back(QStringLiteral("PreQuestionsRequired"), FieldType::Integer);
    defs.emplace_back(QStringLiteral("CriteriaRequired"), FieldType::Integer);

    FieldDef questions(kPreQuestionsField, FieldType::DataSet);
    questions.children.push_back(guidField("CDSModelPreQuestions_Guid"));
    // Repeats the GUID of the main row, so a question row names the model it belongs to.
    questions.children.push_back(guidField("CDSModelMain_GUID"));
    questions.children.emplace_back(QStringLiteral("DisplayOrder"), FieldType::Integer);
    questions.children.emplace_back(QStringLiteral("Description"), FieldType::String, 80);
    questions.children.emplace_back(QStringLiteral("QualifyingAnswer"), FieldType::Integer);
    defs.push_back(std::move(questions));

    FieldDef criteria(kCriteriaField, FieldType::DataSet);
    criteria.children.push_back(guidField("CDSModelCriteria_GUID"));
    criteria.children.push_back(guidField("CDSModelMain_GUID"));
    criteria.children.emplace_back(QStringLiteral("DisplayOrder"), FieldType::Integer);
    criteria.children.emplace_back(QStringLiteral("HistoricCode"), FieldType::Integer);
    criteria.children.emplace_back(QStringLiteral("RatioSource"), FieldType::Integer);
    criteria.children.emplace_back(QStringLiteral("UserDescription"), FieldType::String, 50);
    criteria.children.push_back(boolField("IsIncreasing"));
    criteria.children.emplace_back(QStringLiteral("Limit"), FieldType::Float);
    criteria.children.emplace_back(QStringLiteral("ToValue"), FieldType::String, 12);
    defs.push_back(std::move(criteria));

    defs.push_back(customDataField(kCustomDataField, "CDSModelCustomData_Guid", "CDSModelMain_Guid"));
    return defs;
}

} // namespace

TdmCDSModelClient::TdmCDSModelClient(QObject *AOwner, ServerModule *ARemoteServer,
                                     std::shared_ptr<TdmTlCustomServer> SoapServer, TBaseIncomeList *Income,
                                     TBaseExpenseList *Expense, int FileType, const QString &CustomerGUID)
    : CreditModelClient(AOwner, ARemoteServer, std::move(SoapServer), Income, Expense, FileType, CustomerGUID)
{
    // Parented to this object, which is why the destructor has nothing to delete.
    cdsCDSModelMain = new ClientDataSet(this);
    cdsCDSModelMain->setObjectName(QStringLiteral("cdsCDSModelMain"));
    // Declared fields: the nested datasets exist before the first load.
    cdsCDSModelMain->setFieldDefs(mainFieldDefs());
    cdsCDSModelPreQuestions = nested(cdsCDSModelMain, kPreQuestionsField, "cdsCDSModelPreQuestions");
    cdsCDSModelCriteria = nested(cdsCDSModelMain, kCriteriaField, "cdsCDSModelCriteria");
    cdsCDSModelCustomData = nested(cdsCDSModelMain, kCustomDataField, "cdsCDSModelCustomData");

    registerMainAndCustomData(cdsCDSModelMain, QStringLiteral("dspCDSModelMain"), cdsCDSModelCustomData);
    // These handlers set only the fields special to a criterion or a question.
    registerNested(cdsCDSModelCriteria, EventHandler::bind(this, &TdmCDSModelClient::CriteriaNewRecord));
    registerNested(cdsCDSModelPreQuestions,
                   EventHandler::bind(this, &TdmCDSModelClient::PreQuestionsNewRecord));
}

TdmCDSModelClient::~TdmCDSModelClient() = default;

// Writes the two requirement fields to the existing main row, then appends the detail tables
// through copyRows. Description, dates and flags of this model stay as they are.
bool TdmCDSModelClient::SetupDataFromSource(TdmTlCustomClient *dmSource)
{
    auto *source = dynamic_cast<TdmCDSModelClient *>(dmSource);
    if (!source)
        throw std::logic_error(tr("Source data is not the correct type in SetupDataFromCopy.").toStdString());
    // Only onto a model that is there: editing an empty dataset would
    // insert a model row of its own.
    if (!hasRows(cdsCDSModelMain))
        return false;
    // Both fields go in as one edit: if a step throws, cancel drops the pending change and no
    // detail row is copied.
    try {
        cdsCDSModelMain->edit();
        for (const QString &name :
             {QStringLiteral("PreQuestionsRequired"), QStringLiteral("CriteriaRequired")})
            cdsCDSModelMain->fieldByName(name).setValue(source->cdsCDSModelMain->fieldByName(name).value());
        cdsCDSModelMain->post();
    } catch (const std::exception &) {
        cdsCDSModelMain->cancel();
        return false;
    }
    // The chain stops at the first table that fails, so false can be returned after the main row
    // and earlier tables were already written.
    return copyRows(source->cdsCDSModelCriteria, cdsCDSModelCriteria) &&
           copyRows(source->cdsCDSModelCustomData, cdsCDSModelCustomData) &&
           copyRows(source->cdsCDSModelPreQuestions, cdsCDSModelPreQuestions);
}

// Starts a fresh validation, then walks the criteria and adds one warning for each accepted
// criterion without a description. The walk leaves the criteria cursor at the end.
void TdmCDSModelClient::validateModel()
{
    beginValidation();
    if (!hasRows(cdsCDSModelMain)) {
        AddModelWarningRecord(tr("No scorecard model defined, inactive or can't be found."));
        // Without a model the two flags are turned off, leaving the missing model as the finding.
        setNoCriteriaDefined(false);
        setNoOverallRatings(false);
        return;
    }
    ClientDataSet *criteria = cdsCDSModelCriteria;
    if (!hasRows(criteria))
        return;
    for (criteria->first(); !criteria->eof(); criteria->next()) {
        // The base class decides whether a criterion counts; a rejected one gets no description
        // check.
        if (!takeCriterion(criteria))
            continue;
        // For example, an accepted row with HistoricCode 12 and no description adds one warning,
        // with displayName(12) put in place of %0:s.
        if (criteria->fieldByName(QStringLiteral("UserDescription")).asString().isEmpty())
            AddModelWarningRecord(
                dformat(tr("Must define a Description for %0:s."),
                        {displayName(criteria->fieldByName(QStringLiteral("HistoricCode")).asInteger())}));
    }
}

// --- new-record defaults (after the generic ones) -----------------------------------

void TdmCDSModelClient::CriteriaNewRecord(ClientDataSet *DataSet)
{
    // An accepted criterion whose description is still at this default is reported by
    // validateModel.
    setFields(DataSet, {{"HistoricCode", 0},
                        {"RatioSource", 0},
                        {"UserDescription", emptyText()},
                        {"IsIncreasing", false},
                        {"Limit", 0.0}});
}

void TdmCDSModelClient::PreQuestionsNewRecord(ClientDataSet *DataSet)
{
    // Starting at -1 keeps a new question distinct from one stored with answer 0.
    setFields(DataSet, {{"Description", emptyText()}, {"QualifyingAnswer", -1}});
}

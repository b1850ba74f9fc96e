/*
 * Holds a risk rating model on the client as one main dataset with nested ratings, criteria,
 * criteria levels and custom data, and copies and validates such models. The constructor declares
 * the fields first, then fetches the nested datasets from them and registers the handlers that
 * fill new rows. Copying and validation both work by moving the dataset cursors: the levels
 * dataset shows the rows of the current criterion, so the criterion has to be positioned first.
 * Validation reports its findings as warning records and does not change the model's rows.
 */
#include "dmRiskModelsClient.h"

#include "ClientDataSet.h"
#include "DelphiFormat.h"
#include "ZephNumberUtils.h"

#include <stdexcept>

using CreditModelFields::boolField;
using CreditModelFields::customDataField;
using CreditModelFields::emptyText;
using CreditModelFields::guidField;
using CreditModelFields::nested;
using CreditModelFields::setFields;

namespace {

// Each name is used twice, to declare the nested field and to fetch its dataset in the
// constructor. Sharing the constant keeps the two in step.
const QString kOverallRatingsField = QStringLiteral("sdsRRModelOverallRatings");
const QString kCriteriaField = QStringLiteral("sdsRRModelCriteria");
const QString kLevelsField = QStringLiteral("sdsRRModelCriteriaLevels");
const QString kCustomDataField = QStringLiteral("sdsRRModelCustomData");

// Describes the whole tree in one list: ratings, criteria and custom data are dataset fields of
// the main row, and levels are a dataset field inside criteria. Each nested row also carries the
// GUID of its parent row.
FieldDefs mainFieldDefs()
{
    FieldDefs defs;
    defs.push_back(guidField("RRModelMain_GUID"));
    // Marks the field added just before as the key, so no other field may be inserted between
    // these two lines.
    defs.back().inKey = true;
    defs.emplace_back(QStringLiteral("Description"), FieldType::String, 50);
    defs.emplace_back(QStringLiteral("DateCreated"), FieldType::DateTime);
    defs.emplace_back(QStringLiteral("UserDateModified"), FieldType::DateTime);
    defs.emplace_back(QStringLiteral("ZephDateModified"), FieldType::DateTime);
    defs.push_back(boolField("IsUserDefined"));
    defs.push_back(boolField("Active"));
    defs.push_back(boolField("OverallRatingsIncreasing"));

    FieldDef ratings(kOverallRatingsField, FieldType::DataSet);
    ratings.children.push_back(guidField("RRModelOverallRatings_GUID"));
    ratings.children.push_back(guidField("RRModelMain_GUID"));
    ratings.children.emplace_back(QStringLiteral("DisplayOrder"), FieldType::Integer);
    ratings.children.emplace_back(QStringLiteral("LowerBound"), FieldType::Float);
    // Text, unlike LowerBound, because the open end of the scheme holds words such as "Or Greater"
    // in place of a number. At 10 characters, that phrase fits the limit of 12.
    ratings.children.emplace_back(QStringLiteral("UpperBound"), FieldType::String, 12);
    ratings.children.emplace_back(QStringLiteral("Rating"), FieldType::String, 12);
    ratings.children.emplace_back(QStringLiteral("Description"), FieldType::String, 60);
    defs.push_back(std::move(ratings));

    FieldDef criteria(kCriteriaField, FieldType::DataSet);
    criteria.children.push_back(guidField("RRModelCriteria_GUID"));
    criteria.children.push_back(guidField("RRModelMain_GUID"));
    criteria.children.emplace_back(QStringLiteral("DisplayOrder"), FieldType::Integer);
    criteria.children.emplace_back(QStringLiteral("HistoricCode"), FieldType::Integer);
    criteria.children.emplace_back(QStringLiteral("RatioSource"), FieldType::Integer);
    criteria.children.emplace_back(QStringLiteral("UserDescription"), FieldType::String, 50);
    criteria.children.push_back(boolField("CalcAvg"));
    criteria.children.emplace_back(QStringLiteral("ItemWeight"), FieldType::Float);
    criteria.children.emplace_back(QStringLiteral("EffectiveWeight"), FieldType::Float);
    criteria.children.push_back(boolField("IsIncreasing"));
    FieldDef levels(kLevelsField, FieldType::DataSet);
    levels.children.push_back(guidField("RRModelCriteriaLevels_GUID"));
    levels.children.push_back(guidField("RRModelCriteria_GUID"));
    levels.children.emplace_back(QStringLiteral("DisplayOrder"), FieldType::Integer);
    levels.children.emplace_back(QStringLiteral("RatioScore"), FieldType::Float);
    levels.children.emplace_back(QStringLiteral("FromValue"), FieldType::Float);
    // Text as well; validateLevels() only checks whether it is empty.
    levels.children.emplace_back(QStringLiteral("ToValue"), FieldType::String, 12);
    levels.children.emplace_back(QStringLiteral("CategoryDescription"), FieldType::String, 50);
    // The levels must be complete before they are moved into criteria, and criteria before it is
    // moved into defs. A child added to either variable after its move would not reach the result.
    criteria.children.push_back(std::move(levels));
    defs.push_back(std::move(criteria));

    defs.push_back(customDataField(kCustomDataField, "RRModelCustomData_Guid", "RRModelMain_Guid"));
    return defs;
}

// One end of the overall-ratings scheme: its lower bound, and its upper
// bound as entered ("Or Greater"/"Or Less" at the open end).
struct RatingLine
{
    // The defaults, zero and empty text, count as consistent, so a RatingLine that was never
    // filled raises no warning.
    double lower = 0.0;
    QString upperText;

    // Inconsistent when its upper bound is a number below its lower bound.
    bool inconsistent(const QString &openEnd) const
    {
        // A zero lower bound, the open-end phrase and an empty upper bound all end the check here,
        // before the text is read as a number. With a lower bound of 80, "75" is inconsistent
        // because 75 < 80, "95" is not, and the phrase passed as openEnd never is.
        if (lower == 0.0 || upperText == openEnd || upperText.isEmpty())
            return false;
        int errorPos = 0;
        return TextToReal(upperText, errorPos) < lower;
    }
};

// Reads the row the cursor is on, so the caller positions it first. The values are copied out,
// which lets the caller move on to another row and keep both lines.
RatingLine ratingLine(ClientDataSet *ratings)
{
    RatingLine line;
    line.lower = ratings->fieldByName(QStringLiteral("LowerBound")).asFloat();
    line.upperText = ratings->fieldByName(QStringLiteral("UpperBound")).asString();
    return line;
}

} // namespace

TdmRiskModelsClient::TdmRiskModelsClient(QObject *AOwner, ServerModule *ARemoteServer,
                                         std::shared_ptr<TdmTlCustomServer> SoapServer,
                                         TBaseIncomeList *Income, TBaseExpenseList *Expense, int FileType,
                                         const QString &CustomerGUID)
    : CreditModelClient(AOwner, ARemoteServer, std::move(SoapServer), Income, Expense, FileType, CustomerGUID)
{
    cdsRRModelMain = new ClientDataSet(this);
    cdsRRModelMain->setObjectName(QStringLiteral("cdsRRModelMain"));
    // Declared fields: the nested datasets exist before the first load.
    cdsRRModelMain->setFieldDefs(mainFieldDefs());
    // The nested datasets come from the declared fields, so these calls must stay below
    // setFieldDefs(). The levels are taken from cdsRRModelCriteria, which therefore has to be
    // fetched before them.
    cdsRRModelOverallRatings = nested(cdsRRModelMain, kOverallRatingsField, "cdsRRModelOverallRatings");
    cdsRRModelCriteria = nested(cdsRRModelMain, kCriteriaField, "cdsRRModelCriteria");
    cdsRRModelCriteriaLevels = nested(cdsRRModelCriteria, kLevelsField, "cdsRRModelCriteriaLevels");
    cdsRRModelCustomData = nested(cdsRRModelMain, kCustomDataField, "cdsRRModelCustomData");

    // Only the main dataset is tied to a provider name; the nested ones are reached through its
    // fields.
    registerMainAndCustomData(cdsRRModelMain, QStringLiteral("dspRRModelMain"), cdsRRModelCustomData);
    registerNested(cdsRRModelCriteria, EventHandler::bind(this, &TdmRiskModelsClient::CriteriaNewRecord));
    registerNested(cdsRRModelCriteriaLevels, EventHandler::bind(this, &TdmRiskModelsClient::LevelsNewRecord));
    registerNested(cdsRRModelOverallRatings,
                   EventHandler::bind(this, &TdmRiskModelsClient::OverallRatingsNewRecord));
}

TdmRiskModelsClient::~TdmRiskModelsClient() = default;

// --- copies ------------------------------------------------------------------------

bool TdmRiskModelsClient::SetupDataFromSource(TdmTlCustomClient *dmSource)
{
    // Takes everything over, custom data included.
    return copyFrom(dmSource, true);
}

bool TdmRiskModelsClient::SetupDataFromPre550(TdmTlCustomClient *dmSource)
{
    // Leaves out the custom data; ratings, criteria and levels are copied as in
    // SetupDataFromSource().
    return copyFrom(dmSource, false);
}

// Copies criteria first, then custom data if wanted, then overall ratings, and last the levels of
// each criterion. The first failure stops the remaining steps and gives false, but rows copied up
// to then are not taken back here. The cursors of both modules' criteria are moved along the way.
bool TdmRiskModelsClient::copyFrom(TdmTlCustomClient *dmSource, bool withCustomData)
{
    // The cast also gives null for a null dmSource, so that case throws the same exception as a
    // module of another type, before any row is touched.
    auto *source = dynamic_cast<TdmRiskModelsClient *>(dmSource);
    if (!source)
        throw std::logic_error(tr("Source data is not the correct type in SetupDataFromCopy.").toStdString());
    // Rows copied under no model row would never be saved.
    if (!hasRows(cdsRRModelMain))
        return false;
    QStringList criteriaKeys;
    // Besides copying, this fills criteriaKeys with one "source key=new key" entry per criterion.
    // The level copies below depend on it, because a copied criterion has a key of its own.
    bool result = copyRows(source->cdsRRModelCriteria, cdsRRModelCriteria, &criteriaKeys);
    if (result && withCustomData)
        result = copyRows(source->cdsRRModelCustomData, cdsRRModelCustomData);
    if (result)
        result = copyRows(source->cdsRRModelOverallRatings, cdsRRModelOverallRatings);
    // Each source criterion's levels go under the criterion copied from it,
    // wherever this module's criteria already stood.
    const QString sourceKey = QStringLiteral("RRModelCriteria_GUID");
    // as_const keeps the loop from detaching the Qt list, which would copy it. With no criteria
    // the list is empty, the loop does nothing and the earlier result stands.
    for (const QString &pair : std::as_const(criteriaKeys)) {
        if (!result)
            break;
        // Splits at the first equals sign. For "{A}={B}" eq is 3, so left(3) is "{A}", the key in
        // the source, and mid(4) is "{B}", the key in this module.
        const qsizetype eq = pair.indexOf(u'=');
        // The order matters: both criteria cursors must stand on the matching pair before
        // copyRows() runs, as the nested levels follow them. If either key is not found, the
        // levels are not copied and the whole copy answers false.
        result = source->cdsRRModelCriteria->locate(sourceKey, pair.left(eq)) &&
                 cdsRRModelCriteria->locate(sourceKey, pair.mid(eq + 1)) &&
                 copyRows(source->cdsRRModelCriteriaLevels, cdsRRModelCriteriaLevels);
    }
    return result;
}

// --- validation ----------------------------------------------------------------------

void TdmRiskModelsClient::validateModel()
{
    // Comes before the first warning is added, on the early exit as well as on the full run.
    beginValidation();
    if (!hasRows(cdsRRModelMain)) {
        AddModelWarningRecord(tr("No risk model defined, inactive or can't be found."));
        // Both flags are set here because the return skips the two checks that would otherwise set
        // them.
        setNoCriteriaDefined(false);
        setNoOverallRatings(false);
        return;
    }
    // The warnings are added in the order of these calls: ratings, then criteria with their
    // levels, then the ends of the ratings scheme.
    validateOverallRatings();
    validateCriteria();
    validateFirstAndLastRating();
}

void TdmRiskModelsClient::validateOverallRatings()
{
    ClientDataSet *ratings = cdsRRModelOverallRatings;
    if (!hasRows(ratings)) {
        AddModelWarningRecord(tr("Overall ratings scheme is not defined for the selected model."));
        setNoOverallRatings(false);
        return;
    }
    // Counts rows from 1 for the message, so it is raised before the row is checked. If the third
    // row is blank, the warning names item #3.
    int number = 0;
    int zeroLowerBounds = 0;
    for (ratings->first(); !ratings->eof(); ratings->next()) {
        ++number;
        // Either a rating or a description is enough; only a row with both empty is reported. The
        // walk ends there, so at most one such warning appears and later rows are not looked at.
        if (ratings->fieldByName(QStringLiteral("Rating")).asString().isEmpty() &&
            ratings->fieldByName(QStringLiteral("Description")).asString().isEmpty()) {
            AddModelWarningRecord(
                dformat(tr("Errors in Overall Ratings item #%s. Check bounds, ratings and description"),
                        {QString::number(number)}));
            break;
        }
        // The row that stops the walk is not counted.
        if (ratings->fieldByName(QStringLiteral("LowerBound")).asFloat() == 0.0)
            ++zeroLowerBounds;
    }
    // One zero lower bound is normal, as the lowest band starts there. Bounds of 80, 60, 0 and 0
    // count two and give the warning. If the third of those rows had neither rating nor
    // description, the walk would stop with a count of zero and only the item warning would
    // appear.
    if (zeroLowerBounds > 1)
        AddModelWarningRecord(
            tr("The Overall rating appears to be incomplete. More than one item has a lower "
               "bound set to zero."));
}

// Checks each accepted criterion in turn and has its levels checked while the cursor is still on
// it.
void TdmRiskModelsClient::validateCriteria()
{
    ClientDataSet *criteria = cdsRRModelCriteria;
    if (!hasRows(criteria)) {
        AddModelWarningRecord(tr("No ratios or categories are defined in the model."));
        setNoCriteriaDefined(false);
        return;
    }
    for (criteria->first(); !criteria->eof(); criteria->next()) {
        // A criterion that is not taken is passed over entirely: it sets no flag, gives no warning
        // here and its levels are not checked.
        if (!takeCriterion(criteria))
            continue;
        if (criteria->fieldByName(QStringLiteral("CalcAvg")).asBoolean())
            setNeedFlagOfRatioSource(criteria->fieldByName(QStringLiteral("RatioSource")).asInteger());
        // The name comes from the code and not from UserDescription, which may be the very field
        // that is empty in the warning below.
        const QString name = displayName(criteria->fieldByName(QStringLiteral("HistoricCode")).asInteger());
        // One warning covers both fields, so a criterion lacking weight and description is still
        // reported once.
        if (criteria->fieldByName(QStringLiteral("ItemWeight")).asFloat() == 0.0 ||
            criteria->fieldByName(QStringLiteral("UserDescription")).asString().isEmpty())
            AddModelWarningRecord(
                dformat(tr("Must define Item Weight and Description for %0:s criteria."), {name}));
        // Must run before criteria->next(), because the levels dataset holds the levels of the
        // current criterion.
        validateLevels(name);
    }
}

// Works on the levels of whichever criterion is current. The name serves only for the messages, so
// the caller has to pass the one that belongs to that row.
void TdmRiskModelsClient::validateLevels(const QString &name)
{
    ClientDataSet *levels = cdsRRModelCriteriaLevels;
    if (!hasRows(levels)) {
        AddModelWarningRecord(dformat(tr("No levels defined for %0:s criteria."), {name}));
        return;
    }
    int zeroFromValues = 0;
    for (levels->first(); !levels->eof(); levels->next()) {
        // Unlike the overall ratings, the level that stops the walk counts.
        if (levels->fieldByName(QStringLiteral("FromValue")).asFloat() == 0.0)
            ++zeroFromValues;
        // Only the first empty ToValue is reported. Take two levels that both start at 0, the
        // first with ToValue "10" and the second with none: the second is counted before the walk
        // stops, so the count is 2 and both this warning and the one after the loop appear.
        if (levels->fieldByName(QStringLiteral("ToValue")).asString().isEmpty()) {
            AddModelWarningRecord(dformat(tr("  \"To Value\" not defined in the model for %s."), {name}));
            break;
        }
    }
    if (zeroFromValues > 1)
        AddModelWarningRecord(dformat(
            tr("Criteria %0:s appears to be incomplete. More than one item has a lower bound set to zero."),
            {name}));
}

// Checks only the two outer rows of the scheme. Which bound a message quotes depends on whether
// the ratings increase, while the test for a bad row is the same in both cases.
void TdmRiskModelsClient::validateFirstAndLastRating()
{
    const bool increasing =
        cdsRRModelMain->fieldByName(QStringLiteral("OverallRatingsIncreasing")).asBoolean();
    ClientDataSet *ratings = cdsRRModelOverallRatings;
    RatingLine first;
    RatingLine last;
    // Without rows both lines keep their defaults and nothing is reported; the missing scheme has
    // already been reported by validateOverallRatings(). With a single row, first and last are the
    // same row and it is tested against both phrases.
    if (hasRows(ratings)) {
        ratings->first();
        first = ratingLine(ratings);
        ratings->last();
        last = ratingLine(ratings);
    }
    // The first row may be open upwards and the last one downwards, whichever way the ratings run.
    // The phrase has to match exactly, letter case included.
    const bool firstBad = first.inconsistent(tr("Or Greater"));
    const bool lastBad = last.inconsistent(tr("Or Less"));
    // The placeholders must fit the values passed below: %f where the numeric lower bound is
    // given, %s where the upper bound is given as entered text.
    const QString minimum =
        tr("The first line of Overall Ratings is inconsistent, %f is the minimum possible "
           "number of points.  This can be corrected in the risk model.");
    const QString firstMaximum = tr("The first line of Overall Ratings is inconsistent, %s is the maximum "
                                    "possible number of points.  This can be corrected in the risk model.");
    const QString lastMaximum =
        tr("The last line of Overall Ratings is inconsistent, %s is the maximum possible "
           "number of points.  This can be corrected in the risk model.");
    const QString lastMinimum =
        tr("The last line of Overall Ratings is inconsistent, %f is the minimum possible "
           "number of points.  This can be corrected in the risk model.");
    // With increasing ratings the first line quotes its lower bound as the minimum and the last
    // line its upper bound as the maximum; otherwise it is the other way round. For a first row
    // from 80 to "75", the increasing case passes 80 and the other case passes "75".
    if (increasing) {
        if (firstBad)
            AddModelWarningRecord(dformat(minimum, {first.lower}));
        if (lastBad)
            AddModelWarningRecord(dformat(lastMaximum, {last.upperText}));
    } else {
        if (firstBad)
            AddModelWarningRecord(dformat(firstMaximum, {first.upperText}));
        if (lastBad)
            AddModelWarningRecord(dformat(lastMinimum, {last.lower}));
    }
}

// --- new-record defaults (after the generic ones) -----------------------------------

void TdmRiskModelsClient::CriteriaNewRecord(ClientDataSet *DataSet)
{
    // A criterion left at these values is incomplete on purpose: the zero weight and the empty
    // description are what validateCriteria() warns about. CalcAvg starts as false, so a new row
    // does not ask for its ratio source to be flagged.
    setFields(DataSet, {{"HistoricCode", 0},
                        {"RatioSource", 0},
                        {"UserDescription", emptyText()},
                        {"ItemWeight", 0.0},
                        {"EffectiveWeight", 0.0},
                        {"IsIncreasing", false},
                        {"CalcAvg", false}});
}

void TdmRiskModelsClient::LevelsNewRecord(ClientDataSet *DataSet)
{
    // The empty ToValue makes validateLevels() report a level nobody has filled in. FromValue
    // starts at zero, so two untouched levels do not both count: the walk ends at the first.
    setFields(DataSet, {{"RatioScore", 0.0},
                        {"FromValue", 0.0},
                        {"ToValue", emptyText()},
                        {"CategoryDescription", emptyText()}});
}

void TdmRiskModelsClient::OverallRatingsNewRecord(ClientDataSet *DataSet)
{
    // Unlike the other two handlers, this one also sets DisplayOrder, replacing any value the
    // generic defaults gave it. Rating and Description both start empty, so an untouched row is
    // the kind that validateOverallRatings() reports and stops at.
    setFields(DataSet, {{"DisplayOrder", 0},
                        {"LowerBound", 0.0},
                        {"UpperBound", emptyText()},
                        {"Rating", emptyText()},
                        {"Description", emptyText()}});
}

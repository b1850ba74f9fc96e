/*
 * Checks the warnings, the verdict and the need flags that validateModel produces for risk and
 * scorecard models built entirely in memory. riskCases holds the situations; the QTest table
 * carries just an index into it, and riskValidation turns the entry into dataset records with
 * fill, validates them and compares the outcome. Warnings are compared as whole lists, so wording
 * and order both count. The scorecard test instead takes one client through several stages and
 * adds records between the calls. Both tests take criterion names from m_vars, which initTestCase
 * has to fill first.
 */
#include "ClientDataSet.h"
#include "dmCDSModelClient.h"
#include "dmRiskModelsClient.h"
#include "testsupport_modelflags.h"

#include <QtTest>

namespace {

// --- in-memory models for the validation table -------------------------------------

struct Level
{
    double from;
    // Kept as text because a bound can be missing: an empty string in a criterion that is not
    // skipped leads to the "To Value" warning.
    QString to;
};

struct Criterion
{
    // Serves both naming and flags: 100 is the code that has a name in m_vars, while the case with
    // 30130, 30690 and 50220 expects flags with CalcAvg off.
    int code;
    int source;
    bool calcAvg;
    // Zero counts as undefined: a criterion described as "Liquidity" with weight 0 still gets the
    // Item Weight and Description warning.
    double weight;
    QString description;
    QList<Level> levels;
};

struct Rating
{
    double lower;
    // Text, since words such as "Or Greater" and "Or Less" leave a line open. The bounds cases
    // expect no inconsistency warning for an open line.
    QString upper;
    QString rating;
    QString description;
};

// Input and expected outcome of one validation run. ModelIsOk has no field here because the test
// derives it from the warnings being empty, so a case cannot expect a warning and a good verdict
// together.
struct RiskCase
{
    const char *name;
    // False leaves the main dataset created but without a record, and fill then ignores the
    // ratings and criteria.
    bool hasMain;
    // Decides which end of the scale the first line stands for. When increasing, its lower bound
    // is the minimum and the last line's upper bound the maximum; when decreasing, the first
    // line's upper bound is the maximum and the last line's lower bound the minimum.
    bool increasing;
    QList<Rating> ratings;
    QList<Criterion> criteria;
    QStringList warnings;
    // Need flags set, and "!Ratings" / "!Criteria" for NoOverallRatings /
    // noCriteriaDefined found False.
    QStringList flags;
};

const QString kName = QStringLiteral("Current ratio"); // code 100 in the variables below
// Neutral by design: weight, description and levels are present, a single level starts at zero,
// and no flag is expected. A case that changes one property therefore shows the effect of that
// change alone.
const Criterion kGoodCriterion{100, 2, false, 1.0, QStringLiteral("Liquidity"), {{0, "1.5"}, {1.5, "99"}}};
// Also neutral: the first line is open and just one lower bound is zero, so cases about criteria
// can use it without rating warnings.
const QList<Rating> kGoodRatings{{50, "Or Greater", "A", "Strong"}, {0, "49.99", "C", "Weak"}};

// The value arrives already formatted because the two bounds print differently: a lower bound is a
// number shown with two decimals, 50 as "50.00", while an upper bound is text and appears as
// entered, "40".
QString firstLine(const QString &value, const char *kind)
{
    return QStringLiteral(
               "The first line of Overall Ratings is inconsistent, %1 is the %2 possible number of "
               "points.  This can be corrected in the risk model.")
        .arg(value, QLatin1String(kind));
}

QString lastLine(const QString &value, const char *kind)
{
    return QStringLiteral("The last line of Overall Ratings is inconsistent, %1 is the %2 possible number of "
                          "points.  This can be corrected in the risk model.")
        .arg(value, QLatin1String(kind));
}

// Keeps code 100, which sets no flag in the good model, so an expected flag has to come from the
// source together with CalcAvg.
Criterion withCalcAvg(int source, bool calcAvg)
{
    Criterion c = kGoodCriterion;
    c.source = source;
    c.calcAvg = calcAvg;
    return c;
}

Criterion withCode(int code, int source = 2)
{
    Criterion c = kGoodCriterion;
    c.code = code;
    c.source = source;
    return c;
}

// Hands out one static table, built at the first call, so the index written by riskValidation_data
// and the one read by riskValidation mean the same entry.
const std::vector<RiskCase> &riskCases()
{
    // Zero bounds are counted differently in the two walks. Ratings 0, 0, 0 with an empty second
    // row count one zero, so just item #2 is reported. Levels {0, "5"}, {0, ""} count two, so the
    // criterion gets both the "To Value" and the incomplete warning; {1, "5"}, {0, ""} count one
    // and get the first alone.
    static const std::vector<RiskCase> cases = {
        {"good model", true, true, kGoodRatings, {kGoodCriterion}, {}, {}},
        {"no model",
         false,
         true,
         {},
         {},
         {"No risk model defined, inactive or can't be found."},
         {"!Ratings", "!Criteria"}},
        {"no ratings, no criteria",
         true,
         true,
         {},
         {},
         {"Overall ratings scheme is not defined for the selected model.",
          "No ratios or categories are defined in the model."},
         {"!Ratings", "!Criteria"}},
        // Incomplete criteria with need-setting sources and codes, all left out.
        {"skipped criteria",
         true,
         true,
         kGoodRatings,
         {{100, 9, true, 0, "", {}},
          {35000, 3, true, 0, "", {}},
          {35010, 3, true, 0, "", {{0, ""}, {0, ""}}}},
         {},
         {}},
        {"two zero lower bounds",
         true,
         true,
         {{0, "10", "C", "Weak"}, {0, "20", "B", "Fair"}},
         {kGoodCriterion},
         {"The Overall rating appears to be incomplete. More than one item has a lower bound set to zero."},
         {}},
        {"rating with a description only",
         true,
         true,
         {{50, "Or Greater", "", "Strong"}, {0, "49", "C", ""}},
         {kGoodCriterion},
         {},
         {}},
        // The row that stops the walk is not counted among the zero bounds.
        {"empty rating stops the walk",
         true,
         true,
         {{0, "10", "C", "Weak"}, {0, "", "", ""}, {0, "30", "A", "Strong"}},
         {kGoodCriterion},
         {"Errors in Overall Ratings item #2. Check bounds, ratings and description"},
         {}},
        // The level that stops the walk is counted.
        {"To Value and incomplete",
         true,
         true,
         kGoodRatings,
         {{100, 2, false, 1, "Liquidity", {{0, "5"}, {0, ""}, {0, "9"}}}},
         {"  \"To Value\" not defined in the model for Current ratio.",
          "Criteria Current ratio appears to be incomplete. More than one item has a lower bound set to "
          "zero."},
         {}},
        {"one zero level and a missing To Value",
         true,
         true,
         kGoodRatings,
         {{100, 2, false, 1, "Liquidity", {{1, "5"}, {0, ""}}}},
         {"  \"To Value\" not defined in the model for Current ratio."},
         {}},
        {"weight, description and levels missing, in order",
         true,
         true,
         {},
         {{100, 2, false, 0, "Liquidity", {}}, {999, 2, false, 1, "", {{0, "1"}}}},
         {"Overall ratings scheme is not defined for the selected model.",
          "Must define Item Weight and Description for Current ratio criteria.",
          "No levels defined for Current ratio criteria.",
          "Must define Item Weight and Description for  criteria."},
         {"!Ratings"}},
        {"CalcAvg off sets nothing", true, true, kGoodRatings, {withCalcAvg(3, false)}, {}, {}},
        {"CalcAvg source 1", true, true, kGoodRatings, {withCalcAvg(1, true)}, {}, {"BalSheets"}},
        {"CalcAvg source 3", true, true, kGoodRatings, {withCalcAvg(3, true)}, {}, {"HDB"}},
        {"CalcAvg source 4", true, true, kGoodRatings, {withCalcAvg(4, true)}, {}, {"Tax"}},
        {"CalcAvg source 8", true, true, kGoodRatings, {withCalcAvg(8, true)}, {}, {"ENWA"}},
        {"CalcAvg source 10", true, true, kGoodRatings, {withCalcAvg(10, true)}, {}, {"RMA"}},
        {"CalcAvg source 11", true, true, kGoodRatings, {withCalcAvg(11, true)}, {}, {"GCF"}},
        {"CalcAvg source 12", true, true, kGoodRatings, {withCalcAvg(12, true)}, {}, {"CRE"}},
        {"CalcAvg source 5 sets nothing", true, true, kGoodRatings, {withCalcAvg(5, true)}, {}, {}},
        {"balance-sheet and RMA codes without CalcAvg",
         true,
         true,
         kGoodRatings,
         {withCode(30130), withCode(30690), withCode(50220)},
         {},
         {"BalSheets", "RMA"}},
        {"decreasing, first line upper below lower",
         true,
         false,
         {{50, "40", "A", "Strong"}, {0, "49", "C", "Weak"}},
         {kGoodCriterion},
         {firstLine("40", "maximum")},
         {}},
        {"decreasing, first line open",
         true,
         false,
         {{50, "Or Greater", "A", "Strong"}, {0, "49", "C", "Weak"}},
         {kGoodCriterion},
         {},
         {}},
        {"increasing, first line upper below lower",
         true,
         true,
         {{50, "40", "A", "Strong"}, {0, "49", "C", "Weak"}},
         {kGoodCriterion},
         {firstLine("50.00", "minimum")},
         {}},
        {"increasing, last line upper below lower",
         true,
         true,
         {{0, "10", "C", "Weak"}, {20, "15", "A", "Strong"}},
         {kGoodCriterion},
         {lastLine("15", "maximum")},
         {}},
        {"decreasing, last line upper below lower",
         true,
         false,
         {{0, "10", "C", "Weak"}, {20, "15", "A", "Strong"}},
         {kGoodCriterion},
         {lastLine("20.00", "minimum")},
         {}},
        {"last line open",
         true,
         true,
         {{0, "10", "C", "Weak"}, {20, "Or Less", "A", "Strong"}},
         {kGoodCriterion},
         {},
         {}},
        // Step 6 runs after the criteria's warnings.
        {"both lines and a criterion, in order",
         true,
         true,
         {{50, "40", "A", "Strong"}, {20, "15", "C", "Weak"}},
         {{100, 2, false, 0, "Liquidity", {{0, "1"}}}},
         {"Must define Item Weight and Description for Current ratio criteria.",
          firstLine("50.00", "minimum"), lastLine("15", "maximum")},
         {}},
    };
    return cases;
}

// Appends and posts one record. Fields not named stay as append made them, which lets the
// scorecard test write a main record with a description alone.
void setValues(ClientDataSet *dataSet, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    dataSet->append();
    for (const auto &[name, value] : values)
        dataSet->fieldByName(QLatin1String(name)).setValue(value);
    dataSet->post();
}

// Writes from master to detail: main record, ratings, then each criterion directly followed by its
// levels.
void fill(TdmRiskModelsClient &client, const RiskCase &c)
{
    // The one explicit createDataSet; the ratings, criteria and levels datasets are used
    // afterwards without a creation call of their own.
    client.cdsRRModelMain->createDataSet();
    if (!c.hasMain)
        return;
    setValues(client.cdsRRModelMain, {{"Description", "Test"}, {"OverallRatingsIncreasing", c.increasing}});
    for (const Rating &r : c.ratings)
        setValues(client.cdsRRModelOverallRatings, {{"LowerBound", r.lower},
                                                    {"UpperBound", r.upper},
                                                    {"Rating", r.rating},
                                                    {"Description", r.description}});
    for (const Criterion &k : c.criteria) {
        // Leaves the new criterion current for the loop below. Levels are written without any key,
        // so they belong to whichever criterion is current; moving that dataset before the loop
        // ends would attach them to the wrong one.
        setValues(client.cdsRRModelCriteria, {{"HistoricCode", k.code},
                                              {"RatioSource", k.source},
                                              {"CalcAvg", k.calcAvg},
                                              {"ItemWeight", k.weight},
                                              {"UserDescription", k.description}});
        for (const Level &l : k.levels)
            setValues(client.cdsRRModelCriteriaLevels, {{"FromValue", l.from}, {"ToValue", l.to}});
    }
}

} // namespace

class TestModelValidation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void riskValidation_data();
    void riskValidation();
    void scorecardValidation();

private:
    // The tests pass its address to setModelVars, so it must outlive their clients. As a member it
    // does, since the clients are local to the test functions.
    ClientDataSet m_vars;
};

void TestModelValidation::initTestCase()
{
    // The master lists' variables that name the criteria.
    m_vars.setFieldDefs({FieldDef(QStringLiteral("HistoricCode"), FieldType::Integer),
                         FieldDef(QStringLiteral("DisplayDescription"), FieldType::String, 80)});
    m_vars.createDataSet();
    // Code 999 gets no record here, which is why its expected warning has an empty name and two
    // blanks in "Description for  criteria."
    m_vars.appendRecord({100, kName});
}

void TestModelValidation::riskValidation_data()
{
    // Passing the position instead of the case spares RiskCase a meta-type registration.
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < riskCases().size(); ++i)
        QTest::newRow(riskCases()[i].name) << int(i);
}

void TestModelValidation::riskValidation()
{
    QFETCH(int, index);
    const RiskCase &c = riskCases()[size_t(index)];
    // The null arguments suffice because validation works on the records from fill and the
    // variables from setModelVars.
    TdmRiskModelsClient client(nullptr, nullptr, nullptr);
    client.setModelVars(&m_vars);
    fill(client, c);
    client.validateModel();
    QCOMPARE(client.slModelWarnings(), c.warnings);
    QCOMPARE(client.ModelIsOk(), c.warnings.isEmpty());
    // modelFlags gives a list, so the order in which it names the flags is compared too.
    QCOMPARE(modelFlags(client), c.flags);
}

// Runs validateModel on the same client with no main record, with a main record alone, and with
// criteria. Warnings and flags must be rebuilt by each run: the second expects none although the
// first reported a missing model.
void TestModelValidation::scorecardValidation()
{
    TdmCDSModelClient client(nullptr, nullptr, nullptr);
    client.setModelVars(&m_vars);
    client.cdsCDSModelMain->createDataSet();
    client.validateModel();
    QCOMPARE(client.slModelWarnings(),
             QStringList{"No scorecard model defined, inactive or can't be found."});
    QCOMPARE(modelFlags(client), (QStringList{"!Ratings", "!Criteria"}));

    // No criteria is no fault of a scorecard.
    setValues(client.cdsCDSModelMain, {{"Description", "Card"}});
    client.validateModel();
    QVERIFY(client.slModelWarnings().isEmpty());
    QVERIFY(client.ModelIsOk());
    QCOMPARE(modelFlags(client), QStringList());

    ClientDataSet *criteria = client.cdsCDSModelCriteria;
    // Code 100 has a name but an empty description and gives the one warning. No ItemWeight is
    // written and none is asked for, unlike in the risk model. Source 9 and code 35010 mark
    // records that are passed over, as in the skipped risk criteria, so their empty descriptions
    // add nothing.
    setValues(criteria, {{"HistoricCode", 100}, {"RatioSource", 2}, {"UserDescription", ""}});
    setValues(criteria, {{"HistoricCode", 30650}, {"RatioSource", 2}, {"UserDescription", "Equity"}});
    setValues(criteria, {{"HistoricCode", 50220}, {"RatioSource", 9}, {"UserDescription", ""}}); // left out
    setValues(criteria, {{"HistoricCode", 35010}, {"RatioSource", 2}, {"UserDescription", ""}}); // left out
    client.validateModel();
    QCOMPARE(client.slModelWarnings(), QStringList{"Must define a Description for Current ratio."});
    QVERIFY(!client.ModelIsOk());
    QCOMPARE(modelFlags(client), QStringList{"BalSheets"});
}

QTEST_GUILESS_MAIN(TestModelValidation)
#include "tst_modelvalidation.moc"

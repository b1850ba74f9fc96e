#include "ClientDataSet.h"
#include "Clock.h"
#include "DmSetFileClient.h"
#include "RowInserter.h"
#include "SetupDbBuilder.h"
#include "TestFolders.h"
#include "dmCDSModelClient.h"
#include "dmRiskModelsClient.h"
#include "dmTlSetFileServer.h"
#include "testsupport_dataenv.h"

#include <QPointer>
#include <QtTest>

using DataTestSupport::execOn;
using DataTestSupport::readValue;

namespace {

// --- in-memory models for the validation table -------------------------------------

struct Level
{
    double from;
    QString to;
};

struct Criterion
{
    int code;
    int source;
    bool calcAvg;
    double weight;
    QString description;
    QList<Level> levels;
};

struct Rating
{
    double lower;
    QString upper;
    QString rating;
    QString description;
};

struct RiskCase
{
    const char *name;
    bool hasMain;
    bool increasing;
    QList<Rating> ratings;
    QList<Criterion> criteria;
    QStringList warnings;
    // Need flags set, and "!Ratings" / "!Criteria" for NoOverallRatings /
    // noCriteriaDefined found False.
    QStringList flags;
};

const QString kName = QStringLiteral("Current ratio"); // code 100 in the variables below
const Criterion kGoodCriterion{100, 2, false, 1.0, QStringLiteral("Liquidity"), {{0, "1.5"}, {1.5, "99"}}};
const QList<Rating> kGoodRatings{{50, "Or Greater", "A", "Strong"}, {0, "49.99", "C", "Weak"}};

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

const std::vector<RiskCase> &riskCases()
{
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

void setValues(ClientDataSet *dataSet, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    dataSet->append();
    for (const auto &[name, value] : values)
        dataSet->fieldByName(QLatin1String(name)).setValue(value);
    dataSet->post();
}

void fill(TdmRiskModelsClient &client, const RiskCase &c)
{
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
        setValues(client.cdsRRModelCriteria, {{"HistoricCode", k.code},
                                              {"RatioSource", k.source},
                                              {"CalcAvg", k.calcAvg},
                                              {"ItemWeight", k.weight},
                                              {"UserDescription", k.description}});
        for (const Level &l : k.levels)
            setValues(client.cdsRRModelCriteriaLevels, {{"FromValue", l.from}, {"ToValue", l.to}});
    }
}

QStringList flagsOf(const CreditModelClient &client)
{
    QStringList flags;
    const std::pair<bool, const char *> all[] = {
        {client.NeedMultBalSheets(), "BalSheets"}, {client.NeedMultHDBYears(), "HDB"},
        {client.NeedMultTaxYears(), "Tax"},        {client.NeedMultRMAYears(), "RMA"},
        {client.NeedMultGCFYears(), "GCF"},        {client.NeedMultCREYears(), "CRE"},
        {client.NeedMultENWAYears(), "ENWA"},      {!client.NoOverallRatings(), "!Ratings"},
        {!client.noCriteriaDefined(), "!Criteria"}};
    for (const auto &[set, name] : all) {
        if (set)
            flags << QLatin1String(name);
    }
    return flags;
}

// --- the setup-database fixture ------------------------------------------------------

const QString ModelA = RowInserter::key(0x170); // the builder's "Standard risk"
const QString ModelB = RowInserter::key(0x1B0);
const QString CardA = RowInserter::key(0x180); // the builder's "Standard scorecard"
const QString CardB = RowInserter::key(0x1C0);

bool addModelRows(const QString &file)
{
    RowInserter rows(file);
    // Model A: two criteria with their levels, two overall ratings, custom data.
    rows.insert("RRModelCriteria", {{"RRModelCriteria_GUID", RowInserter::key(0x172)},
                                    {"RRModelMain_GUID", ModelA},
                                    {"DisplayOrder", 3},
                                    {"HistoricCode", 200},
                                    {"RatioSource", 1},
                                    {"ItemWeight", 2.0},
                                    {"UserDescription", "Debt"},
                                    {"CalcAvg", false}});
    rows.insert("RRModelCriteria", {{"RRModelCriteria_GUID", RowInserter::key(0x171)},
                                    {"RRModelMain_GUID", ModelA},
                                    {"DisplayOrder", 1},
                                    {"HistoricCode", 100},
                                    {"RatioSource", 3},
                                    {"ItemWeight", 1.0},
                                    {"UserDescription", "Liquidity"},
                                    {"CalcAvg", true}});
    rows.insert("RRModelCriteriaLevels", {{"RRModelCriteriaLevels_GUID", RowInserter::key(0x1711)},
                                          {"RRModelCriteria_GUID", RowInserter::key(0x171)},
                                          {"DisplayOrder", 1},
                                          {"FromValue", 0.0},
                                          {"ToValue", "1.5"}});
    rows.insert("RRModelCriteriaLevels", {{"RRModelCriteriaLevels_GUID", RowInserter::key(0x1712)},
                                          {"RRModelCriteria_GUID", RowInserter::key(0x171)},
                                          {"DisplayOrder", 3},
                                          {"FromValue", 1.5},
                                          {"ToValue", "99"}});
    rows.insert("RRModelCriteriaLevels", {{"RRModelCriteriaLevels_GUID", RowInserter::key(0x1721)},
                                          {"RRModelCriteria_GUID", RowInserter::key(0x172)},
                                          {"DisplayOrder", 1},
                                          {"FromValue", 0.0},
                                          {"ToValue", "0.5"}});
    rows.insert("RRModelOverallRatings", {{"RRModelOverallRatings_GUID", RowInserter::key(0x173)},
                                          {"RRModelMain_GUID", ModelA},
                                          {"DisplayOrder", 1},
                                          {"LowerBound", 50.0},
                                          {"UpperBound", "Or Greater"},
                                          {"Rating", "A"},
                                          {"Description", "Strong"}});
    rows.insert("RRModelOverallRatings", {{"RRModelOverallRatings_GUID", RowInserter::key(0x174)},
                                          {"RRModelMain_GUID", ModelA},
                                          {"DisplayOrder", 3},
                                          {"LowerBound", 0.0},
                                          {"UpperBound", "49.99"},
                                          {"Rating", "C"},
                                          {"Description", "Weak"}});
    rows.insert("RRModelCustomData", {{"RRModelCustomData_Guid", RowInserter::key(0x175)},
                                      {"RRModelMain_Guid", ModelA},
                                      {"DisplayOrder", 1},
                                      {"HistoricCode", 100007},
                                      {"Description", "Manure sales"},
                                      {"VarName", "Manure"},
                                      {"DecimalPlaces", 2}});
    // Model B: one criterion without weight or description, no overall ratings.
    rows.insert("RRModelMain", {{"RRModelMain_GUID", ModelB}, {"Description", "Bad risk"}, {"Active", true}});
    rows.insert("RRModelCriteria", {{"RRModelCriteria_GUID", RowInserter::key(0x1B1)},
                                    {"RRModelMain_GUID", ModelB},
                                    {"DisplayOrder", 1},
                                    {"HistoricCode", 300},
                                    {"RatioSource", 2},
                                    {"ItemWeight", 0.0},
                                    {"UserDescription", ""},
                                    {"CalcAvg", false}});
    rows.insert("RRModelCriteriaLevels", {{"RRModelCriteriaLevels_GUID", RowInserter::key(0x1B11)},
                                          {"RRModelCriteria_GUID", RowInserter::key(0x1B1)},
                                          {"DisplayOrder", 1},
                                          {"FromValue", 0.0},
                                          {"ToValue", "2"}});
    // Scorecard A: two criteria (one without a description), a question, custom data.
    rows.insert("CDSModelCriteria", {{"CDSModelCriteria_GUID", RowInserter::key(0x181)},
                                     {"CDSModelMain_GUID", CardA},
                                     {"DisplayOrder", 1},
                                     {"HistoricCode", 100},
                                     {"RatioSource", 2},
                                     {"UserDescription", "Liquidity"},
                                     {"Limit", 1.2},
                                     {"ToValue", "2"}});
    rows.insert("CDSModelCriteria", {{"CDSModelCriteria_GUID", RowInserter::key(0x182)},
                                     {"CDSModelMain_GUID", CardA},
                                     {"DisplayOrder", 3},
                                     {"HistoricCode", 30650},
                                     {"RatioSource", 2},
                                     {"UserDescription", ""},
                                     {"Limit", 0.5}});
    rows.insert("CDSModelPreQuestions", {{"CDSModelPreQuestions_Guid", RowInserter::key(0x183)},
                                         {"CDSModelMain_GUID", CardA},
                                         {"DisplayOrder", 1},
                                         {"Description", "Any judgments?"},
                                         {"QualifyingAnswer", 0}});
    rows.insert("CDSModelCustomData", {{"CDSModelCustomData_Guid", RowInserter::key(0x184)},
                                       {"CDSModelMain_Guid", CardA},
                                       {"DisplayOrder", 1},
                                       {"HistoricCode", 100003},
                                       {"Description", "Off-farm income"}});
    rows.insert("CDSModelMain", {{"CDSModelMain_GUID", CardB},
                                 {"Description", "Empty scorecard"},
                                 {"Active", true},
                                 {"PreQuestionsRequired", 0},
                                 {"CriteriaRequired", 0}});
    QString error;
    if (!rows.finish(&error)) {
        qWarning() << error;
        return false;
    }
    return true;
}

} // namespace

class TestModelClients : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void riskValidation_data();
    void riskValidation();
    void scorecardValidation();

    void loadRaisesCustomDataCounter();
    void goodModelAfterBadAndFailedLoad();
    void newRowDefaults();
    void saveStampsAndWritesNewRows();
    void copyPairsLevelsWithTheirCriteria();
    void copyRefusesAnotherKindOfModule();
    void scorecardLoadCopySave();
    void setupClientCreatesModelsOnFirstRead();

private:
    std::unique_ptr<TdmRiskModelsClient> riskClient();
    std::unique_ptr<TdmCDSModelClient> scorecardClient();
    QString count(const QString &sql) const { return readValue(m_file, sql).toString(); }

    TestFolders m_dir;
    QString m_file;
    std::shared_ptr<TdmTlSetFileServer> m_server;
    ClientDataSet m_vars;
    std::unique_ptr<DataTestSupport::Scopes> m_env;
};

void TestModelClients::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The master lists' variables that name the criteria.
    m_vars.setFieldDefs({FieldDef(QStringLiteral("HistoricCode"), FieldType::Integer),
                         FieldDef(QStringLiteral("DisplayDescription"), FieldType::String, 80)});
    m_vars.createDataSet();
    m_vars.appendRecord({100, kName});
    m_vars.appendRecord({200, QStringLiteral("Debt to asset")});
    m_vars.appendRecord({300, QStringLiteral("Working capital")});
    m_vars.appendRecord({30650, QStringLiteral("Equity")});
}

void TestModelClients::init()
{
    m_env = std::make_unique<DataTestSupport::Scopes>(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC));
    static int n = 0;
    const QString folder = m_dir.filePath(QStringLiteral("setup%1").arg(++n));
    QVERIFY(QDir().mkpath(folder));
    QString error;
    m_file = SetupDbBuilder::write(folder, &error);
    QVERIFY2(!m_file.isEmpty(), qPrintable(error));
    QVERIFY(addModelRows(m_file));
    m_server = std::make_shared<TdmTlSetFileServer>();
    QVERIFY(m_server->OpenConnection(m_file, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), false));
    TdmTlCustomClient::setReconcileDialog(nullptr);
}

void TestModelClients::cleanup()
{
    m_server.reset();
    m_env.reset();
}

std::unique_ptr<TdmRiskModelsClient> TestModelClients::riskClient()
{
    auto client = std::make_unique<TdmRiskModelsClient>(nullptr, m_server->GetLocalRemoteServer(), m_server);
    client->setModelVars(&m_vars);
    return client;
}

std::unique_ptr<TdmCDSModelClient> TestModelClients::scorecardClient()
{
    auto client = std::make_unique<TdmCDSModelClient>(nullptr, m_server->GetLocalRemoteServer(), m_server);
    client->setModelVars(&m_vars);
    return client;
}

// --- validation ---------------------------------------------------------------------------

void TestModelClients::riskValidation_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < riskCases().size(); ++i)
        QTest::newRow(riskCases()[i].name) << int(i);
}

void TestModelClients::riskValidation()
{
    QFETCH(int, index);
    const RiskCase &c = riskCases()[size_t(index)];
    TdmRiskModelsClient client(nullptr, nullptr, nullptr);
    client.setModelVars(&m_vars);
    fill(client, c);
    client.validateModel();
    QCOMPARE(client.slModelWarnings(), c.warnings);
    QCOMPARE(client.ModelIsOk(), c.warnings.isEmpty());
    QCOMPARE(flagsOf(client), c.flags);
}

void TestModelClients::scorecardValidation()
{
    TdmCDSModelClient client(nullptr, nullptr, nullptr);
    client.setModelVars(&m_vars);
    client.cdsCDSModelMain->createDataSet();
    client.validateModel();
    QCOMPARE(client.slModelWarnings(),
             QStringList{"No scorecard model defined, inactive or can't be found."});
    QCOMPARE(flagsOf(client), (QStringList{"!Ratings", "!Criteria"}));

    // No criteria is no fault of a scorecard.
    setValues(client.cdsCDSModelMain, {{"Description", "Card"}});
    client.validateModel();
    QVERIFY(client.slModelWarnings().isEmpty());
    QVERIFY(client.ModelIsOk());
    QCOMPARE(flagsOf(client), QStringList());

    ClientDataSet *criteria = client.cdsCDSModelCriteria;
    setValues(criteria, {{"HistoricCode", 100}, {"RatioSource", 2}, {"UserDescription", ""}});
    setValues(criteria, {{"HistoricCode", 30650}, {"RatioSource", 2}, {"UserDescription", "Equity"}});
    setValues(criteria, {{"HistoricCode", 50220}, {"RatioSource", 9}, {"UserDescription", ""}}); // left out
    setValues(criteria, {{"HistoricCode", 35010}, {"RatioSource", 2}, {"UserDescription", ""}}); // left out
    client.validateModel();
    QCOMPARE(client.slModelWarnings(), QStringList{"Must define a Description for Current ratio."});
    QVERIFY(!client.ModelIsOk());
    QCOMPARE(flagsOf(client), QStringList{"BalSheets"});
}

// --- load, save, copy over the setup database ---------------------------------------------

void TestModelClients::loadRaisesCustomDataCounter()
{
    auto client = riskClient();
    QCOMPARE(client->GetServerInterface(), QStringLiteral("IdmTlSetFileServer"));
    QVERIFY2(client->LoadData(ModelA), qPrintable(client->LoadDataErrMsg()));
    ClientDataSet *criteria = client->cdsRRModelCriteria;
    QCOMPARE(criteria->recordCount(), 2);
    criteria->first();
    QCOMPARE(criteria->fieldByName(QStringLiteral("HistoricCode")).asInteger(), 100); // in display order
    QCOMPARE(client->cdsRRModelCriteriaLevels->recordCount(), 2);
    QCOMPARE(client->cdsRRModelOverallRatings->recordCount(), 2);
    QVERIFY2(client->ModelIsOk(), qPrintable(client->slModelWarnings().join(u'\n')));
    QCOMPARE(flagsOf(*client), QStringList{"HDB"});

    ClientDataSet *custom = client->cdsRRModelCustomData;
    custom->append();
    QCOMPARE(custom->fieldByName(QStringLiteral("HistoricCode")).asInteger(), 100008);
    custom->post();
    custom->append();
    QCOMPARE(custom->fieldByName(QStringLiteral("HistoricCode")).asInteger(), 100009);
    custom->cancel();

    // A model with lower codes never moves the counter back.
    QVERIFY(client->LoadData(ModelB));
    client->cdsRRModelCustomData->append();
    QCOMPARE(client->cdsRRModelCustomData->fieldByName(QStringLiteral("HistoricCode")).asInteger(), 100010);
    client->cdsRRModelCustomData->cancel();
}

void TestModelClients::goodModelAfterBadAndFailedLoad()
{
    auto client = riskClient();
    QVERIFY(client->LoadData(ModelB));
    QCOMPARE(client->slModelWarnings(),
             (QStringList{"Overall ratings scheme is not defined for the selected model.",
                          "Must define Item Weight and Description for Working capital criteria."}));
    QVERIFY(!client->ModelIsOk());

    QVERIFY(client->LoadData(ModelA));
    QVERIFY(client->slModelWarnings().isEmpty());
    QVERIFY(client->ModelIsOk());

    // A failed load is validated as no model; nothing of the last model lingers.
    QVERIFY(!client->LoadData(RowInserter::key(0x999)));
    QCOMPARE(client->slModelWarnings(), QStringList{"No risk model defined, inactive or can't be found."});
    QCOMPARE(flagsOf(*client), (QStringList{"!Ratings", "!Criteria"}));

    // Without DoValidateModel the load leaves the last findings alone.
    client->setDoValidateModel(false);
    QVERIFY(client->LoadData(ModelB));
    QCOMPARE(client->slModelWarnings(), QStringList{"No risk model defined, inactive or can't be found."});
}

void TestModelClients::newRowDefaults()
{
    auto risk = riskClient();
    QVERIFY(risk->LoadData(ModelB));
    const QDateTime now = m_env->clock.nowUtc();
    ClientDataSet *main = risk->cdsRRModelMain;
    main->append();
    QCOMPARE(main->field(0).asString().size(), 38);
    QCOMPARE(main->fieldByName(QStringLiteral("DateCreated")).asDateTime(), now);
    QCOMPARE(main->fieldByName(QStringLiteral("UserDateModified")).asDateTime(), now);
    QVERIFY(main->fieldByName(QStringLiteral("ZephDateModified")).isNull());
    QVERIFY(main->fieldByName(QStringLiteral("Active")).asBoolean());
    QVERIFY(main->fieldByName(QStringLiteral("IsUserDefined")).asBoolean());
    main->cancel();

    ClientDataSet *criteria = risk->cdsRRModelCriteria;
    criteria->append();
    for (const char *name : {"HistoricCode", "RatioSource", "ItemWeight", "EffectiveWeight"})
        QCOMPARE(criteria->fieldByName(QLatin1String(name)).asFloat(), 0.0);
    QVERIFY(!criteria->fieldByName(QStringLiteral("UserDescription")).isNull());
    QVERIFY(!criteria->fieldByName(QStringLiteral("IsIncreasing")).asBoolean());
    QVERIFY(!criteria->fieldByName(QStringLiteral("CalcAvg")).asBoolean());
    criteria->cancel();

    ClientDataSet *levels = risk->cdsRRModelCriteriaLevels;
    levels->append();
    QCOMPARE(levels->fieldByName(QStringLiteral("FromValue")).asFloat(), 0.0);
    QCOMPARE(levels->fieldByName(QStringLiteral("ToValue")).value(), QVariant(QStringLiteral("")));
    levels->cancel();

    ClientDataSet *custom = risk->cdsRRModelCustomData;
    custom->append();
    QVERIFY(custom->fieldByName(QStringLiteral("IsIncreasing")).asBoolean());
    QVERIFY(!custom->fieldByName(QStringLiteral("Calculated")).asBoolean());
    QCOMPARE(custom->fieldByName(QStringLiteral("DecimalPlaces")).asInteger(), 2);
    custom->cancel();

    auto card = scorecardClient();
    QVERIFY(card->LoadData(CardB));
    card->cdsCDSModelPreQuestions->append();
    QCOMPARE(card->cdsCDSModelPreQuestions->fieldByName(QStringLiteral("QualifyingAnswer")).asInteger(), -1);
    card->cdsCDSModelPreQuestions->cancel();
    card->cdsCDSModelCriteria->append();
    QCOMPARE(card->cdsCDSModelCriteria->fieldByName(QStringLiteral("Limit")).asFloat(), 0.0);
    card->cdsCDSModelCriteria->cancel();
    card->cdsCDSModelCustomData->append();
    QCOMPARE(card->cdsCDSModelCustomData->fieldByName(QStringLiteral("DecimalPlaces")).asInteger(), 0);
    QCOMPARE(card->cdsCDSModelCustomData->fieldByName(QStringLiteral("HistoricCode")).asInteger(), 100001);
    card->cdsCDSModelCustomData->cancel();
}

void TestModelClients::saveStampsAndWritesNewRows()
{
    auto client = riskClient();
    QVERIFY(client->LoadData(ModelA));
    ClientDataSet *criteria = client->cdsRRModelCriteria;
    criteria->append();
    criteria->fieldByName(QStringLiteral("HistoricCode")).setValue(300);
    criteria->fieldByName(QStringLiteral("UserDescription")).setValue(QStringLiteral("Working capital"));
    criteria->post();
    const QString criterionKey = criteria->field(0).asString();
    client->cdsRRModelCriteriaLevels->append();
    client->cdsRRModelCriteriaLevels->fieldByName(QStringLiteral("ToValue")).setValue(QStringLiteral("7"));
    client->cdsRRModelCriteriaLevels->post();
    QVERIFY(client->SaveData());

    QCOMPARE(count(QStringLiteral("SELECT UserDateModified FROM RRModelMain WHERE RRModelMain_GUID = '%1'")
                       .arg(ModelA)),
             QStringLiteral("2025-03-04T05:06:07.000"));
    QCOMPARE(
        count(QStringLiteral("SELECT RRModelMain_GUID FROM RRModelCriteria WHERE RRModelCriteria_GUID = '%1'")
                  .arg(criterionKey)),
        ModelA);
    QCOMPARE(
        count(QStringLiteral("SELECT ToValue FROM RRModelCriteriaLevels WHERE RRModelCriteria_GUID = '%1'")
                  .arg(criterionKey)),
        QStringLiteral("7"));

    auto again = riskClient();
    QVERIFY(again->LoadData(ModelA));
    QCOMPARE(again->cdsRRModelCriteria->recordCount(), 3);

    // Nothing loaded: nothing stamped, no model row made up.
    auto empty = riskClient();
    QVERIFY(empty->SaveData());
    QVERIFY(!empty->LoadData(RowInserter::key(0x999)));
    QVERIFY(empty->SaveData());
    QCOMPARE(count(QStringLiteral("SELECT count(*) FROM RRModelMain")), QStringLiteral("2"));
}

void TestModelClients::copyPairsLevelsWithTheirCriteria()
{
    auto source = riskClient();
    QVERIFY(source->LoadData(ModelA));
    auto target = riskClient();
    QVERIFY(target->LoadData(ModelB)); // already holds a criterion of its own
    QVERIFY(target->SetupData(source.get()));
    QCOMPARE(target->cdsRRModelCriteria->recordCount(), 3);
    QVERIFY(target->SaveData());

    const auto levelsOf = [this](int code) {
        return count(QStringLiteral("SELECT group_concat(l.ToValue, ' ') FROM RRModelCriteriaLevels l JOIN "
                                    "RRModelCriteria c ON c.RRModelCriteria_GUID = l.RRModelCriteria_GUID "
                                    "WHERE c.RRModelMain_GUID = '%1' AND c.HistoricCode = %2")
                         .arg(ModelB)
                         .arg(code));
    };
    // Each copied criterion took its own levels; the target's own kept its one.
    QCOMPARE(levelsOf(300), QStringLiteral("2"));
    QCOMPARE(levelsOf(100).split(u' ').size(), 2);
    QCOMPARE(levelsOf(200), QStringLiteral("0.5"));
    // The copies belong to the target and have keys of their own.
    const QString perModel = QStringLiteral("SELECT count(*) FROM %1 WHERE RRModelMain_GUID = '%2'");
    QCOMPARE(count(perModel.arg(QStringLiteral("RRModelCriteria"), ModelA)), QStringLiteral("2"));
    QCOMPARE(count(perModel.arg(QStringLiteral("RRModelCriteria"), ModelB)), QStringLiteral("3"));
    QCOMPARE(count(perModel.arg(QStringLiteral("RRModelOverallRatings"), ModelB)), QStringLiteral("2"));
    QCOMPARE(count(perModel.arg(QStringLiteral("RRModelCustomData"), ModelB)), QStringLiteral("1"));
    QCOMPARE(
        count(QStringLiteral("SELECT count(DISTINCT RRModelCriteriaLevels_GUID) FROM RRModelCriteriaLevels")),
        QStringLiteral("7"));

    // The layout before custom data: everything but the custom data (B now
    // holds three criteria, two ratings and one custom item).
    auto older = riskClient();
    QVERIFY(older->LoadData(ModelA));
    auto fresh = riskClient();
    QVERIFY(fresh->LoadData(ModelB));
    QVERIFY(fresh->SetupDataFromPre550(older.get()));
    QCOMPARE(fresh->cdsRRModelCriteria->recordCount(), 3 + 2);
    QCOMPARE(fresh->cdsRRModelOverallRatings->recordCount(), 2 + 2);
    QCOMPARE(fresh->cdsRRModelCustomData->recordCount(), 1);
}

void TestModelClients::copyRefusesAnotherKindOfModule()
{
    auto risk = riskClient();
    QVERIFY(risk->LoadData(ModelB));
    auto card = scorecardClient();
    QVERIFY(card->LoadData(CardA));
    const auto thrown = [](TdmTlCustomClient &target, TdmTlCustomClient &source) {
        try {
            target.SetupData(&source);
        } catch (const std::logic_error &error) {
            return QString::fromUtf8(error.what());
        }
        return QStringLiteral("nothing thrown");
    };
    const QString expected = QStringLiteral("Source data is not the correct type in SetupDataFromCopy.");
    QCOMPARE(thrown(*risk, *card), expected);
    QCOMPARE(thrown(*card, *risk), expected);
    QCOMPARE(risk->cdsRRModelCriteria->recordCount(), 1);
    QCOMPARE(risk->cdsRRModelMain->changeCount(), 0);
    QCOMPARE(card->cdsCDSModelMain->changeCount(), 0);
}

void TestModelClients::scorecardLoadCopySave()
{
    QVERIFY(
        execOn(m_file, QStringLiteral("UPDATE CDSModelMain SET PreQuestionsRequired = 1, CriteriaRequired = "
                                      "2 WHERE CDSModelMain_GUID = '%1'")
                           .arg(CardA)));
    auto source = scorecardClient();
    QVERIFY2(source->LoadData(CardA), qPrintable(source->LoadDataErrMsg()));
    QCOMPARE(source->slModelWarnings(), QStringList{"Must define a Description for Equity."});
    QCOMPARE(flagsOf(*source), QStringList{"BalSheets"});
    source->cdsCDSModelCriteria->first();
    QCOMPARE(source->cdsCDSModelCriteria->fieldByName(QStringLiteral("Limit")).asFloat(), 1.2);
    source->cdsCDSModelCustomData->append();
    QCOMPARE(source->cdsCDSModelCustomData->fieldByName(QStringLiteral("HistoricCode")).asInteger(), 100004);
    source->cdsCDSModelCustomData->cancel();

    auto target = scorecardClient();
    QVERIFY(target->LoadData(CardB));
    QVERIFY(target->ModelIsOk());
    QVERIFY(target->SetupData(source.get()));
    QVERIFY(target->SaveData());
    QCOMPARE(
        count(QStringLiteral("SELECT PreQuestionsRequired || '/' || CriteriaRequired || '/' || Description "
                             "FROM CDSModelMain WHERE CDSModelMain_GUID = '%1'")
                  .arg(CardB)),
        QStringLiteral("1/2/Empty scorecard"));
    const QString perModel = QStringLiteral("SELECT count(*) FROM %1 WHERE CDSModelMain_GUID = '%2'");
    QCOMPARE(count(perModel.arg(QStringLiteral("CDSModelCriteria"), CardB)), QStringLiteral("2"));
    QCOMPARE(count(perModel.arg(QStringLiteral("CDSModelPreQuestions"), CardB)), QStringLiteral("1"));
    QCOMPARE(count(perModel.arg(QStringLiteral("CDSModelCustomData"), CardB)), QStringLiteral("1"));
    QCOMPARE(count(perModel.arg(QStringLiteral("CDSModelCriteria"), CardA)), QStringLiteral("2"));
    QCOMPARE(count(QStringLiteral("SELECT \"Limit\" FROM CDSModelCriteria WHERE CDSModelMain_GUID = '%1' AND "
                                  "HistoricCode = 100")
                       .arg(CardB)),
             QStringLiteral("1.2"));
}

void TestModelClients::setupClientCreatesModelsOnFirstRead()
{
    TDmSetFileClient setup(nullptr, m_server->GetLocalRemoteServer(), m_server);
    QPointer<TdmRiskModelsClient> risk = setup.RiskModels();
    QVERIFY(risk);
    QCOMPARE(setup.RiskModels(), risk.data());
    // Over the same server's providers.
    QVERIFY(risk->LoadData(ModelA));
    QCOMPARE(risk->cdsRRModelCriteria->recordCount(), 2);
    setup.ReleaseOneRiskModel();
    QVERIFY(risk.isNull());
    QVERIFY(setup.RiskModels());

    QPointer<TdmCDSModelClient> card = setup.ScorecardModels();
    QVERIFY(card);
    QCOMPARE(setup.ScorecardModels(), card.data());
    QVERIFY(card->LoadData(CardA));
    QCOMPARE(card->cdsCDSModelPreQuestions->recordCount(), 1);
    setup.ReleaseOneScorecardModel();
    QVERIFY(card.isNull());
}

QTEST_GUILESS_MAIN(TestModelClients)
#include "tst_modelclients.moc"

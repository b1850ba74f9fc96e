/*
 * Tests the risk and scorecard model clients over a database file written anew for every test.
 * init() builds the file, completes two risk models and two scorecards in it through
 * addModelRows(), and opens it with one server that the clients of a test share. A test then loads
 * a model by key, changes or copies it in the client's data sets, and where it saves, reads the
 * outcome back from the file with SQL. The clock in m_env is set to a fixed time, so date stamps
 * can be compared exactly.
 */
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
#include "testsupport_modelflags.h"

#include <QPointer>
#include <QtTest>

using DataTestSupport::execOn;
using DataTestSupport::readValue;

namespace {

// --- the setup-database fixture ------------------------------------------------------

const QString ModelA = RowInserter::key(0x170); // the builder's "Standard risk"
// ModelB and CardB get their main rows from addModelRows(). Those of ModelA and CardA are already
// in the built file, so just their detail rows are added.
const QString ModelB = RowInserter::key(0x1B0);
const QString CardA = RowInserter::key(0x180); // the builder's "Standard scorecard"
const QString CardB = RowInserter::key(0x1C0);

// On the risk side A passes validation and B fails; on the scorecard side A gives one warning and
// the empty B passes. The tests derive their expected counts and codes from these rows, so a row
// added here shifts several of them. Returns false after logging the reason.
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
    // Inserted after the criterion with DisplayOrder 3, so a load that kept the order of insertion
    // would put code 200 first and fail the check for 100.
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
    // UpperBound is given as text, which lets the top rating say "Or Greater" in place of a
    // number. The two ratings run from 0 to 49.99 and from 50 upward.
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
    // The weight of 0 and the empty description are the two gaps that the warning for this
    // criterion must name. Code 300 links it to the name "Working capital" in m_vars.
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
    // The empty description makes scorecard A give its one warning, which calls the criterion
    // "Equity" after the entry for 30650 in m_vars.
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
    // With no questions and no criteria required, a scorecard without any detail rows still passes
    // validation.
    rows.insert("CDSModelMain", {{"CDSModelMain_GUID", CardB},
                                 {"Description", "Empty scorecard"},
                                 {"Active", true},
                                 {"PreQuestionsRequired", 0},
                                 {"CriteriaRequired", 0}});
    QString error;
    // The results of the single inserts aren't looked at, so this is where a row that failed comes
    // to light.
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

    void loadRaisesCustomDataCounter();
    void goodModelAfterBadAndFailedLoad();
    void newRowDefaults();
    void saveStampsAndWritesNewRows();
    void copyPairsLevelsWithTheirCriteria();
    void copyRefusesAnotherKindOfModule();
    void scorecardLoadCopySave();
    void setupClientCreatesModelsOnFirstRead();

private:
    // Makes a new client that the caller owns, with data sets of its own on the shared server. A
    // second client can therefore show what the first one really saved. The server must be open
    // before this is called.
    std::unique_ptr<TdmRiskModelsClient> riskClient();
    std::unique_ptr<TdmCDSModelClient> scorecardClient();
    QString count(const QString &sql) const { return readValue(m_file, sql).toString(); }

    TestFolders m_dir;
    QString m_file;
    std::shared_ptr<TdmTlSetFileServer> m_server;
    // Filled once for the whole class and passed to the clients by pointer. As a member it
    // outlives them, since they are local to the tests.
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
    // Validation warnings name a criterion by this text, so each code used in addModelRows() needs
    // an entry.
    m_vars.appendRecord({100, QStringLiteral("Current ratio")});
    m_vars.appendRecord({200, QStringLiteral("Debt to asset")});
    m_vars.appendRecord({300, QStringLiteral("Working capital")});
    m_vars.appendRecord({30650, QStringLiteral("Equity")});
}

void TestModelClients::init()
{
    m_env = std::make_unique<DataTestSupport::Scopes>(QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC));
    static int n = 0;
    // The static counter goes on across tests and gives each one its own folder, setup1, setup2
    // and so on, so what one test saves can't reach the next.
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
    // The server is let go while the fixed clock and the rest of the environment still exist, the
    // reverse of the order in init().
    m_server.reset();
    m_env.reset();
}

std::unique_ptr<TdmRiskModelsClient> TestModelClients::riskClient()
{
    auto client = std::make_unique<TdmRiskModelsClient>(nullptr, m_server->GetLocalRemoteServer(), m_server);
    // Has to come before LoadData(), which validates the model straight away and needs the names
    // for its warnings.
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
    // The levels are those of the current criterion: code 100 has two of the model's three.
    // Without first() above, the count would depend on where the load had left the cursor.
    QCOMPARE(client->cdsRRModelCriteriaLevels->recordCount(), 2);
    QCOMPARE(client->cdsRRModelOverallRatings->recordCount(), 2);
    QVERIFY2(client->ModelIsOk(), qPrintable(client->slModelWarnings().join(u'\n')));
    QCOMPARE(modelFlags(*client), QStringList{"HDB"});

    ClientDataSet *custom = client->cdsRRModelCustomData;
    // The loaded row has code 100007, so counting goes on from there. A number is used up by
    // append(), not by post(): the cancelled row takes 100009 with it, and the next one, after
    // model B is loaded, gets 100010.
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
    // The comparison covers the order as well as the texts: the finding about the overall ratings
    // comes before the one about the criterion. A single sentence names both gaps of criterion
    // 300.
    QCOMPARE(client->slModelWarnings(),
             (QStringList{"Overall ratings scheme is not defined for the selected model.",
                          "Must define Item Weight and Description for Working capital criteria."}));
    QVERIFY(!client->ModelIsOk());

    // Loaded into the same client, so the empty warning list shows that a load clears the findings
    // of the model before it.
    QVERIFY(client->LoadData(ModelA));
    QVERIFY(client->slModelWarnings().isEmpty());
    QVERIFY(client->ModelIsOk());

    // A failed load is validated as no model; nothing of the last model lingers.
    QVERIFY(!client->LoadData(RowInserter::key(0x999)));
    QCOMPARE(client->slModelWarnings(), QStringList{"No risk model defined, inactive or can't be found."});
    QCOMPARE(modelFlags(*client), (QStringList{"!Ratings", "!Criteria"}));

    // Without DoValidateModel the load leaves the last findings alone.
    client->setDoValidateModel(false);
    // Model B has two findings of its own, so the single old one shows that validation didn't run.
    // The load itself must succeed all the same.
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
    // A field that was never set would give an invalid QVariant, which doesn't equal one holding
    // an empty string, so this tells a real default from none.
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
    // Scorecard B has no custom data, so its codes begin at 100001. The risk client has already
    // drawn a code in this test, which shows that the two clients count separately.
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
    // The criterion is posted and current before its level is appended, because the level belongs
    // to the current criterion. The test sets no link by hand; this key is used to find in the
    // file what the client filled in.
    const QString criterionKey = criteria->field(0).asString();
    client->cdsRRModelCriteriaLevels->append();
    client->cdsRRModelCriteriaLevels->fieldByName(QStringLiteral("ToValue")).setValue(QStringLiteral("7"));
    client->cdsRRModelCriteriaLevels->post();
    QVERIFY(client->SaveData());

    // The test doesn't touch the model row itself, so the stamp is the client's work, and its
    // value is the time fixed in init().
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
    // Saving succeeds both before any load and after a failed one, and the table still has its two
    // models, A and B.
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
    // The copy adds to what the target holds and replaces nothing: B's own criterion and the 2
    // from A make 3.
    QVERIFY(target->SetupData(source.get()));
    QCOMPARE(target->cdsRRModelCriteria->recordCount(), 3);
    QVERIFY(target->SaveData());

    // Joins levels to their criteria by key and picks them by the criterion's code, so a level
    // attached to the wrong criterion would turn up under the wrong code. The ToValue texts come
    // back as one string.
    const auto levelsOf = [this](int code) {
        return count(QStringLiteral("SELECT group_concat(l.ToValue, ' ') FROM RRModelCriteriaLevels l JOIN "
                                    "RRModelCriteria c ON c.RRModelCriteria_GUID = l.RRModelCriteria_GUID "
                                    "WHERE c.RRModelMain_GUID = '%1' AND c.HistoricCode = %2")
                         .arg(ModelB)
                         .arg(code));
    };
    // Each copied criterion took its own levels; the target's own kept its one.
    QCOMPARE(levelsOf(300), QStringLiteral("2"));
    // SQLite doesn't promise an order for the values in group_concat here, so the two levels are
    // counted instead of being compared as text.
    QCOMPARE(levelsOf(100).split(u' ').size(), 2);
    QCOMPARE(levelsOf(200), QStringLiteral("0.5"));
    // The copies belong to the target and have keys of their own.
    const QString perModel = QStringLiteral("SELECT count(*) FROM %1 WHERE RRModelMain_GUID = '%2'");
    QCOMPARE(count(perModel.arg(QStringLiteral("RRModelCriteria"), ModelA)), QStringLiteral("2"));
    QCOMPARE(count(perModel.arg(QStringLiteral("RRModelCriteria"), ModelB)), QStringLiteral("3"));
    QCOMPARE(count(perModel.arg(QStringLiteral("RRModelOverallRatings"), ModelB)), QStringLiteral("2"));
    QCOMPARE(count(perModel.arg(QStringLiteral("RRModelCustomData"), ModelB)), QStringLiteral("1"));
    // The fixture has 4 levels, 3 for A and 1 for B, and the copy adds the 3 of A again. Seven
    // different keys mean that the copied levels didn't keep the keys of their source.
    QCOMPARE(
        count(QStringLiteral("SELECT count(DISTINCT RRModelCriteriaLevels_GUID) FROM RRModelCriteriaLevels")),
        QStringLiteral("7"));

    // The layout before custom data: everything but the custom data (B now
    // holds three criteria, two ratings and one custom item).
    auto older = riskClient();
    QVERIFY(older->LoadData(ModelA));
    auto fresh = riskClient();
    QVERIFY(fresh->LoadData(ModelB));
    // Starts from B as saved after the first copy, so the sums below are B's present rows plus
    // those of A. The custom data stays at 1, where a full copy would make it 2.
    QVERIFY(fresh->SetupDataFromPre550(older.get()));
    QCOMPARE(fresh->cdsRRModelCriteria->recordCount(), 3 + 2);
    QCOMPARE(fresh->cdsRRModelOverallRatings->recordCount(), 2 + 2);
    QCOMPARE(fresh->cdsRRModelCustomData->recordCount(), 1);

    // Without a model row there is nothing to copy under.
    auto none = riskClient();
    QVERIFY(!none->LoadData(RowInserter::key(0x999)));
    QVERIFY(!none->SetupData(source.get()));
}

void TestModelClients::copyRefusesAnotherKindOfModule()
{
    auto risk = riskClient();
    QVERIFY(risk->LoadData(ModelB));
    auto card = scorecardClient();
    QVERIFY(card->LoadData(CardA));
    // Takes both clients by their base class, where SetupData() accepts either kind, so a mismatch
    // shows up at run time. The outcome is returned as text, and a failed comparison then prints
    // what was thrown.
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
    // The refusal has to come before any change: B still has its one criterion, and neither main
    // row has a change pending.
    QCOMPARE(risk->cdsRRModelCriteria->recordCount(), 1);
    QCOMPARE(risk->cdsRRModelMain->changeCount(), 0);
    QCOMPARE(card->cdsCDSModelMain->changeCount(), 0);
}

void TestModelClients::scorecardLoadCopySave()
{
    // Gives scorecard A requirements that differ from the zeros of B, so their copy can be
    // recognised. It has to run before the load, which would otherwise read the old values.
    QVERIFY(
        execOn(m_file, QStringLiteral("UPDATE CDSModelMain SET PreQuestionsRequired = 1, CriteriaRequired = "
                                      "2 WHERE CDSModelMain_GUID = '%1'")
                           .arg(CardA)));
    auto source = scorecardClient();
    QVERIFY2(source->LoadData(CardA), qPrintable(source->LoadDataErrMsg()));
    QCOMPARE(source->slModelWarnings(), QStringList{"Must define a Description for Equity."});
    QCOMPARE(modelFlags(*source), QStringList{"BalSheets"});
    source->cdsCDSModelCriteria->first();
    QCOMPARE(source->cdsCDSModelCriteria->fieldByName(QStringLiteral("Limit")).asFloat(), 1.2);
    source->cdsCDSModelCustomData->append();
    QCOMPARE(source->cdsCDSModelCustomData->fieldByName(QStringLiteral("HistoricCode")).asInteger(), 100004);
    source->cdsCDSModelCustomData->cancel();

    auto none = scorecardClient();
    QVERIFY(!none->LoadData(RowInserter::key(0x999)));
    QVERIFY(!none->SetupData(source.get())); // no model row to copy under
    // The kind of module is right here, so the copy returns false instead of throwing, and it must
    // leave nothing pending.
    QCOMPARE(none->cdsCDSModelMain->changeCount(), 0);

    auto target = scorecardClient();
    QVERIFY(target->LoadData(CardB));
    QVERIFY(target->ModelIsOk());
    QVERIFY(target->SetupData(source.get()));
    QVERIFY(target->SaveData());
    // The required numbers 1 and 2 come from A, while the description is still B's own: the copy
    // takes over the settings of the main row but not its name.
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
    // Limit is an SQL keyword and has to be quoted to be read as a column name.
    QCOMPARE(count(QStringLiteral("SELECT \"Limit\" FROM CDSModelCriteria WHERE CDSModelMain_GUID = '%1' AND "
                                  "HistoricCode = 100")
                       .arg(CardB)),
             QStringLiteral("1.2"));
}

void TestModelClients::setupClientCreatesModelsOnFirstRead()
{
    TDmSetFileClient setup(nullptr, m_server->GetLocalRemoteServer(), m_server);
    // A QPointer turns null when its object is destroyed, which lets the test see whether a
    // release really deletes the client. The setup client manages its lifetime, so the test must
    // not delete it.
    QPointer<TdmRiskModelsClient> risk = setup.RiskModels();
    QVERIFY(risk);
    QCOMPARE(setup.RiskModels(), risk.data());
    // Over the same server's providers.
    QVERIFY(risk->LoadData(ModelA));
    QCOMPARE(risk->cdsRRModelCriteria->recordCount(), 2);
    setup.ReleaseOneRiskModel();
    // Null right after the call, with no event loop running in between, means that the client was
    // deleted at once and not left to deleteLater().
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

#include "ClientDataSet.h"
#include "CropDataGathering.h"
#include "Field.h"
#include "Messenger.h"
#include "ResultMerge.h"
#include "TestFolders.h"
#include "ThermoOptRec.h"
#include "testsupport_cropfarm.h"

#include <QTest>

#include <cmath>
#include <limits>

// The farm's crop figures from a small farm file, and how they go into the
// benchmark's lines.
class TestCropData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void weightedFiguresAndExpenses();
    void rowChoice_data();
    void rowChoice();
    void unknownCodesGiveOneMessage();
    void endsWithoutAWord_data();
    void endsWithoutAWord();
    void merge_data();
    void merge();

private:
    static std::vector<rOneCropDataItem> vars(std::initializer_list<std::pair<int, bool>> codes);
    static const rOneCropDataItem *item(const CropGathering &g, int code);
    CropData::GatherResult gather(std::vector<rOneCropDataItem> v, const CropChoice &c);

    TestFolders m_dir;
    QString m_connection = QStringLiteral("cropdata");
    RecordingMessenger m_messages;
    std::unique_ptr<MessengerScope> m_scope;
};

void TestCropData::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_scope = std::make_unique<MessengerScope>(m_messages);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_dir.filePath(QStringLiteral("crops.TLD")));
    QVERIFY(db.open());
    QSqlQuery q(db);
    for (const QString &sql : cropFarmTables())
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    const QStringList rows = {
        // The analysis of 2023, a projection of 2023 and the analysis of 2022.
        QStringLiteral("INSERT INTO HdbMainData VALUES ('M1', 2023, 0), ('P1', 2023, 5), ('M0', 2022, 0)"),
        // guid, main, marked, crop, organic, tenure, field, acres, yield, price, gross, direct, total, govt,
        // labour
        QStringLiteral(
            "INSERT INTO CP_GENIN (CP_GENIN_Guid, HdbMainDataId, EnterpriseAnalysis, CropHistoricCode, "
            "IsOrganic, CropTenureCode, GeneralDescription, NormalAcres, Yield, ValuePerUnit, "
            "GrossReturn, TotalDirectExpenses, TotalExpenses, GovtSupportPerAcre, LbrMgtChargePerAcre) "
            "VALUES "
            "('G1', 'M1', 1, 125, 0, 1, 'North 80', 100, 150, 4, 600, 300, 500, 10, 20),"
            "('G2', 'M1', 1, 125, 0, 2, 'Joe''s 40', 100, 170, 5, 800, 200, 400, 30, 40),"
            "('G3', 'M1', 1, 125, 1, 1, 'North 80', 50, 40, 9, 360, 100, 200, 0, 0),"
            "('G4', 'P1', 1, 125, 0, 1, 'North 80', 1000, 999, 1, 1, 1, 1, 1, 1),"
            "('G5', 'M1', 1, 125, 0, 3, 'Share', 77, 100, 1, 1, 1, 1, 0, 0),"
            "('G6', 'M1', 0, 125, 0, 1, 'North 80', 500, 100, 1, 1, 1, 1, 0, 0),"
            "('G7', 'M0', 1, 125, 0, 1, 'North 80', 33, 100, 1, 1, 1, 1, 0, 0)"),
        // 5790 at a 50 % share counts double; a zero share and a zero value
        // are left out; the projection's expense is not the farm's.
        QStringLiteral("INSERT INTO CP_DIREX (Cp_Genin_Guid, ExpenseHistoricCode, ExpenseValue, "
                       "ExpenseSharePercentage) VALUES ('G1', 5780, 20, 100), ('G2', 5790, 15, 50), "
                       "('G2', 5030, 99, 0), ('G1', 5030, 0, 100), ('G4', 5780, 1000, 100)"),
        QStringLiteral("INSERT INTO CP_OVHEX (Cp_Genin_Guid, ExpenseHistoricCode, ExpenseValue) VALUES "
                       "('G1', 6000, 12), ('G2', 6000, 8), ('G4', 6000, 500)"),
    };
    for (const QString &sql : rows)
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
}

void TestCropData::cleanupTestCase()
{
    QSqlDatabase::removeDatabase(m_connection);
}

void TestCropData::init()
{
    m_messages.clear();
}

std::vector<rOneCropDataItem> TestCropData::vars(std::initializer_list<std::pair<int, bool>> codes)
{
    std::vector<rOneCropDataItem> out;
    for (const auto &[code, ascending] : codes)
        out.push_back({code, 0, 0, ascending});
    return out;
}

const rOneCropDataItem *TestCropData::item(const CropGathering &g, int code)
{
    for (const rOneCropDataItem &i : g.items) {
        if (i.ItemHistCode == code)
            return &i;
    }
    return nullptr;
}

CropData::GatherResult TestCropData::gather(std::vector<rOneCropDataItem> v, const CropChoice &c)
{
    QSqlFarmSql farm(QSqlDatabase::database(m_connection));
    return CropData::gather(std::move(v), farm, c);
}

void TestCropData::weightedFiguresAndExpenses()
{
    const CropData::GatherResult r =
        gather(vars({{41010, true},
                     {41030, true},
                     {41050, true},
                     {41130, true},
                     {45010, false},
                     {45030, false},
                     {45040, false}}),
               {2023, 125, false, QStringLiteral("(1, 2)"), QStringLiteral("All")});
    QVERIFY2(r.ok(), qPrintable(r.detail));
    const CropGathering &g = r.data;
    // G1 and G2 only: not the organic row, the projection, the share-rented
    // row, the unmarked row or another year.
    QCOMPARE(g.FCountDivisor, 2);
    QCOMPARE(g.FAcreDivisor, 200.0);
    QCOMPARE(g.FYieldDivisor, 32000.0);

    struct Expect
    {
        int code;
        double total;
        double value;
        bool ascending;
    };
    const Expect expected[] = {
        {41010, 200, 100, true},                     // acres per row
        {41030, 32000, 160, true},                   // yield per acre
        {41050, 145000, 145000.0 / 32000, true},     // price weighted by production
        {41130, 140000, 700, true},                  // per acre
        {45010, 0, 50000.0 / 32000, false},          // direct expense per unit
        {45030, 0, (90000.0 - 4000) / 32000, false}, // less government payments
        {45040, 0, (90000.0 + 6000 - 4000) / 32000, false},
        {5781, 20, 0.1, true},   // direct expense code + 1
        {5791, 30, 0.15, true},  // the 50 % share counts double
        {62001, 50, 0.25, true}, // the inputs' sum
        {6002, 20, 0.1, true},   // overhead code + 2
    };
    QCOMPARE(g.items.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Expect &e = expected[i];
        QCOMPARE(g.items[i].ItemHistCode, e.code);
        if (e.total != 0)
            QCOMPARE(g.items[i].ItemTotal, e.total);
        QCOMPARE(g.items[i].ReportValue, e.value);
        QCOMPARE(g.items[i].bSortAscending, e.ascending);
    }
    QVERIFY(!item(g, 5031)); // the zero-share and zero-value rows
    QVERIFY(m_messages.messages().isEmpty());
}

void TestCropData::rowChoice_data()
{
    QTest::addColumn<bool>("organic");
    QTest::addColumn<QString>("tenure");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("acresPerRow");
    QTest::addColumn<double>("yield");
    QTest::addColumn<bool>("inputsItem");
    QTest::newRow("owned") << false << "(1)"
                           << "All" << 100.0 << 150.0 << true;
    QTest::newRow("cash rented, field with an apostrophe") << false << "(2)"
                                                           << "Joe's 40" << 100.0 << 170.0 << true;
    QTest::newRow("owned, another field") << false << "(1)"
                                          << "Joe's 40" << 0.0 << 0.0 << false;
    QTest::newRow("organic, no inputs") << true << "(1)"
                                        << "North 80" << 50.0 << 40.0 << false;
    QTest::newRow("share rented") << false << "(3)"
                                  << "" << 77.0 << 100.0 << false;
}

void TestCropData::rowChoice()
{
    QFETCH(bool, organic);
    QFETCH(QString, tenure);
    QFETCH(QString, field);
    QFETCH(double, acresPerRow);
    QFETCH(double, yield);
    QFETCH(bool, inputsItem);
    const CropData::GatherResult r =
        gather(vars({{41010, true}, {41030, true}}), {2023, 125, organic, tenure, field});
    if (acresPerRow == 0) {
        QCOMPARE(r.failure, CropData::GatherResult::Failure::NoCropRows);
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.detail));
    QCOMPARE(r.data.FCountDivisor, 1);
    QCOMPARE(item(r.data, 41010)->ReportValue, acresPerRow);
    QCOMPARE(item(r.data, 41030)->ReportValue, yield);
    QCOMPARE(item(r.data, 62001) != nullptr, inputsItem);
}

void TestCropData::unknownCodesGiveOneMessage()
{
    // Two rows, two unknown codes (one listed twice): one message naming each once.
    const CropData::GatherResult r =
        gather(vars({{99999, true}, {41010, true}, {88888, true}, {99999, true}}),
               {2023, 125, false, QStringLiteral("(1, 2)"), QString()});
    QVERIFY(r.ok());
    QCOMPARE(m_messages.texts(), QStringList{QStringLiteral("Whoops, unknown code 99999, 88888")});
    QCOMPARE(item(r.data, 99999)->ItemTotal, 0.0);
    QCOMPARE(item(r.data, 41010)->ReportValue, 100.0);
}

void TestCropData::endsWithoutAWord_data()
{
    QTest::addColumn<bool>("withVars");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("tenure");
    QTest::addColumn<int>("failure");
    using F = CropData::GatherResult::Failure;
    QTest::newRow("no variables") << false << 2023 << "(1)" << int(F::NoVariables);
    QTest::newRow("no crop rows") << true << 1990 << "(1)" << int(F::NoCropRows);
    // Only the tenure list's own sets reach the statement text.
    QTest::newRow("foreign tenure set") << true << 2023 << "(1) OR 1=1" << int(F::BadChoice);
}

void TestCropData::endsWithoutAWord()
{
    QFETCH(bool, withVars);
    QFETCH(int, year);
    QFETCH(QString, tenure);
    QFETCH(int, failure);
    const CropData::GatherResult r = gather(
        withVars ? vars({{99999, true}}) : std::vector<rOneCropDataItem>{}, {year, 125, false, tenure, {}});
    QCOMPARE(int(r.failure), failure);
    QVERIFY(m_messages.messages().isEmpty());
}

void TestCropData::merge_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decile"); // 0: the line is not touched
    // Line 1: code 100, bounds 90..10; line 2: code 200, bounds 10..90;
    // line 3: code 300, third bound empty.
    QTest::newRow("ascending") << 100 << true << 65.0 << 4;
    QTest::newRow("ascending, on a bound") << 100 << true << 70.0 << 3;
    QTest::newRow("ascending, below every bound") << 100 << true << 5.0 << 10;
    QTest::newRow("descending") << 200 << false << 35.0 << 4;
    QTest::newRow("descending, above every bound") << 200 << false << 95.0 << 10;
    QTest::newRow("empty bound selects its decile") << 300 << true << 75.0 << 3;
    QTest::newRow("no line") << 400 << true << 50.0 << 0;
}

void TestCropData::merge()
{
    QFETCH(int, code);
    QFETCH(bool, ascending);
    QFETCH(double, value);
    QFETCH(int, decile);
    ClientDataSet ds;
    ds.setFieldDefs(ThermoChartResultsFieldDefs());
    ds.createDataSet();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ResultMerge::DecileBounds bounds[] = {{90, 80, 70, 60, 50, 40, 30, 20, 10},
                                                {10, 20, 30, 40, 50, 60, 70, 80, 90},
                                                {90, 80, nan, 60, 50, 40, 30, 20, 10}};
    for (int line = 1; line <= 3; ++line) {
        ds.append();
        ds.fieldByName(QStringLiteral("LineNumber")).setAsInteger(line);
        ds.fieldByName(QStringLiteral("LineVariableCode")).setAsInteger(line * 100);
        for (int k = 1; k <= 9; ++k) {
            const double b = bounds[line - 1][size_t(k - 1)];
            const Field f = ds.fieldByName(QStringLiteral("RightValue%1").arg(k, 2, 10, QLatin1Char('0')));
            if (std::isnan(b))
                f.clear();
            else
                f.setAsFloat(b);
        }
        ds.post();
    }
    const int written = ResultMerge::mergeItems(ds, {{code, 0, value, ascending}});
    QCOMPARE(written, decile == 0 ? 0 : 1);
    QCOMPARE(ds.recNo(), 1);
    for (ds.first(); !ds.eof(); ds.next()) {
        const bool mine = ds.fieldByName(QStringLiteral("LineVariableCode")).asInteger() == code;
        QCOMPARE(ds.fieldByName(QStringLiteral("FarmValue")).isNull(), !mine);
        if (mine) {
            QCOMPARE(ds.fieldByName(QStringLiteral("FarmValue")).asFloat(), value);
            QCOMPARE(ds.fieldByName(QStringLiteral("FarmDecile")).asInteger(), decile);
        }
    }
}

QTEST_GUILESS_MAIN(TestCropData)
#include "tst_cropdata.moc"

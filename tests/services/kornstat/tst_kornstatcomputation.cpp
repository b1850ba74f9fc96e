/*
 * Checks the report computation on small inputs whose results can be worked out by hand, and on
 * the generated demo population. A request row of named columns becomes a RequestFilter,
 * selectGroup picks the matching rows of a Population, and computeReport turns those rows and the
 * line specs into result lines. computeLine and clientDecile are also called directly on plain
 * numbers. Qt Test first runs a slot ending in _data to fill a table, then runs the slot of the
 * same base name once per table row. Some populations are function-local statics, built on first
 * use and read as const by later rows.
 */
#include "DemoPopulation.h"
#include "DemoReportLines.h"
#include "DemoSeed.h"
#include "KornstatTables.h"
#include "ReportComputation.h"
#include "testsupport_kornstat.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <random>

using namespace ReportComputation;

// The service's result computation: count, median, deciles and bounds in the
// line's direction, the client's decile rule against those bounds, the
// request filters and the minimum group.
class TestKornstatComputation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a test with its table by name alone, so renaming one slot of a pair means
    // renaming the other. A test that uses QFETCH fails when its _data slot is not found.
    void tenFarmsOnePerDecile_data();
    void tenFarmsOnePerDecile();
    void clientRulePlacesEveryMember_data();
    void clientRulePlacesEveryMember();
    void medianAndEmptyGroups();
    void tiesFallIntoTheBetterDecile();
    void filters_data();
    void filters();
    void smallGroupGivesNoData();
    void demoPopulationIsDeterministicAndComplete();
    void demoPopulationStaysInRange_data();
    void demoPopulationStaysInRange();
    void demoPopulationCoversTheDemoFarmYears();
    void livestockReportCodes_data();
    void livestockReportCodes();
    void livestockRequestsGetTheirReport_data();
    void livestockRequestsGetTheirReport();
    void perWeightDividesThePerHeadLines();
    void cropsHaveTheirOwnFigures_data();
    void cropsHaveTheirOwnFigures();

private:
    // Builds a line spec that differs between calls only in direction. Despite its name,
    // sortAscending set to true means that high values are good and belong in decile 1; the tests
    // pass the same flag to clientDecile so that both sides agree on the direction.
    static ReportLineSpec spec(bool highIsGood)
    {
        ReportLineSpec s;
        s.lineNumber = 3;
        s.title = QStringLiteral("Gross farm income");
        s.variableCode = 21010;
        s.sectionNumber = 2;
        s.decimals = 0;
        s.sortAscending = highIsGood;
        return s;
    }
};

void TestKornstatComputation::tenFarmsOnePerDecile_data()
{
    // The column names and types must match the QFETCH calls in the test, which look the values up
    // by these strings at run time.
    QTest::addColumn<bool>("highIsGood");
    QTest::addColumn<double>("farmValue");
    QTest::addColumn<int>("decile");
    // High is good: decile k holds 110 - 10k, its right bound.
    QTest::newRow("high, 20") << true << 20.0 << 9;
    QTest::newRow("high, 100") << true << 100.0 << 1;
    // Decile 1 ends at 100, which 95 does not reach; decile 2 ends at 90, which it does, so the
    // farm lands in decile 2 although no member has its value.
    QTest::newRow("high, 95 below decile 1") << true << 95.0 << 2;
    QTest::newRow("high, 5") << true << 5.0 << 10;
    QTest::newRow("high, on a bound") << true << 60.0 << 5;
    // Low is good: decile k holds 10k.
    QTest::newRow("low, 20") << false << 20.0 << 2;
    QTest::newRow("low, 5") << false << 5.0 << 1;
    QTest::newRow("low, 95") << false << 95.0 << 10;
    // Decile 9 ends at 90 and 91 is just past it, so the farm falls to decile 10, whose bound is
    // 100.
    QTest::newRow("low, 91") << false << 91.0 << 10;
}

void TestKornstatComputation::tenFarmsOnePerDecile()
{
    QFETCH(bool, highIsGood);
    QFETCH(double, farmValue);
    QFETCH(int, decile);
    const std::vector<double> values = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
    const ResultLine l = computeLine(spec(highIsGood), values);
    QCOMPARE(l.lineNumber, 3);
    QCOMPARE(l.variableCode.value(), 21010);
    QCOMPARE(l.groupCount.value(), 10);
    // With an even count the median is the mean of the two middle values, here (60 + 50) / 2 = 55.
    QCOMPARE(l.groupValue.value(), 55.0);
    // Ten values give one member per decile, so the mean, the left bound and the right bound of a
    // decile are all that member's value. Decile 3 holds 80 when high is good and 30 when low is
    // good.
    for (int k = 1; k <= 10; ++k) {
        const double expected = highIsGood ? 110 - 10 * k : 10 * k;
        QCOMPARE(l.decileValue[size_t(k - 1)].value(), expected);
        QCOMPARE(l.leftValue[size_t(k - 1)].value(), expected);
        QCOMPARE(l.rightValue[size_t(k - 1)].value(), expected);
    }
    QCOMPARE(clientDecile(l, highIsGood, farmValue), decile);
}

void TestKornstatComputation::clientRulePlacesEveryMember_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("highIsGood");
    // The sizes cover groups with fewer members than deciles, exactly one per decile, and counts
    // such as 11, 19 and 101 that do not divide evenly by ten.
    for (int n : {1, 3, 7, 10, 11, 19, 25, 101, 1000})
        for (bool high : {true, false})
            QTest::addRow("n=%d %s", n, high ? "high" : "low") << n << high;
}

// Compares two independent routes to a decile: clientDecile, which sees only the bounds in the
// result line, and the member's rank in the sorted values. They must agree for each member,
// otherwise a farm would be shown in a different decile from the one its value was averaged into.
void TestKornstatComputation::clientRulePlacesEveryMember()
{
    QFETCH(int, n);
    QFETCH(bool, highIsGood);
    // The seed depends only on the table row, so a failing row can be run again with the same
    // shuffle.
    std::mt19937 gen(quint32(n * 7 + (highIsGood ? 1 : 0)));
    std::vector<double> values;
    // Steps of 37.25 are exact in a double, so the values stay distinct, and the start at -5000
    // brings negative values into the test.
    for (int i = 0; i < n; ++i)
        values.push_back(-5000.0 + 37.25 * i);
    // The computation has to do its own sorting; shuffled input shows that it does not rely on the
    // order of the values.
    std::shuffle(values.begin(), values.end(), gen);
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    // The rank computed below is a member's own only if no two values are equal. Ties are covered
    // in tiesFallIntoTheBetterDecile.
    QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());

    const ResultLine l = computeLine(spec(highIsGood), values);
    QCOMPARE(l.groupCount.value(), n);
    // Each member's own decile, from its rank in the line's direction.
    for (double v : values) {
        // The number of smaller values is the rank counted from the low end. When high is good it
        // is turned round, so that rank 0 is the best member in both directions.
        const auto below = std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin();
        const int rank = highIsGood ? int(n - 1 - below) : int(below);
        // Integer division spreads the ranks over the deciles. With n = 7, ranks 0 to 6 give
        // deciles 1, 2, 3, 5, 6, 8 and 9, leaving 4, 7 and 10 empty; with n = 11, ranks 0 and 1
        // both give decile 1.
        const int own = 10 * rank / n + 1;
        QCOMPARE(clientDecile(l, highIsGood, v), own);
    }
    // Bounds never go backwards in the line's direction; empty deciles
    // (n < 10) print "n/a".
    int empty = 0;
    for (int k = 0; k < 10; ++k) {
        // A decile without members still needs a right bound as long as the group itself has
        // members, because the bounds are compared across all ten deciles.
        QVERIFY(l.rightValue[size_t(k)].has_value());
        if (l.decileValue[size_t(k)] == KornstatTables::kNotAvailable)
            ++empty;
        if (k > 0) {
            const double prev = *l.rightValue[size_t(k - 1)], cur = *l.rightValue[size_t(k)];
            QVERIFY2(highIsGood ? cur <= prev : cur >= prev,
                     qPrintable(QStringLiteral("decile %1").arg(k + 1)));
        }
        if (l.decileValue[size_t(k)] != KornstatTables::kNotAvailable) {
            const double left = *l.leftValue[size_t(k)], right = *l.rightValue[size_t(k)];
            const double mean = *l.decileValue[size_t(k)];
            // The left bound is the better edge of a decile and the right bound the worse one, so
            // the mean lies between them, with the comparison reversed when low is good.
            QVERIFY(highIsGood ? (left >= mean && mean >= right) : (left <= mean && mean <= right));
        }
    }
    // Below ten members each one gets a decile of its own, so 10 - n stay empty: 7 for n = 3. From
    // ten members on none may be empty.
    QCOMPARE(empty, std::max(0, 10 - n));
}

void TestKornstatComputation::medianAndEmptyGroups()
{
    QCOMPARE(computeLine(spec(true), {5, 1, 3}).groupValue.value(), 3.0);
    // The even-sized case averages the two middle values, (4 + 6) / 2 = 5, after sorting.
    QCOMPARE(computeLine(spec(false), {8, 2, 4, 6}).groupValue.value(), 5.0);
    // Missing values do not count.
    const ResultLine gaps = computeLine(spec(true), {NAN, 4, NAN, 2});
    QCOMPARE(gaps.groupCount.value(), 2);
    QCOMPARE(gaps.groupValue.value(), 3.0);

    // An empty group still yields a line: its count is 0 rather than unset, and the median and the
    // deciles hold kNotAvailable. The bounds are unset, unlike those of an empty decile in a group
    // that has members.
    const ResultLine none = computeLine(spec(true), {});
    QCOMPARE(none.groupCount.value(), 0);
    QCOMPARE(none.groupValue.value(), KornstatTables::kNotAvailable);
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(none.decileValue[size_t(k)].value(), KornstatTables::kNotAvailable);
        QVERIFY(!none.rightValue[size_t(k)].has_value());
        QVERIFY(!none.leftValue[size_t(k)].has_value());
    }
    // The "No Data" line stands for a whole report, not for one variable. Its count, median and
    // variable code are therefore unset, which tells it apart from the line of an empty group.
    const ResultLine noData = noDataLine();
    QCOMPARE(noData.title, QStringLiteral("No Data"));
    QCOMPARE(noData.lineNumber, 1);
    QVERIFY(!noData.groupCount && !noData.groupValue && !noData.variableCode);
}

void TestKornstatComputation::tiesFallIntoTheBetterDecile()
{
    // Twenty equal values span every decile: a farm with that value is in
    // the best one, in both directions.
    const std::vector<double> same(20, 42.0);
    // With twenty values of 42 all ten bounds are 42. A farm at 42 already meets the first one,
    // while a farm one unit worse, 41 or 43 depending on the direction, meets none and ends in
    // decile 10.
    for (bool high : {true, false}) {
        const ResultLine l = computeLine(spec(high), same);
        QCOMPARE(clientDecile(l, high, 42.0), 1);
        QCOMPARE(clientDecile(l, high, high ? 41.0 : 43.0), 10);
    }
}

namespace {

// Builds one farm-year whose attributes all follow from the id by remainders, so that the group
// sizes in filters_data can be counted by hand. Changing a divisor here changes the expected
// numbers there.
DemoData::FarmYear farmYear(int id, int year, int state, const QString &org, QList<int> sorts = {})
{
    DemoData::FarmYear f;
    f.farmId = id;
    f.year = year;
    f.stateCode = state;
    // Even ids get a county ending in 001 and odd ids one ending in 003, so state 27 has counties
    // 27001 and 27003.
    f.countyCode = state * 1000 + 1 + 2 * (id % 2);
    f.organizationId = org;
    f.businessType = 1 + id % 3;
    // Characteristic c holds a value from 1 to 4, and the next characteristic is one step ahead of
    // it. Each value of a characteristic therefore matches a quarter of any four consecutive ids,
    // but values of two characteristics may exclude each other.
    for (int c = 0; c < DemoData::kCharacteristicCount; ++c)
        f.characteristics[size_t(c)] = 1 + (id + c) % 4;
    f.specialSorts = sorts;
    f.values.insert(21010, 1000.0 * id);
    DemoData::EnterpriseRecord corn;
    corn.enterprise = DemoData::kEnterpriseCrop;
    corn.historicCode = 125;
    // Organic corn falls on ids divisible by 5, which is 8 of the 40 farms; the crop sort 201
    // falls on the odd ids.
    corn.isOrganic = id % 5 == 0;
    corn.specialSorts = id % 2 ? QList<int>{201} : QList<int>{};
    corn.values.insert(41010, 10.0 * id);
    f.enterprises.append(corn);
    if (id % 3 == 0) {
        DemoData::EnterpriseRecord dairy;
        dairy.enterprise = DemoData::kEnterpriseLivestock;
        dairy.historicCode = 2420;
        // Dairy exists on ids divisible by 3, 13 of 40 farms, and is shared on 9, 18, 27 and 36.
        dairy.shared = id % 9 == 0;
        dairy.values.insert(51010, 5.0 * id);
        f.enterprises.append(dairy);
    }
    if (id % 2 == 0) {
        // Finishing pigs: contract grown on ids divisible by 4, else
        // independent; females only on ids divisible by 8.
        DemoData::EnterpriseRecord pigs;
        pigs.enterprise = DemoData::kEnterpriseLivestock;
        pigs.historicCode = DemoData::kHogLivestockCode;
        pigs.contractCode = id % 4 == 0 ? 1 : 0;
        pigs.genderType = id % 8 == 0 ? 0 : -1;
        pigs.sizeGroup = 1 + id % 5;
        pigs.weightPerHead = 2.5;
        pigs.values.insert(51020, 1.0 * id);
        f.enterprises.append(pigs);
    }
    return f;
}

// 40 farms in 2022 and 2023: ids 1-20 in state 27 (group A), 21-40 in
// state 19 (group B); farm sort 101 on ids divisible by 4, 102 on ids
// divisible by 10.
Population smallPopulation()
{
    // A farm has the same attributes in both years, so a filter that does not narrow the years
    // finds twice as many farm-years as it matches farms.
    QList<DemoData::FarmYear> list;
    const QString a = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}");
    const QString b = QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000002}");
    for (int id = 1; id <= 40; ++id)
        for (int year : {2022, 2023}) {
            QList<int> sorts;
            if (id % 4 == 0)
                sorts << 101;
            if (id % 10 == 0)
                sorts << 102;
            list.append(farmYear(id, year, id <= 20 ? 27 : 19, id <= 20 ? a : b, sorts));
        }
    return DemoSeed::population(list);
}

} // namespace

// Each row names only the columns it tests, and the expected size follows from the remainders in
// farmYear: matching ids times matching years. Lists are given both with and without a space after
// the comma, so the filter has to accept either form.
void TestKornstatComputation::filters_data()
{
    QTest::addColumn<QVariantHash>("columns");
    QTest::addColumn<int>("expected"); // group size
    auto row = [](std::initializer_list<std::pair<const char *, QVariant>> pairs) {
        QVariantHash h;
        // Both years are the default because a request without years selects nothing, as the "no
        // years" row shows. A row that passes Years itself replaces this value.
        h[QStringLiteral("Years")] = QStringLiteral("2022, 2023");
        for (const auto &p : pairs)
            h[QString::fromLatin1(p.first)] = p.second;
        return h;
    };
    QTest::newRow("all") << row({}) << 80;
    QTest::newRow("no years") << row({{"Years", QString()}}) << 0;
    QTest::newRow("one year") << row({{"Years", QStringLiteral("2023")}}) << 40;
    QTest::newRow("state") << row({{"State", QStringLiteral("27")}}) << 40;
    // The code 0 stands for all states and is not looked up as a state.
    QTest::newRow("states, all") << row({{"State", QStringLiteral("0")}}) << 80;
    // 27001 matches the ten even ids up to 20 and 19003 the ten odd ids above 20: 20 farms, 40
    // farm-years.
    QTest::newRow("county") << row({{"County", QStringLiteral("27001,19003")}}) << 40;
    // This id selects all groups instead of being compared with a farm's own. Its mixed case, like
    // the lower case in the next row, requires the comparison to ignore case.
    QTest::newRow("all groups any case")
        << row({{"GroupName", QStringLiteral("{FFFFFFFF-ffff-FFFF-ffff-FFFFFFFFFFFF}")}}) << 80;
    QTest::newRow("group in other case")
        << row({{"GroupName", QStringLiteral("{bbbbbbbb-0000-0000-0000-000000000002}")}}) << 40;
    QTest::newRow("unknown group") << row({{"GroupName",
                                            QStringLiteral("{12345678-0000-0000-0000-000000000000}")}})
                                   << 0;
    QTest::newRow("characteristic") << row({{"FarmType", QStringLiteral("1, 2")}}) << 40;
    // Different columns must all match. One id in four has 1 in the first characteristic and 2 in
    // the second, so 10 farms over two years give 20.
    QTest::newRow("two characteristics")
        << row({{"FarmType", QStringLiteral("1")}, {"CropAcres", QStringLiteral("2")}}) << 20;
    // Type 1 belongs to ids divisible by 3, of which there are 13 up to 40.
    QTest::newRow("business type") << row({{"FmBusTypeList", QStringLiteral("1")}}) << 26;
    // A farm needs only one of the listed sorts and counts once even with both. Ten ids are
    // divisible by 4, and 10 and 30 are added by sort 102: 12 farms, 24 farm-years.
    QTest::newRow("include") << row({{"SpecialSortsToInclude", QStringLiteral("101,102")}}) << 24;
    QTest::newRow("exclude") << row({{"SpecialSortsToExclude", QStringLiteral("101")}}) << 60;
    // Exclusion wins over inclusion: of the ten ids divisible by 4, 20 and 40 also carry sort 102
    // and drop out, which leaves 8 farms.
    QTest::newRow("include and exclude") << row({{"SpecialSortsToInclude", QStringLiteral("101")},
                                                 {"SpecialSortsToExclude", QStringLiteral("102")}})
                                         << 16;
    QTest::newRow("crop") << row({{"Enterprise", 5}, {"CropHistCode", 125}, {"CropIsOrganic", 0}}) << 64;
    QTest::newRow("organic crop") << row({{"Enterprise", 5}, {"CropHistCode", 125}, {"CropIsOrganic", 1}})
                                  << 16;
    // CropIsOrganic is missing from this row, and the expected size shows that a missing value
    // selects conventional fields only.
    QTest::newRow("crop sort") << row({{"Enterprise", 5},
                                       {"CropHistCode", 125},
                                       {"CropSpecialSortsToInclude", QStringLiteral("201")},
                                       {"State", QStringLiteral("27")}})
                               << 16; // odd ids 1..19 less the organic ones (5, 15), both years
    QTest::newRow("other crop") << row({{"Enterprise", 5}, {"CropHistCode", 140}}) << 0;
    QTest::newRow("dairy") << row({{"Enterprise", 6}, {"LvstHistCode", 2420}}) << 26;
    // Code 101 is a request code that no record carries; the filter maps it to 2420, so the result
    // equals that of the row above.
    QTest::newRow("combined dairy") << row({{"Enterprise", 6}, {"LvstHistCode", 101}}) << 26;
    QTest::newRow("dairy, nonshare only")
        << row({{"Enterprise", 6}, {"LvstHistCode", 101}, {"LvstShareList", QStringLiteral("0")}}) << 18;
    QTest::newRow("dairy, shared only")
        << row({{"Enterprise", 6}, {"LvstHistCode", 101}, {"LvstShareList", QStringLiteral("-1")}}) << 8;
    QTest::newRow("dairy, shared and not")
        << row({{"Enterprise", 6}, {"LvstHistCode", 101}, {"LvstShareList", QStringLiteral("-1, 0")}}) << 26;
    QTest::newRow("pigs") << row({{"Enterprise", 6}, {"LvstHistCode", 2020}}) << 40;
    // A contract code of -1 means that the question was not answered and must not filter, whereas
    // 0 is a real answer that keeps the independent half.
    QTest::newRow("pigs, no contract answer")
        << row({{"Enterprise", 6}, {"LvstHistCode", 2020}, {"LvstContractCode", -1}}) << 40;
    QTest::newRow("pigs, contractor")
        << row({{"Enterprise", 6}, {"LvstHistCode", 2020}, {"LvstContractCode", 0}}) << 20;
    QTest::newRow("pigs, contract grower")
        << row({{"Enterprise", 6}, {"LvstHistCode", 2020}, {"LvstContractCode", 1}}) << 20;
    // 2021 names a report, not a kind of livestock. The records are stored under 2020 even for
    // contract growers, so asking for 2021 finds none.
    QTest::newRow("pigs, contract grower's code")
        << row({{"Enterprise", 6}, {"LvstHistCode", 2021}, {"LvstContractCode", 1}}) << 0;
    QTest::newRow("pigs, every size")
        << row({{"Enterprise", 6}, {"LvstHistCode", 2020}, {"LvstSize", QStringLiteral("0")}}) << 40;
    QTest::newRow("pigs, size 2") << row({{"Enterprise", 6},
                                          {"LvstHistCode", 2020},
                                          {"LvstSize", QStringLiteral("2")}})
                                  << 8; // ids 6, 16, 26, 36
    // Size 1 adds the even ids divisible by 5 (10, 20, 30 and 40) to the four ids of size 2: 8
    // farms, 16 farm-years.
    QTest::newRow("pigs, sizes 1 and 2")
        << row({{"Enterprise", 6}, {"LvstHistCode", 2020}, {"LvstSize", QStringLiteral("1, 2")}}) << 16;
    // In the request -1 means all genders, so the records marked 0 are kept as well as those
    // marked -1.
    QTest::newRow("pigs, every gender")
        << row({{"Enterprise", 6}, {"LvstHistCode", 2020}, {"LvstGenderList", QStringLiteral("-1")}}) << 40;
    QTest::newRow("pigs, females only")
        << row({{"Enterprise", 6}, {"LvstHistCode", 2020}, {"LvstGenderList", QStringLiteral("0")}}) << 10;
    QTest::newRow("pigs, males only")
        << row({{"Enterprise", 6}, {"LvstHistCode", 2020}, {"LvstGenderList", QStringLiteral("1")}}) << 0;
}

void TestKornstatComputation::filters()
{
    QFETCH(QVariantHash, columns);
    QFETCH(int, expected);
    QHash<QString, QVariant> row;
    // Farm level is the default enterprise; the loop runs afterwards so that the crop and
    // livestock rows can override it.
    row[QStringLiteral("Enterprise")] = 4;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        row[it.key()] = it.value();
    // The population is built for the first table row and reused by the others, which is possible
    // because selectGroup only reads it.
    static const Population pop = smallPopulation();
    const RequestFilter filter = RequestFilter::fromRow(row);
    QCOMPARE(int(selectGroup(filter, pop).size()), expected);
}

// Checks the limit from both sides with the same request. Sort 102 in 2023 matches ids 10, 20, 30
// and 40, so a group as large as the minimum passes and one smaller by one does not.
void TestKornstatComputation::smallGroupGivesNoData()
{
    const Population pop = smallPopulation();
    const DemoData::ReportDef *report = DemoData::findReport(4, 3);
    QVERIFY(report);
    QList<ReportLineSpec> specs;
    for (const auto &l : report->lines)
        specs.append(
            {l.lineNumber, l.description, l.variableCode, l.sectionNumber, l.decimals, l.sortAscending});
    QHash<QString, QVariant> row = {{QStringLiteral("Enterprise"), 4},
                                    {QStringLiteral("Years"), QStringLiteral("2023")},
                                    {QStringLiteral("SpecialSortsToInclude"), QStringLiteral("102")}};
    // Four farm-years: below a minimum of 5, a report at 4.
    QList<ResultLine> lines = computeReport(RequestFilter::fromRow(row), specs, pop, 5);
    // A group that is too small replaces the entire report with a single line, so not even its
    // size is given away.
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().title, QStringLiteral("No Data"));
    lines = computeReport(RequestFilter::fromRow(row), specs, pop, 4);
    QCOMPARE(lines.size(), specs.size());
    // The first line has four values because its variable is 21010, the one farm value that
    // farmYear fills in.
    QCOMPARE(lines.first().groupCount.value(), 4);
    QCOMPARE(lines.first().variableCode.value(), specs.first().variableCode);
    // A variable the population lacks is an empty line, not a crash.
    QCOMPARE(lines.at(1).groupCount.value(), 0);
}

void TestKornstatComputation::demoPopulationIsDeterministicAndComplete()
{
    DemoData::PopulationOptions o;
    o.farmYears = 600;
    const auto first = DemoData::generatePopulation(o);
    const auto second = DemoData::generatePopulation(o);
    QCOMPARE(first.size(), 600 + 3 * DemoData::years().size()); // the tiny group: three farms, every year
    QCOMPARE(second.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        QCOMPARE(first[i].farmId, second[i].farmId);
        QCOMPARE(first[i].values, second[i].values);
        QCOMPARE(first[i].enterprises.size(), second[i].enterprises.size());
    }
    // A different seed must change the figures; otherwise the equality above would also hold for a
    // generator that ignores its options.
    o.seed = 7;
    QVERIFY(DemoData::generatePopulation(o).first().values != first.first().values);

    // Every farm-year has every farm variable of the reports.
    const QList<int> codes = DemoData::variableCodes(DemoData::kEnterpriseFarm);
    // This number is fixed on purpose of the check: adding a farm variable to the reports, or
    // removing one, means updating it here.
    QCOMPARE(codes.size(), 50);
    for (const auto &fy : first)
        for (int code : codes)
            QVERIFY(fy.values.contains(code));
    // Report lines: titles fit the column, codes are unique within a report.
    for (const DemoData::ReportDef &r : DemoData::reports()) {
        // The set starts afresh for each report, so two reports may share a variable code but one
        // report may not list it twice.
        QSet<int> seen;
        for (const auto &l : r.lines) {
            QVERIFY2(l.description.size() <= 40, qPrintable(l.description));
            QVERIFY(!seen.contains(l.variableCode));
            seen.insert(l.variableCode);
            QVERIFY(!l.tableName.isEmpty() && !l.columnName.isEmpty());
        }
    }
    // The tiny group stays below the default minimum in any year.
    const Population pop = DemoSeed::population(first);
    for (const DemoData::GroupItem &g : DemoData::groups()) {
        if (!g.tiny)
            continue;
        for (int year : DemoData::years()) {
            const RequestFilter f = RequestFilter::fromRow({{QStringLiteral("Enterprise"), 4},
                                                            {QStringLiteral("Years"), QString::number(year)},
                                                            {QStringLiteral("GroupName"), g.organizationId}});
            const auto size = selectGroup(f, pop).size();
            QVERIFY(size > 0 && size < 10);
        }
    }
}

void TestKornstatComputation::demoPopulationStaysInRange_data()
{
    QTest::addColumn<int>("enterprise");
    QTest::addColumn<int>("variableCode");
    QTest::addColumn<double>("upperBound");
    // An infinite upper bound switches the upper check off, leaving the lower limit of 0 and the
    // check for a spread.
    const double none = std::numeric_limits<double>::infinity();
    const int farm = DemoData::kEnterpriseFarm;
    QTest::newRow("total acres owned") << farm << 22080 << none;
    QTest::newRow("total crop acres") << farm << 22090 << none;
    QTest::newRow("crop acres owned") << farm << 22100 << none;
    QTest::newRow("crop acres cash rented") << farm << 22110 << none;
    QTest::newRow("crop acres share rented") << farm << 22120 << none;
    QTest::newRow("total pasture acres") << farm << 22130 << none;
    QTest::newRow("percent of crop acres owned") << farm << 22140 << 100.0;
    QTest::newRow("interest paid") << farm << 21060 << none;
    QTest::newRow("depreciation") << farm << 21070 << none;
    QTest::newRow("gross livestock income") << farm << 21030 << none;
    QTest::newRow("total farm liabilities") << farm << 22060 << none;
    QTest::newRow("debt to asset ratio") << farm << 20040 << none;
    QTest::newRow("farm labor hours") << farm << 21140 << none;
    // The enterprise column is declared as int, and Qt Test requires the streamed type to match it
    // exactly. The cast here and the int locals for farm and livestock ensure that.
    QTest::newRow("crop acres") << int(DemoData::kEnterpriseCrop) << 41010 << none;
    QTest::newRow("crop overhead per acre") << int(DemoData::kEnterpriseCrop) << 43020 << none;
    const int livestock = DemoData::kEnterpriseLivestock;
    QTest::newRow("dairy cows") << livestock << 57010 << none;
    QTest::newRow("dairy cull rate") << livestock << 57030 << 100.0;
    QTest::newRow("death loss") << livestock << 57040 << 100.0;
    QTest::newRow("livestock labor hours") << livestock << 51070 << none;
    QTest::newRow("purchased feed") << livestock << 62001 << none;
    QTest::newRow("corn fed") << livestock << 310 << none;
    QTest::newRow("contract income") << livestock << 55010 << none;
    QTest::newRow("direct cost per cwt") << livestock << 54010 << none;
}

// Acres, head, hours, interest and debts cannot be negative and a share
// stays within 0 .. 100; the decile averages an adviser reads are built
// from these values, so every single farm-year must hold to it.
void TestKornstatComputation::demoPopulationStaysInRange()
{
    QFETCH(int, enterprise);
    QFETCH(int, variableCode);
    QFETCH(double, upperBound);
    static const QList<DemoData::FarmYear> farms = DemoData::generatePopulation();
    int seen = 0;
    // Starting from the two infinities lets the first value found replace both extremes.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    auto take = [&](const QHash<int, double> &values) {
        if (!values.contains(variableCode))
            return;
        ++seen;
        lowest = std::min(lowest, values.value(variableCode));
        highest = std::max(highest, values.value(variableCode));
    };
    for (const DemoData::FarmYear &fy : farms) {
        // Farm variables sit on the farm-year itself, crop and livestock variables on its
        // enterprise records. A farm-year may contribute several records, or none if it lacks the
        // enterprise.
        if (enterprise == DemoData::kEnterpriseFarm)
            take(fy.values);
        for (const DemoData::EnterpriseRecord &e : fy.enterprises)
            if (e.enterprise == enterprise)
                take(e.values);
    }
    // Without a minimum number of values, a variable that the population does not contain would
    // leave nothing to check.
    QVERIFY(seen > 50);
    QVERIFY2(lowest >= 0, qPrintable(QString::number(lowest)));
    QVERIFY2(highest <= upperBound, qPrintable(QString::number(highest)));
    QVERIFY(highest > lowest); // still a spread to rank farms in
}

// The demo farm's analyses run 2019-2024: each of those years finds a
// group of the same year, every decile of the farm reports filled.
void TestKornstatComputation::demoPopulationCoversTheDemoFarmYears()
{
    static const Population pop = DemoSeed::population(DemoData::generatePopulation());
    for (int year = 2019; year <= 2024; ++year) {
        QVERIFY(DemoData::years().contains(year));
        for (const DemoData::ReportDef &report : DemoData::reports()) {
            if (report.enterprise != DemoData::kEnterpriseFarm)
                continue;
            QList<ReportLineSpec> specs;
            for (const auto &l : report.lines)
                specs.append({l.lineNumber, l.description, l.variableCode, l.sectionNumber, l.decimals,
                              l.sortAscending});
            const RequestFilter filter =
                RequestFilter::fromRow({{QStringLiteral("Enterprise"), DemoData::kEnterpriseFarm},
                                        {QStringLiteral("ReportType"), report.reportCode},
                                        {QStringLiteral("Years"), QString::number(year)}});
            // The row names no state, so the group is drawn from all states within the single
            // year.
            const QList<ResultLine> lines = computeReport(filter, specs, pop, 10);
            QCOMPARE(lines.size(), specs.size());
            for (const ResultLine &line : lines) {
                // An empty decile holds kNotAvailable, which also counts as a value, so this check
                // is what makes the deciles below truly filled: 100 or more members put at least
                // ten in each.
                QVERIFY2(line.groupCount.value_or(0) >= 100, qPrintable(line.title));
                for (const auto &d : line.decileValue)
                    QVERIFY2(d.has_value(), qPrintable(line.title));
            }
        }
    }
}

namespace {

// The braces fill ReportLineSpec by position. The order must follow its members, since swapping
// two numbers such as the section and the decimals could still compile.
QList<ReportLineSpec> specsOf(const DemoData::ReportDef &report)
{
    QList<ReportLineSpec> specs;
    for (const auto &l : report.lines)
        specs.append(
            {l.lineNumber, l.description, l.variableCode, l.sectionNumber, l.decimals, l.sortAscending});
    return specs;
}

// Share, gender and size are set to the values that filter nothing, so the group depends on the
// livestock code, the contract answer, the state and the year. A perUnit of 1 asks for figures per
// head and 0 for figures per hundredweight.
QHash<QString, QVariant> livestockRow(int code, int contract, int perUnit)
{
    return {{QStringLiteral("Enterprise"), DemoData::kEnterpriseLivestock},
            {QStringLiteral("LvstHistCode"), code},
            {QStringLiteral("LvstContractCode"), contract},
            {QStringLiteral("LvstPerUnitCode"), perUnit},
            {QStringLiteral("LvstShareList"), QStringLiteral("-1, 0")},
            {QStringLiteral("LvstGenderList"), QStringLiteral("-1")},
            {QStringLiteral("LvstSize"), QStringLiteral("0")},
            {QStringLiteral("Years"), QStringLiteral("2024")},
            {QStringLiteral("State"), QStringLiteral("27")}};
}

// Generated on the first call and then shared by the livestock and crop tests. The reference stays
// valid until the program ends.
const Population &demoPopulation()
{
    static const Population pop = DemoSeed::population(DemoData::generatePopulation());
    return pop;
}

} // namespace

// The request's livestock code and contract choice name the report; the
// farm file's code names the population's enterprises.
void TestKornstatComputation::livestockReportCodes_data()
{
    QTest::addColumn<int>("code");
    // The column is a QVariant so that an invalid value can stand for a column left out of the
    // request, which differs from sending -1.
    QTest::addColumn<QVariant>("contract");
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("population");
    QTest::newRow("combined dairy") << 101 << QVariant(-1) << 2420 << 2420;
    QTest::newRow("dairy, contract grower") << 2420 << QVariant(1) << 2420 << 2420;
    QTest::newRow("pigs, contract grower") << 2020 << QVariant(1) << 2021 << 2020;
    QTest::newRow("pigs, contractor") << 2020 << QVariant(0) << 2020 << 2020;
    QTest::newRow("pigs, no answer") << 2020 << QVariant(-1) << 2020 << 2020;
    QTest::newRow("pigs, contract not sent") << 2020 << QVariant() << 2020 << 2020;
    // Only kinds with a contract grower's report switch to another code; 2060 keeps its own even
    // when the answer is 1.
    QTest::newRow("a kind without a contractee report") << 2060 << QVariant(1) << 2060 << 2060;
}

void TestKornstatComputation::livestockReportCodes()
{
    QFETCH(int, code);
    QFETCH(QVariant, contract);
    QFETCH(int, report);
    QFETCH(int, population);
    QHash<QString, QVariant> row = {{QStringLiteral("Enterprise"), 6},
                                    {QStringLiteral("LvstHistCode"), code}};
    // An invalid variant is not inserted, so the filter meets a row that lacks the key altogether.
    if (contract.isValid())
        row.insert(QStringLiteral("LvstContractCode"), contract);
    const RequestFilter filter = RequestFilter::fromRow(row);
    QCOMPARE(filter.livestockReportCode(), report);
    QCOMPARE(filter.livestockCode(), population);
}

// Over the demo population every livestock kind the demo farm compares
// finds a group in its home state's latest year, and every line of its
// report a value for each member.
void TestKornstatComputation::livestockRequestsGetTheirReport_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("contract");
    QTest::addColumn<int>("perUnit");
    QTest::newRow("combined dairy per cow") << 101 << -1 << 1;
    QTest::newRow("combined dairy per cwt") << 101 << -1 << 0;
    QTest::newRow("contract-grown pigs") << 2020 << 1 << 1;
    QTest::newRow("independent pigs per cwt") << 2020 << 0 << 0;
    QTest::newRow("pigs, no contract answer") << 2020 << -1 << 1;
}

void TestKornstatComputation::livestockRequestsGetTheirReport()
{
    QFETCH(int, code);
    QFETCH(int, contract);
    QFETCH(int, perUnit);
    const Population &pop = demoPopulation();
    const RequestFilter filter = RequestFilter::fromRow(livestockRow(code, contract, perUnit));
    // The report is looked up by the code that includes the contract answer, while the group is
    // selected by the population's code. Contract-grown pigs thus use the lines of 2021 on records
    // stored as 2020.
    const DemoData::ReportDef *report =
        DemoData::findReport(DemoData::kEnterpriseLivestock, 0, filter.livestockReportCode());
    QVERIFY(report);
    const std::vector<int> group = selectGroup(filter, pop);
    QVERIFY2(group.size() >= 10, qPrintable(QString::number(group.size())));
    for (int row : group) {
        // For a livestock request the numbers from selectGroup are positions in enterprises(), not
        // farm ids.
        const Population::EnterpriseRow &e = pop.enterprises()[size_t(row)];
        QCOMPARE(e.historicCode, filter.livestockCode());
        if (contract >= 0)
            QCOMPARE(e.contractCode, contract);
    }
    const QList<ResultLine> lines = computeReport(filter, specsOf(*report), pop, 10);
    QCOMPARE(lines.size(), report->lines.size());
    // Without a contract answer the finishers' group mixes contract growers,
    // who buy no feed, with independent finishers, who do: the feed lines
    // count only the latter.
    for (const ResultLine &line : lines) {
        if (contract >= 0)
            QVERIFY2(line.groupCount.value_or(0) == int(group.size()), qPrintable(line.title));
        else
            QVERIFY2(line.groupCount.value_or(0) >= 10, qPrintable(line.title));
        QVERIFY(line.groupValue && std::isfinite(*line.groupValue));
    }
}

// Per hundredweight, every per-head line of a member is divided by the
// hundredweights its head give; cost-of-production and other-output lines
// stay as they are.
void TestKornstatComputation::perWeightDividesThePerHeadLines()
{
    const Population &pop = demoPopulation();
    const DemoData::ReportDef *report = DemoData::findReport(DemoData::kEnterpriseLivestock, 0, 2420);
    QVERIFY(report);
    const QList<ReportLineSpec> specs = specsOf(*report);
    const RequestFilter perHead = RequestFilter::fromRow(livestockRow(101, -1, 1));
    const RequestFilter perCwt = RequestFilter::fromRow(livestockRow(101, -1, 0));
    QVERIFY(!perHead.perWeight() && perCwt.perWeight());
    const QList<ResultLine> head = computeReport(perHead, specs, pop, 10);
    const QList<ResultLine> cwt = computeReport(perCwt, specs, pop, 10);
    const std::vector<int> group = selectGroup(perCwt, pop);
    QCOMPARE(head.size(), specs.size());
    QCOMPARE(cwt.size(), specs.size());
    int divided = 0;
    for (qsizetype i = 0; i < specs.size(); ++i) {
        const ReportLineSpec &spec = specs.at(i);
        if (!isPerUnitLivestockLine(spec.variableCode)) {
            QCOMPARE(cwt.at(i).groupValue, head.at(i).groupValue);
            continue;
        }
        // The weight is divided out for each member before the median is taken, which is not the
        // same as dividing the medians. Values of 100 and 300 with weights of 1 and 2 give 100 and
        // 150, median 125, whereas 200 / 1.5 would give about 133.
        std::vector<double> expected;
        for (int row : group)
            expected.push_back((*pop.enterpriseValues(spec.variableCode))[size_t(row)] /
                               pop.enterprises()[size_t(row)].weightPerHead);
        QCOMPARE(cwt.at(i).groupValue, computeLine(spec, expected).groupValue);
        // A head weighs more than one hundredweight, so division shrinks a positive median. A
        // negative one moves up towards zero, -50 / 200 being -0.25, and is therefore exempt.
        QVERIFY(*cwt.at(i).groupValue < *head.at(i).groupValue || *head.at(i).groupValue <= 0);
        ++divided;
    }
    // Makes sure the loop really compared divided lines and did not pass by skipping them all.
    QVERIFY(divided > 10);
    for (int code : {54010, 54040, 57010, 57030})
        QVERIFY(!isPerUnitLivestockLine(code));
    for (int code : {51020, 5781, 7022, 310, 62001, 55010})
        QVERIFY(isPerUnitLivestockLine(code));
}

// Each crop has figures of its own: a soybean or wheat field does not
// yield like corn, and organic fields yield less and sell dearer.
void TestKornstatComputation::cropsHaveTheirOwnFigures_data()
{
    QTest::addColumn<int>("crop");
    QTest::addColumn<bool>("organic");
    QTest::addColumn<double>("yieldLow");
    QTest::addColumn<double>("yieldHigh");
    QTest::addColumn<double>("priceLow");
    QTest::addColumn<double>("priceHigh");
    QTest::newRow("corn") << 125 << false << 150.0 << 210.0 << 4.0 << 5.5;
    QTest::newRow("soybeans") << 140 << false << 45.0 << 65.0 << 9.5 << 13.0;
    QTest::newRow("organic soybeans") << 140 << true << 30.0 << 50.0 << 17.0 << 26.0;
    QTest::newRow("spring wheat") << 150 << false << 50.0 << 75.0 << 5.5 << 7.5;
}

void TestKornstatComputation::cropsHaveTheirOwnFigures()
{
    QFETCH(int, crop);
    QFETCH(bool, organic);
    QFETCH(double, yieldLow);
    QFETCH(double, yieldHigh);
    QFETCH(double, priceLow);
    QFETCH(double, priceHigh);
    const DemoData::ReportDef *report = DemoData::findReport(DemoData::kEnterpriseCrop, 0);
    QVERIFY(report);
    // All six years are pooled, so the ranges in the table apply to the median over the whole
    // period rather than to a single year.
    const RequestFilter filter = RequestFilter::fromRow(
        {{QStringLiteral("Enterprise"), DemoData::kEnterpriseCrop},
         {QStringLiteral("CropHistCode"), crop},
         {QStringLiteral("CropIsOrganic"), organic ? 1 : 0},
         {QStringLiteral("Years"), QStringLiteral("2019, 2020, 2021, 2022, 2023, 2024")}});
    const QList<ResultLine> lines = computeReport(filter, specsOf(*report), demoPopulation(), 10);
    QCOMPARE(lines.size(), report->lines.size());
    QVERIFY2(lines.first().groupCount.value_or(0) >= 30,
             qPrintable(QString::number(*lines.first().groupCount)));
    for (const ResultLine &line : lines) {
        // A missing median becomes -1, which lies below each lower limit and so fails the checks
        // that follow.
        const double median = line.groupValue.value_or(-1);
        if (line.variableCode == 41030)
            QVERIFY2(median >= yieldLow && median <= yieldHigh, qPrintable(QString::number(median)));
        if (line.variableCode == 41050)
            QVERIFY2(median >= priceLow && median <= priceHigh, qPrintable(QString::number(median)));
        if (line.variableCode == 41010 || line.variableCode == 42020)
            QVERIFY2(median > 0, qPrintable(line.title));
    }
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file
// has to be included after the class because Q_OBJECT is used in a source file and the generated
// code needs the full definition.
QTEST_GUILESS_MAIN(TestKornstatComputation)
#include "tst_kornstatcomputation.moc"

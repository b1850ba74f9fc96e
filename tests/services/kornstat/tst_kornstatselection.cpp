/*
 * Computes report lines twice, with ReportComputation and with a plain stable sort kept here as
 * the reference, and compares the figures bit by bit. sortedLine builds the reference, difference
 * names the first figure that disagrees, and reportDifference applies both to a whole report while
 * checking its line order. Some slots hand columns straight to computeLine; the last two go
 * through computeReport on a Population. The random generators have fixed seeds, so a failing
 * round comes back on the next run.
 */
#include "DemoPopulation.h"
#include "DemoReportLines.h"
#include "DemoSeed.h"
#include "KornstatTables.h"
#include "ReportComputation.h"

#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

// The line computation against the full stable sort it replaced: every
// figure must come out bit for bit the same, whatever the group's size and
// whichever thread computes a line.
class TestKornstatSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoPopulationGivesTheSortedFigures();
    void randomPopulationsWithTiesGiveTheSortedFigures_data();
    void randomPopulationsWithTiesGiveTheSortedFigures();
    void extremeValuesGiveTheSortedFigures_data();
    void extremeValuesGiveTheSortedFigures();
    void largeGroupReportGivesTheSortedFiguresInLineOrder();
    void reportsFromEveryPoolThreadAtOnceFinish();
};

namespace {

// The computation as it was: one stable sort per line, then one pass.
ResultLine sortedLine(const ReportLineSpec &spec, const std::vector<double> &values)
{
    ResultLine l;
    l.lineNumber = spec.lineNumber;
    l.title = spec.title;
    l.variableCode = spec.variableCode;
    l.sectionNumber = spec.sectionNumber;
    l.decimals = spec.decimals;
    std::vector<double> v;
    // NaN has to go before the sort: it compares false with everything, which breaks the ordering
    // std::stable_sort needs. groupCount therefore counts only what is left.
    for (double x : values)
        if (!std::isnan(x))
            v.push_back(x);
    const size_t n = v.size();
    l.groupCount = int(n);
    // An empty group returns before the median, which for n = 0 would read v[n / 2 - 1] outside
    // the vector. The left and right bounds keep the state ResultLine gives them.
    if (n == 0) {
        l.groupValue = KornstatTables::kNotAvailable;
        for (auto &d : l.decileValue)
            d = KornstatTables::kNotAvailable;
        return l;
    }
    // With the flag set the largest values come first. Stability matters for zeros: -0.0 and 0.0
    // compare equal and keep their input order, which decides the sign that ends up in the bounds.
    if (spec.sortAscending)
        std::stable_sort(v.begin(), v.end(), std::greater<double>());
    else
        std::stable_sort(v.begin(), v.end());
    // For an even count the two middle values are added before halving, so two huge values of one
    // sign overflow to infinity; halving first would give other bits.
    l.groupValue = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    std::array<double, 10> sum{};
    std::array<size_t, 10> count{};
    std::array<double, 10> first{}, last{};
    for (size_t i = 0; i < n; ++i) {
        // Member i goes to decile 10 * i / n, rounded down. With n = 25, members 0 to 2 fall in
        // the first decile and 3 and 4 in the second; with n = 3, the members land in k = 0, 3 and
        // 6 and the other deciles stay empty.
        const size_t d = (10 * i) / n;
        if (count[d] == 0)
            first[d] = v[i];
        last[d] = v[i];
        // Floating-point sums depend on order, so adding in sorted order is part of the result.
        // The sum starts at +0.0, so a decile of nothing but -0.0 has the mean 0.0 while its
        // bounds keep the minus sign.
        sum[d] += v[i];
        ++count[d];
    }
    std::optional<double> previousRight;
    for (size_t k = 0; k < 10; ++k) {
        if (count[k] > 0) {
            l.decileValue[k] = sum[k] / double(count[k]);
            l.leftValue[k] = first[k];
            l.rightValue[k] = last[k];
            previousRight = last[k];
        } else {
            // An empty decile has no mean, and both its bounds repeat the right bound of the
            // nearest filled decile before it. Member 0 is in k = 0 whenever n > 0, so
            // previousRight is set before the first gap.
            l.decileValue[k] = KornstatTables::kNotAvailable;
            l.leftValue[k] = previousRight;
            l.rightValue[k] = previousRight;
        }
    }
    return l;
}

bool sameBits(const std::optional<double> &a, const std::optional<double> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Comparing bytes tells -0.0 from 0.0 and accepts two NaNs with the same bits, where == would
    // do the reverse on both. Presence was compared above, so b holds a value whenever a does.
    return !a || std::memcmp(&*a, &*b, sizeof(double)) == 0;
}

QString shown(const std::optional<double> &v)
{
    if (!v)
        return QStringLiteral("NULL");
    // Seventeen significant digits tell any two different finite doubles apart, so a last-bit
    // difference shows in the message.
    return *v == 0 && std::signbit(*v) ? QStringLiteral("-0") : QString::number(*v, 'g', 17);
}

// Empty when equal, else what differs.
QString difference(const ResultLine &a, const ResultLine &b)
{
    if (a.groupCount != b.groupCount)
        return QStringLiteral("count");
    if (!sameBits(a.groupValue, b.groupValue))
        return QStringLiteral("median %1 vs %2").arg(shown(a.groupValue), shown(b.groupValue));
    for (size_t k = 0; k < 10; ++k) {
        if (!sameBits(a.decileValue[k], b.decileValue[k]))
            return QStringLiteral("decile %1 mean").arg(k + 1);
        if (!sameBits(a.leftValue[k], b.leftValue[k]) || !sameBits(a.rightValue[k], b.rightValue[k]))
            return QStringLiteral("decile %1 bounds").arg(k + 1);
    }
    return {};
}

ReportLineSpec lineSpec(bool highIsGood)
{
    ReportLineSpec s;
    s.lineNumber = 1;
    s.variableCode = 21010;
    s.sortAscending = highIsGood;
    return s;
}

// A farm population of random columns (ties, NaN, zeros of both signs,
// negative values) and the request that takes every farm-year of it.
struct RandomPopulation
{
    Population population;
    RequestFilter everyFarm;
    QList<ReportLineSpec> specs;
};

RandomPopulation randomPopulation(size_t farmYears)
{
    std::mt19937_64 random(farmYears);
    std::vector<Population::FarmYearRow> rows(farmYears);
    for (size_t i = 0; i < farmYears; ++i) {
        // One farm-year per farm, all in the year the filter below asks for, so that no row drops
        // out of the group.
        rows[i].farmYearId = int(i) + 1;
        rows[i].farmId = int(i) + 1;
        rows[i].year = 2020;
    }
    QHash<int, std::vector<double>> columns;
    QList<ReportLineSpec> specs;
    std::normal_distribution<double> spread(-2e4, 1e6);
    for (int code = 1; code <= 4; ++code) {
        std::vector<double> &column = columns[code];
        column.resize(farmYears);
        for (double &x : column) {
            // One draw in twenty each gives NaN, -0.0 and 0.0. Code 1 otherwise takes whole
            // numbers from -100 to 99, so among 60000 rows a value comes up about 255 times.
            const auto draw = random() % 20;
            x = draw == 0   ? std::nan("")
                : draw == 1 ? -0.0
                : draw == 2 ? 0.0
                : code == 1 ? double(int(random() % 200) - 100) // many ties
                            : std::round(spread(random)) / 100; // cents
        }
        for (bool highIsGood : {true, false}) {
            ReportLineSpec s = lineSpec(highIsGood);
            // Numbers follow the position in the list, 1 to 8 for four codes in two directions.
            // They have to differ for reportDifference to notice lines returned out of order.
            s.lineNumber = int(specs.size()) + 1;
            s.variableCode = code;
            specs.append(s);
        }
    }
    return {Population::fromColumns(std::move(rows), {}, std::move(columns), {}),
            RequestFilter::fromRow({{QStringLiteral("Enterprise"), DemoData::kEnterpriseFarm},
                                    {QStringLiteral("Years"), QStringLiteral("2020")}}),
            specs};
}

// Empty when every line is the sorted one of its column, in line order.
QString reportDifference(const RandomPopulation &r, const QList<ResultLine> &lines)
{
    if (lines.size() != r.specs.size())
        return QStringLiteral("%1 lines").arg(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ReportLineSpec &spec = r.specs.at(i);
        if (lines.at(i).lineNumber != spec.lineNumber)
            return QStringLiteral("line %1 in place %2").arg(lines.at(i).lineNumber).arg(i + 1);
        // The reference sorts the whole column, so this holds only while everyFarm accepts every
        // row. The dereference relies on specs naming just the codes that randomPopulation gave a
        // column.
        const QString diff =
            difference(lines.at(i), sortedLine(spec, *r.population.farmValues(spec.variableCode)));
        if (!diff.isEmpty())
            return QStringLiteral("line %1: %2").arg(spec.lineNumber).arg(diff);
    }
    return {};
}

} // namespace

void TestKornstatSelection::demoPopulationGivesTheSortedFigures()
{
    DemoData::PopulationOptions o;
    o.farmYears = 3000;
    const Population pop = DemoSeed::population(DemoData::generatePopulation(o));
    int lines = 0;
    for (const DemoData::ReportDef &r : DemoData::reports()) {
        for (const auto &def : r.lines) {
            const std::vector<double> *column = pop.farmValues(def.variableCode);
            if (!column)
                continue;
            for (bool highIsGood : {true, false}) {
                ReportLineSpec s = lineSpec(highIsGood);
                s.variableCode = def.variableCode;
                const QString diff =
                    difference(ReportComputation::computeLine(s, *column), sortedLine(s, *column));
                QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("variable %1 %2: %3")
                                                        .arg(def.variableCode)
                                                        .arg(highIsGood)
                                                        .arg(diff)));
                ++lines;
            }
        }
    }
    // Columns the population lacks are skipped above, so this count keeps the test from passing
    // with little or nothing compared. A column found counts twice, once per direction.
    QVERIFY(lines >= 100);
}

void TestKornstatSelection::randomPopulationsWithTiesGiveTheSortedFigures_data()
{
    QTest::addColumn<int>("distinctValues"); // 0: any double
    QTest::addColumn<bool>("cents");         // values with two decimals, as money is kept
    QTest::newRow("all tied") << 1 << false;
    QTest::newRow("three values") << 3 << false;
    QTest::newRow("few values, cents") << 20 << true;
    QTest::newRow("many ties, cents") << 500 << true;
    QTest::newRow("wide integers") << 1'000'000'000 << false;
    QTest::newRow("any double") << 0 << false;
}

void TestKornstatSelection::randomPopulationsWithTiesGiveTheSortedFigures()
{
    QFETCH(int, distinctValues);
    QFETCH(bool, cents);
    // The largest row gives 2 * 1'000'000'000 = 2'000'000'000, which still fits a 32-bit int; a
    // distinctValues much larger would overflow before the seed is widened.
    std::mt19937_64 random(distinctValues * 2 + int(cents));
    for (int round = 0; round < 300; ++round) {
        // Small groups (fewer members than deciles), middling ones and a few
        // whose deciles are large enough to be sorted by their bits.
        const size_t n = round < 40    ? size_t(round)
                         : round < 280 ? size_t(random() % 5000)
                                       : size_t(6000 + random() % 30000);
        std::vector<double> values(n);
        std::uniform_int_distribution<int> pick(0, std::max(0, distinctValues - 1));
        std::normal_distribution<double> any(1e5, 3e5);
        for (double &x : values) {
            if (random() % 17 == 0) {
                x = std::nan("");
            } else if (distinctValues == 0) {
                x = any(random);
            } else {
                // Shifting by a third mixes signs: 3 distinct values give -1 to 1, 20 give -6 to
                // 13. With cents the added fraction is drawn from the same range, so 20 allows
                // only 0.00 to 0.19, which keeps ties frequent.
                const double k = pick(random) - distinctValues / 3;
                x = cents ? k * 137.29 + double(pick(random) % 100) / 100.0 : k;
            }
        }
        for (bool highIsGood : {true, false}) {
            const ReportLineSpec s = lineSpec(highIsGood);
            const QString diff = difference(ReportComputation::computeLine(s, values), sortedLine(s, values));
            QVERIFY2(diff.isEmpty(),
                     qPrintable(QStringLiteral("round %1, %2 values: %3").arg(round).arg(n).arg(diff)));
        }
    }
}

void TestKornstatSelection::extremeValuesGiveTheSortedFigures_data()
{
    QTest::addColumn<QList<double>>("kinds"); // each value one of these, or NaN
    const double inf = std::numeric_limits<double>::infinity();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double huge = std::numeric_limits<double>::max();
    QTest::newRow("zeros of both signs") << QList<double>{-0.0, 0.0};
    QTest::newRow("zeros and one value") << QList<double>{-0.0, 0.0, 0.0, -3.5};
    QTest::newRow("negative only") << QList<double>{-0.1, -7.25, -1e9, -0.0};
    // In a group of just -inf and inf the median is half their sum, a NaN, and both computations
    // must produce the same NaN bits.
    QTest::newRow("infinities") << QList<double>{-inf, inf, 1.0, -0.0, 0.0};
    QTest::newRow("sums that overflow") << QList<double>{huge, -huge, huge / 3, 1.0};
    QTest::newRow("subnormal") << QList<double>{tiny, -tiny, 0.0, -0.0, 3 * tiny, 1e-310};
}

void TestKornstatSelection::extremeValuesGiveTheSortedFigures()
{
    QFETCH(QList<double>, kinds);
    std::mt19937_64 random(kinds.size());
    for (int round = 0; round < 200; ++round) {
        // Below ten values, sorted by comparison, by bytes, and split first.
        const size_t n = round < 20    ? size_t(round)
                         : round < 190 ? size_t(random() % 3000)
                                       : size_t(20000 + random() % 20000);
        std::vector<double> values(n);
        for (double &x : values)
            x = random() % 11 == 0 ? std::nan("") : kinds.at(qsizetype(random() % size_t(kinds.size())));
        for (bool highIsGood : {true, false}) {
            const ReportLineSpec s = lineSpec(highIsGood);
            const QString diff = difference(ReportComputation::computeLine(s, values), sortedLine(s, values));
            QVERIFY2(diff.isEmpty(),
                     qPrintable(QStringLiteral("round %1, %2 values: %3").arg(round).arg(n).arg(diff)));
        }
    }
}

void TestKornstatSelection::largeGroupReportGivesTheSortedFiguresInLineOrder()
{
    // Large enough for its lines to be shared among threads.
    const RandomPopulation r = randomPopulation(60000);
    const QList<ResultLine> lines = ReportComputation::computeReport(r.everyFarm, r.specs, r.population, 10);
    const QString diff = reportDifference(r, lines);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

void TestKornstatSelection::reportsFromEveryPoolThreadAtOnceFinish()
{
    // Every thread of the pool computes a report, so none is free to help:
    // each report must do its own lines rather than wait for one.
    const RandomPopulation r = randomPopulation(30000);
    QThreadPool *const pool = QThreadPool::globalInstance();
    // The vector gets its full size before any task starts, because the tasks keep references to
    // its elements. Each task writes only its own list, so the results need no lock.
    std::vector<QList<ResultLine>> reports(size_t(pool->maxThreadCount()));
    for (QList<ResultLine> &out : reports)
        pool->start(
            [&r, &out] { out = ReportComputation::computeReport(r.everyFarm, r.specs, r.population, 10); });
    // The lists may be read only after this. A report that waited for a free pool thread would
    // show up as a hang here, not as a wrong figure.
    pool->waitForDone();
    for (const QList<ResultLine> &lines : reports) {
        const QString diff = reportDifference(r, lines);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
}

QTEST_GUILESS_MAIN(TestKornstatSelection)
#include "tst_kornstatselection.moc"

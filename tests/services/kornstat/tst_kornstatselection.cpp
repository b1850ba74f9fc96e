#include "DemoPopulation.h"
#include "DemoReportLines.h"
#include "DemoSeed.h"
#include "KornstatTables.h"
#include "ReportComputation.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

// The line computation by selection against the full stable sort it
// replaced: every figure must come out bit for bit the same.
class TestKornstatSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void demoPopulationGivesTheSortedFigures();
    void randomPopulationsWithTiesGiveTheSortedFigures_data();
    void randomPopulationsWithTiesGiveTheSortedFigures();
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
    for (double x : values)
        if (!std::isnan(x))
            v.push_back(x);
    const size_t n = v.size();
    l.groupCount = int(n);
    if (n == 0) {
        l.groupValue = KornstatTables::kNotAvailable;
        for (auto &d : l.decileValue)
            d = KornstatTables::kNotAvailable;
        return l;
    }
    if (spec.sortAscending)
        std::stable_sort(v.begin(), v.end(), std::greater<double>());
    else
        std::stable_sort(v.begin(), v.end());
    l.groupValue = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    std::array<double, 10> sum{};
    std::array<size_t, 10> count{};
    std::array<double, 10> first{}, last{};
    for (size_t i = 0; i < n; ++i) {
        const size_t d = (10 * i) / n;
        if (count[d] == 0)
            first[d] = v[i];
        last[d] = v[i];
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
    return !a || std::memcmp(&*a, &*b, sizeof(double)) == 0;
}

// Empty when equal, else what differs.
QString difference(const ResultLine &a, const ResultLine &b)
{
    if (a.groupCount != b.groupCount)
        return QStringLiteral("count");
    if (!sameBits(a.groupValue, b.groupValue))
        return QStringLiteral("median %1 vs %2")
            .arg(a.groupValue.value_or(-1))
            .arg(b.groupValue.value_or(-1));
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

QTEST_GUILESS_MAIN(TestKornstatSelection)
#include "tst_kornstatselection.moc"

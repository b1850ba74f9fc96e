/*
 * Checks how the figures of a plan-on-a-page report are gathered from query rows. The order of
 * calls matters: addLine declares the report lines, fillFarmValues then reads the farm's rows by
 * position, and mergeGroupValues adds the comparison group's figures by code. Rows of analysis
 * type 0 count as analysed years and rows of type 5 as projections, each judged by its distance
 * from the compared year. A failure stops the filling and can be read afterwards from failure and
 * failureMessage.
 */
#include "ClientDataSet.h"
#include "Field.h"
#include "PlanOnAPageGathering.h"
#include "ThermoOptRec.h"

#include <QTest>

#include <initializer_list>

namespace {

// The compared year. The tests express the other years relative to it: the averages cover kYear -
// 2 to kYear, that is 2021 to 2023, and projections are read for kYear and kYear + 1.
constexpr int kYear = 2023;

// Builds a report variable whose display order equals its code, so sorted lines could be told
// apart from lines kept in the order of adding.
TThermoVarRec var(int code, const char *column, int section = 1, int decimals = 0)
{
    TThermoVarRec v;
    v.iHistoricCode = code;
    v.iDisplayOrder = code;
    v.iSectionNumber = section;
    v.iDecimalPoints = decimals;
    v.sTableName = QStringLiteral("FM_GUIDE");
    v.sVariableName = QString::fromLatin1(column);
    v.sTableAndVariable = v.sTableName + QLatin1Char('.') + v.sVariableName;
    v.sVariableDesc = QStringLiteral("Line %1").arg(code);
    return v;
}

// One farm-query row: AnalysisType, Year, then the values by position.
QVariantList row(int type, int year, std::initializer_list<QVariant> values)
{
    // Two leading columns come before the figures, so the first value sits at index 2. The values
    // must follow the order in which the test adds its lines.
    QVariantList r{type, year};
    for (const QVariant &v : values)
        r << v;
    return r;
}

// Finds the first line with the code, so it cannot tell apart two lines that share one.
const TPoaP_LineRec &line(const PlanOnAPageGathering &g, int code)
{
    for (const TPoaP_LineRec &l : g.data().lines) {
        if (l.iHistoricCode == code)
            return l;
    }
    // Static because a reference is returned; a plain local would be gone by the time the caller
    // reads it.
    static const TPoaP_LineRec none;
    return none;
}

} // namespace

class TestPlanOnAPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlyTheComparedYear();
    void averagesOverTheAnalysedYears_data();
    void averagesOverTheAnalysedYears();
    void projectionsNeedExactlyOneRow();
    void valuesAreReadByPosition();
    void ratioLinesDivideTheTotals_data();
    void ratioLinesDivideTheTotals();
    void getDataLineTotalTakesTheLastLine();
    void comparedYearNeedsExactlyOneAnalysis_data();
    void comparedYearNeedsExactlyOneAnalysis();
    void aHundredAndFirstLineFails();
    void groupValuesFromTheFirstMatchingResult();
};

void TestPlanOnAPage::onlyTheComparedYear()
{
    PlanOnAPageGathering g(kYear);
    QVERIFY(g.addLine(var(125, "NetIncome", 1, 2)));
    QVERIFY(g.addLine(var(102, "Expenses", 1)));
    QVERIFY(g.fillFarmValues({row(0, kYear, {1234.5, -50.0})}));
    const PlanOnAPageData &d = g.data();
    QCOMPARE(d.year, kYear);
    // With one analysed year the current value, the total and the average are the same figure,
    // here 1234.5.
    QCOMPARE(d.totalRendexs, 1);
    QVERIFY(!d.hasPrevFlo);
    QVERIFY(!d.hasProjFlo);
    QCOMPARE(d.lines.size(), size_t(2));
    const TPoaP_LineRec &income = d.lines[0];
    // Code 125 was added before 102 and stays first, so lines keep the order of adding even though
    // their display order says otherwise.
    QCOMPARE(income.iHistoricCode, 125);
    QCOMPARE(income.iDecimalPoints, 2);
    QCOMPARE(income.sVariableName, QStringLiteral("NetIncome"));
    QCOMPARE(income.dRendexCurrValue, 1234.5);
    QCOMPARE(income.dRendexTotValue, 1234.5);
    QCOMPARE(income.dRendexAveValue, 1234.5);
    // A missing projection leaves 0 in the line; only the hasPrevFlo and hasProjFlo flags tell it
    // from a real zero.
    QCOMPARE(income.dPrevFloValue, 0.0);
    QCOMPARE(income.dProjFloValue, 0.0);
    // The sign change of code 102 is the writer's: the figures stay as read.
    QCOMPARE(d.lines[1].dRendexCurrValue, -50.0);
    QCOMPARE(g.failure(), PlanOnAPageGathering::Failure::None);
    QVERIFY(g.failureMessage().isEmpty());
}

void TestPlanOnAPage::averagesOverTheAnalysedYears_data()
{
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<int>("years");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("average");

    // The three years carry different values, so the total alone shows which of them were taken:
    // 30 + 10 = 40 can only be the first and the last.
    const QVariantList y0 = row(0, kYear, {30.0});
    const QVariantList y1 = row(0, kYear - 1, {20.0});
    const QVariantList y2 = row(0, kYear - 2, {10.0});
    QTest::newRow("one year") << QList<QVariantList>{y0} << 1 << 30.0 << 30.0;
    // The earlier year comes first on purpose: a row is placed by its year, not by its position in
    // the result.
    QTest::newRow("two years") << QList<QVariantList>{y1, y0} << 2 << 50.0 << 25.0;
    QTest::newRow("three years") << QList<QVariantList>{y2, y0, y1} << 3 << 60.0 << 20.0;
    // A gap: the year before last counts without last year.
    QTest::newRow("gap") << QList<QVariantList>{y0, y2} << 2 << 40.0 << 20.0;
    // Years outside the window and other analysis types do not count.
    QTest::newRow("others ignored") << QList<QVariantList>{y0, row(0, kYear - 3, {1000.0}),
                                                           row(2, kYear - 1, {1000.0}),
                                                           row(0, kYear + 1, {1000.0})}
                                    << 1 << 30.0 << 30.0;
    // Two analyses of one earlier year: neither is taken.
    QTest::newRow("earlier year twice") << QList<QVariantList>{y0, y1, y1} << 1 << 30.0 << 30.0;
}

void TestPlanOnAPage::averagesOverTheAnalysedYears()
{
    QFETCH(QList<QVariantList>, rows);
    QFETCH(int, years);
    QFETCH(double, total);
    QFETCH(double, average);
    PlanOnAPageGathering g(kYear);
    QVERIFY(g.addLine(var(125, "NetIncome")));
    QVERIFY(g.fillFarmValues(rows));
    QCOMPARE(g.data().totalRendexs, years);
    QCOMPARE(g.data().lines[0].dRendexTotValue, total);
    // The divisor is the number of years found, not the width of the window. In the "gap" row, 40
    // over 2 years gives 20, where dividing by 3 would give about 13.3.
    QCOMPARE(g.data().lines[0].dRendexAveValue, average);
    // Holds for every data row, wherever the compared year stands among the rows.
    QCOMPARE(g.data().lines[0].dRendexCurrValue, 30.0);
}

void TestPlanOnAPage::projectionsNeedExactlyOneRow()
{
    PlanOnAPageGathering g(kYear);
    QVERIFY(g.addLine(var(125, "NetIncome")));
    // The type 5 row of the compared year fills dPrevFloValue and the one of the following year
    // dProjFloValue, next to the analysis itself.
    QVERIFY(g.fillFarmValues({row(0, kYear, {30.0}), row(5, kYear, {31.0}), row(5, kYear + 1, {40.0})}));
    QVERIFY(g.data().hasPrevFlo);
    QVERIFY(g.data().hasProjFlo);
    QCOMPARE(g.data().lines[0].dPrevFloValue, 31.0);
    QCOMPARE(g.data().lines[0].dProjFloValue, 40.0);
    // Projections never count as analysed years.
    QCOMPARE(g.data().totalRendexs, 1);

    PlanOnAPageGathering twice(kYear);
    QVERIFY(twice.addLine(var(125, "NetIncome")));
    // Two projections for the following year are as good as none: neither 40 nor 41 is taken. The
    // call still succeeds, and the projection of the compared year is unaffected.
    QVERIFY(twice.fillFarmValues({row(0, kYear, {30.0}), row(5, kYear + 1, {40.0}), row(5, kYear + 1, {41.0}),
                                  row(5, kYear, {31.0})}));
    QVERIFY(twice.data().hasPrevFlo);
    QVERIFY(!twice.data().hasProjFlo);
    QCOMPARE(twice.data().lines[0].dProjFloValue, 0.0);
}

void TestPlanOnAPage::valuesAreReadByPosition()
{
    // Two variables of the same column name in different tables, one that
    // takes no part between them, and a NULL: each line reads its own
    // select-list position.
    PlanOnAPageGathering g(kYear);
    TThermoVarRec a = var(1011, "Amount");
    TThermoVarRec skipped = var(62000, "Amount");
    TThermoVarRec b = var(1012, "Amount");
    b.sTableName = QStringLiteral("FM_GENIN");
    TThermoVarRec empty = var(1013, "Missing");
    // Four lines are added, but the row below has only three values, because code 62000 takes no
    // column. So 11 goes to 1011, 22 to 1012 and the NULL to 1013; counting the skipped line would
    // shift 1012 onto the NULL.
    for (const TThermoVarRec &v : {a, skipped, b, empty})
        QVERIFY(g.addLine(v));
    QVERIFY(g.fillFarmValues({row(0, kYear, {11.0, 22.0, QVariant()})}));
    QCOMPARE(line(g, 1011).dRendexCurrValue, 11.0);
    // The skipped line stays in the list with 0, which is why four lines are counted at the end.
    QCOMPARE(line(g, 62000).dRendexCurrValue, 0.0);
    QCOMPARE(line(g, 1012).dRendexCurrValue, 22.0);
    QCOMPARE(line(g, 1013).dRendexCurrValue, 0.0);
    QCOMPARE(g.data().lines.size(), size_t(4));
}

void TestPlanOnAPage::ratioLinesDivideTheTotals_data()
{
    // Each data row names a ratio line, its part lines, their base values and the expected
    // quotient. The factor of 6 in the totals cancels out: for 1717, 60 / 240 x 100 = 25.
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("parts");     // codes of the part lines
    QTest::addColumn<QList<double>>("values"); // each part's value in each of the three years
    QTest::addColumn<double>("expected");

    // Three years of 1, 2, 3 times each value: totals are 6 x the value.
    QTest::newRow("1717 ROA") << 1717 << QList<int>{1011, 1012} << QList<double>{10, 40} << 25.0;
    QTest::newRow("1719") << 1719 << QList<int>{1013, 1014} << QList<double>{3, 4} << 75.0;
    QTest::newRow("1721") << 1721 << QList<int>{1011, 1015} << QList<double>{1, 8} << 12.5;
    QTest::newRow("1729") << 1729 << QList<int>{1015, 1012} << QList<double>{5, 20} << 25.0;
    // This line is a plain quotient: 18 / 12 = 1.5, not 150.
    QTest::newRow("1702 no percent") << 1702 << QList<int>{21110, 21130} << QList<double>{3, 2} << 1.5;
    // The first two parts are added before dividing: (6 + 12) / 72 x 100 = 25.
    QTest::newRow("1731 sum") << 1731 << QList<int>{29000, 29080, 29010} << QList<double>{1, 2, 12} << 25.0;
    QTest::newRow("1734") << 1734 << QList<int>{29140, 29010} << QList<double>{1, 4} << 25.0;
    QTest::newRow("20520") << 20520 << QList<int>{1704, 29010} << QList<double>{1, 5} << 20.0;
    QTest::newRow("22590") << 22590 << QList<int>{21502, 21507} << QList<double>{2, 5} << 40.0;
    // Another plain quotient: 54 / 12 = 4.5.
    QTest::newRow("22720") << 22720 << QList<int>{20540, 29190} << QList<double>{9, 2} << 4.5;
    QTest::newRow("29540") << 29540 << QList<int>{29530, 29520} << QList<double>{3, 4} << 0.75;
    // The divisor is the second part less the third: 6 / (36 - 12) x 100 = 25.
    QTest::newRow("29600 difference")
        << 29600 << QList<int>{1704, 29005, 29470} << QList<double>{1, 6, 2} << 25.0;
    QTest::newRow("29610") << 29610 << QList<int>{29640, 29630} << QList<double>{5, 4} << 1.25;
    // A divisor of zero gives 0 instead of infinity or an error.
    QTest::newRow("zero denominator") << 1717 << QList<int>{1011, 1012} << QList<double>{10, 0} << 0.0;
    // Both subtracted totals are 12, so the divisor is 0 although neither part is.
    QTest::newRow("difference zero") << 29600 << QList<int>{1704, 29005, 29470} << QList<double>{1, 2, 2}
                                     << 0.0;
    // No line with code 1012 was added; its total counts as 0, which again makes the divisor zero.
    QTest::newRow("part missing") << 1717 << QList<int>{1011} << QList<double>{10} << 0.0;
}

void TestPlanOnAPage::ratioLinesDivideTheTotals()
{
    QFETCH(int, code);
    QFETCH(QList<int>, parts);
    QFETCH(QList<double>, values);
    QFETCH(double, expected);

    PlanOnAPageGathering g(kYear);
    // The ratio line goes in before its parts, so the quotient can be right only if it is worked
    // out after the totals of all lines are known.
    QVERIFY(g.addLine(var(code, "Ratio")));
    for (int part : parts)
        QVERIFY(g.addLine(var(part, "Part")));
    QList<QVariantList> rows;
    // k = 1 is the compared year with the plain values and k = 3 the year before last with three
    // times as much. A part therefore totals 1 + 2 + 3 = 6 times its value and averages twice its
    // value.
    for (int k = 1; k <= 3; ++k) {
        QVariantList r{0, kYear - k + 1, 777.0}; // the ratio line's own column
        for (double v : values)
            r << v * k;
        rows << r;
    }
    QVERIFY(g.fillFarmValues(rows));
    QCOMPARE(g.data().totalRendexs, 3);
    // The quotient replaces the average only. The mean of the line's own column would be 777.
    QCOMPARE(line(g, code).dRendexAveValue, expected);
    // The year's own figure and the total stay those of the farm file.
    QCOMPARE(line(g, code).dRendexCurrValue, 777.0);
    QCOMPARE(line(g, code).dRendexTotValue, 3 * 777.0);
    // The part lines average as usual.
    QCOMPARE(line(g, parts.first()).dRendexAveValue, values.first() * 2);
}

void TestPlanOnAPage::getDataLineTotalTakesTheLastLine()
{
    PlanOnAPageGathering g(kYear);
    QVERIFY(g.addLine(var(1011, "First")));
    QVERIFY(g.addLine(var(1011, "Second")));
    QVERIFY(g.fillFarmValues({row(0, kYear, {1.0, 2.0}), row(0, kYear - 1, {10.0, 20.0})}));
    // Two lines share code 1011, with totals of 1 + 10 = 11 and 2 + 20 = 22; the later one counts.
    // An unknown code gives 0.
    QCOMPARE(g.GetDataLineTotal(1011), 22.0);
    QCOMPARE(g.GetDataLineTotal(4242), 0.0);
}

void TestPlanOnAPage::comparedYearNeedsExactlyOneAnalysis_data()
{
    QTest::addColumn<QList<QVariantList>>("rows");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");

    // An analysis of the year before does not stand in for the compared year, and neither does a
    // projection for that same year.
    QTest::newRow("none") << QList<QVariantList>{row(0, kYear - 1, {1.0}), row(5, kYear, {2.0})}
                          << int(PlanOnAPageGathering::Failure::NoActualYear)
                          << PlanOnAPageGathering::noActualYearMessage(kYear);
    QTest::newRow("no rows") << QList<QVariantList>{} << int(PlanOnAPageGathering::Failure::NoActualYear)
                             << PlanOnAPageGathering::noActualYearMessage(kYear);
    // The number of analyses found, here 2, goes into the message.
    QTest::newRow("two") << QList<QVariantList>{row(0, kYear, {1.0}), row(0, kYear, {2.0})}
                         << int(PlanOnAPageGathering::Failure::SeveralActualYears)
                         << PlanOnAPageGathering::severalActualYearsMessage(kYear, 2);
    // mid(1) cuts off the type, so the row starts with the year: 2023 is read as the type and 1 as
    // the year, and no row of type 0 is left.
    QTest::newRow("unreadable type") << QList<QVariantList>{row(0, kYear, {1.0}).mid(1)}
                                     << int(PlanOnAPageGathering::Failure::NoActualYear)
                                     << PlanOnAPageGathering::noActualYearMessage(kYear);
}

void TestPlanOnAPage::comparedYearNeedsExactlyOneAnalysis()
{
    QFETCH(QList<QVariantList>, rows);
    QFETCH(int, failure);
    QFETCH(QString, message);
    PlanOnAPageGathering g(kYear);
    QVERIFY(g.addLine(var(125, "NetIncome")));
    QVERIFY(!g.fillFarmValues(rows));
    // Compared as int because the data column holds the failure as a plain number.
    QCOMPARE(int(g.failure()), failure);
    QCOMPARE(g.failureMessage(), message);
    QVERIFY(message.contains(QString::number(kYear)));
    // The count stays 0 on failure, even in the row that also holds an analysis of the year
    // before.
    QCOMPARE(g.data().totalRendexs, 0);
}

void TestPlanOnAPage::aHundredAndFirstLineFails()
{
    PlanOnAPageGathering g(kYear);
    // Fills the list to its limit with codes from 1001 upwards; each of these calls must still
    // succeed.
    for (int i = 1; i <= PlanOnAPageData::kMaxLines; ++i)
        QVERIFY(g.addLine(var(1000 + i, "V")));
    QVERIFY(!g.addLine(var(2000, "V")));
    // The refused line is not stored, so the list stays at the limit.
    QCOMPARE(g.data().lines.size(), size_t(PlanOnAPageData::kMaxLines));
    QCOMPARE(g.failure(), PlanOnAPageGathering::Failure::TooManyLines);
    QCOMPARE(g.failureMessage(), PlanOnAPageGathering::tooManyLinesMessage());
    QVERIFY(g.failureMessage().contains(QStringLiteral("100")));
    // A failed gathering fills nothing.
    QVERIFY(!g.fillFarmValues({row(0, kYear, {1.0})}));
    // The row offered above would be valid by itself; the earlier failure is what blocks it.
    QCOMPARE(g.data().totalRendexs, 0);
}

void TestPlanOnAPage::groupValuesFromTheFirstMatchingResult()
{
    PlanOnAPageGathering g(kYear);
    QVERIFY(g.addLine(var(125, "A")));
    QVERIFY(g.addLine(var(1717, "B")));
    QVERIFY(g.addLine(var(999, "C")));
    QVERIFY(g.fillFarmValues({row(0, kYear, {1.0, 2.0, 3.0})}));
    // Results are matched by code, not by position: 1717 comes first here although its line was
    // added second. Code 125 occurs twice and the first value, 100, is kept.
    g.mergeGroupValues({{1717, 8.5}, {125, 100.0}, {125, 200.0}});
    QCOMPARE(line(g, 125).dKornstatValue, 100.0);
    QCOMPARE(line(g, 1717).dKornstatValue, 8.5);
    // No result names this code, so its group value stays 0.
    QCOMPARE(line(g, 999).dKornstatValue, 0.0);

    // The same from the service's result lines; a NULL group value is 0.
    ClientDataSet results;
    // The field definitions must be set before createDataSet, which builds the fields from them.
    results.setFieldDefs(ThermoChartResultsFieldDefs());
    results.createDataSet();
    // Code 999 occurs twice with another code in between, so the first match has to win across the
    // whole result, not just among neighbours.
    for (const auto &[code, value] : {std::pair<int, QVariant>{999, 3.25}, {1717, QVariant()}, {999, 7.0}}) {
        results.append();
        results.fieldByName(QStringLiteral("LineVariableCode")).setAsInteger(code);
        if (!value.isNull())
            results.fieldByName(QStringLiteral("GroupValue")).setAsFloat(value.toDouble());
        results.post();
    }
    g.mergeGroupValues(results);
    QCOMPARE(line(g, 999).dKornstatValue, 3.25);
    // The earlier merge had set this line to 8.5, so the NULL counts as a match and replaces the
    // old figure with 0.
    QCOMPARE(line(g, 1717).dKornstatValue, 0.0);
    // The merge leaves the data set on its first record, so a caller can read the results from the
    // start.
    QVERIFY(results.bof());
}

QTEST_MAIN(TestPlanOnAPage)
#include "tst_planonapage.moc"

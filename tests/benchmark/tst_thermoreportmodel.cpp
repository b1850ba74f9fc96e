// The thermometer report as a value: what each row, column title and summary
// line says, which decile cell is highlighted, and where rows go on pages.
// No surface is involved; the drawing is checked in tst_thermoreport and
// against the reference files in tst_thermogolden.
#include "ThermoGrid.h"
#include "ThermoReportModel.h"
#include "ZephTypes.h"

#include <QtTest>

namespace {

// A line with deciles 10, 20, .. 100, or 100, 90, .. 10 when a low value is
// good and the deciles run the other way.
TOneThermoLine *addLine(TDataForThermoGrid &grid, const QString &title, int section, int farmDecile = 0,
                        bool highIsGood = true)
{
    // The grid hands back a pointer to the line it just added, so a test can change single fields
    // afterwards instead of passing them all in here.
    TOneThermoLine *l = grid.AddOneMoreLine();
    l->sLineTitle = title;
    l->iSectionNum = section;
    l->iDecimalPts = 2;
    l->dFarmValue = 30.0;
    l->iFarmDecile = farmDecile;
    l->dGroupValue = 1234.5;
    l->iGroupCount = 42;
    // decile() counts from 1. With highIsGood false, k = 1 gets 10 * (11 - 1) = 100 and k = 10
    // gets 10 * (11 - 10) = 10.
    for (int k = 1; k <= 10; ++k)
        l->decile(k) = 10.0 * (highIsGood ? k : 11 - k);
    return l;
}

// Fills ThermoReportTexts by position, so the order here must match the order of its fields:
// averages switch, title, add-on, farm line, option lines. With the defaults a test gets a median
// report without add-on or summary.
ThermoReportModel build(const TDataForThermoGrid &grid, const QStringList &options = {},
                        const QString &addOn = {}, bool averages = false)
{
    return ThermoReportModel::build(ThermoReportTexts{averages, QStringLiteral("Report Title"), addOn,
                                                      QStringLiteral("Farm info line"), options},
                                    grid);
}

// Rows of the given sizes, one section each.
ThermoReportModel sectionsOf(const QList<int> &sizes)
{
    // Section numbers are the list index plus one, so neighbouring sizes never share a number and
    // stay separate sections. A size of 0 adds no line and therefore no section.
    TDataForThermoGrid grid;
    for (qsizetype s = 0; s < sizes.size(); ++s)
        for (int r = 0; r < sizes.at(s); ++r)
            addLine(grid, QStringLiteral("S%1R%2").arg(s).arg(r), int(s) + 1);
    return build(grid);
}

// "page:top" of every row, for tables of expected placements.
QStringList placements(const ThermoPagination &p)
{
    // One string per row lets QCOMPARE report the first row that differs, and keeps the page and
    // the top of a row together in the expected tables.
    QStringList out;
    for (const ThermoPlacedRow &r : p.rows)
        out << QStringLiteral("%1:%2").arg(r.page).arg(r.top);
    return out;
}

} // namespace

// Each test builds its own grid, so the tests share no state and can run in any order. Qt Test
// calls a slot ending in _data first and then runs its namesake once per row of that table; the
// names must keep matching.
class TestThermoReportModel : public QObject
{
    Q_OBJECT
private slots:
    // The tests compare number texts literally, so the default locale is fixed before the first of
    // them and the machine's own settings cannot change the result.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void rowTexts();
    void highlightedDecile_data();
    void highlightedDecile();
    void emptyTitleLeavesTheRowBlank();
    void sectionsAreRunsOfEqualNumbers();
    void titlesHeadingsAndFooter();
    void summaryLines_data();
    void summaryLines();
    void pagination_data();
    void pagination();
    void paginationOfManyLines();
};

// Checks number formatting through four lines with one peculiarity each: plain values, missing
// values, a large value with one decimal, and a decimal count out of range. All four carry section
// number 1, so they end up as rows 0 to 3 of a single section.
void TestThermoReportModel::rowTexts()
{
    TDataForThermoGrid grid;
    addLine(grid, QStringLiteral("  Padded title  "), 1, 3);
    // A value counts as missing when it lies close to NotAvailableValue, not only when it equals
    // it: 0.009 away still gives "n/a", while 0.02 away is formatted as a number.
    TOneThermoLine *na = addLine(grid, QStringLiteral("Not available"), 1);
    na->dFarmValue = NotAvailableValue;
    na->dGroupValue = NotAvailableValue + 0.009; // within the tolerance
    na->decile(2) = NotAvailableValue - 0.02;    // outside it: a number
    TOneThermoLine *big = addLine(grid, QStringLiteral("Big"), 1);
    // Rounded to one decimal, 1234567.891 becomes "1,234,567.9". The decimals belong to the line,
    // so its group value 1234.5 loses the second decimal that the first row shows.
    big->dFarmValue = 1234567.891;
    big->iDecimalPts = 1;
    big->iGroupCount = 0;
    TOneThermoLine *wild = addLine(grid, QStringLiteral("Wild places"), 1);
    wild->iDecimalPts = 99; // not through the loader: clamped when formatted

    const ThermoReportModel m = build(grid);
    QCOMPARE(m.rowCount(), 4);
    const QList<ThermoRow> &rows = m.sections.at(0).rows;
    QCOMPARE(rows.at(0).title, QStringLiteral("Padded title"));
    QCOMPARE(rows.at(0).farmValue, QStringLiteral("30.00"));
    QCOMPARE(rows.at(0).groupValue, QStringLiteral("1,234.50"));
    QCOMPARE(rows.at(0).groupCount, QStringLiteral("42"));
    QCOMPARE(rows.at(0).deciles.front(), QStringLiteral("10.00"));
    QCOMPARE(rows.at(0).deciles.back(), QStringLiteral("100.00"));

    QCOMPARE(rows.at(1).farmValue, QStringLiteral("n/a"));
    QCOMPARE(rows.at(1).groupValue, QStringLiteral("n/a"));
    // decile(2) of the grid line is index 1 in the row, because the model's list counts from 0.
    // Just the absence of "n/a" is checked here; its neighbour at index 2 shows that the other
    // deciles keep their values.
    QVERIFY(rows.at(1).deciles.at(1) != QStringLiteral("n/a"));
    QCOMPARE(rows.at(1).deciles.at(2), QStringLiteral("30.00"));

    QCOMPARE(rows.at(2).farmValue, QStringLiteral("1,234,567.9"));
    QCOMPARE(rows.at(2).groupValue, QStringLiteral("1,234.5"));
    // A count of zero is printed as "0" and not left blank.
    QCOMPARE(rows.at(2).groupCount, QStringLiteral("0"));

    // The 99 decimals asked for are cut to kMaxThermoDecimals, so the text is "30." followed by
    // exactly that many zeros.
    QCOMPARE(rows.at(3).farmValue, QStringLiteral("30.") + QStringLiteral("0").repeated(kMaxThermoDecimals));
}

void TestThermoReportModel::highlightedDecile_data()
{
    QTest::addColumn<int>("farmDecile");
    QTest::addColumn<bool>("highIsGood");
    QTest::addColumn<int>("highlighted");
    QTest::addColumn<QString>("cellText");
    // The cell is the farm's decile as the service numbered it, whichever
    // way the deciles' values run.
    QTest::newRow("1, high is good") << 1 << true << 1 << "10.00";
    // When low is good, addLine gives decile k the value 10 * (11 - k): decile 1 holds 100, decile
    // 3 holds 80 and decile 10 holds 10. The highlighted number stays the farm's decile in both
    // directions; just the text in the cell differs.
    QTest::newRow("1, low is good") << 1 << false << 1 << "100.00";
    QTest::newRow("3, high is good") << 3 << true << 3 << "30.00";
    QTest::newRow("3, low is good") << 3 << false << 3 << "80.00";
    QTest::newRow("10, low is good") << 10 << false << 10 << "10.00";
    // Anything outside 1 to 10 is reported as 0, meaning no cell. The cell text is then not looked
    // at, so it is left empty.
    QTest::newRow("0: none") << 0 << true << 0 << "";
    QTest::newRow("11: none") << 11 << false << 0 << "";
    QTest::newRow("-1: none") << -1 << true << 0 << "";
}

void TestThermoReportModel::highlightedDecile()
{
    QFETCH(int, farmDecile);
    QFETCH(bool, highIsGood);
    QFETCH(int, highlighted);
    QFETCH(QString, cellText);
    TDataForThermoGrid grid;
    // The measured line stands between two lines with other deciles, the first of them running the
    // other way, so a highlight carried over from a neighbour would show.
    addLine(grid, QStringLiteral("Before"), 1, 2, !highIsGood);
    addLine(grid, QStringLiteral("Measured"), 1, farmDecile, highIsGood);
    addLine(grid, QStringLiteral("After"), 1, 0, highIsGood);
    const ThermoReportModel m = build(grid);
    const QList<ThermoRow> &rows = m.sections.at(0).rows;
    QCOMPARE(rows.at(1).highlightedDecile, highlighted);
    // Deciles count from 1 and the list from 0, hence the minus one. The guard is needed because 0
    // - 1 turned into size_t would be a huge index.
    if (highlighted > 0)
        QCOMPARE(rows.at(1).deciles.at(size_t(highlighted - 1)), cellText);
    // Each line has its own.
    QCOMPARE(rows.at(0).highlightedDecile, 2);
    QCOMPARE(rows.at(2).highlightedDecile, 0);
}

void TestThermoReportModel::emptyTitleLeavesTheRowBlank()
{
    // Title texts are trimmed before they are judged, so a title of three blanks is as empty as a
    // null string. The second blank line sits alone in section 2, which shows that a section may
    // consist of nothing but a blank row.
    TDataForThermoGrid grid;
    addLine(grid, QStringLiteral("First"), 1, 1);
    addLine(grid, QStringLiteral("   "), 1, 4); // blanks only: no title
    addLine(grid, QString(), 2, 5);
    const ThermoReportModel m = build(grid);
    QCOMPARE(m.sections.size(), 2);
    QCOMPARE(m.rowCount(), 3);
    // The second row of the first section and the only row of the second one.
    const QList<ThermoRow> blanks{m.sections.at(0).rows.at(1), m.sections.at(1).rows.at(0)};
    for (const ThermoRow &blank : blanks) {
        QVERIFY(blank.isBlank());
        QVERIFY(blank.farmValue.isEmpty() && blank.groupValue.isEmpty() && blank.groupCount.isEmpty());
        for (const QString &d : blank.deciles)
            QVERIFY(d.isEmpty());
    }
    // The texts go, the farm's decile cell stays.
    QCOMPARE(blanks.at(0).highlightedDecile, 4);
    QCOMPARE(blanks.at(1).highlightedDecile, 5);
    // A blank row still takes its place on the page.
    const ThermoPagination p = paginateThermoRows(m, {10, 10, 10}, 1000, 5);
    // Rows one and two take 0 to 10 and 10 to 20; the third opens a new section, so the gap of 5
    // puts it at 25.
    QCOMPARE(placements(p), (QStringList{"0:0", "0:10", "0:25"}));
}

void TestThermoReportModel::sectionsAreRunsOfEqualNumbers()
{
    // Number 1 comes back after number 2 on purpose. Only neighbouring lines with equal numbers
    // are joined, so the seven lines give four sections and the number 1 appears twice; a section
    // number therefore does not identify a section.
    TDataForThermoGrid grid;
    for (const int section : {1, 1, 2, 1, 7, 7, 7})
        addLine(grid, QStringLiteral("L"), section);
    const ThermoReportModel m = build(grid);
    QList<int> numbers, sizes;
    for (const ThermoSection &s : m.sections) {
        numbers << s.number;
        sizes << int(s.rows.size());
        for (const ThermoRow &r : s.rows)
            QCOMPARE(r.section, s.number);
    }
    QCOMPARE(numbers, (QList<int>{1, 2, 1, 7}));
    QCOMPARE(sizes, (QList<int>{2, 1, 1, 3}));
    // A grid without lines gives no section at all, not one empty section.
    QVERIFY(build(TDataForThermoGrid()).sections.isEmpty());
}

void TestThermoReportModel::titlesHeadingsAndFooter()
{
    // Titles, headings and footer come from the texts and not from the lines, so an empty grid is
    // enough.
    TDataForThermoGrid grid;
    const ThermoReportModel median = build(grid);
    QCOMPARE(median.title, QStringLiteral("Report Title"));
    QCOMPARE(median.textTitle, QStringLiteral("Report Title"));
    QVERIFY(!median.hasTitleAddOn());
    QCOMPARE(median.groupTitle.bottom, QStringLiteral("Median"));
    // The heading is split over two lines in the drawing. Only the joined text is checked, not
    // where it is split.
    QCOMPARE(median.myFarmTitle.top + median.myFarmTitle.bottom, QStringLiteral("MyFarm"));
    QVERIFY(median.countTitle.top.isEmpty());
    QCOMPARE(median.countTitle.bottom, QStringLiteral("Count"));
    QCOMPARE(median.decileTitles.front(), QStringLiteral("10%"));
    QCOMPARE(median.decileTitles.back(), QStringLiteral("100%"));
    // The text outputs have a heading of their own for each column: an empty one above the row
    // titles, three for farm, group and count, then ten deciles, which makes 14.
    QCOMPARE(median.textHeadings.mid(0, 5),
             (QStringList{QString(), "My Farm", "Group Median", "Count", "10%"}));
    QCOMPARE(median.textHeadings.size(), 14);
    QCOMPARE(median.applicationTitle, QStringLiteral("myKornstat"));
    QCOMPARE(median.footerLeft, QStringLiteral("Farm info line"));
    QCOMPARE(median.footerRight, QStringLiteral("myKornstat Copyright (C) Zeph. All rights reserved."));

    // The averages switch changes the group column in both places, the drawn title and the text
    // heading.
    const ThermoReportModel averages = build(grid, {}, QStringLiteral("  for dairy farms "), true);
    QCOMPARE(averages.groupTitle.bottom, QStringLiteral("Average"));
    QCOMPARE(averages.textHeadings.at(2), QStringLiteral("Group Average"));
    QVERIFY(averages.hasTitleAddOn());
    // Drawn as given after the title; one blank between them in text outputs.
    QCOMPARE(averages.titleAddOn, QStringLiteral("  for dairy farms "));
    QCOMPARE(averages.textTitle, QStringLiteral("Report Title for dairy farms"));
    // The add-on's size counts its blanks too.
    QCOMPARE(build(grid, {}, QStringLiteral(" ").repeated(81)).titleAddOnPointSize, 10);
    // An add-on of 81 blanks gets the size for its length, 10, and yet counts as no add-on. The
    // size falls as the text grows: 12 for length 0, 10 for 81 and 6 for 141.
    QVERIFY(!build(grid, {}, QStringLiteral(" ").repeated(81)).hasTitleAddOn());
    QCOMPARE(ThermoReportText::addOnPointSize(0), 12);
    QCOMPARE(ThermoReportText::addOnPointSize(141), 6);
}

void TestThermoReportModel::summaryLines_data()
{
    // The page column says whether a summary page is expected. One line with visible text is
    // enough for it; blank lines alone are not.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("page");
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("blank lines only") << QStringList{QString(), QStringLiteral("     ")} << false;
    QTest::newRow("one with text") << QStringList{QStringLiteral("  "), QStringLiteral("  x ")} << true;
}

void TestThermoReportModel::summaryLines()
{
    QFETCH(QStringList, options);
    QFETCH(bool, page);
    const ThermoReportModel m = build(TDataForThermoGrid(), options);
    QCOMPARE(m.hasSummaryPage(), page);
    // Every line is kept, blank or not: the text outputs print them all.
    QCOMPARE(m.summary.size(), options.size());
    // A line is cut into leading blanks and trimmed text, and blanks at the end are in neither
    // part. The original is kept beside them unchanged.
    for (qsizetype i = 0; i < options.size(); ++i) {
        const ThermoSummaryLine &l = m.summary.at(i);
        QCOMPARE(l.original, options.at(i));
        QVERIFY(options.at(i).startsWith(l.indent));
        QVERIFY(l.indent.trimmed().isEmpty());
        QCOMPARE(l.text, options.at(i).trimmed());
    }
    const ThermoReportModel indented = build(TDataForThermoGrid(), {QStringLiteral("     Year: 2023  ")});
    QCOMPARE(indented.summary.front().indent, QStringLiteral("     "));
    QCOMPARE(indented.summary.front().text, QStringLiteral("Year: 2023"));
}

void TestThermoReportModel::pagination_data()
{
    // The columns feed sectionsOf and paginateThermoRows. Pages count from 0, and tops are
    // measured from the start of the page's body.
    QTest::addColumn<QList<int>>("sections"); // rows per section, each row 10 high
    QTest::addColumn<int>("body");
    QTest::addColumn<QStringList>("expected"); // page:top of every row; the gap is 5
    QTest::newRow("no rows") << QList<int>{} << 100 << QStringList{};
    // Five rows take 50, the gap 5 and five more rows 50, together 105. A row may end exactly at
    // the body's height.
    QTest::newRow("fits exactly below")
        << QList<int>{5, 5} << 105
        << QStringList{"0:0", "0:10", "0:20", "0:30", "0:40", "0:55", "0:65", "0:75", "0:85", "0:95"};
    // One unit less and the second section no longer fits, so it moves as a whole. At the top of
    // the new page it starts at 0, without the gap.
    QTest::newRow("moves to keep together")
        << QList<int>{5, 5} << 104
        << QStringList{"0:0", "0:10", "0:20", "0:30", "0:40", "1:0", "1:10", "1:20", "1:30", "1:40"};
    // Twelve rows need 120 and fit on no page of 100, so moving them would not help and they start
    // at 25 right away. The row at 85 ends at 95; the next would end at 105 and opens page 1.
    QTest::newRow("longer than a page splits where it is")
        << QList<int>{2, 12} << 100 << QStringList{"0:0",  "0:10", "0:25", "0:35", "0:45", "0:55", "0:65",
                                                   "0:75", "0:85", "1:0",  "1:10", "1:20", "1:30", "1:40"};
    // A row of 10 in a body of 5 fits nowhere, yet it is placed at the top of the page rather than
    // pushed on again and again.
    QTest::newRow("a row taller than the body on an empty page") << QList<int>{1} << 5 << QStringList{"0:0"};
}

void TestThermoReportModel::pagination()
{
    QFETCH(QList<int>, sections);
    QFETCH(int, body);
    QFETCH(QStringList, expected);
    const ThermoReportModel m = sectionsOf(sections);
    const ThermoPagination p = paginateThermoRows(m, QList<int>(m.rowCount(), 10), body, 5);
    QCOMPARE(placements(p), expected);
    // The page of the last expected row is the part before the colon. Without rows it is taken as
    // 0, so an empty report still has one page.
    const int lastPage = expected.isEmpty() ? 0 : expected.last().section(QLatin1Char(':'), 0, 0).toInt();
    QCOMPARE(p.pageCount, lastPage + 1);
    for (const ThermoPlacedRow &r : p.rows)
        QCOMPARE(r.height, 10);
}

void TestThermoReportModel::paginationOfManyLines()
{
    // 1000 lines in sections of 200, some titles wrapped to two or three
    // lines: every row once, in order, within its page's body.
    TDataForThermoGrid grid;
    QList<int> heights;
    for (int i = 1; i <= 1000; ++i) {
        addLine(grid, QStringLiteral("M%1").arg(i), 1 + i / 200);
        // Heights are 44, 80 when the number divides by 13 or 29, and 116 when it divides by both,
        // as 377 does.
        heights << 44 + (i % 13 == 0 ? 36 : 0) + (i % 29 == 0 ? 36 : 0);
    }
    const ThermoReportModel m = build(grid);
    // The heights add up to 47,960, so at 1800 a page at least 27 pages are needed. The range
    // checked at the end leaves a little room for space lost at page ends and section gaps.
    const int body = 1800;
    const ThermoPagination p = paginateThermoRows(m, heights, body, 28);
    QCOMPARE(p.rows.size(), 1000);
    // These carry the previous row's page and lower edge and the running row number across
    // sections, since p.rows and heights are flat lists while the model is nested.
    int page = 0;
    int bottom = 0;
    qsizetype index = 0;
    for (qsizetype s = 0; s < m.sections.size(); ++s)
        for (qsizetype r = 0; r < m.sections.at(s).rows.size(); ++r, ++index) {
            const ThermoPlacedRow &placed = p.rows.at(index);
            QCOMPARE(placed.section, int(s));
            QCOMPARE(placed.row, int(r));
            QCOMPARE(placed.height, heights.at(index));
            // The page may stay or go up by one. Going back or skipping a page would fail here.
            QVERIFY(placed.page == page || placed.page == page + 1);
            // Not an exact match, because the first row of a section stands a gap below the row
            // before it.
            if (placed.page == page)
                QVERIFY(placed.top >= bottom);
            else
                QCOMPARE(placed.top, 0); // a new page starts at the top
            page = placed.page;
            bottom = placed.top + placed.height;
            QVERIFY(bottom <= body);
        }
    QCOMPARE(p.pageCount, page + 1);
    // Pages are used: only the last one may be less than nearly full.
    QVERIFY2(p.pageCount >= 26 && p.pageCount <= 29, qPrintable(QString::number(p.pageCount)));
}

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp file and
// not in a header.
QTEST_MAIN(TestThermoReportModel)
#include "tst_thermoreportmodel.moc"

// The thermometer comparison report: layout on a recording surface, the PDF
// read back with poppler, and the destinations.
#include "PageGeometry.h"
#include "PdfTools.h"
#include "RecordingSurface.h"
#include "TestFolders.h"
#include "ThermoGrid.h"
#include "ThermoReportLayout.h"
#include "frmPDFThermoComparePc.h"

#include "Messenger.h"

#include <QBuffer>
#include <QImage>
#include <QPrinter>
#include <QtTest>

#include <cmath>

namespace {

// Resolution of the recording surface. Expected pixel positions are derived from it as well, so
// 25.4 mm is 300 px in both.
constexpr int kDpi = 300;

// Lines "L<n>" with deciles 1..10 as values and the given farm decile.
void addLine(TDataForThermoGrid &grid, const QString &title, int section, int farmDecile = 0,
             double farmValue = 1.0, int decimals = 2)
{
    TOneThermoLine *l = grid.AddOneMoreLine();
    // A failing QVERIFY leaves this helper but not the test that called it; the failure is still
    // recorded.
    QVERIFY(l);
    l->sLineTitle = title;
    l->iSectionNum = section;
    l->iDecimalPts = decimals;
    l->dFarmValue = farmValue;
    l->iFarmDecile = farmDecile;
    // The fixed group figures and the deciles 10, 20 to 100 give known texts: with two decimals a
    // row prints 1,234.50, 42 and 100.00, with one decimal 1,234.5 and 100.0.
    l->dGroupValue = 1234.5;
    l->iGroupCount = 42;
    for (int k = 1; k <= 10; ++k)
        l->decile(k) = k * 10.0;
}

// Result of one layout run: the page count Execute returned and the surface with its drawing
// operations. Pages in the operations count from 0. Pointers from run() lead into the surface's
// list, so they must not outlive this object.
struct Recorded
{
    int pages = 0;
    std::unique_ptr<RecordingSurface> rec;

    QList<RecordedOp> runs(const QString &text) const
    {
        QList<RecordedOp> out;
        for (const RecordedOp &op : rec->ops())
            if (op.kind == RecordedOp::Text && op.text == text)
                out.append(op);
        return out;
    }
    // Finds the first run whose whole text matches, or null. A title that wraps is drawn as
    // several runs and has to be looked up piece by piece; for a text repeated on every page this
    // is the earliest one.
    const RecordedOp *run(const QString &text) const
    {
        for (const RecordedOp &op : rec->ops())
            if (op.kind == RecordedOp::Text && op.text == text)
                return &op;
        return nullptr;
    }
    // A negative page number collects the texts of the whole document.
    QStringList texts(int page = -1) const
    {
        QStringList out;
        for (const RecordedOp &op : rec->ops())
            if (op.kind == RecordedOp::Text && (page < 0 || op.page == page))
                out << op.text;
        return out;
    }
    // The decile cells (filled rectangles) on the row whose title run is given.
    QList<RecordedOp> cellsOfRow(const RecordedOp &title) const
    {
        QList<RecordedOp> out;
        // A cell belongs to the row if it spans the height of the title's middle. That also works
        // for a wrapped title, because the cells are as tall as the whole row and so cross its
        // first line.
        const double y = title.rect.center().y();
        for (const RecordedOp &op : rec->ops()) {
            const QRectF r = op.points.boundingRect();
            if (op.kind == RecordedOp::Polygon && op.isFilled() && op.page == title.page && r.top() <= y &&
                r.bottom() >= y)
                out.append(op);
        }
        return out;
    }
    // Deciles (1..10) highlighted on that row.
    QList<int> yellowDeciles(const RecordedOp &title) const
    {
        QList<int> out;
        for (const RecordedOp &op : cellsOfRow(title))
            if (op.fillColor() == QColor(255, 255, 0))
                out << decileAt(op.points.boundingRect().left());
        return out;
    }
    static int decileAt(double x)
    {
        // Recovers the decile number from a cell's left edge. Two pixels of slack absorb different
        // rounding of millimetres to pixels; -1 means that no column starts there.
        for (int k = 1; k <= 10; ++k)
            if (std::abs(x - xPx(ThermoLayout::decileLeftMm(k))) <= 2)
                return k;
        return -1;
    }
    // Millimetres from the left margin to surface pixels. The margin is a quarter inch, 75 px at
    // 300 dpi, so 25.4 mm lands at 75 + 300 = 375.
    static double xPx(double mm) { return std::trunc(0.25 * kDpi) + std::lround(mm / 25.4 * kDpi); }
};

Recorded record(const TDataForThermoGrid &grid, const QStringList &options = {}, const QString &addOn = {},
                bool averages = false)
{
    // Runs the report into a recording surface and returns both. The surface belongs to the
    // result, so it outlives the report object, which is gone when this function ends.
    Recorded r;
    r.rec = std::make_unique<RecordingSurface>(kDpi, PageMath::letterPx(kDpi, true));
    TfrmPDFThermoComparePc report;
    // Must be set before Execute, so that the pages are drawn on the recording surface.
    report.setCanvasOverride(r.rec.get());
    QBuffer stream;
    // Passing a stream makes Execute return the number of pages; the runs below without one return
    // -1. The stream's content is not looked at here, since the checks use the recorded
    // operations.
    r.pages = report.Execute(averages, QStringLiteral("Report Title"), addOn, QStringLiteral("farm id"),
                             QStringLiteral("farm count"), QStringLiteral("Farm info line"), options, {},
                             rdPDFFile, &stream, &grid);
    return r;
}

} // namespace

// Each test fills a grid, runs the report and examines the recorded drawing, a PDF read back or a
// written file. init and cleanup surround every test and every data row, while the folder is
// shared, so the tests write to different file names.
class TestThermoReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void headerColumnsLinesAndFooter();
    void decileHighlight_data();
    void decileHighlight();
    void addOnSizeAndPlacement_data();
    void addOnSizeAndPlacement();
    void sectionsKeptTogetherAndTitlesRepeated();
    void longTitleWrapsAndGrowsTheRow();
    void summaryPage_data();
    void summaryPage();
    void thousandLines();
    void pdfStreamReadBack();
    void printerAndCancel();
    void previewPaintsOnThePreviewPrinter();
    void fileDestinations_data();
    void fileDestinations();
    void refusedDestinations();

private:
    TestFolders m_dir{TestFolders::Layout::Shared};
    // Collects the messages the report would show. It is declared before the scope that refers to
    // it, so it is destroyed after that scope.
    RecordingMessenger m_messenger;
    std::unique_ptr<MessengerScope> m_scope;
};

void TestThermoReport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Text formatted through the default locale must not follow the settings of the machine,
    // because the expected strings are fixed.
    QLocale::setDefault(QLocale::c());
}

void TestThermoReport::init()
{
    // Messages of an earlier test or data row must not count, as several tests check for none or
    // exactly one.
    m_messenger.clear();
    m_scope = std::make_unique<MessengerScope>(m_messenger);
}

void TestThermoReport::cleanup()
{
    // Ends the scope now. Otherwise the next init would construct the new scope while the old one
    // was still alive, since the assignment destroys the old object last.
    m_scope.reset();
}

void TestThermoReport::headerColumnsLinesAndFooter()
{
    TDataForThermoGrid grid;
    addLine(grid, QStringLiteral("Not available"), 1, 0, NotAvailableValue);
    // A value within 0.009 of the marker still counts as not available, so two of the five rows
    // print n/a. A real zero prints 0.00.
    addLine(grid, QStringLiteral("Nearly not available"), 1, 0, NotAvailableValue + 0.009);
    addLine(grid, QStringLiteral("Zero farm"), 1, 0, 0.0);
    addLine(grid, QString(), 1, 4, 99.0); // prints blank
    // One decimal rounds 1234567.891 to 1,234,567.9 and also applies to the group value and the
    // deciles, hence 1,234.5 and 100.0 in the list below.
    addLine(grid, QStringLiteral("Big farm"), 1, 0, 1234567.891, 1);
    const Recorded r = record(grid);
    QCOMPARE(r.pages, 1);
    const QStringList texts = r.texts();
    for (const char *t : {"Report Title",
                          "myKornstat",
                          "My",
                          "Farm",
                          "Group",
                          "Median",
                          "Count",
                          "10%",
                          "50%",
                          "100%",
                          "Farm info line",
                          "myKornstat Copyright (C) Zeph. All rights reserved.",
                          "Not available",
                          "Nearly not available",
                          "Zero farm",
                          "Big farm",
                          "0.00",
                          "1,234,567.9",
                          "1,234.50",
                          "1,234.5",
                          "42",
                          "100.00",
                          "100.0"})
        QVERIFY2(texts.contains(QString::fromLatin1(t)), t);
    QCOMPARE(texts.count(QStringLiteral("n/a")), 2);
    // record() passes these two texts to Execute, but the report does not print them as runs of
    // their own.
    QVERIFY(!texts.contains(QStringLiteral("farm id")));
    QVERIFY(!texts.contains(QStringLiteral("farm count")));
    // The farm value of the untitled line would appear as 99.00 if its numbers were drawn.
    QVERIFY(!texts.contains(QStringLiteral("99.00")));
    // The blank line draws no numbers but keeps its cells, its farm's
    // decile highlighted: 5 rows of 10 cells, one of them yellow.
    int cells = 0;
    QList<int> yellow;
    for (const RecordedOp &op : r.rec->ops()) {
        if (op.kind != RecordedOp::Polygon || !op.isFilled())
            continue;
        ++cells;
        if (op.fillColor() == QColor(255, 255, 0))
            yellow << Recorded::decileAt(op.points.boundingRect().left());
    }
    // Holds only while the cells are the sole filled polygons on the page: 5 rows * 10 deciles =
    // 50. Filling another shape in the layout would change this count.
    QCOMPARE(cells, 50);
    QCOMPARE(yellow, QList<int>{4});

    // "n/a" sits in the My Farm column, right-aligned like the numbers.
    const RecordedOp *na = r.run(QStringLiteral("n/a"));
    const RecordedOp *zero = r.run(QStringLiteral("0.00"));
    QVERIFY(na && zero);
    // The two texts differ in width, so equal right edges show the alignment.
    QCOMPARE(na->rect.right(), zero->rect.right());
    QVERIFY(na->rect.left() > Recorded::xPx(ThermoLayout::kMyFarmLeftMm));
    QVERIFY(na->rect.right() < Recorded::xPx(ThermoLayout::kGroupLeftMm));

    // Averages instead of medians when asked.
    const Recorded averages = record(grid, {}, {}, true);
    QVERIFY(averages.texts().contains(QStringLiteral("Average")));
    QVERIFY(!averages.texts().contains(QStringLiteral("Median")));
}

void TestThermoReport::decileHighlight_data()
{
    QTest::addColumn<int>("decile");
    QTest::addColumn<QList<int>>("yellow");
    QTest::newRow("1") << 1 << QList<int>{1};
    QTest::newRow("3") << 3 << QList<int>{3};
    QTest::newRow("10") << 10 << QList<int>{10};
    // Values outside 1 to 10 highlight nothing, and the row still has its ten cells.
    QTest::newRow("0") << 0 << QList<int>{};
    QTest::newRow("11") << 11 << QList<int>{};
    QTest::newRow("-1") << -1 << QList<int>{};
}

void TestThermoReport::decileHighlight()
{
    QFETCH(int, decile);
    QFETCH(QList<int>, yellow);
    TDataForThermoGrid grid;
    // Neighbours with decile 2 and none reveal a highlight that slips to another row or carries
    // over from the row before.
    addLine(grid, QStringLiteral("Before"), 1, 2);
    addLine(grid, QStringLiteral("Measured"), 1, decile);
    addLine(grid, QStringLiteral("After"), 1, 0);
    const Recorded r = record(grid);
    const RecordedOp *row = r.run(QStringLiteral("Measured"));
    QVERIFY(row);
    QCOMPARE(r.cellsOfRow(*row).size(), 10);
    QCOMPARE(r.yellowDeciles(*row), yellow);
    // The neighbours keep their own highlight.
    QCOMPARE(r.yellowDeciles(*r.run(QStringLiteral("Before"))), QList<int>{2});
    QCOMPARE(r.yellowDeciles(*r.run(QStringLiteral("After"))), QList<int>{});
    // Every other cell of the row is white and outlined.
    for (const RecordedOp &op : r.cellsOfRow(*row)) {
        QVERIFY(op.fillColor() == QColor(255, 255, 0) || op.fillColor() == QColor(255, 255, 255));
        QCOMPARE(op.pen.color(), QColor(Qt::black));
        // The width is compared exactly because the layout cuts it to whole pixels in the same
        // way; the left edges get two pixels of slack instead.
        QCOMPARE(op.points.boundingRect().width(), std::trunc(ThermoLayout::kCellWidthMm / 25.4 * kDpi));
    }
}

void TestThermoReport::addOnSizeAndPlacement_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("points");
    // The rows sit on both sides of each limit: up to 80 characters 12 points, up to 110 10
    // points, up to 140 8 points, and 6 points beyond.
    QTest::newRow("80") << 80 << 12;
    QTest::newRow("81") << 81 << 10;
    QTest::newRow("110") << 110 << 10;
    QTest::newRow("111") << 111 << 8;
    QTest::newRow("140") << 140 << 8;
    QTest::newRow("141") << 141 << 6;
}

void TestThermoReport::addOnSizeAndPlacement()
{
    QFETCH(int, length);
    QFETCH(int, points);
    const QString addOn = QStringLiteral("x").repeated(length);
    TDataForThermoGrid grid;
    addLine(grid, QStringLiteral("A"), 1);
    const Recorded r = record(grid, {}, addOn);
    const RecordedOp *title = r.run(QStringLiteral("Report Title"));
    // Searching for the complete add-on works because it is drawn as a single run, even at 141
    // characters.
    const RecordedOp *add = r.run(addOn);
    QVERIFY(title && add);
    QCOMPARE(add->font.pointSize(), points);
    // The title keeps its size whatever the length of the add-on.
    QCOMPARE(title->font.pointSize(), 12);
    QVERIFY(add->font.bold() && add->font.italic());
    // To the title's right (0.1 mm is under a pixel at this resolution),
    // bottoms aligned.
    QVERIFY(std::abs(add->rect.left() - title->rect.right()) <= 2);
    QVERIFY(std::abs(add->rect.bottom() - title->rect.bottom()) <= 1);
}

void TestThermoReport::sectionsKeptTogetherAndTitlesRepeated()
{
    TDataForThermoGrid grid;
    // A page takes about 42 to 45 rows. 30 rows of section 1 leave no room for the 20 of section
    // 2, so these start page 1. Section 3 cannot fit on one page anyway and follows at once,
    // filling the rest of page 1, all of page 2 and part of page 3.
    for (int i = 1; i <= 30; ++i)
        addLine(grid, QStringLiteral("A%1").arg(i), 1);
    for (int i = 1; i <= 20; ++i) // does not fit below section 1: moves on
        addLine(grid, QStringLiteral("B%1").arg(i), 2, i % 10 + 1);
    for (int i = 1; i <= 100; ++i) // longer than a page: splits
        addLine(grid, QStringLiteral("C%1").arg(i), 3, 7);
    const Recorded r = record(grid);

    QCOMPARE(r.run(QStringLiteral("A30"))->page, 0);
    QCOMPARE(r.run(QStringLiteral("B1"))->page, 1);
    QCOMPARE(r.run(QStringLiteral("B20"))->page, 1);
    // Section 3 starts right below section 2 and runs over two more pages.
    QCOMPARE(r.run(QStringLiteral("C1"))->page, 1);
    QCOMPARE(r.run(QStringLiteral("C100"))->page, 3);
    QCOMPARE(r.pages, 4);
    QCOMPARE(r.rec->pageCount(), 4);

    int maxRowsOnAPage = 0;
    for (int page = 0; page < r.pages; ++page) {
        const QStringList texts = r.texts(page);
        // Page header, column titles and footer on every page.
        QCOMPARE(texts.count(QStringLiteral("Report Title")), 1);
        QCOMPARE(texts.count(QStringLiteral("Median")), 1);
        QCOMPARE(texts.count(QStringLiteral("100%")), 1);
        QCOMPARE(texts.count(QStringLiteral("Farm info line")), 1);
        int rows = 0;
        // Counts line titles such as A7 or C100; the anchors keep headings and numbers out.
        for (const QString &t : texts)
            rows += QRegularExpression(QStringLiteral("^[ABC]\\d+$")).match(t).hasMatch();
        maxRowsOnAPage = qMax(maxRowsOnAPage, rows);
        // The rows stay between the column titles and the footer.
        const RecordedOp *titleRun = nullptr;
        for (const RecordedOp &op : r.rec->ops())
            if (op.page == page && op.text == QStringLiteral("100%"))
                titleRun = &op;
        const RecordedOp *footer = nullptr;
        for (const RecordedOp &op : r.rec->ops())
            if (op.page == page && op.text == QStringLiteral("Farm info line"))
                footer = &op;
        QVERIFY(titleRun && footer);
        // Checks outlined and filled polygons alike, on every page, so a row that runs into the
        // titles or the footer fails.
        for (const RecordedOp &op : r.rec->ops()) {
            if (op.page != page || op.kind != RecordedOp::Polygon)
                continue;
            QVERIFY(op.points.boundingRect().top() > titleRun->rect.bottom());
            QVERIFY(op.points.boundingRect().bottom() < footer->rect.top());
        }
    }
    // The fullest page is tested because others are partly filled: the first holds just the 30
    // rows of section 1.
    QVERIFY(maxRowsOnAPage >= 42 && maxRowsOnAPage <= 45);

    // Rows keep their order within a page break of section 3.
    const RecordedOp *c45 = r.run(QStringLiteral("C45"));
    const RecordedOp *c46 = r.run(QStringLiteral("C46"));
    // Heights start again on each page, so the vertical order matters only if both rows share one.
    QVERIFY(c45->page < c46->page || c45->rect.top() < c46->rect.top());
}

void TestThermoReport::longTitleWrapsAndGrowsTheRow()
{
    TDataForThermoGrid grid;
    // Too wide for the title column, so it is broken at a space, and that space belongs to neither
    // of the two runs searched below.
    addLine(grid, QStringLiteral("Capital debt repayment capacity per tillable acre owned"), 1, 1);
    addLine(grid, QStringLiteral("Next"), 1, 2);
    const Recorded r = record(grid);
    const RecordedOp *first = r.run(QStringLiteral("Capital debt repayment capacity per"));
    // Prints the recorded texts on failure, which shows where the line was broken instead, for
    // example with another font.
    QVERIFY2(first, qPrintable(r.texts().join(QLatin1Char('|'))));
    const RecordedOp *second = r.run(QStringLiteral("tillable acre owned"));
    QVERIFY(second);
    QVERIFY(second->rect.top() > first->rect.top());
    QVERIFY(first->rect.right() <= Recorded::xPx(ThermoLayout::kTitleWidthMm));
    // The cells of the wrapped row grow with it; the next row starts below.
    const QList<RecordedOp> cells = r.cellsOfRow(*first);
    // The wrapped title still makes one row of ten cells, not one set per text line.
    QCOMPARE(cells.size(), 10);
    QVERIFY(cells.first().points.boundingRect().bottom() >= second->rect.bottom());
    // One pixel of slack allows for rounding where two rows meet.
    QVERIFY(r.run(QStringLiteral("Next"))->rect.top() >= cells.first().points.boundingRect().bottom() - 1);
}

void TestThermoReport::summaryPage_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("pages");
    QTest::newRow("none") << QStringList{} << 1;
    // Lines that are empty or hold just blanks do not bring about a summary page.
    QTest::newRow("blank lines only") << QStringList{QString(), QStringLiteral("     ")} << 1;
    QTest::newRow("options") << QStringList{QStringLiteral("My Information"),
                                            QStringLiteral("     Year to compare: 2023"), QString(),
                                            QStringLiteral("Kornstat Location")}
                             << 2;
}

void TestThermoReport::summaryPage()
{
    QFETCH(QStringList, options);
    QFETCH(int, pages);
    TDataForThermoGrid grid;
    addLine(grid, QStringLiteral("A"), 1);
    const Recorded r = record(grid, options);
    QCOMPARE(r.pages, pages);
    QCOMPARE(r.rec->pageCount(), pages);
    // Without options there is no second page to inspect.
    if (pages == 1)
        return;
    const QStringList last = r.texts(1);
    QVERIFY(last.contains(QStringLiteral("My Information")));
    QVERIFY(last.contains(QStringLiteral("Year to compare: 2023")));
    QVERIFY(last.contains(QStringLiteral("Kornstat Location")));
    // The summary page has the page header and footer, not the column titles.
    QVERIFY(last.contains(QStringLiteral("Report Title")));
    QVERIFY(last.contains(QStringLiteral("Farm info line")));
    QVERIFY(!last.contains(QStringLiteral("100%")));
    // The leading blanks indent the line.
    QVERIFY(r.run(QStringLiteral("Year to compare: 2023"))->rect.left() >
            r.run(QStringLiteral("My Information"))->rect.left() + 10);
    // The list has an empty line between these two, and the order down the page is kept.
    QVERIFY(r.run(QStringLiteral("Kornstat Location"))->rect.top() >
            r.run(QStringLiteral("Year to compare: 2023"))->rect.bottom());
}

void TestThermoReport::thousandLines()
{
    TDataForThermoGrid grid;
    for (int i = 1; i <= 1000; ++i)
        addLine(grid, QStringLiteral("M%1").arg(i), 1 + i / 200, i % 11);
    const Recorded r = record(grid, {QStringLiteral("Options")});
    // About 42 to 45 rows a page, plus the summary page.
    QVERIFY2(r.pages >= 23 && r.pages <= 26, qPrintable(QString::number(r.pages)));
    QCOMPARE(r.rec->pageCount(), r.pages);
    const QStringList texts = r.texts();
    // Whole texts are compared, so M1 does not match M10. A count of one shows that no row is lost
    // or drawn twice at a page break.
    for (int i = 1; i <= 1000; ++i)
        QCOMPARE(texts.count(QStringLiteral("M%1").arg(i)), 1);
    QCOMPARE(texts.count(QStringLiteral("Options")), 1);
    // The column titles are missing from the summary page alone.
    QCOMPARE(texts.count(QStringLiteral("100%")), r.pages - 1);
}

void TestThermoReport::pdfStreamReadBack()
{
    TDataForThermoGrid grid;
    addLine(grid, QStringLiteral("Current ratio"), 1, 3, 30.0);
    addLine(grid, QStringLiteral("Working capital"), 1, 5, NotAvailableValue);
    addLine(grid, QStringLiteral("Net farm income"), 2, 10, 100.0);
    grid.Line(2)->iFarmDecile = 0; // as the loader leaves a missing farm value
    TfrmPDFThermoComparePc report;
    QBuffer stream;
    // With a stream, rdScreen writes the PDF into it and returns the page count; without one it
    // goes to the preview, as a later test shows.
    const int pages =
        report.Execute(false, QStringLiteral("Financial Standards Measures"), {}, {}, {},
                       QStringLiteral("Demo Farm; 2023 analysis"),
                       {QStringLiteral("My Information"), QStringLiteral("     Year to compare: 2023")}, {},
                       rdScreen, &stream, &grid);
    QCOMPARE(pages, 2);
    QVERIFY(stream.data().startsWith("%PDF"));
    const QString file = m_dir.filePath(QStringLiteral("stream.pdf"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(stream.data());
    }
    QCOMPARE(PdfTools::pageCount(file), 2);
    const QString text = PdfTools::text(file);
    for (const char *t :
         {"Financial Standards Measures", "myKornstat", "Current ratio", "Working capital", "Net farm income",
          "n/a", "30.00", "1,234.50", "Median", "100%", "Demo Farm; 2023 analysis", "Year to compare: 2023"})
        QVERIFY2(text.contains(QString::fromLatin1(t)), t);

    // Pixels: the farm's decile cell is yellow, the others white.
    const QString prefix = m_dir.filePath(QStringLiteral("page"));
    // Resolution of the rendered image, separate from that of the recording tests; mmToPx below
    // converts with it.
    constexpr int res = 100;
    QVERIFY(PdfTools::renderPages(file, prefix, res, 1, 1));
    const QImage page(prefix + QStringLiteral("-1.png"));
    QVERIFY(!page.isNull());
    const auto mmToPx = [](double mm) { return int(std::lround(mm / 25.4 * res)); };
    // The quarter-inch page margin is 6.35 mm. The first row starts below the margin, the page
    // header and the column titles.
    const double firstRowTop = 6.35 + ThermoLayout::kPageHeaderMm + ThermoLayout::kColumnTitlesMm;
    const auto cell = [&](double rowTopMm, int k) {
        // The cell's left part: the numbers are right-aligned, so no text there.
        const int x = mmToPx(6.35 + ThermoLayout::decileLeftMm(k) + 2.0);
        const int y = mmToPx(rowTopMm + ThermoLayout::kRowMm / 2);
        return page.pixelColor(x, y);
    };
    // Thresholds rather than exact colours, so small shifts from rendering do not matter.
    const auto isYellow = [](const QColor &c) { return c.red() > 230 && c.green() > 230 && c.blue() < 40; };
    const auto isWhite = [](const QColor &c) { return c.red() > 230 && c.green() > 230 && c.blue() > 230; };
    // The third line belongs to section 2, so the gap between sections comes on top of the two
    // rows above it.
    const double rows[] = {firstRowTop, firstRowTop + ThermoLayout::kRowMm,
                           firstRowTop + 2 * ThermoLayout::kRowMm + ThermoLayout::kSectionGapMm};
    // 0 equals no k, so the whole second row has to be white.
    const int farmDecile[] = {3, 0, 10};
    for (int row = 0; row < 3; ++row)
        for (int k = 1; k <= 10; ++k) {
            const QColor c = cell(rows[row], k);
            if (k == farmDecile[row])
                QVERIFY2(isYellow(c),
                         qPrintable(QStringLiteral("row %1 k %2 %3").arg(row).arg(k).arg(c.name())));
            else
                QVERIFY2(isWhite(c),
                         qPrintable(QStringLiteral("row %1 k %2 %3").arg(row).arg(k).arg(c.name())));
        }
}

void TestThermoReport::printerAndCancel()
{
    TDataForThermoGrid grid;
    addLine(grid, QStringLiteral("A"), 1);
    // With the printer the stream is not written: the print dialog decides.
    {
        TfrmPDFThermoComparePc report;
        int asked = 0;
        // Takes the place of the print dialog; returning false means the user cancelled.
        report.setPrintDialog([&asked](QPrinter &) {
            ++asked;
            return false;
        });
        QBuffer stream;
        QCOMPARE(
            report.Execute(false, QStringLiteral("T"), {}, {}, {}, {}, {}, {}, rdPrinter, &stream, &grid),
            -1);
        QCOMPARE(asked, 1);
        QVERIFY(report.PrintCancelled());
        QVERIFY(stream.data().isEmpty());
        // Cancelling is the user's choice and brings up no message.
        QVERIFY(m_messenger.messages().isEmpty());
    }
    // A chosen printer (here one that prints to a PDF file) gets the pages.
    {
        TfrmPDFThermoComparePc report;
        const QString file = m_dir.filePath(QStringLiteral("printed.pdf"));
        // Takes the place of a user who picks a printer: it changes the printer it is given and
        // accepts.
        report.setPrintDialog([&file](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            return true;
        });
        // Execute returns -1 here although the pages were printed, just as after a cancel.
        // PrintCancelled() tells the two apart.
        QCOMPARE(report.Execute(false, QStringLiteral("Printed title"), {}, {}, {}, {},
                                {QStringLiteral("Opt")}, {}, rdRBPrinter, nullptr, &grid),
                 -1);
        QVERIFY(!report.PrintCancelled());
        // One page for the line and one for the option.
        QCOMPARE(PdfTools::pageCount(file), 2);
        QVERIFY(PdfTools::text(file, PdfTools::Layout::Raw).contains(QStringLiteral("Printed title")));
    }
}

void TestThermoReport::previewPaintsOnThePreviewPrinter()
{
    TDataForThermoGrid grid;
    addLine(grid, QStringLiteral("Previewed line"), 1, 4);
    // Without a stream both screen destinations go to the preview. The destination's number in the
    // file name keeps the two results apart.
    for (const TReportDest dest : {rdScreen, rdFancyScreen}) {
        TfrmPDFThermoComparePc report;
        const QString file = m_dir.filePath(QStringLiteral("preview%1.pdf").arg(int(dest)));
        int runs = 0;
        // Takes the place of the preview window: it supplies a printer and calls the paint
        // function, which has to draw the whole report on it.
        report.setPreviewRunner([&](const std::function<void(QPrinter *)> &paint) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            paint(&printer);
            ++runs;
        });
        QCOMPARE(report.Execute(false, QStringLiteral("T"), {}, {}, {}, {}, {}, {}, dest, nullptr, &grid),
                 -1);
        QCOMPARE(runs, 1);
        QCOMPARE(PdfTools::pageCount(file), 1);
        QVERIFY(PdfTools::text(file, PdfTools::Layout::Raw).contains(QStringLiteral("Previewed line")));
    }
}

void TestThermoReport::fileDestinations_data()
{
    QTest::addColumn<int>("dest");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("pdf") << int(rdPDFFile) << "out.pdf" << QStringList{"%PDF"};
    QTest::newRow("text") << int(rdFile) << "out.txt"
                          << QStringList{"Report Title",   "n/a",     "Count", "Line, with comma", "100.00",
                                         "Farm info line", "Opt line"};
    QTest::newRow("html") << int(rdHtmlFile) << "out.html"
                          << QStringList{"<table>", "<td>Line, with comma</td>", "<td align=right>n/a</td>",
                                         "<th align=right>100%</th>", "</tr>"};
    QTest::newRow("html list") << int(rdHtmlList) << "list.html" << QStringList{"<table>", "</html>"};
    // The title holds a comma, so it is quoted. Numbers have no thousands separator here, 1234.50
    // instead of 1,234.50, as that comma would split the column.
    QTest::newRow("csv") << int(rdCSVFile) << "out.csv"
                         << QStringList{"\"Line, with comma\",n/a,1234.50,42,10.00,", "My Farm,"};
}

void TestThermoReport::fileDestinations()
{
    QFETCH(int, dest);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    TDataForThermoGrid grid;
    addLine(grid, QStringLiteral("Line, with comma"), 1, 2, NotAvailableValue);
    const QString file = m_dir.filePath(name);
    TfrmPDFThermoComparePc report;
    QCOMPARE(report.Execute(false, QStringLiteral("Report Title"), {}, {}, {},
                            QStringLiteral("Farm info line"), {QStringLiteral("Opt line")}, file,
                            TReportDest(dest), nullptr, &grid),
             -1);
    // The report object still exists at this point, so the file must be completely written when
    // Execute returns.
    QFile f(file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
    const QString content = QString::fromUtf8(f.readAll());
    // On failure the message shows the missing text and the first 2000 characters of the file.
    for (const QString &e : expected)
        QVERIFY2(content.contains(e), qPrintable(e + QStringLiteral(" in ") + content.left(2000)));
    QVERIFY(m_messenger.messages().isEmpty());
    if (dest == rdPDFFile)
        QCOMPARE(PdfTools::pageCount(file), 2);
}

void TestThermoReport::refusedDestinations()
{
    TDataForThermoGrid grid;
    addLine(grid, QStringLiteral("A"), 1);
    // A file destination without a file name writes nowhere.
    for (const TReportDest dest : {rdPDFFile, rdFile, rdHtmlFile, rdCSVFile}) {
        m_messenger.clear();
        TfrmPDFThermoComparePc report;
        QCOMPARE(report.Execute(false, QStringLiteral("T"), {}, {}, {}, {}, {}, QStringLiteral("  "), dest,
                                nullptr, &grid),
                 -1);
        QCOMPARE(m_messenger.messages().size(), 1);
    }
    // A blank name must not be completed with an extension and used after all.
    QVERIFY(!QFile::exists(QStringLiteral("  .PDF")) && !QFile::exists(QStringLiteral("  .TXT")));
    // Destinations this report has no output for.
    for (const TReportDest dest : {rdWKSFile, rdBMPCanvas}) {
        m_messenger.clear();
        TfrmPDFThermoComparePc report;
        QCOMPARE(report.Execute(false, QStringLiteral("T"), {}, {}, {}, {}, {}, m_dir.filePath("x.wks"), dest,
                                nullptr, &grid),
                 -1);
        QCOMPARE(m_messenger.texts(), QStringList{"This report cannot be written to the chosen output."});
    }
    QVERIFY(!QFile::exists(m_dir.filePath("x.wks")));
    // Nothing at all for rdNone; the in-memory PDF for rdPDFScreen.
    m_messenger.clear();
    // Separate report objects, so the empty result of the first run and the PDF of the second
    // cannot be mixed up.
    TfrmPDFThermoComparePc none;
    QCOMPARE(none.Execute(false, QStringLiteral("T"), {}, {}, {}, {}, {}, {}, rdNone, nullptr, &grid), -1);
    QVERIFY(none.screenResult().isEmpty());
    TfrmPDFThermoComparePc memory;
    QCOMPARE(memory.Execute(false, QStringLiteral("T"), {}, {}, {}, {}, {}, {}, rdPDFScreen, nullptr, &grid),
             -1);
    QVERIFY(memory.screenResult().startsWith("%PDF"));
    // The messages were cleared before these two runs, so this covers both.
    QVERIFY(m_messenger.messages().isEmpty());
}

// Fonts, images and QPrinter need a GUI application object, which this macro creates before the
// tests run.
QTEST_MAIN(TestThermoReport)
#include "tst_thermoreport.moc"

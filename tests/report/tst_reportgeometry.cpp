// Page geometry, line heights and page breaks of the report writer.
#include "PageGeometry.h"
#include "testsupport_report.h"

#include <QtTest>

class TestReportGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void letterPages_data();
    void letterPages();
    void fitsAtTheBottomMargin();
    void resetLineHeight_data();
    void resetLineHeight();
    void writerOpensCanvasGeometry_data();
    void writerOpensCanvasGeometry();
    void portraitAfterLandscapeKeepsCallersLines();
    void pageFitForTextDestinations_data();
    void pageFitForTextDestinations();
    void pageBreaksCallTheHeader();
    void itemPastThePageEndGoesBelowTheNewHeader();
    void extensionRule_data();
    void extensionRule();
    void closeOnNoneChangesNothing();
    void queriesWithoutCanvas();
    void footerReserve();

private:
    TestFolders m_dir;
};

void TestReportGeometry::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(ReportTest::setUpEnvironment(m_dir));
}

void TestReportGeometry::letterPages_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSize>("size");
    QTest::newRow("96 portrait") << 96 << false << QSize(816, 1056);
    QTest::newRow("96 landscape") << 96 << true << QSize(1056, 816);
    QTest::newRow("120 landscape") << 120 << true << QSize(1320, 1020);
    // 8.5 x 75 = 637.5 rounds to the even 638, 11 x 75 = 825.
    QTest::newRow("75 halves to even") << 75 << false << QSize(638, 825);
    // 8.5 x 73 = 620.5 goes down to the even 620, where rounding halves up would give 621.
    QTest::newRow("73 halves to even") << 73 << false << QSize(620, 803);
}

void TestReportGeometry::letterPages()
{
    QFETCH(int, dpi);
    QFETCH(bool, landscape);
    QFETCH(QSize, size);
    QCOMPARE(PageMath::letterPx(dpi, landscape), size);
}

void TestReportGeometry::fitsAtTheBottomMargin()
{
    PageGeometry g;
    g.setUp(96, QSize(816, 1056), 0.5, 0.5, 0.5, 0.5, 0, 60);
    QCOMPARE(g.lineHeight, 16);
    // Three lines of 16 px from y = 960 end at 1008, which is the bottom margin at 1056 - 48.
    // Touching the margin still counts as fitting.
    g.pen.setY(1056 - 48 - 16 * 3);
    QVERIFY(g.fits(3)); // exactly on the bottom margin
    g.pen.ry() += 1;
    QVERIFY(!g.fits(3)); // one pixel more
}

void TestReportGeometry::resetLineHeight_data()
{
    QTest::addColumn<int>("penY");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("normal");
    QTest::addColumn<int>("expected");
    // normal = (1056 - 48 - 48) div 60 = 16
    QTest::newRow("normal wanted") << 600 << 10 << true << 16;
    QTest::newRow("fitted 13 is 81 %") << 48 << 73 << false << 13; // (1056-48-48) div 73 = 13
    QTest::newRow("fitted 11 is 69 %") << 48 << 87 << false << 11;
    // The fitted height is the space left below the pen divided by the lines wanted. The cut-off
    // lies somewhere between 10/16 (62.5 %) and 11/16 (68.75 %); below it the normal height comes
    // back instead.
    QTest::newRow("fitted 10 is 62 %, normal") << 48 << 96 << false << 16;
    // 960 div 10 = 96 px, but the normal 16 is the upper limit, so few lines are not stretched
    // over the page.
    QTest::newRow("fitted above normal") << 48 << 10 << false << 16;
    QTest::newRow("no lines keeps current") << 48 << 0 << false << 16;
}

void TestReportGeometry::resetLineHeight()
{
    QFETCH(int, penY);
    QFETCH(int, lines);
    QFETCH(bool, normal);
    QFETCH(int, expected);
    PageGeometry g;
    g.setUp(96, QSize(816, 1056), 0.5, 0.5, 0.5, 0.5, 0, 60);
    g.pen.setY(penY);
    QCOMPARE(g.resetLineHeight(lines, normal, 0.5), expected);
    g.linesPerPage = 0; // no division by zero
    // Without a normal height there is nothing to compare with, so the result is 0 even though
    // five lines were asked for.
    QCOMPARE(g.resetLineHeight(5, false, 0.5), 0);
}

void TestReportGeometry::writerOpensCanvasGeometry_data()
{
    QTest::addColumn<int>("dest");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("pageHeightInch");
    QTest::addColumn<QSize>("page");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("lineHeight");
    QTest::addColumn<int>("margin");
    // Landscape opens with 45 lines: (816 - 2 x 48) div 45 = 16 px.
    QTest::newRow("pdf landscape 96")
        << int(rdPDFScreen) << 96 << true << 0.0 << QSize(1056, 816) << 45 << 16 << 48;
    QTest::newRow("pdf portrait 96") << int(rdPDFFile) << 96 << false << 0.0 << QSize(816, 1056) << 60 << 16
                                     << 48;
    // The resolution scales everything but the line count: the margin is 0.5 x 120 = 60 and the
    // line height (1020 - 120) div 45 = 20.
    QTest::newRow("pdf landscape 120")
        << int(rdPDFScreen) << 120 << true << 0.0 << QSize(1320, 1020) << 45 << 20 << 60;
    // Trunc(10 x 96) div 60 = 16, whatever the paper.
    QTest::newRow("page height inch")
        << int(rdBMPCanvas) << 96 << false << 10.0 << QSize(816, 1056) << 60 << 16 << 48;
    QTest::newRow("bitmap landscape")
        << int(rdBMPCanvas) << 96 << true << 0.0 << QSize(1056, 816) << 45 << 16 << 48;
}

void TestReportGeometry::writerOpensCanvasGeometry()
{
    QFETCH(int, dest);
    QFETCH(int, dpi);
    QFETCH(bool, landscape);
    QFETCH(double, pageHeightInch);
    QFETCH(QSize, page);
    QFETCH(int, lines);
    QFETCH(int, lineHeight);
    QFETCH(int, margin);
    // The surface is declared before the writer so that it outlives it; the writer's resolution
    // and page size come from it.
    auto rec = ReportTest::letterRecorder(dpi, landscape);
    TestReport w;
    w.setCanvasOverride(rec.get());
    w.setReportDest(TReportDest(dest));
    w.setPageHeightInch(pageHeightInch);
    QVERIFY(w.OpenOutput(landscape ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait));
    QCOMPARE(w.GetPageWidthPixels(), page.width());
    QCOMPARE(w.GetPageHeightPixels(), page.height());
    QCOMPARE(w.MaxPgLine(), lines);
    QCOMPARE(w.LineHeight(), lineHeight);
    QCOMPARE(w.topMarginPx(), margin);
    QCOMPARE(w.GetCurrentPosition(), QPoint(margin, margin));
    QCOMPARE(w.ActiveCanvasPixelsPerInch(), dpi);
    QCOMPARE(w.FontStyleHeading(), FontStyles(fsBold) | fsItalic);
    QVERIFY(w.PrintingToCanvas());
    QCOMPARE(w.GetReportWidthPixels(), page.width() - 2 * margin);
    w.CloseOutput(false);
}

void TestReportGeometry::portraitAfterLandscapeKeepsCallersLines()
{
    // Landscape openings use 45 lines; a later portrait report gets the
    // caller's own count back rather than staying at 45.
    auto rec = ReportTest::letterRecorder(96, true);
    TestReport w;
    w.setCanvasOverride(rec.get());
    w.setReportDest(rdPDFScreen);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poLandscape));
    QCOMPARE(w.MaxPgLine(), 45);
    w.CloseOutput(false);
    auto portrait = ReportTest::letterRecorder(96, false);
    w.setCanvasOverride(portrait.get());
    // CloseOutput leaves a PDF writer without a destination, so it has to be set again before the
    // next OpenOutput.
    w.setReportDest(rdPDFScreen);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    QCOMPARE(w.MaxPgLine(), 60);
    w.CloseOutput(false);
}

void TestReportGeometry::pageFitForTextDestinations_data()
{
    QTest::addColumn<int>("dest");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("alt");
    QTest::addColumn<int>("check");
    QTest::addColumn<bool>("fits");
    // The check passes when lines used plus lines wanted are at most 60: 58 + 2 = 60 fits, 59 + 2
    // = 61 in the next row does not.
    QTest::newRow("file, current line fits") << int(rdFile) << 58 << -1 << 2 << true;
    QTest::newRow("file, current line full") << int(rdFile) << 59 << -1 << 2 << false;
    // An alt other than -1 replaces the count of written lines: 60 + 1 = 61 fails although nothing
    // has been written.
    QTest::newRow("file, alternative count") << int(rdFile) << 0 << 60 << 1 << false;
    QTest::newRow("html file") << int(rdHtmlFile) << 10 << 55 << 5 << true;
    // Screen and CSV output have no page end here, so even 100 + 100 lines fit.
    QTest::newRow("screen always") << int(rdScreen) << 100 << -1 << 100 << true;
    QTest::newRow("csv always") << int(rdCSVFile) << 100 << -1 << 100 << true;
}

void TestReportGeometry::pageFitForTextDestinations()
{
    QFETCH(int, dest);
    QFETCH(int, written);
    QFETCH(int, alt);
    QFETCH(int, check);
    QFETCH(bool, fits);
    TestReport w;
    w.setReportDest(TReportDest(dest));
    w.setFileName(m_dir.filePath(QStringLiteral("fit")));
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    for (int i = 0; i < written; ++i)
        w.WriteOutput(true, QStringLiteral("Arial"), 8, {}, jLeft, -1, -1, 0, NoSpecialHeader,
                      QStringLiteral("x"));
    QCOMPARE(w.PageLine(), written);
    QCOMPARE(w.ThisManyPageLines(alt, check), fits);
    // With the flag off the answer is yes in every row, including those that just failed.
    // TestReport::NewPageHeader uses this while it writes a header.
    w.ThisManyPageLinesEnabled = false;
    QVERIFY(w.ThisManyPageLines(alt, check));
    w.CloseOutput(false);
    // The flag goes on again first, so that the refusal below comes from the closed writer's
    // missing destination.
    w.ThisManyPageLinesEnabled = true;
    QVERIFY(!w.ThisManyPageLines(-1, 1)); // rdNone
}

void TestReportGeometry::pageBreaksCallTheHeader()
{
    auto rec = ReportTest::letterRecorder(96, false);
    TestReport w;
    w.setCanvasOverride(rec.get());
    w.setReportDest(rdPDFScreen);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    int extraHeaders = 0;
    const pageheaderproc extra = [&] { ++extraHeaders; };
    // Before the first header the page number is 0, so this call only moves to the top of the page
    // and starts no second one.
    w.NewPageHeader(extra); // reports begin with their first header
    // 60 lines of 16 px fit on a page; the header line takes one.
    for (int i = 1; i <= 130; ++i)
        w.WriteOutput(true, QStringLiteral("Arial"), 8, {}, jLeft, 0, -1, 0, extra,
                      QStringLiteral("Line %1").arg(i));
    w.CloseOutput(false);
    // A page holds 59 items below its header: 59 + 59 + 12 = 130 gives three pages and so three
    // headers, one from the call above and two from page breaks.
    QCOMPARE(w.headerCount, 3);
    QCOMPARE(extraHeaders, 3);
    QCOMPARE(rec->pageCount(), 3);
    int lastY = 0;
    for (const RecordedOp &op : rec->textRuns()) {
        if (op.text == QLatin1String("Line 59")) {
            QCOMPARE(op.page, 0);
            lastY = int(op.rect.top());
        }
        if (op.text == QLatin1String("Line 60")) {
            QCOMPARE(op.page, 1);
            QCOMPARE(int(op.rect.top()), 48 + 16); // below the header line
        }
        QVERIFY(op.rect.top() >= 48);
        QVERIFY(op.rect.top() + 16 <= 1056 - 48);
    }
    QCOMPARE(lastY, 48 + 16 * 59);
}

void TestReportGeometry::itemPastThePageEndGoesBelowTheNewHeader()
{
    auto rec = ReportTest::letterRecorder(96, false);
    TestReport w;
    w.setCanvasOverride(rec.get());
    w.setReportDest(rdPDFScreen);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    w.NewPageHeader(NoSpecialHeader);
    // 10.5 in below the margin is y = 48 + 1008 = 1056, the lower edge of the paper. The item does
    // not fit, so the writer starts page 2 with its header, drops the y asked for and keeps the x.
    w.WriteOutput(false, QStringLiteral("Arial"), 8, {}, jLeft, 1.0, 10.5, 0, NoSpecialHeader,
                  QStringLiteral("Low"));
    w.CloseOutput(false);
    const auto runs = rec->textRuns();
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs.at(1).text, QStringLiteral("Page 2"));
    QCOMPARE(runs.at(2).text, QStringLiteral("Low"));
    QCOMPARE(runs.at(2).page, 1);
    QCOMPARE(int(runs.at(2).rect.top()), 48 + 16); // not over "Page 2"
    QCOMPARE(int(runs.at(2).rect.left()), 48 + 96);
}

void TestReportGeometry::extensionRule_data()
{
    QTest::addColumn<int>("dest");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("csv without dot") << int(rdCSVFile) << "out"
                                     << "out.CSV";
    QTest::newRow("text without dot") << int(rdFile) << "out"
                                      << "out.TXT";
    QTest::newRow("html without dot") << int(rdHtmlFile) << "out"
                                      << "out.HTML";
    QTest::newRow("wks without dot") << int(rdWKSFile) << "out"
                                     << "out.WKS";
    QTest::newRow("any dot keeps the name") << int(rdCSVFile) << "out.dat"
                                            << "out.dat";
    // Only a dot in the file name counts as an extension, not one in the folder path.
    QTest::newRow("dot only in the folder") << int(rdFile) << "dir.d/out"
                                            << "dir.d/out.TXT";
}

void TestReportGeometry::extensionRule()
{
    QFETCH(int, dest);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The folder must exist before OpenOutput, which creates the file in it.
    QDir(m_dir.path()).mkpath(QStringLiteral("dir.d"));
    TestReport w;
    w.setReportDest(TReportDest(dest));
    w.setFileName(m_dir.filePath(name));
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    w.CloseOutput(false);
    QCOMPARE(w.FileName(), m_dir.filePath(expected));
    QVERIFY(QFile::exists(m_dir.filePath(expected)));
}

void TestReportGeometry::closeOnNoneChangesNothing()
{
    TestReport w;
    // The writer was never opened. CloseOutput must then return without touching its state, so the
    // flags and the count set here have to survive.
    w.setCancelPrint(true);
    w.setWarningsPageCount(3);
    w.setBPrintPDF(true);
    w.CloseOutput(false);
    QVERIFY(w.CancelPrint());
    QCOMPARE(w.WarningsPageCount(), 3);
    QVERIFY(w.bPrintPDF());
}

void TestReportGeometry::queriesWithoutCanvas()
{
    TestReport w;
    w.setReportDest(rdScreen);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    QCOMPARE(w.GetPaperHeight(), 8.5);
    // Without a canvas the sizes and the resolution answer 1, not 0, so a division by them stays
    // defined; positions and text widths answer 0.
    QCOMPARE(w.GetReportWidthInch(), 1.0);
    QCOMPARE(w.GetReportWidthPixels(), 1);
    QCOMPARE(w.GetPageHeightPixels(), 1);
    QCOMPARE(w.ActiveCanvasPixelsPerInch(), 1);
    QCOMPARE(w.GetCurrentPosition(), QPoint(0, 0));
    QCOMPARE(w.GetStringWidthInch(QStringLiteral("abc")), 0.0);
    QVERIFY(w.GetActiveCanvas() == nullptr);
    QVERIFY(!w.PrintingToCanvas());
    // PrintingToCanvas goes by the destination and can be true while GetActiveCanvas is null, so
    // it does not replace a null check on the canvas.
    w.setReportDest(rdFancyScreen);
    QVERIFY(w.PrintingToCanvas());
    QVERIFY(w.GetActiveCanvas() == nullptr);
}

void TestReportGeometry::footerReserve()
{
    auto rec = ReportTest::letterRecorder(96, false);
    TestReport w;
    w.setCanvasOverride(rec.get());
    w.setReportDest(rdBMPCanvas);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    // The reserve is given in lines: 2 x 16 = 32 px on top of the 48 px margin. Calls add up, so
    // -2 takes it back.
    w.AdjBottomMargin(2);
    // If the reserve entered the normal height, the result below would be (1056 - 48 - 80) div 60
    // = 15.
    QCOMPARE(w.bottomMarginPx(), 48 + 32);
    // The inch margin, not the reserve, sets the normal line height.
    QCOMPARE(w.ResetLineHeight(10, true), 16);
    w.AdjBottomMargin(-2);
    QCOMPARE(w.bottomMarginPx(), 48);
    // Counts from the corner of the paper, not from the margins: 1.0 in is x = 96, not 144.
    w.MoveToInchPos(1.0, 2.0);
    QCOMPARE(w.GetCurrentPosition(), QPoint(96, 192));
    // Moves down by lines, whole or part: 1.5 x 16 = 24, so y goes from 192 to 216 and x stays.
    w.MoveHorizLines(1.5);
    QCOMPARE(w.GetCurrentPosition(), QPoint(96, 216));
    QCOMPARE(w.GetVertPosInch(), 216.0 / 96);
    w.CloseOutput(false);
    QCOMPARE(w.ReportDest(), rdBMPCanvas); // the bitmap keeps its destination
}

QTEST_MAIN(TestReportGeometry)
#include "tst_reportgeometry.moc"

// Exact positions of text, rules, boxes and fills on a recording surface,
// and the bitmap page.
#include "testsupport_report.h"

#include <QtTest>

namespace {

const QString kArial = QStringLiteral("Arial");

struct Opened
{
    // Declared before the writer so that it is destroyed after it: the writer is given a bare
    // pointer to this surface and must go first.
    std::unique_ptr<RecordingSurface> rec;
    std::unique_ptr<TestReport> w;
};

// Opens a portrait Letter report that draws on a fresh recording surface. With half-inch margins
// the pen starts at 48, 48 for 96 dpi, and a line is (1056 - 96) div 60 = 16 px high; the expected
// numbers below build on these values.
Opened open(int dpi, TReportDest dest = rdPDFScreen)
{
    Opened o;
    o.rec = ReportTest::letterRecorder(dpi, false);
    o.w = std::make_unique<TestReport>();
    o.w->setCanvasOverride(o.rec.get());
    o.w->setReportDest(dest);
    o.w->OpenOutput(TPrinterOrientation::poPortrait);
    return o;
}

// Picks the recorded operations of one kind and keeps their order. Pages are not separated; a test
// that needs the page reads it from the operation.
QList<RecordedOp> opsOf(const RecordingSurface &rec, RecordedOp::Kind kind)
{
    QList<RecordedOp> out;
    for (const RecordedOp &op : rec.ops())
        if (op.kind == kind)
            out.append(op);
    return out;
}

} // namespace

class TestReportCanvas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void justification_data();
    void justification();
    void itemsFollowThePen();
    void fontsMapToLiberation();
    void fixedAndSpecialFonts();
    void drawLineFromThePen();
    void verticalLineHeightWins();
    void boxInLinesFromThePageTop();
    void fillBoxAndColouredItem();
    void centeredHeadingsEndAtTheColumnEdge();
    void lineCenterTextOnCanvas();
    void richTextRunsAndPages();
    void bitmapPageAndCrop();

private:
    TestFolders m_dir;
};

// Qt Test runs this before the other slots and skips them all if a check here fails, so the tests
// can rely on the folders and the number format.
void TestReportCanvas::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(ReportTest::setUpEnvironment(m_dir));
}

void TestReportCanvas::justification_data()
{
    QTest::addColumn<int>("just");
    QTest::addColumn<double>("xinch");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("left");  // expected left edge, -1: use right
    QTest::addColumn<int>("right"); // expected right edge, -1: use left
    // 100 dpi, 0.5-inch margin = 50 px.
    QTest::newRow("left at 1 in") << int(jLeft) << 1.0 << 0.0 << 150 << -1;
    QTest::newRow("right at 2 in ends at 250") << int(jRight) << 2.0 << 0.0 << -1 << 250;
    // -2 in both columns switches off the two edge checks, which want 0 or more, and selects the
    // centring formula instead.
    QTest::newRow("center in 3 in from 1 in") << int(jCenter) << 1.0 << 3.0 << -2 << -2;
}

void TestReportCanvas::justification()
{
    QFETCH(int, just);
    QFETCH(double, xinch);
    QFETCH(double, width);
    QFETCH(int, left);
    QFETCH(int, right);
    auto o = open(100);
    o.w->WriteOutput(false, kArial, 8, {}, TPageJust(just), xinch, 1.0, width, NoSpecialHeader,
                     QStringLiteral("  1,234.56 "));
    const auto runs = o.rec->textRuns();
    QCOMPARE(runs.size(), 1);
    const RecordedOp &run = runs.first();
    QCOMPARE(run.text, QStringLiteral("1,234.56")); // canvas items are trimmed
    QCOMPARE(int(run.rect.top()), 150);
    const int w = int(run.rect.width());
    if (left >= 0)
        QCOMPARE(int(run.rect.left()), left);
    if (right >= 0)
        QCOMPARE(int(run.rect.left()) + w, right);
    // The text is centred in the 300 px that start at 50 + 100 = 150. An odd remainder is cut: a
    // run 45 px wide gives (300 - 45) / 2 = 127.5, so it starts at 150 + 127 = 277.
    if (left == -2)
        QCOMPARE(int(run.rect.left()), 150 + int((300 - w) / 2.0));
}

void TestReportCanvas::itemsFollowThePen()
{
    auto o = open(96);
    // The first argument ends the line. It is false here, so the pen stops behind "Wheat" and the
    // next item, whose x and y are -1, continues there.
    o.w->WriteOutput(false, kArial, 8, {}, jLeft, 1.0, -1, 0, NoSpecialHeader, QStringLiteral("Wheat"));
    o.w->WriteOutput(true, kArial, 8, fsBold, jLeft, -1, -1, 0, NoSpecialHeader, QStringLiteral("Barley"));
    o.w->WriteOutput(true, kArial, 8, {}, jLeft, -1, -1, 0, NoSpecialHeader, QStringLiteral("Oats"));
    const auto runs = o.rec->textRuns();
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs.at(1).rect.left(), runs.at(0).rect.right());
    QCOMPARE(int(runs.at(1).rect.top()), 48);
    QVERIFY(runs.at(1).font.bold());
    QCOMPARE(int(runs.at(2).rect.left()), 48);
    QCOMPARE(int(runs.at(2).rect.top()), 48 + 16);
    QCOMPARE(o.w->OutputLine(), QString());
    QCOMPARE(o.w->PageLine(), 2);
}

void TestReportCanvas::fontsMapToLiberation()
{
    auto o = open(96);
    o.w->WriteOutput(false, QStringLiteral("Arial"), 10, fsItalic, jLeft, 0, -1, 0, NoSpecialHeader,
                     QStringLiteral("a"));
    o.w->WriteOutput(false, QStringLiteral("Times New Roman"), 10, {}, jLeft, 1, -1, 0, NoSpecialHeader,
                     QStringLiteral("b"));
    const auto runs = o.rec->textRuns();
    // QFontInfo names the font actually used, not the one asked for, so this needs the Liberation
    // fonts on the machine.
    QCOMPARE(QFontInfo(runs.at(0).font).family(), QStringLiteral("Liberation Sans"));
    QVERIFY(runs.at(0).font.italic());
    QCOMPARE(runs.at(0).font.pointSize(), 10);
    QCOMPARE(QFontInfo(runs.at(1).font).family(), QStringLiteral("Liberation Serif"));
    // Metric compatibility: "Arial" 10 pt "Mississippi" at 96 dpi is 61 px wide in the Windows metrics.
    o.w->GetActiveCanvas()->setFont(runs.at(0).font);
    QVERIFY(qAbs(o.w->GetStringWidthInch(QStringLiteral("Mississippi")) * 96 - 61) <= 2);
}

void TestReportCanvas::fixedAndSpecialFonts()
{
    auto o = open(96);
    // This switch holds until it is turned off again, while the special font name set below lasts
    // for a single item.
    o.w->setBFixedFont(true);
    o.w->WriteOutput(false, kArial, 9, {}, jRight, 5.0, -1, 0, NoSpecialHeader, QStringLiteral(" fixed"));
    o.w->setBFixedFont(false);
    o.w->setSpecialFontName(QStringLiteral("Times New Roman"));
    o.w->WriteOutput(false, kArial, 9, {}, jLeft, 0, -1, 0, NoSpecialHeader, QStringLiteral("special"));
    o.w->WriteOutput(false, kArial, 9, {}, jLeft, 2, -1, 0, NoSpecialHeader, QStringLiteral("plain"));
    const auto runs = o.rec->textRuns();
    QCOMPARE(runs.size(), 3);
    // Fixed font: Courier New one point smaller, no positioning, no trimming.
    QCOMPARE(QFontInfo(runs.at(0).font).family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(runs.at(0).font.pointSize(), 8);
    QCOMPARE(int(runs.at(0).rect.left()), 48);
    QCOMPARE(runs.at(0).text, QStringLiteral(" fixed"));
    QCOMPARE(QFontInfo(runs.at(1).font).family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(QFontInfo(runs.at(2).font).family(), QStringLiteral("Liberation Sans")); // one item only
}

void TestReportCanvas::drawLineFromThePen()
{
    auto o = open(96);
    o.w->PositionItem(100, 300);
    // -1, -1 starts the rule at the pen. It ends 7.5 in from the margin, at 48 + 720 = 768, and
    // the -5 puts it five pixels below the pen, at 300 + 5 = 305.
    o.w->DrawLine(-1, -1, 7.5, -5, 10);
    o.w->DrawLine(1.0, 2.0, 3.0, 0, 600);
    const auto lines = opsOf(*o.rec, RecordedOp::Line);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).points.at(0), QPointF(100, 305));
    QCOMPARE(lines.at(0).points.at(1), QPointF(768, 305));
    QCOMPARE(lines.at(0).pen.width(), 2); // 96/600 x 10 = 1.6
    // A flat cap stops at the end points. A square cap would lengthen the rule by half its width
    // at each end, 48 px for the 96 px one.
    QCOMPARE(lines.at(0).pen.capStyle(), Qt::FlatCap);
    QCOMPARE(lines.at(1).points.at(0), QPointF(48 + 96, 48 + 192));
    QCOMPARE(lines.at(1).points.at(1), QPointF(48 + 288, 48 + 192));
    QCOMPARE(lines.at(1).pen.width(), 96);
    QCOMPARE(o.w->GetCurrentPosition(), QPoint(100, 300)); // the pen stays
}

void TestReportCanvas::verticalLineHeightWins()
{
    auto o = open(96);
    // The fourth argument is a height in inches and beats the end position: 144 + 192 = 336, not
    // the 48 + 480 = 528 that 5.0 in would give. With -1 the end position counts.
    o.w->DrawVertLine(1.0, 1.0, 5.0, 2.0, 6);
    o.w->DrawVertLine(2.0, 1.0, 5.0, -1, 6);
    const auto lines = opsOf(*o.rec, RecordedOp::Line);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).points.at(0), QPointF(144, 144));
    QCOMPARE(lines.at(0).points.at(1), QPointF(144, 144 + 192));
    QCOMPARE(lines.at(1).points.at(1), QPointF(48 + 192, 48 + 480));
}

void TestReportCanvas::boxInLinesFromThePageTop()
{
    auto o = open(96);
    // The sides are placed from the left margin, 48 + 96 = 144 and 48 + 288 = 336. The height of
    // -2 means 2 x 16 = 32 px, so the bottom is at 192 + 32 = 224.
    o.w->DrawBox(1.0, 2.0, 3.0, -2, 6);
    o.w->DrawBox(QPoint(10, 20), 1.0, 0.5, 6);
    const auto boxes = opsOf(*o.rec, RecordedOp::Polyline);
    QCOMPARE(boxes.size(), 2);
    // ystart from the page's top edge, not the margin; -2 is two line heights.
    const QPolygonF expected{QPointF(144, 192), QPointF(336, 192), QPointF(336, 224), QPointF(144, 224),
                             QPointF(144, 192)};
    QCOMPARE(boxes.at(0).points, expected);
    QCOMPARE(boxes.at(1).points.at(2), QPointF(106, 68));
}

void TestReportCanvas::fillBoxAndColouredItem()
{
    auto o = open(96);
    o.w->FillBox(QPoint(100, 200), 1.0, 0.25, 6, QColor(255, 255, 0));
    o.w->PositionItem(48, 400);
    // The two colours hold red in the lowest byte: 0x0000FF is red text and 0x00FFFF a yellow
    // background, as the checks below show.
    o.w->WriteOutputColor(false, kArial, 8, {}, jRight, 3.0, -1, 1.0, 0x0000FF, 0x00FFFF, NoSpecialHeader,
                          QStringLiteral("12.5"));
    o.w->WriteOutput(false, kArial, 8, {}, jLeft, 4.0, -1, 0, NoSpecialHeader, QStringLiteral("after"));
    const auto fills = opsOf(*o.rec, RecordedOp::Polygon);
    QCOMPARE(fills.size(), 1);
    QCOMPARE(fills.at(0).fillColor(), QColor(255, 255, 0));
    QCOMPARE(fills.at(0).points.boundingRect(), QRectF(100, 200, 96, 24));
    QCOMPARE(fills.at(0).pen.width(), 1); // outlined with the border's pen: 96/600 x 6
    // 3.0 in lies at 48 + 288 = 336, so the background starts at 336 - 96 = 240; the extra 0.05 in
    // is 4.8 px, cut to 4, and ends it at 340.
    const auto rects = opsOf(*o.rec, RecordedOp::Rect);
    QCOMPARE(rects.size(), 1);
    // jRight: from xinch - width to xinch + 0.05, pen y to pen y + line height - 3.
    QCOMPARE(rects.at(0).rect, QRectF(240, 400, 100, 13));
    QCOMPARE(rects.at(0).fillColor(), QColor(255, 255, 0));
    const auto runs = o.rec->textRuns();
    QCOMPARE(runs.at(0).textColor(), QColor(255, 0, 0));
    QCOMPARE(runs.at(1).textColor(), QColor(0, 0, 0)); // restored
}

void TestReportCanvas::centeredHeadingsEndAtTheColumnEdge()
{
    auto o = open(96);
    o.w->ColInfo[1].sHeading[0] = QStringLiteral("Gross");
    o.w->ColInfo[1].sHeading[1] = QStringLiteral("Margin per acre");
    o.w->ColInfo[1].rPosInch = 3.0;
    o.w->ColInfo[1].iWidth = 16;
    o.w->ColInfo[1].pgJust = jCenter;
    // Two heading rows of one column share the space that ends at rPosInch: the wider one ends
    // there and the narrower one is centred over it.
    o.w->WriteColHeads(2, 1, false);
    const auto runs = o.rec->textRuns();
    QCOMPARE(runs.size(), 2);
    const int edge = 48 + 288;
    const RecordedOp &wide = runs.at(1);
    QCOMPARE(int(wide.rect.right()), edge);
    const RecordedOp &narrow = runs.at(0);
    const int widest = int(wide.rect.width());
    // With a widest heading of 90 px and this one at 30, the left edge is (90 - 30) x 0.5 + 336 -
    // 90 = 276.
    QCOMPARE(int(narrow.rect.left()), int((widest - int(narrow.rect.width())) * 0.5) + edge - widest);
    QCOMPARE(int(narrow.rect.top()) + 16, int(wide.rect.top()));
}

void TestReportCanvas::lineCenterTextOnCanvas()
{
    auto o = open(96);
    o.w->DrawLineCenterText(-1, -1, 4.0, 0, 0, 0, 0, fsBold, QStringLiteral("Total"));
    const auto lines = opsOf(*o.rec, RecordedOp::Line);
    const auto runs = o.rec->textRuns();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(runs.size(), 1);
    // Two rules around the caption, 0.07 in below the pen, with 0.05-in gaps.
    QCOMPARE(lines.at(0).points.at(0).x(), 48.0);
    QCOMPARE(lines.at(1).points.at(1).x(), 48.0 + 384);
    // 0.07 x 96 = 6.72 is cut to 6; the 0.05-in gaps give 4.8, cut to 4 in the two checks below.
    QCOMPARE(lines.at(0).points.at(0).y(), 48.0 + 6);
    QVERIFY(runs.at(0).rect.left() >= lines.at(0).points.at(1).x() + 4);
    QVERIFY(runs.at(0).rect.right() <= lines.at(1).points.at(0).x() - 4);
    const double mid = (runs.at(0).rect.left() + runs.at(0).rect.right()) / 2;
    QVERIFY(qAbs(mid - (48 + 192)) <= 2);
}

void TestReportCanvas::richTextRunsAndPages()
{
    auto o = open(96);
    o.w->PrintRTFText("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b Bold} plain\\par x}");
    auto runs = o.rec->textRuns();
    QVERIFY(runs.size() >= 3);
    QCOMPARE(runs.at(0).text, QStringLiteral("Bold"));
    QVERIFY(runs.at(0).font.bold());
    QVERIFY(runs.at(1).text.contains(QLatin1String("plain")));
    QVERIFY(!runs.at(1).font.bold());
    QCOMPARE(int(runs.at(0).rect.left()), 48);
    QVERIFY2(runs.at(0).rect.top() >= 47 && runs.at(0).rect.top() < 60,
             qPrintable(QString::number(runs.at(0).rect.top())));

    // Text longer than the report area continues on the next page.
    QByteArray longRtf("{\\rtf1 ");
    // At the report's own 16 px line height 120 paragraphs would take about two pages of 960 px; a
    // third page shows that the text's taller line spacing decides.
    for (int i = 1; i <= 120; ++i)
        longRtf += "Paragraph " + QByteArray::number(i) + "\\par ";
    longRtf += "}";
    auto p = open(96);
    p.w->PrintRTFText(longRtf);
    // RTF text is 12 pt unless it says otherwise: three pages.
    QCOMPARE(p.rec->pageCount(), 3);
    bool seenLast = false;
    for (const RecordedOp &op : p.rec->textRuns()) {
        QVERIFY2(op.rect.bottom() <= 1056 - 48 + 1,
                 qPrintable(QStringLiteral("%1 p%2 %3").arg(op.text).arg(op.page).arg(op.rect.top())));
        if (op.text.contains(QLatin1String("Paragraph 120"))) {
            seenLast = true;
            QCOMPARE(op.page, 2);
        }
    }
    // Without this flag the loop would pass even if the last paragraph had been dropped.
    QVERIFY(seenLast);
}

void TestReportCanvas::bitmapPageAndCrop()
{
    TestReport w;
    w.setReportDest(rdBMPCanvas);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    w.FillBox(QPoint(100, 100), 1.0, 1.0, 0, QColor(0, 0, 255));
    // 3.0 in below the margin is y = 48 + 288 = 336, and the 16 px line ends at 352, so the
    // cropped height must fall between 348 and 352.
    w.WriteOutput(true, kArial, 8, {}, jLeft, 0, 3.0, 0, NoSpecialHeader, QStringLiteral("Last line"));
    w.CloseOutput(false);
    QCOMPARE(w.ReportDest(), rdBMPCanvas);
    const QImage page = w.GetBMPOutputImage();
    QCOMPARE(page.size(), QSize(816, 1056));
    QCOMPARE(page.pixelColor(150, 150), QColor(0, 0, 255));
    QCOMPARE(page.pixelColor(700, 700), QColor(Qt::white));
    const QImage cropped = w.GetCroppedBMPOutputImage();
    // The crop holds the whole last line of text, not only its top.
    QVERIFY(cropped.height() >= 48 + 288 + 12);
    QVERIFY(cropped.height() <= 48 + 288 + 16);
    // The box runs from 100 to 100 + 96 = 196, so the crop has to reach at least that far.
    QVERIFY(cropped.width() >= 196);
    TestReport none;
    QVERIFY(none.GetBMPOutputImage().isNull());
}

QTEST_MAIN(TestReportCanvas)
#include "tst_reportcanvas.moc"

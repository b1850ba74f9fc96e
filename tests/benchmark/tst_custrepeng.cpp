// The benchmark report engine: table geometry, number cells, rows, the page
// banner and footer, the group-comparison header and the query description,
// on a recording surface and on the text destinations.
#include "PageGeometry.h"
#include "RecordingSurface.h"
#include "TestFolders.h"
#include "myKornstatCustRepEng.h"

#include "ZephTextUtils.h"
#include "ZephTypes.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

namespace {

// At this resolution the 0.5 in margin is 48 px and the 7.5 in table width 720 px, both whole
// numbers, so page edges can be compared as exact integers.
constexpr int kDpi = 96;
constexpr int kMarginPx = 48; // 0.5 in at 96 dpi

// An engine drawing on a recorded Letter page.
struct OnCanvas
{
    // Declared before the engine, and so destroyed after it: the engine is given only a plain
    // pointer to this surface.
    std::unique_ptr<RecordingSurface> rec =
        std::make_unique<RecordingSurface>(kDpi, PageMath::letterPx(kDpi, false));
    std::unique_ptr<TmyKornstatCustRepEng> eng = std::make_unique<TmyKornstatCustRepEng>();

    explicit OnCanvas(int valueColumns = 4)
    {
        // Has to happen before open(), so that the output is opened on the recorder and not on a
        // real PDF.
        eng->setCanvasOverride(rec.get());
        eng->setReportDest(rdPDFScreen);
        eng->setITotalColumns(valueColumns);
    }
    // Opening comes before InitOutputControl(), and a failed opening ends here. Settings that
    // shape the page, such as the column count or page numbers, are made by the tests before this
    // call.
    bool open(const TReportControlData &controls = {})
    {
        if (!eng->OpenOutput(TPrinterOrientation::poPortrait))
            return false;
        eng->InitOutputControl(QStringLiteral("Farm Summary"), i_reportarray{}, false, rtFarm, htFarm,
                               controls);
        return true;
    }
    // Pages count from 0, and -1 takes the text of every page.
    QList<RecordedOp> runs(int page = -1) const
    {
        QList<RecordedOp> out;
        for (const RecordedOp &op : rec->textRuns())
            if (page < 0 || op.page == page)
                out.append(op);
        return out;
    }
    // Finds the first run whose whole text matches, or nullptr. A longer run that merely contains
    // the text is not found, which lets tests tell a heading from its "(continued)" form.
    const RecordedOp *run(const QString &text, int page = -1) const
    {
        for (const RecordedOp &op : rec->ops())
            if (op.kind == RecordedOp::Text && op.text == text && (page < 0 || op.page == page))
                return &op;
        return nullptr;
    }
    // Counts whole runs over all pages. The application title inside the footer notice is
    // therefore not counted as a banner.
    int count(const QString &text) const
    {
        int n = 0;
        for (const RecordedOp &op : rec->textRuns())
            n += op.text == text ? 1 : 0;
        return n;
    }
};

// A file that cannot be opened reads as empty text. That fails a check for text being present but
// passes one for text being absent, so the tests pair the two kinds.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The notice is one run made of the title, a space and the makers' notice, so it has to be looked
// up as this joined text.
QString footerFirstLine()
{
    return TmyKornstatCustRepEng::applicationTitle() + QLatin1Char(' ') +
           TmyKornstatCustRepEng::makersNotice();
}

} // namespace

// Looks at the engine from two sides: OnCanvas records what is drawn, with page, position and
// font, while writeToFile() gives the finished text or HTML. Tests of plain formatting use a bare
// engine, partly without opening any output.
class TestCustRepEng : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void columnGeometry_data();
    void columnGeometry();
    void numberCells_data();
    void numberCells();
    void htmlCellsOnlyOffCanvas();
    void writeItemSkipsSmallGroups();
    void writeItemPlacesCellsAtColumnEdges();
    void footerVariants_data();
    void footerVariants();
    void secondPageOnCanvas();
    void secondPageInTextFile();
    void groupHeaderFirstAndContinued();
    void groupColumnsFromSortItems();
    void farmCountRowWithoutSortItems();
    void queryDescriptionRows();
    void queryCountiesAndBreaks();
    void queryBadTokenStopsCleanly();
    void queryCitationOnTheCanvas();
    void hyperlinkInPdf();

private:
    // Pass an engine to inspect it after the file is closed; without one, a private engine is used
    // and discarded.
    QString writeToFile(TReportDest dest, const std::function<void(TmyKornstatCustRepEng &)> &body,
                        const QString &name, TmyKornstatCustRepEng *engine = nullptr);
    TestFolders m_dir{TestFolders::Layout::Shared};
};

void TestCustRepEng::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Fixes the separators that the expected texts are written with, a comma for thousands and a
    // point for decimals, whatever the machine is set to.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

QString TestCustRepEng::writeToFile(TReportDest dest,
                                    const std::function<void(TmyKornstatCustRepEng &)> &body,
                                    const QString &name, TmyKornstatCustRepEng *engine)
{
    TmyKornstatCustRepEng own;
    // The file name and destination must be known to the engine before OpenOutput(), for a
    // borrowed engine as much as for the private one.
    TmyKornstatCustRepEng &eng = engine ? *engine : own;
    const QString path = m_dir.filePath(name);
    eng.setFileName(path);
    eng.setReportDest(dest);
    // On failure the body never runs and the text is empty, so a caller must check for something
    // the body is expected to write.
    if (!eng.OpenOutput(TPrinterOrientation::poPortrait))
        return {};
    eng.InitOutputControl(QStringLiteral("Farm Summary"), i_reportarray{}, false, rtFarm, htFarm, {});
    body(eng);
    // Closed before reading, so that the file is complete when its text is compared.
    eng.CloseOutput(false);
    return readFile(path);
}

void TestCustRepEng::columnGeometry_data()
{
    QTest::addColumn<int>("dest");
    QTest::addColumn<int>("columns");
    // The expected widths in characters follow 35 for the label plus 12 per value column, with at
    // least 80: four columns give 83 and ten give 155, while three would give 71 and are raised to
    // 80.
    QTest::addColumn<int>("reportWidth");
    QTest::addColumn<double>("columnInch");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<double>("pos0");
    QTest::addColumn<double>("pos1");
    QTest::addColumn<double>("pos2");
    // A text file has no positions in inches, so all three are 0, and the column width stays at
    // 1.5 in even with five columns.
    QTest::newRow("3 columns in a text file") << int(rdFile) << 3 << 80 << 1.5 << 10 << 0.0 << 0.0 << 0.0;
    QTest::newRow("5 columns in a text file") << int(rdFile) << 5 << 95 << 1.5 << 10 << 0.0 << 0.0 << 0.0;
    // The label takes 2 in of the 7.5 in, and four columns share the remaining 5.5 in: 1.375 in
    // each, starting at 2.0 and 3.375.
    QTest::newRow("4 columns on 7.5 in") << int(rdPDFScreen) << 4 << 83 << 1.375 << 10 << 0.0 << 2.0 << 3.375;
    // Three columns could have 1.83 in each but stop at 1.5 in. The table is then 6.5 in wide, and
    // half of the spare inch is the offset of 0.5.
    QTest::newRow("3 columns centred") << int(rdPDFScreen) << 3 << 80 << 1.5 << 10 << 0.5 << 2.5 << 4.0;
    QTest::newRow("1 column, wide label")
        << int(rdPDFScreen) << 1 << 80 << 1.5 << 10 << 1.375 << 4.625 << 6.125;
    // Ten columns fill the page exactly, 5.5 / 10 = 0.55 in each, so the offset is 0 and the font
    // drops from 10 to 8 points.
    QTest::newRow("10 columns, small font")
        << int(rdPDFScreen) << 10 << 155 << 0.55 << 8 << 0.0 << 2.0 << 2.55;
    // With no value column the label alone is centred, (7.5 - 2) / 2 = 2.75, and with a column
    // width of 0 the later positions coincide at 4.75. This also guards against a division by the
    // column count.
    QTest::newRow("no value column") << int(rdPDFScreen) << 0 << 80 << 0.0 << 8 << 2.75 << 4.75 << 4.75;
}

void TestCustRepEng::columnGeometry()
{
    QFETCH(int, dest);
    QFETCH(int, columns);
    OnCanvas c(columns);
    // Replaces the destination that OnCanvas sets by itself; it has to precede open(), where the
    // geometry is worked out.
    c.eng->setReportDest(TReportDest(dest));
    c.eng->setFileName(m_dir.filePath(QStringLiteral("geometry.txt")));
    QVERIFY(c.open());
    QTEST(c.eng->ReportWidth(), "reportWidth");
    QTEST(c.eng->rColumnInch(), "columnInch");
    QTEST(c.eng->iFontSize(), "fontSize");
    QFETCH(double, pos0);
    QFETCH(double, pos1);
    QFETCH(double, pos2);
    // QCOMPARE compares doubles with a relative tolerance, which is of no use near 0. Adding 1 to
    // both sides lets an expected 0.0 match a tiny rounding difference.
    QCOMPARE(c.eng->GetPosInch(0) + 1, pos0 + 1);
    QCOMPARE(c.eng->GetPosInch(1) + 1, pos1 + 1);
    QCOMPARE(c.eng->GetPosInch(2) + 1, pos2 + 1);
    c.eng->CloseOutput(false);
}

void TestCustRepEng::numberCells_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("showZero");
    QTest::addColumn<QString>("expected");
    QTest::newRow("not available") << NotAvailableValue << 12 << 0 << false << Spaces(9) + "n/a";
    // The dash does not sit at the right edge: a space follows it, and both count towards the
    // width of 12.
    QTest::newRow("hidden zero") << 0.0 << 12 << 0 << false << Spaces(10) + "- ";
    QTest::newRow("shown zero") << 0.0 << 12 << 2 << true << Spaces(8) + "0.00";
    QTest::newRow("thousands") << 1234567.891 << 12 << 1 << false << " 1,234,567.9";
    QTest::newRow("negative") << -1234.5 << 10 << 2 << false << " -1,234.50";
    // The sign bit of -0.0 must not appear as "-0.00".
    QTest::newRow("negative zero") << -0.0 << 8 << 2 << true << "    0.00";
    // Only an exact zero becomes a dash. This value is not zero, so it prints as 0.00 although
    // zeros are hidden, and it loses its minus sign.
    QTest::newRow("rounds to zero") << -0.004 << 8 << 2 << false << "    0.00";
    // The value is rounded, not cut off: 3.7 becomes 4 at the right edge of six characters.
    QTest::newRow("negative decimals count as 0") << 3.7 << 6 << -1 << false << "     4";
}

void TestCustRepEng::numberCells()
{
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(int, decimals);
    QFETCH(bool, showZero);
    TmyKornstatCustRepEng eng;
    // FormatReal() needs neither a destination nor an opened output, so a fresh engine is enough.
    QTEST(eng.FormatReal(value, width, decimals, showZero), "expected");
}

void TestCustRepEng::htmlCellsOnlyOffCanvas()
{
    TmyKornstatCustRepEng eng;
    QCOMPARE(eng.FormatInt(0, 6, false), QStringLiteral("    - "));
    QCOMPARE(eng.FormatInt(42, 6, false), QStringLiteral("    42"));
    QCOMPARE(eng.FormatInt(0, 4, true), QStringLiteral("   0"));
    // Red is for values below zero, however small; zero itself is black.
    QCOMPARE(TmyKornstatCustRepEng::GetRealColor(-0.01), QStringLiteral("#FF0000"));
    QCOMPARE(TmyKornstatCustRepEng::GetRealColor(0), QStringLiteral("#000000"));
    eng.setReportDest(rdHtmlFile);
    // The argument serves only to pick the colour. The cell's number is not part of the returned
    // tag.
    QCOMPARE(
        eng.GetCellStart(-1),
        QStringLiteral("<td align=right width=\"85\" > <font face=\"arial\" size=\"2\" font color=#FF0000>"));
    QCOMPARE(eng.GetColumnSpan(3),
             QStringLiteral("<tr> <td colspan = 3 height = \"20\"> <font face=\"arial\" "
                            "size=\"2\" font color = #000000>"));
    eng.setReportDest(rdPDFScreen);
    // On a canvas the same calls give empty strings, so code that builds a line with them adds no
    // tags to a drawn page.
    QVERIFY(eng.GetCellStart(-1).isEmpty());
    QVERIFY(eng.GetColumnSpan(3).isEmpty());
}

void TestCustRepEng::writeItemSkipsSmallGroups()
{
    TmyKornstatCustRepEng eng;
    eng.setReportDest(rdScreen);
    // Three value columns are asked for: the average of all farms and the two groups that pass the
    // minimum. Group 2 uses up none of them.
    eng.setITotalColumns(3);
    QVERIFY(eng.OpenOutput(TPrinterOrientation::poPortrait));
    TReportControlData controls;
    controls.iMinimumFarms = 5;
    controls.showaveragecol = true;
    eng.InitOutputControl(QStringLiteral("Farm Summary"), i_reportarray{}, false, rtFarm, htFarm, controls);
    // The three arrays share one index, with 26 for the average of all farms. data holds the sums,
    // total decides whether a group gets a column, and sub is the number of farms to divide by and
    // decides whether the cell shows a number.
    r_reportarray data;
    i_reportarray total, sub;
    data[26] = 400; // all farms, divided by 8 farms
    sub[26] = 8;
    // Total 10 reaches the minimum of 5, so the column exists, but only 4 farms stand behind this
    // item, so its cell holds a dash instead of 100 / 4 = 25.
    data[1] = 100; // shown: 4 farms... below the minimum, so it prints "- "
    total[1] = 10;
    sub[1] = 4;
    // Here the total itself is below 5, so the column vanishes entirely and group 3 moves up
    // beside group 1.
    data[2] = 999; // no column: too few farms in total
    total[2] = 3;
    sub[2] = 3;
    data[3] = 60; // shown, divided by 6
    total[3] = 7;
    sub[3] = 6;
    eng.WriteItem(QStringLiteral("Net farm income"), data, total, sub, 1, true, false, false);
    eng.WriteItem(QStringLiteral("Return on assets"), data, total, sub, 0, true, true, false);
    const QStringList lines = eng.GetScreenResultAsStringList();
    QCOMPARE(lines.size(), 2);
    // A label of 35 characters is followed by cells of 12: 400 / 8 = 50.0, the dash for group 1,
    // then 60 / 6 = 10.0.
    QCOMPARE(lines.at(0), LeftJustify(QStringLiteral("Net farm income"), 35, false) + "        50.0" +
                              Spaces(10) + "- " + "        10.0");
    // As percentages the cells keep their 12 characters: the number is set in 10 and " %" follows,
    // which is why the dash has two spaces before its sign.
    QCOMPARE(lines.at(1), LeftJustify(QStringLiteral("Return on assets"), 35, false) + "        50 %" +
                              Spaces(8) + "-  %" + "        10 %");
    eng.CloseOutput(false);
}

void TestCustRepEng::writeItemPlacesCellsAtColumnEdges()
{
    // Same rules as on the screen, now checked by position: the average and groups 2 and 4 fill
    // the three columns.
    OnCanvas c(3);
    TReportControlData controls;
    controls.iMinimumFarms = 5;
    controls.showaveragecol = true;
    QVERIFY(c.open(controls));
    r_reportarray data;
    i_reportarray total, sub;
    data[26] = 1;
    sub[26] = 9;
    data[2] = 222;
    total[2] = 9;
    sub[2] = 9;
    data[4] = -444;
    total[4] = 9;
    sub[4] = 9;
    // The first flag is false here, so the sums are printed as they are: 222 and not 222 / 9. The
    // last flag indents the label by 0.15 in.
    c.eng->WriteItem(QStringLiteral("Gross income"), data, total, sub, 0, false, false, true);
    const RecordedOp *label = c.run(QStringLiteral("Gross income"));
    QVERIFY(label);
    // In numbers: int(0.65 * 96) = 62, so the label starts at 48 + 62 = 110 px.
    QCOMPARE(int(label->rect.left()), kMarginPx + int((0.5 + 0.15) * kDpi)); // offset 0.5 in, indented
    // Group 4 moves into the third value column: its right edge is GetPosInch(4).
    const RecordedOp *g2 = c.run(QStringLiteral("222"));
    const RecordedOp *g4 = c.run(QStringLiteral("-444"));
    QVERIFY(g2 && g4);
    // Numbers are aligned on the right, so the recorded right edge is what counts. Group 2 ends at
    // 5.5 in, which is 48 + 528 = 576 px, and group 4 at 7.0 in, which is 720 px. The edges are
    // rounded since a text's width may be fractional.
    QCOMPARE(int(std::lround(g2->rect.right())), kMarginPx + int(c.eng->GetPosInch(3) * kDpi));
    QCOMPARE(int(std::lround(g4->rect.right())), kMarginPx + int(c.eng->GetPosInch(4) * kDpi));
    QCOMPARE(c.eng->GetPosInch(4), 7.0);
}

void TestCustRepEng::footerVariants_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("pageNumbers");
    QTest::addColumn<int>("pageAlign"); // -1 none, 0 left at the table, 1 centre, 2 right
    // The page number takes the place the texts leave free: opposite a single text, and in the
    // centre when there are two or none.
    QTest::newRow("nothing") << QString() << QString() << false << -1;
    QTest::newRow("page number alone, centred") << QString() << QString() << true << 1;
    QTest::newRow("left text, page right") << "Prepared for J. Doe" << QString() << true << 2;
    QTest::newRow("right text, page left") << QString() << "Confidential" << true << 0;
    QTest::newRow("both texts, page centred") << "Prepared for J. Doe"
                                              << "Confidential" << true << 1;
    QTest::newRow("both texts, no page") << "Prepared for J. Doe"
                                         << "Confidential" << false << -1;
}

void TestCustRepEng::footerVariants()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, pageNumbers);
    QFETCH(int, pageAlign);
    OnCanvas c(4);
    c.eng->setBIncludePgNum(pageNumbers);
    TReportControlData controls;
    controls.sFooter = left;
    controls.sCopyright = right;
    QVERIFY(c.open(controls));
    const int lh = c.eng->LineHeight();
    // The third footer line exists only when it has something to hold; the notice and the
    // organisation's name are printed in any case.
    const bool row = pageNumbers || !left.isEmpty() || !right.isEmpty();
    const int lines = row ? 3 : 2;
    QCOMPARE(c.eng->footerReservePx(), lines * lh);
    // Taken after open(), when the reserve is already included, so an uneven give and take in
    // EndPage() would show up as a difference.
    const int bottomBefore = c.eng->bottomMarginPx();
    c.eng->NewPageHeader(NoSpecialHeader);
    c.eng->EndPage(false);
    // The reserve is given back exactly and taken again.
    QCOMPARE(c.eng->bottomMarginPx(), bottomBefore);

    const int pageH = PageMath::letterPx(kDpi, false).height();
    // The footer is measured up from the bottom margin, so its top moves by one line height
    // depending on whether the third line is used.
    const int footerTop = pageH - kMarginPx - lines * lh;
    const RecordedOp *notice = c.run(footerFirstLine());
    const RecordedOp *org = c.run(TmyKornstatCustRepEng::organisationName());
    QVERIFY(notice && org);
    QCOMPARE(int(notice->rect.top()), footerTop);
    QCOMPARE(int(org->rect.top()), footerTop + lh);
    QCOMPARE(int(notice->rect.left()), kMarginPx);
    QCOMPARE(notice->font.pointSize(), 7);
    int rules = 0;
    // The rule is recognised by its height alone, 5 px above the footer, and there must be exactly
    // one: a second would mean that the footer was drawn twice.
    for (const RecordedOp &op : c.rec->ops())
        rules += op.kind == RecordedOp::Line && int(op.points.at(0).y()) == footerTop - 5 ? 1 : 0;
    QCOMPARE(rules, 1);

    const int rowTop = footerTop + 2 * lh;
    // 48 + 720 = 768 px, the right end of the full 7.5 in and not of the table's last column.
    const int reportRight = kMarginPx + int(7.5 * kDpi);
    if (!left.isEmpty()) {
        const RecordedOp *l = c.run(left);
        QVERIFY(l);
        QCOMPARE(int(l->rect.top()), rowTop);
        QCOMPARE(int(l->rect.left()), kMarginPx);
    }
    if (!right.isEmpty()) {
        const RecordedOp *r = c.run(right);
        QVERIFY(r);
        QCOMPARE(int(r->rect.top()), rowTop);
        QCOMPARE(int(std::lround(r->rect.right())), reportRight);
    }
    const RecordedOp *page = c.run(QStringLiteral("Page 1"));
    // One comparison covers both directions: a missing number where one is due, and a number where
    // none was asked for.
    QCOMPARE(page != nullptr, pageAlign >= 0);
    if (page) {
        QCOMPARE(int(page->rect.top()), rowTop);
        QVERIFY(page->rect.top() >= org->rect.bottom() - 1); // never over the notice lines
        const double mid = page->rect.center().x();
        switch (pageAlign) {
        // The left position follows the table's own offset rather than the margin; with four
        // columns that offset is 0, so the two coincide.
        case 0: QCOMPARE(int(page->rect.left()), kMarginPx + int(c.eng->GetPosInch(0) * kDpi)); break;
        // Half of 7.5 in is 3.75 in. One pixel of tolerance allows for rounding in the centring.
        case 1: QVERIFY(std::abs(mid - (kMarginPx + 3.75 * kDpi)) <= 1); break;
        case 2: QCOMPARE(int(std::lround(page->rect.right())), reportRight); break;
        }
    }
}

void TestCustRepEng::secondPageOnCanvas()
{
    OnCanvas c(4);
    QVERIFY(c.open());
    int headers = 0;
    // Passed both to the page header and to each line, because a line that does not fit starts a
    // new page and has to repeat the special header there.
    const pageheaderproc special = [&] { ++headers; };
    c.eng->NewPageHeader(special);
    QCOMPARE(c.eng->PageNum(), 1);
    // The flag falls with the first header, so that later headers know that a page came before
    // them.
    QVERIFY(!c.eng->bFirstPage());
    // Enough lines to run over the page: the engine breaks it itself.
    for (int i = 0; i < 80; ++i)
        c.eng->WriteOutput(true, c.eng->MainFont(), 10, {}, jLeft, 0, -1, 0, special,
                           QStringLiteral("Line %1").arg(i));
    c.eng->EndPage(false);
    c.eng->CloseOutput(false);
    // Exactly two pages: the 80 lines must cause one break, and closing after EndPage() must not
    // add an empty page.
    QCOMPARE(c.rec->pageCount(), 2);
    QCOMPARE(headers, 2);
    // The banner once on each page, the footer on both.
    QCOMPARE(c.count(TmyKornstatCustRepEng::applicationTitle()), 2);
    // Together with the total of two, finding one on page 0 rules out a second page carrying both
    // banners only if the first has none.
    QVERIFY(c.run(TmyKornstatCustRepEng::applicationTitle(), 0));
    QVERIFY(c.run(TmyKornstatCustRepEng::organisationName(), 0));
    QVERIFY(c.run(TmyKornstatCustRepEng::organisationName(), 1));
    QCOMPARE(c.count(TmyKornstatCustRepEng::organisationName()), 2);
    for (const RecordedOp &op : c.runs())
        QVERIFY2(!op.text.contains(QChar(12)), qPrintable(op.text));
    // Nothing of the table runs into the footer.
    const int footerTop = PageMath::letterPx(kDpi, false).height() - kMarginPx - 3 * c.eng->LineHeight();
    // Only page 0 is full enough to touch the footer. Three footer lines are assumed, which merely
    // makes the check stricter if the footer has two.
    for (const RecordedOp &op : c.runs(0))
        if (op.text.startsWith(QStringLiteral("Line ")))
            QVERIFY(op.rect.bottom() <= footerTop);
}

void TestCustRepEng::secondPageInTextFile()
{
    const QString text = writeToFile(
        rdFile,
        [](TmyKornstatCustRepEng &eng) {
            eng.NewPageHeader(NoSpecialHeader);
            eng.WriteOutput(true, eng.MainFont(), 10, {}, jLeft, -1, -1, 0, NoSpecialHeader,
                            QStringLiteral("first page"));
            // No EndPage() in between: the second header alone has to separate the pages in a text
            // file.
            eng.NewPageHeader(NoSpecialHeader);
            eng.WriteOutput(true, eng.MainFont(), 10, {}, jLeft, -1, -1, 0, NoSpecialHeader,
                            QStringLiteral("second page"));
        },
        QStringLiteral("pages.txt"));
    // Two pages need one form feed. One before the first page or after the last would raise the
    // count.
    QCOMPARE(text.count(QChar(12)), 1);
    QVERIFY(text.indexOf(QChar(12)) > text.indexOf(QStringLiteral("first page")));
    QVERIFY(text.indexOf(QChar(12)) < text.indexOf(QStringLiteral("second page")));
    QCOMPARE(text.count(TmyKornstatCustRepEng::applicationTitle()), 2);
}

void TestCustRepEng::groupHeaderFirstAndContinued()
{
    OnCanvas c(3);
    c.eng->setFarmName(QStringLiteral("Prairie Demo Farm"));
    c.eng->setThisIsAPlaceraKornstatGrid(true);
    QVERIFY(c.open());
    // Set after open(), which passes "Farm Summary" as the title; the grid's header prints this
    // later name instead.
    c.eng->setReportName(QStringLiteral("Plan on a Page"));
    c.eng->NewPageHeader(NoSpecialHeader);
    // Asks for a new page while the first is still open, without calling EndPage(), so the engine
    // has to finish the first page by itself.
    c.eng->NewPageHeader(NoSpecialHeader);
    c.eng->EndPage(false);
    c.eng->CloseOutput(false);

    QCOMPARE(c.rec->pageCount(), 2);
    const RecordedOp *name = c.run(QStringLiteral("Plan on a Page"), 0);
    const RecordedOp *farm = c.run(QStringLiteral("Prairie Demo Farm"), 0);
    QVERIFY(name && farm);
    QCOMPARE(int(name->rect.left()), kMarginPx);
    // On the first page the name and the farm share one line, the name at the left margin and the
    // farm ending at the right edge.
    QCOMPARE(int(std::lround(farm->rect.right())), kMarginPx + int(7.5 * kDpi));
    QCOMPARE(name->rect.top(), farm->rect.top());
    QVERIFY(name->font.bold() && name->font.italic());
    // Later pages carry a centred heading with "(continued)" and leave out the farm's name.
    const RecordedOp *continued = c.run(QStringLiteral("Plan on a Page (continued)"), 1);
    QVERIFY(continued);
    QVERIFY(!c.run(QStringLiteral("Prairie Demo Farm"), 1));
    QVERIFY(std::abs(continued->rect.center().x() - (kMarginPx + 3.75 * kDpi)) <= 1);
    // The grid's first page ends with its footer before the second begins.
    QVERIFY(c.run(TmyKornstatCustRepEng::organisationName(), 0));
    QCOMPARE(c.count(TmyKornstatCustRepEng::organisationName()), 2);
    for (const RecordedOp &op : c.runs())
        QVERIFY(!op.text.contains(QChar(12)));
}

void TestCustRepEng::groupColumnsFromSortItems()
{
    // For items 1 the second field is the group number, so 40 is out of range and 2 is valid.
    // Items 305 and 306 get their group without regard to that field, which is 99 and 0 here.
    const std::vector<SortByItem> items = {
        {305, 99, false, QStringLiteral("<5 acres"), QStringLiteral("a & b")}, // takes g = 1
        {1, 40, false, QStringLiteral("Bad group"), QString()},                // outside 1..25: skipped
        {1, 2, false, QStringLiteral("Small"), QString()},                     // too few farms
        {306, 0, true, QStringLiteral("Big"), QStringLiteral("farms")},        // takes g = 3
    };
    // farms is compared with the minimum of 5: groups 1 and 3 with 12 and 7 farms pass, group 2
    // with 2 does not. sub supplies the counts that are printed.
    i_reportarray farms, sub;
    farms[1] = 12;
    farms[2] = 2;
    farms[3] = 7;
    sub[26] = 21;
    sub[1] = 12;
    sub[3] = 7;
    TReportControlData controls;
    controls.iMinimumFarms = 5;
    controls.showaveragecol = true;

    TmyKornstatCustRepEng html;
    html.setReportDest(rdHtmlFile);
    html.setFileName(m_dir.filePath(QStringLiteral("groups.html")));
    html.setITotalColumns(3);
    QVERIFY(html.OpenOutput(TPrinterOrientation::poPortrait));
    html.InitOutputControl(QStringLiteral("Groups"), farms, false, rtFarm, htFarm, controls);
    html.Add_PcKs_ColHeadings(true, true, sub, &items);
    // Headings start at index 2 with the average, and the shown groups follow without gaps:
    // skipped items leave no empty column, so group 3 stands at index 4 and index 5 stays blank.
    QCOMPARE(html.ColInfo[2].sHeading[0], QStringLiteral("    Avg. Of "));
    // ColInfo keeps the raw text, centred in 10 characters; the HTML escaping is applied only on
    // writing, as the page's contents show.
    QCOMPARE(html.ColInfo[3].sHeading[0], CenterJustify(QStringLiteral("<5 acres"), 10));
    QCOMPARE(html.ColInfo[4].sHeading[0], CenterJustify(QStringLiteral("Big"), 10));
    QVERIFY(html.ColInfo[5].sHeading[0].isEmpty());
    html.CloseOutput(false);
    const QString page = readFile(m_dir.filePath(QStringLiteral("groups.html")));
    QVERIFY(page.contains(QStringLiteral("&lt;5 acres")));
    QVERIFY(page.contains(QStringLiteral("a &amp; b")));
    QVERIFY(!page.contains(QStringLiteral("<5 acres")));
    // Escaping twice would turn "&lt;" into "&amp;lt;", so this catches a heading that passes
    // through the escaping more than once.
    QVERIFY(!page.contains(QStringLiteral("&amp;lt;")));
    QVERIFY(!page.contains(QStringLiteral("Bad group")));
    QVERIFY(!page.contains(QStringLiteral("Small")));

    const QString text = writeToFile(
        rdFile,
        [&](TmyKornstatCustRepEng &eng) {
            // writeToFile() initialises the engine with default controls, so the minimum, the
            // average column and the farm counts have to be set here, before the headings are
            // made.
            eng.setIMinimumFarms(5);
            eng.setBShowAverage(true);
            eng.setINumberFarms(farms);
            eng.Add_PcKs_ColHeadings(true, true, sub, &items);
        },
        QStringLiteral("groups.txt"));
    QVERIFY(text.contains(QStringLiteral("<5 acres")));
    QVERIFY(text.contains(QStringLiteral("Number of farms")));
    // Counts of the average and the two shown groups, in that order.
    const QString countRow = text.split(QLatin1Char('\n')).filter(QStringLiteral("Number of farms")).value(0);
    // simplified() reduces the padding to single spaces, so this checks the values and their order
    // but not the column positions.
    QCOMPARE(countRow.simplified(), QStringLiteral("Number of farms 21 12 7"));
}

void TestCustRepEng::farmCountRowWithoutSortItems()
{
    i_reportarray sub;
    sub[26] = 33;
    TmyKornstatCustRepEng eng;
    eng.setReportDest(rdScreen);
    QVERIFY(eng.OpenOutput(TPrinterOrientation::poPortrait));
    TReportControlData controls;
    controls.showaveragecol = true;
    eng.InitOutputControl(QStringLiteral("Groups"), i_reportarray{}, false, rtFarm, htFarm, controls);
    // Without a list of items there are no names to print, but the count row is still due, with
    // the 33 farms of slot 26.
    eng.Add_PcKs_ColHeadings(true, true, sub, nullptr);
    const QStringList lines = eng.GetScreenResultAsStringList();
    // No heading rows; the rule line and the farm counts.
    QVERIFY(!lines.join(QLatin1Char('\n')).contains(QStringLiteral("Avg. Of")));
    // The size must be checked before first() is used below: it needs a non-empty list, and a
    // failing QCOMPARE leaves the function.
    QCOMPARE(lines.filter(QStringLiteral("Number of farms")).size(), 1);
    QVERIFY(lines.filter(QStringLiteral("Number of farms")).first().endsWith(QStringLiteral("          33")));
    eng.CloseOutput(false);
}

void TestCustRepEng::queryDescriptionRows()
{
    const QString text = writeToFile(
        rdFile,
        [](TmyKornstatCustRepEng &eng) {
            // A failing QVERIFY returns only from this lambda; the checks on the text still run
            // afterwards. In the query, 1 and 201 stand alone, 2 and 5 take one value, 304 takes
            // the unit and the size, and the unknown 999 is skipped together with its value.
            QVERIFY(
                eng.WriteReportQuery(QStringLiteral("1; 2;Iowa ;5;Story, Polk;999;ignored;201;304;head;150;"
                                                    "10;13;11;5;12;2024"),
                                     17));
        },
        QStringLiteral("query.txt"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // In text output labels are padded to 30 characters, so values start in one column. The spaces
    // around "2" and "Iowa" in the query are trimmed.
    QVERIFY(lines.contains(LeftJustify(QStringLiteral("1. Report number"), 30, false) + "17"));
    QVERIFY(lines.contains(LeftJustify(QStringLiteral("2. Location"), 30, false)));
    QVERIFY(lines.contains(LeftJustify(QStringLiteral("   State:"), 30, false) + "Iowa"));
    QVERIFY(lines.contains(LeftJustify(QStringLiteral("   County(s):"), 30, false) + "Story, Polk"));
    QVERIFY(lines.contains(LeftJustify(QStringLiteral("3. Crop Characteristics"), 30, false)));
    QVERIFY(lines.contains(LeftJustify(QStringLiteral("   Enterprise size (head):"), 30, false) + "150"));
    QVERIFY(!text.contains(QStringLiteral("ignored")));
    // Month 13 has no name.
    QVERIFY(text.contains(QStringLiteral("(originally created   5, 2024).")));
    QVERIFY(text.contains(QStringLiteral("Suggested citation:")));
}

void TestCustRepEng::queryCountiesAndBreaks()
{
    QStringList counties;
    // Zero-padded numbers make every name 23 characters long. Two names and their separator take
    // 48 and a third would exceed 50, so the list has to wrap many times.
    for (int i = 0; i < 20; ++i)
        counties << QStringLiteral("Longcountyname%1 County").arg(i, 2, 10, QLatin1Char('0'));
    const QString query = "5;" + counties.join(QStringLiteral(", ")) + ";2;Iowa<Br>Minnesota";
    const QString text = writeToFile(
        rdFile, [&](TmyKornstatCustRepEng &eng) { QVERIFY(eng.WriteReportQuery(query, 1)); },
        QStringLiteral("counties.txt"));
    QStringList lines = text.split(QLatin1Char('\n'));
    const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^   County\\(s\\):.*")));
    QVERIFY(first >= 0);
    // Cuts the 30 characters of the label off the first line, so it can be checked like the
    // continuation lines, which begin with a name.
    lines[first] = lines.at(first).mid(30);
    QStringList found;
    // Stops at the first line that does not begin with a county, so an empty line inside the list
    // would end the search early and show up as missing names.
    for (qsizetype i = first; i < lines.size() && lines.at(i).startsWith(QStringLiteral("Longcounty")); ++i) {
        QVERIFY2(lines.at(i).length() <= 50, qPrintable(lines.at(i)));
        // Splitting also exposes a separator left at a line's end: it would add an empty name or a
        // trailing comma, and the comparison below would fail.
        found += lines.at(i).split(QStringLiteral(", "));
    }
    QCOMPARE(found, counties); // every name whole, none lost, no empty line between
    const qsizetype state = lines.indexOf(LeftJustify(QStringLiteral("   State:"), 30, false) + "Iowa");
    QVERIFY(state > 0);
    // The break tag is recognised in mixed case and becomes a new line in the text; what follows
    // starts at the left edge, not under the value.
    QCOMPARE(lines.value(state + 1), QStringLiteral("Minnesota"));

    // In HTML the break tag alone stays a tag, in lower case and without the spaces around it. The
    // rest is escaped, so "<b>" appears as text and cannot change the page's formatting.
    const QString html = writeToFile(
        rdHtmlFile,
        [](TmyKornstatCustRepEng &eng) { eng.WriteReportQuery(QStringLiteral("2;Iowa <Br> M&M <b>"), 1); },
        QStringLiteral("query.html"));
    QVERIFY2(html.contains(QStringLiteral("<td width=\"500\" > <font face=\"arial\" size=\"2\" font "
                                          "color=#000000>Iowa<br>M&amp;M &lt;b&gt;</td>")),
             qPrintable(html));
}

void TestCustRepEng::queryBadTokenStopsCleanly()
{
    TmyKornstatCustRepEng eng;
    // Starts as true, so that a false afterwards can only come from the call itself.
    bool answer = true;
    const QString text = writeToFile(
        rdFile,
        [&](TmyKornstatCustRepEng &e) {
            // "x" is not a number, so reading stops there: the state before it is already written,
            // nothing after it follows, and the call answers false.
            answer = e.WriteReportQuery(QStringLiteral("2;Iowa;x;1;3;Assoc"), 4);
        },
        QStringLiteral("bad.txt"), &eng);
    QVERIFY(!answer);
    QVERIFY(text.contains(QStringLiteral("Iowa")));
    QVERIFY(!text.contains(QStringLiteral("Assoc")));
    // Read from the borrowed engine after closing; the failure must leave exactly one note in its
    // contents.
    QCOMPARE(eng.ReportContents().filter(QStringLiteral("--Exception in WriteReportQuery")).size(), 1);

    TmyKornstatCustRepEng eng2;
    writeToFile(
        rdFile,
        [&](TmyKornstatCustRepEng &e) { answer = e.WriteReportQuery(QStringLiteral("10;May;2;Iowa"), 4); },
        QStringLiteral("bad2.txt"), &eng2);
    QVERIFY(!answer);
}

void TestCustRepEng::queryCitationOnTheCanvas()
{
    OnCanvas c(2);
    QVERIFY(c.open());
    c.eng->NewPageHeader(NoSpecialHeader);
    QVERIFY(c.eng->WriteReportQuery(QStringLiteral("1;2;Iowa;10;3;11;14;12;2025"), 3));
    c.eng->CloseOutput(false);
    // Without this flag the loop would pass silently if no citation had been drawn at all.
    bool seen = false;
    for (const RecordedOp &op : c.runs()) {
        if (op.text.startsWith(QStringLiteral("Retrieved from"))) {
            seen = true;
            // The citation is indented by 0.25 in, which is 24 px, so it starts at 72 px.
            QCOMPARE(int(op.rect.left()), kMarginPx + int(0.25 * kDpi));
            // Two spaces precede the month and one precedes the day, which explains the three
            // spaces in the text file test, where the month has no name.
            QVERIFY(op.text.endsWith(QStringLiteral("(originally created  March 14, 2025).")));
        }
    }
    QVERIFY(seen);
    // On a canvas a value follows its label on the same line.
    const RecordedOp *label = c.run(QStringLiteral("State:"));
    const RecordedOp *value = c.run(QStringLiteral("Iowa"));
    QVERIFY(label && value);
    QCOMPARE(label->rect.top(), value->rect.top());
    // The label is drawn without the padding used in text files, so the value's place comes from
    // the label's measured width and must not overlap it.
    QVERIFY(value->rect.left() >= label->rect.right());
}

void TestCustRepEng::hyperlinkInPdf()
{
    TmyKornstatCustRepEng eng;
    // No recording surface here: the engine writes a real PDF into memory, since a link exists
    // only in the finished file.
    eng.setReportDest(rdPDFScreen);
    eng.setITotalColumns(2);
    QVERIFY(eng.OpenOutput(TPrinterOrientation::poPortrait));
    eng.InitOutputControl(QStringLiteral("Links"), i_reportarray{}, false, rtFarm, htFarm, {});
    eng.NewPageHeader(NoSpecialHeader);
    eng.WriteHyperLinkInPDF(0.5, -1, 2.0, NoSpecialHeader, QStringLiteral("https://example.org/farm.csv"));
    eng.EndPage(false);
    eng.CloseOutput(false);
    // Read after CloseOutput(), because a PDF is complete only once it has been closed.
    const QByteArray pdf = eng.GetScreenResultAsStream();
    QVERIFY(pdf.startsWith("%PDF"));
    // "/URI" is the PDF key of a link action. Drawing the address as plain text would not produce
    // it, so this shows that the link can be followed.
    QVERIFY(pdf.contains("/URI"));
    QVERIFY(pdf.contains("https://example.org/farm.csv"));
}

QTEST_MAIN(TestCustRepEng)
#include "tst_custrepeng.moc"

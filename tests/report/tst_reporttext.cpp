// Text items on the text destinations, read back from what was written.
#include "TextSink.h"
#include "testsupport_report.h"

#include <QFile>
#include <QtTest>

namespace {

const QString kArial = QStringLiteral("Arial");

// Gives "<missing>" when the file cannot be opened, so an absent file is told apart from an empty
// one, which reads as "". The file is opened without text translation, so the "\n" in the expected
// strings is compared as written.
QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// Fixes all WriteOutput arguments except the text, the line end and the markup. While writeln is
// false the next item goes on in the same line, as with " a ", "1,234.50" and "b" in
// eachTextDestination.
void item(TZephReportControl &w, const QString &text, bool writeln = false, const QString &hs = {},
          const QString &he = {})
{
    w.WriteOutput(writeln, kArial, 8, {}, jLeft, -1, -1, 0, NoSpecialHeader, text, hs, he);
}

} // namespace

// Each test opens its own TestReport, writes a few items and compares what came out, so the tests
// share only the folder and the environment from initTestCase. Qt Test runs the private slots as
// tests; a slot named like a test plus _data supplies its rows, and the test then runs once for
// each row.
class TestReportText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void notAvailable_data();
    void notAvailable();
    void eachTextDestination_data();
    void eachTextDestination();
    void csvQuoting_data();
    void csvQuoting();
    void htmlEscaping();
    void appendKeepsEarlierLines();
    void failedOpenIsRecordedAndWritesNothing();
    void writeFailureCancelsTheReport();
    void columnHeadingsSplitIntoRows();
    void shortHeadingSharesTwoRows_data();
    void shortHeadingSharesTwoRows();
    void columnHeadingsOnText();
    void warningsTerminateAndWrap();
    void memoLinesAlwaysProgress();
    void lineCenterTextOnFile();
    void fileNameHelpers();
    void screenPagesAndSections();

private:
    // Files stay in the shared folder between tests, so a test that needs a fresh or missing file
    // must pick a name no other test uses.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    TestFolders m_dir;
};

// Qt Test calls this before the first test and runs none of them if a check here fails, so the
// tests can rely on the folder and the environment.
void TestReportText::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(ReportTest::setUpEnvironment(m_dir));
}

// The number -2147483647 stands for "no value" and comes out as n/a, also when written with
// thousands separators, zero decimals or a percent sign.
void TestReportText::notAvailable_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("grouped") << "-2,147,483,647.00"
                             << "n/a";
    QTest::newRow("percent") << "-2147483647%"
                             << "n/a";
    // The input is 17 characters long: 2 blanks, 14 for the number and 1 blank. The output has the
    // same length, 14 blanks and then n/a, so columns stay aligned; the blank at the end is not
    // kept.
    QTest::newRow("padded keeps its width") << "  -2147483647.00 "
                                            << "              n/a";
    // The fraction makes this a different number, so the text must pass unchanged; the match has
    // to look at the value and not just at the leading digits.
    QTest::newRow("half more") << "-2147483647.5"
                               << "-2147483647.5";
    QTest::newRow("text") << "abc"
                          << "abc";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("zero") << "0"
                          << "0";
}

// The whole list of screen lines is compared, so a stray extra line fails the test too.
void TestReportText::notAvailable()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    TestReport w;
    w.setReportDest(rdScreen);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    item(w, input, true);
    QCOMPARE(w.GetScreenResultAsStringList(), QStringList{output});
}

void TestReportText::eachTextDestination_data()
{
    QTest::addColumn<int>("dest");
    QTest::addColumn<QString>("expected");
    // Items " a ", "1,234.50" and "b" on one line, then "c" with markup.
    QTest::newRow("plain file") << int(rdFile) << " a 1,234.50b\nc\n";
    // A comma follows each item, the last one of a line included. The number loses its separators
    // and so needs no quotes, while the blanks around "a" are kept.
    QTest::newRow("csv file") << int(rdCSVFile) << " a ,1234.50,b,\nc,\n";
    QTest::newRow("html file") << int(rdHtmlFile) << "<td>a</td><td>1,234.50</td><td>b</td>\n<p>c</p>\n";
    // Same markup as in the html file, but the lines are kept in memory; the bar only joins them
    // for the compare.
    QTest::newRow("html list") << int(rdHtmlList) << "<td>a</td><td>1,234.50</td><td>b</td>|<p>c</p>";
    QTest::newRow("screen") << int(rdScreen) << " a 1,234.50b|c";
    // Text items leave nothing here, yet the file itself must exist, or readAll would give
    // "<missing>" instead of "".
    QTest::newRow("wks stays empty") << int(rdWKSFile) << "";
}

void TestReportText::eachTextDestination()
{
    QFETCH(int, dest);
    QFETCH(QString, expected);
    TestReport w;
    w.setReportDest(TReportDest(dest));
    // The destination number is part of the name, so no row can read a file left by another row.
    w.setFileName(path(QStringLiteral("each%1.out").arg(dest)));
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    const QString td = QStringLiteral("<td>"), etd = QStringLiteral("</td>");
    item(w, QStringLiteral(" a "), false, td, etd);
    item(w, QStringLiteral("1,234.50"), false, td, etd);
    item(w, QStringLiteral("b"), true, td, etd);
    item(w, QStringLiteral("c"), true, QStringLiteral("<p>"), QStringLiteral("</p>"));
    // Close before reading back, so that the result does not depend on what is still buffered.
    w.CloseOutput(false);
    QString actual;
    // The output ends up in one of three places: the report contents for the html list, the screen
    // lines, or the file. Joining the lists with a bar lets one expected string serve them all.
    if (dest == rdHtmlList)
        actual = w.ReportContents().join(QLatin1Char('|'));
    else if (dest == rdScreen)
        actual = w.GetScreenResultAsStringList().join(QLatin1Char('|'));
    else
        actual = readAll(w.FileName());
    QCOMPARE(actual, expected);
}

// A field is quoted when it holds a comma, a quote or a line feed, and quotes inside it are
// doubled. Numbers lose their separators first, so they have no comma left to quote.
void TestReportText::csvQuoting_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "a"
                           << "a,";
    QTest::newRow("comma in text") << "Smith, John"
                                   << "\"Smith, John\",";
    QTest::newRow("quote") << "say \"hi\""
                           << "\"say \"\"hi\"\"\",";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\",";
    QTest::newRow("number loses separators") << "1,234,567.25"
                                             << "1234567.25,";
    // Looks like a grouped number at first, but the x makes it text: the commas stay and the field
    // gets quotes.
    QTest::newRow("text keeps its commas") << "1,2,x"
                                           << "\"1,2,x\",";
    QTest::newRow("n/a") << "-2147483647"
                         << "n/a,";
}

// All rows write the same q.csv and compare its whole content, so opening without append must also
// replace what the row before left there.
void TestReportText::csvQuoting()
{
    QFETCH(QString, input);
    QFETCH(QString, field);
    TestReport w;
    w.setReportDest(rdCSVFile);
    w.setFileName(path(QStringLiteral("q.csv")));
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    item(w, input, true);
    w.CloseOutput(false);
    QCOMPARE(readAll(path(QStringLiteral("q.csv"))), field + QLatin1Char('\n'));
}

// Blanks at both ends of the text are dropped, those between the words stay. Each special
// character must be escaped just once: replacing the ampersand after the angle brackets would
// escape the new entities again.
void TestReportText::htmlEscaping()
{
    TestReport w;
    w.setReportDest(rdHtmlFile);
    w.setFileName(path(QStringLiteral("e.html")));
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    // Markup stays as given; the item's own text is escaped.
    item(w, QStringLiteral("  Smith & <Sons> \"Farm\"  "), true, QStringLiteral("<td class=\"n\">"),
         QStringLiteral("</td>"));
    w.CloseOutput(false);
    QCOMPARE(readAll(path(QStringLiteral("e.html"))),
             QStringLiteral("<td class=\"n\">Smith &amp; &lt;Sons&gt; &quot;Farm&quot;</td>\n"));
    QCOMPARE(ReportText::htmlEscaped(QStringLiteral("a&b")), QStringLiteral("a&amp;b"));
}

// Each pass uses a new report object, so the first line can reach the second run only through the
// file.
void TestReportText::appendKeepsEarlierLines()
{
    const QString file = path(QStringLiteral("app.txt"));
    for (int run = 0; run < 2; ++run) {
        TestReport w;
        w.setReportDest(rdFile);
        w.setFileName(file);
        // The first run starts the file, the second opens it in append mode; without that flag
        // only "run 1" would be left.
        w.setBAppendFile(run == 1);
        QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
        item(w, QStringLiteral("run %1").arg(run), true);
        w.CloseOutput(false);
    }
    QCOMPARE(readAll(file), QStringLiteral("run 0\nrun 1\n"));
}

// The folder "missing/" is never created, so the open fails. The failure shows in three ways:
// OpenOutput returns false, CancelPrint is set and the report contents hold a single line with the
// reason.
void TestReportText::failedOpenIsRecordedAndWritesNothing()
{
    TestReport w;
    w.setReportDest(rdFile);
    w.setFileOutFolder(path(QStringLiteral("missing/")));
    w.setFileName(path(QStringLiteral("missing/out.txt")));
    QVERIFY(!w.OpenOutput(TPrinterOrientation::poPortrait));
    QVERIFY(w.CancelPrint());
    QCOMPARE(w.ReportContents().size(), 1);
    const QString line = w.ReportContents().first();
    QVERIFY2(line.startsWith(QLatin1String("--Exception in OpenOutput [")), qPrintable(line));
    // The message joins the output folder and the file name as they were set. Both are full paths
    // here, so the folder appears twice in the expected text.
    QVERIFY2(
        line.endsWith(QStringLiteral("] File \"%1%2\".")
                          .arg(path(QStringLiteral("missing/")), path(QStringLiteral("missing/out.txt")))),
        qPrintable(line));
    item(w, QStringLiteral("x"), true); // no exception, nothing written
    w.DrawLine(-1, -1, 2, 0, 5);
    // Still one entry: output on a report that failed to open is dropped without recording further
    // errors.
    QCOMPARE(w.ReportContents().size(), 1);
    QVERIFY(!QFile::exists(path(QStringLiteral("missing/out.txt"))));
    w.CloseOutput(false);
}

void TestReportText::writeFailureCancelsTheReport()
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full on this system");
    // Every write to /dev/full fails with "no space left".
    const QString full = path(QStringLiteral("full.out"));
    // The link gives the device a name inside the test folder, so the report opens it like an
    // ordinary output file and fails only when it writes.
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), full));
    TestReport w;
    w.setReportDest(rdFile);
    w.setFileName(full);
    w.setBAppendFile(true);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    item(w, QStringLiteral("first"), true);
    item(w, QStringLiteral("second"), true);
    // Checked before CloseOutput: the failure has to be noticed while items are written, not first
    // when the file is closed.
    QVERIFY(w.CancelPrint());
    // Two items were written but one entry is left, so a failing report does not fill its contents
    // with repeated errors.
    QCOMPARE(w.ReportContents().size(), 1);
    QVERIFY(w.ReportContents().first().startsWith(QLatin1String("--Exception in WriteOutput [")));
    w.CloseOutput(false);
}

// With true as the last argument WriteColHeads fills sHeading from sLongHeading, here in 3 rows
// for 3 columns. Columns count from 1 and rows from 0; headings are set against the bottom, so
// "Net Income" leaves row 0 empty.
void TestReportText::columnHeadingsSplitIntoRows()
{
    TestReport w;
    w.setReportDest(rdScreen);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    w.ColInfo[1].sLongHeading = QStringLiteral("Net Income");
    w.ColInfo[1].iWidth = 12;
    w.ColInfo[1].pgJust = jLeft;
    // An underscore joins words that must stay in one row and is printed as a blank.
    // "Gross_Margin" thus counts as one word and takes only the bottom row.
    w.ColInfo[2].sLongHeading = QStringLiteral("Gross_Margin");
    w.ColInfo[2].iWidth = 14;
    w.ColInfo[2].pgJust = jRight;
    w.ColInfo[3].sLongHeading = QStringLiteral("A very long heading text");
    w.ColInfo[3].iWidth = 10;
    w.ColInfo[3].pgJust = jLeft;
    w.WriteColHeads(3, 3, true);
    QCOMPARE(w.ColInfo[1].sHeading[0], QString());
    QCOMPARE(w.ColInfo[1].sHeading[1], QStringLiteral("Net"));
    QCOMPARE(w.ColInfo[1].sHeading[2], QStringLiteral("Income"));
    QCOMPARE(w.ColInfo[2].sHeading[1], QString());
    QCOMPARE(w.ColInfo[2].sHeading[2], QStringLiteral("Gross Margin"));
    // Four blanks in three rows: rows take what fits in width - 1 characters.
    QCOMPARE(w.ColInfo[3].sHeading[0], QStringLiteral("A very"));
    QCOMPARE(w.ColInfo[3].sHeading[1], QStringLiteral("long"));
    // Width 10 leaves 9 characters. "A very long" has 11 and "long heading" 12, so both break
    // before their last word; the bottom row takes the remaining "heading text" and is cut to 9.
    QCOMPARE(w.ColInfo[3].sHeading[2], QStringLiteral("heading t"));
    const QStringList lines = w.GetScreenResultAsStringList();
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(1),
             QStringLiteral("Net         ") + QString(14, QLatin1Char(' ')) + QStringLiteral("long      "));
    // Columns follow each other without a separator: "Income" is padded to 12, "Gross Margin" gets
    // 2 blanks in front to fill 14, and the last heading is padded to 10.
    QCOMPARE(lines.at(2), QStringLiteral("Income        Gross Marginheading t "));
    w.CloseOutput(false);
}

// The last word goes to the lower row and the words before it to the upper one. Words joined by
// underscores count as one, so a heading of a single such word leaves the upper row empty.
void TestReportText::shortHeadingSharesTwoRows_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    // Wide enough for the whole heading: the words still share the rows.
    QTest::newRow("three words") << "Net farm income"
                                 << "Net farm"
                                 << "income";
    QTest::newRow("four words") << "Return on farm assets"
                                << "Return on farm"
                                << "assets";
    QTest::newRow("two words") << "Net Income"
                               << "Net"
                               << "Income";
    QTest::newRow("one word") << "Yield"
                              << ""
                              << "Yield";
    QTest::newRow("joined words") << "Gross_farm income"
                                  << "Gross farm"
                                  << "income";
    QTest::newRow("all joined") << "Net_farm_income"
                                << ""
                                << "Net farm income";
}

void TestReportText::shortHeadingSharesTwoRows()
{
    QFETCH(QString, heading);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    TestReport w;
    w.setReportDest(rdScreen);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    w.ColInfo[1].sLongHeading = heading;
    // The longest heading, "Return on farm assets", has 21 characters and fits in one row, so lack
    // of room cannot be what causes the break.
    w.ColInfo[1].iWidth = 24;
    w.ColInfo[1].pgJust = jLeft;
    w.WriteColHeads(2, 1, true);
    QCOMPARE(w.ColInfo[1].sHeading[0], upper);
    QCOMPARE(w.ColInfo[1].sHeading[1], lower);
    const QStringList lines = w.GetScreenResultAsStringList();
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).trimmed(), upper);
    QCOMPARE(lines.at(1).trimmed(), lower);
    w.CloseOutput(false);
}

// With false as the last argument the rows set by hand in sHeading are written as they are and
// sLongHeading is not needed.
void TestReportText::columnHeadingsOnText()
{
    TestReport w;
    w.setReportDest(rdHtmlList);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    w.ColInfo[1].sHeading[0] = QStringLiteral("Yield");
    w.ColInfo[1].sHeading[1] = QStringLiteral("bu");
    w.ColInfo[1].iWidth = 9;
    w.ColInfo[1].pgJust = jCenter;
    w.ColInfo[1].htmlStart = QStringLiteral("<tr><th>");
    // The column's own markup opens the table row but does not close it; the closing tr tag in the
    // expected lines is added by WriteColHeads.
    w.ColInfo[1].htmlEnd = QStringLiteral("</th>");
    w.WriteColHeads(2, 1, false);
    QCOMPARE(w.ReportContents(), (QStringList{QStringLiteral("<tr><th>Yield</th></tr>"),
                                              QStringLiteral("<tr><th>bu</th></tr>")}));
    w.CloseOutput(false);

    TestReport s;
    s.setReportDest(rdScreen);
    QVERIFY(s.OpenOutput(TPrinterOrientation::poPortrait));
    // The same headings go to the screen, where the html markup of the column must not show up.
    s.ColInfo = w.ColInfo;
    s.WriteColHeads(2, 1, false);
    // Centred with blanks: "bu" + 1 blank, right-aligned in 9 characters.
    QCOMPARE(s.GetScreenResultAsStringList(),
             (QStringList{QStringLiteral("    Yield"), QStringLiteral("      bu ")}));
}

void TestReportText::warningsTerminateAndWrap()
{
    TestReport w;
    w.setReportDest(rdScreen);
    w.setReportWidth(40);
    w.setReportDate(QStringLiteral("01/02/2024"));
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    // A text without a single blank offers no place to wrap, so it has to be cut at the full width
    // for the loop over the lines to end.
    w.WriteWarning(QString(200, QLatin1Char('x')), QStringLiteral("Farm"), 7);
    w.WriteWarning(QStringLiteral("short words that wrap over two lines here"), QString(), 7);
    QVERIFY(w.Warnings());
    QCOMPARE(w.WarningsPageCount(), 1);
    const QStringList lines = w.GetScreenResultAsStringList();
    QVERIFY(lines.first().startsWith(QLatin1String("File: ")));
    QVERIFY(lines.first().contains(QLatin1String("WARNINGS")));
    QVERIFY(lines.first().endsWith(QLatin1String("01/02/2024")));
    // Room per line: 40 - 10 - 2 = 28 characters; 200 x-es take 8 lines.
    int xs = 0;
    // The count finds lost or doubled characters at the cuts. It needs all the other text, the
    // second warning included, to be free of the letter x.
    for (const QString &l : lines)
        xs += static_cast<int>(l.count(QLatin1Char('x')));
    QCOMPARE(xs, 200);
    QVERIFY(lines.at(3).startsWith(QLatin1String("Warning   xxxx")));
    // The first 10 characters of a line are the label: "Warning" on the first line, then the given
    // name right-aligned in 8 plus 2 blanks on the second.
    QVERIFY(lines.at(4).startsWith(QLatin1String("    Farm  xxxx")));
    // "short words that wrap over " has 27 of the 28 characters allowed; "two" would make it 30,
    // so the line breaks there and keeps its last blank.
    QVERIFY(lines.contains(QStringLiteral("Warning   short words that wrap over ")));
    for (const QString &l : lines)
        QVERIFY2(l.length() <= 40, qPrintable(l));
}

// GetMemoLine returns one line and moves pos behind it. Width 10 leaves 9 characters: "one two "
// breaks at a blank, the line feed ends "three", and the alphabet is cut into 9, 9 and 8 letters,
// the last piece keeping its blank.
void TestReportText::memoLinesAlwaysProgress()
{
    TestReport w;
    w.setReportDest(rdScreen);
    w.setReportWidth(10);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    QString memo = QStringLiteral("one two three\nabcdefghijklmnopqrstuvwxyz end");
    int pos = 0;
    QStringList lines;
    // The guard ends the loop if a call does not move pos; the compare of pos below then fails
    // instead of the test hanging.
    for (int guard = 0; guard < 20 && pos < memo.length(); ++guard)
        lines << w.GetMemoLine(memo, pos, -1);
    QCOMPARE(pos, memo.length());
    QCOMPARE(lines,
             (QStringList{QStringLiteral("one two "), QStringLiteral("three"), QStringLiteral("abcdefghi"),
                          QStringLiteral("jklmnopqr"), QStringLiteral("stuvwxyz "), QStringLiteral("end")}));
}

void TestReportText::lineCenterTextOnFile()
{
    TestReport w;
    w.setReportDest(rdFile);
    w.setFileName(path(QStringLiteral("center.txt")));
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    // After an indent of 2 the line is 20 wide. " Total " takes 7, which leaves 13 dashes: 6 on
    // the left and the odd one on the right, making 7.
    w.DrawLineCenterText(-1, -1, 3, 0, 5, 2, 20, {}, QStringLiteral("Total"));
    // The centred line is left open, so an empty item with writeln is needed to end it.
    item(w, QString(), true);
    w.DrawLine(-1, -1, 3, 0, 5); // an empty line on files
    w.CloseOutput(false);
    QCOMPARE(readAll(path(QStringLiteral("center.txt"))), QStringLiteral("  ------ Total -------\n\n"));
}

void TestReportText::fileNameHelpers()
{
    // The dot is replaced as well, so a file extension has to be added after this call. Each
    // illegal character gives one underscore, which keeps the length.
    QCOMPARE(TZephReportControl::DeleteIllegalFileNameChars(QStringLiteral("a/b:c.d")),
             QStringLiteral("a_b_c_d"));
    QCOMPARE(TZephReportControl::DeleteIllegalFileNameChars(QStringLiteral("&*<>?\\|ok")),
             QStringLiteral("_______ok"));
    QCOMPARE(TZephReportControl::SpaceToUnderscore(QStringLiteral("a b c")), QStringLiteral("a_b_c"));
    QCOMPARE(TZephReportControl::UnderscoreToSpace(QStringLiteral("a_b")), QStringLiteral("a b"));
}

void TestReportText::screenPagesAndSections()
{
    TestReport w;
    w.setReportDest(rdScreen);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    w.NewScreenSection(QStringLiteral("Income"), 12, 0, 3, false);
    item(w, QStringLiteral("one"), true);
    w.NextPage();
    w.NextPage();
    QCOMPARE(w.GetScreenResultAsStringList().size(), 3);
    // The page change is marked among the screen lines by a row of 132 equals signs, directly
    // behind the one item written.
    QCOMPARE(w.GetScreenResultAsStringList().at(1), QString(132, QLatin1Char('=')));
    QCOMPARE(w.PreviewSectionList().Count(), 2);
    QCOMPARE(w.PreviewSectionList().GetPreviewInfo(0)->sSectionDesc, QStringLiteral("Income"));
    QCOMPARE(w.PreviewSectionList().GetPreviewInfo(0)->iPageTopLineCount, 2);
    // The page change adds a preview entry for the running section, with "(continued)" behind its
    // title and the category number 3 taken over from NewScreenSection.
    QCOMPARE(w.PreviewSectionList().GetPreviewInfo(1)->sSectionDesc, QStringLiteral("Income (continued)"));
    QCOMPARE(w.PreviewSectionList().GetPreviewInfo(1)->CategoryNumber, 3);
    w.PrintRTFText("{\\rtf1 x}"); // nothing on the screen lines
    QCOMPARE(w.GetScreenResultAsStringList().size(), 3);
}

// Creates main with the application object. The moc output is included below because the Q_OBJECT
// class is declared in this .cpp and not in a header.
QTEST_MAIN(TestReportText)
#include "tst_reporttext.moc"

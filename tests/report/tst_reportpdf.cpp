// PDF output read back with the poppler tools, and the PDF file series.
#include "testsupport_report.h"

#include "Messenger.h"
#include "ProcessLauncher.h"
#include "SystemPrinterBackend.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QtTest>

namespace {

const QString kArial = QStringLiteral("Arial");

// Writes numbered items from 1 up, each ending its line, so one item uses one page line and page
// breaks follow from the count.
void writeLines(TZephReportControl &w, const QString &prefix, int count)
{
    for (int i = 1; i <= count; ++i)
        w.WriteOutput(true, kArial, 10, {}, jLeft, 0.5, -1, 0, NoSpecialHeader, prefix + QString::number(i));
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void screenPdfReadBack_data();
    void screenPdfReadBack();
    void pdfFileGetsExtensionAndOpens();
    void secondOpenRestartsTheStream();
    void unwritableFolderIsReported();
    void writeFailureIsReported();
    void filledBoxPixels();
    void richTextInPdf();
    void printerToPdfFile();
    void fileSeriesJoinsRuns();
    void seriesNamesAndForeignFiles();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    TestFolders m_dir;
    RecordingMessenger m_messenger;
    RecordingProcessLauncher m_launcher;
    // The scopes are declared after the recorders they refer to. Members are destroyed in reverse
    // order, so the scopes end first.
    std::unique_ptr<MessengerScope> m_messengerScope;
    std::unique_ptr<ProcessLauncherScope> m_launcherScope;
};

void TestReportPdf::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(ReportTest::setUpEnvironment(m_dir));
    // A skip in initTestCase skips the whole class, so no test runs with the scopes, created
    // below, still unset.
    if (!PdfTools::available())
        QSKIP("poppler-utils are not installed (scripts/install-deps installs them)");
    m_messengerScope = std::make_unique<MessengerScope>(m_messenger);
    m_launcherScope = std::make_unique<ProcessLauncherScope>(m_launcher);
}

// Runs before every test function and data row, so the tests can count messages and launches from
// zero.
void TestReportPdf::init()
{
    m_messenger.clear();
    m_launcher.clear();
}

void TestReportPdf::screenPdfReadBack_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("pages");
    // Sizes are in points, 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792, whatever the dpi.
    // With 59 rows below each header, 130 rows need three pages.
    QTest::newRow("portrait 96") << false << 96 << "612 x 792 pts (letter)" << 3;
    // Landscape has 45 lines, 44 of them below the header: 44 + 44 + 12 = 100 rows.
    QTest::newRow("landscape 120") << true << 120 << "792 x 612 pts (letter)" << 3;
}

void TestReportPdf::screenPdfReadBack()
{
    QFETCH(bool, landscape);
    QFETCH(int, dpi);
    QFETCH(QString, size);
    QFETCH(int, pages);
    TestReport w;
    // Set before OpenOutput because the page is measured with it: 11 x 120 = 1320 px wide in
    // landscape.
    w.setScreenPixelsPerInch(dpi);
    w.setReportDest(rdPDFScreen);
    w.setReportName(QStringLiteral("Screen PDF"));
    QVERIFY(w.OpenOutput(landscape ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait));
    QCOMPARE(w.GetPageWidthPixels(), landscape ? 11 * dpi : int(8.5 * dpi));
    // The section is named before the first header; the page that follows then appears in the
    // preview list under the same name with "(continued)" added.
    w.NewScreenSection(QStringLiteral("Balance"), 0, 0, 0, true);
    w.NewPageHeader(NoSpecialHeader);
    writeLines(w, QStringLiteral("Row "), landscape ? 100 : 130);
    w.CloseOutput(false);
    // The bytes are read after CloseOutput, which finishes the document.
    const QByteArray pdf = w.GetScreenResultAsStream();
    QVERIFY(pdf.startsWith("%PDF"));
    const QString file = ReportTest::writeTemp(m_dir.path(), QStringLiteral("screen.pdf"), pdf);
    QCOMPARE(PdfTools::pageCount(file), pages);
    QCOMPARE(PdfTools::pageSize(file), size);
    const QString text = PdfTools::text(file);
    // The newline keeps "Row 10" from passing as "Row 1".
    QVERIFY(text.contains(QLatin1String("Row 1\n")));
    QVERIFY(text.contains(QLatin1String("Page 3")));
    QVERIFY(text.contains(landscape ? QLatin1String("Row 100") : QLatin1String("Row 130")));
    QVERIFY(m_launcher.calls().isEmpty()); // an in-memory PDF never opens
    QVERIFY(w.PreviewSectionList().Count() >= 3);
    QCOMPARE(w.PreviewSectionList().GetPreviewInfo(0)->sSectionDesc, QStringLiteral("Balance"));
    QCOMPARE(w.PreviewSectionList().GetPreviewInfo(1)->sSectionDesc, QStringLiteral("Balance (continued)"));
}

void TestReportPdf::pdfFileGetsExtensionAndOpens()
{
    TestReport w;
    w.setReportDest(rdPDFFile);
    w.setFileName(path(QStringLiteral("out")));
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    QVERIFY(w.bPrintPDF());
    w.WriteOutput(true, kArial, 10, {}, jLeft, 0, 0, 0, NoSpecialHeader, QStringLiteral("file text"));
    w.CloseOutput(false);
    const QString file = path(QStringLiteral("out.PDF"));
    QVERIFY(QFile::exists(file));
    QVERIFY(PdfTools::text(file).contains(QLatin1String("file text")));
    QCOMPARE(m_launcher.calls().size(), 1);
    QCOMPARE(m_launcher.calls().first().kind, RecordingProcessLauncher::Call::Kind::Open);
    QCOMPARE(m_launcher.calls().first().program, file);
    QVERIFY(m_messenger.messages().isEmpty());

    // The same writer is used again. With the automatic launch off, the call count stays at the
    // one from the first file.
    w.SetPDFAutoLaunch(false);
    w.setReportDest(rdPDFFile);
    w.setFileName(path(QStringLiteral("quiet.pdf")));
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    w.CloseOutput(false);
    QCOMPARE(m_launcher.calls().size(), 1);
}

void TestReportPdf::secondOpenRestartsTheStream()
{
    TestReport w;
    for (int run = 0; run < 2; ++run) {
        w.setReportDest(rdPDFScreen);
        QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
        // TestReport::NewPageHeader breaks the page when the number is above 0. Without this reset
        // the second run would begin with an extra page and end up with three instead of two.
        w.setPageNum(0);
        w.NewPageHeader(NoSpecialHeader);
        w.NextPage();
        w.CloseOutput(false);
    }
    const QByteArray pdf = w.GetScreenResultAsStream();
    QVERIFY(pdf.startsWith("%PDF"));
    // A PDF begins with this mark; a second one would mean that the first run's bytes were still
    // in the stream.
    QCOMPARE(pdf.count("%PDF"), 1);
    QCOMPARE(PdfTools::pageCount(ReportTest::writeTemp(m_dir.path(), QStringLiteral("two.pdf"), pdf)), 2);
}

void TestReportPdf::unwritableFolderIsReported()
{
    TestReport w;
    w.setReportDest(rdPDFFile);
    w.setFileName(path(QStringLiteral("no/such/folder/x.pdf")));
    QVERIFY(!w.OpenOutput(TPrinterOrientation::poPortrait));
    QVERIFY(w.CancelPrint());
    QCOMPARE(m_messenger.texts(),
             QStringList{QStringLiteral("Unable to create the PDF file. Check that it is not "
                                        "open in another application or by another user.")});
    // After a failed open the writer is cancelled, and writing and closing must have no effect: no
    // file, no launch.
    w.WriteOutput(true, kArial, 10, {}, jLeft, 0, 0, 0, NoSpecialHeader, QStringLiteral("ignored"));
    w.CloseOutput(false);
    QVERIFY(!QFile::exists(path(QStringLiteral("no/such/folder/x.pdf"))));
    QVERIFY(m_launcher.calls().isEmpty());
}

void TestReportPdf::writeFailureIsReported()
{
    // On Linux /dev/full can be opened, but each write to it fails as if the disk were full, which
    // gives a repeatable write error.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        QSKIP("no /dev/full on this system");
    TestReport w;
    w.setReportDest(rdPDFScreen);
    w.setUseExternalPDFStream(true);
    w.setExternalPdfStream(&full);
    // Opening succeeds; the failure ends up as one message to the user and a last entry in
    // ReportContents that names CloseOutput.
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    writeLines(w, QStringLiteral("lost "), 20);
    w.CloseOutput(false);
    QCOMPARE(m_messenger.messages().size(), 1);
    QVERIFY(!w.ReportContents().isEmpty());
    QVERIFY(w.ReportContents().last().startsWith(QLatin1String("--Exception in CloseOutput [")));
}

void TestReportPdf::filledBoxPixels()
{
    TestReport w;
    w.setReportDest(rdPDFScreen);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    // One inch square at (1 in, 1 in) from the paper's corner, red with a black border.
    w.FillBox(QPoint(96, 96), 1.0, 1.0, 12, QColor(255, 0, 0));
    w.CloseOutput(false);
    const QString file =
        ReportTest::writeTemp(m_dir.path(), QStringLiteral("box.pdf"), w.GetScreenResultAsStream());
    const QString prefix = path(QStringLiteral("box"));
    // At 72 dpi one pixel is one point: the page is 612 x 792 and the inch square covers 72 to 144
    // both ways.
    QVERIFY(PdfTools::renderFirstPage(file, prefix, 72));
    const QImage img(prefix + QStringLiteral(".png"));
    QVERIFY(!img.isNull());
    QCOMPARE(img.size(), QSize(612, 792));
    QCOMPARE(img.pixelColor(108, 108), QColor(255, 0, 0));   // inside
    QCOMPARE(img.pixelColor(60, 60), QColor(255, 255, 255)); // outside
    // Thickness 12 is 12/600 in, about 1.4 px at this size, centred on the edge at x = 144.
    QCOMPARE(img.pixelColor(144, 108), QColor(0, 0, 0));     // on the right border
}

void TestReportPdf::richTextInPdf()
{
    TestReport w;
    w.setReportDest(rdPDFScreen);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
    // Cell edges are given in twips, 1440 to the inch, so the two cells end at one and two inches.
    w.PrintRTFText(
        "{\\rtf1 {\\b Bold} plain\\par x\\par \\trowd\\cellx1440\\cellx2880\\pard\\intbl Cell A\\cell Cell "
        "B\\cell\\row}");
    w.CloseOutput(false);
    const QString text = PdfTools::text(
        ReportTest::writeTemp(m_dir.path(), QStringLiteral("rtf.pdf"), w.GetScreenResultAsStream()));
    QVERIFY2(text.contains(QLatin1String("Bold plain")), qPrintable(text));
    QVERIFY(text.contains(QLatin1String("Cell A")));
    QVERIFY(text.contains(QLatin1String("Cell B")));
}

void TestReportPdf::printerToPdfFile()
{
    // The printer destination on a printer that prints into a PDF file: no dialog.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path(QStringLiteral("printed.pdf")));
    printer.setPageSize(QPageSize(QPageSize::Letter));
    SystemPrinterBackend printing;
    TestReport w;
    w.setPrinterBackend(&printing);
    // The printer and the backend belong to the test and are declared before the writer, so they
    // outlive it. A printer handed over like this is used without asking the dialog.
    w.setPrinter(&printer);
    w.setReportDest(rdPrinter);
    QVERIFY(w.OpenOutput(TPrinterOrientation::poLandscape));
    QCOMPARE(w.MaxPgLine(), 45);
    QCOMPARE(w.ActiveCanvasPixelsPerInch(), printer.resolution());
    QCOMPARE(w.topMarginPx(), printer.resolution() / 2);
    w.NewPageHeader(NoSpecialHeader);
    // 44 lines fit below the header in landscape, so 50 lines take two pages.
    writeLines(w, QStringLiteral("Printed "), 50);
    w.CloseOutput(false);
    const QString file = path(QStringLiteral("printed.pdf"));
    QCOMPARE(PdfTools::pageCount(file), 2);
    QCOMPARE(PdfTools::pageSize(file), QStringLiteral("792 x 612 pts (letter)"));
    QVERIFY(PdfTools::text(file).contains(QLatin1String("Printed 50")));

    TestReport cancelled;
    cancelled.setPrinterBackend(&printing);
    // A dialog that returns false stands for the user's cancel: OpenOutput fails and sets
    // CancelPrint but shows no message, unlike the missing backend below, which is reported.
    cancelled.setPrintDialog([](QPrinter &) { return false; });
    cancelled.setReportDest(rdPrinter);
    QVERIFY(!cancelled.OpenOutput(TPrinterOrientation::poPortrait));
    QVERIFY(cancelled.CancelPrint());
    QVERIFY(m_messenger.messages().isEmpty());

    // Without a printer backend nothing can print: reported, not a silent cancel.
    TestReport unprintable;
    unprintable.setReportDest(rdPrinter);
    QVERIFY(!unprintable.OpenOutput(TPrinterOrientation::poPortrait));
    QCOMPARE(m_messenger.messages().size(), 1);
}

void TestReportPdf::fileSeriesJoinsRuns()
{
    const QString temp = QString::fromUtf8(qgetenv("ZEPH_TEMP_DIR"));
    // Someone else's file that happens to match the old name pattern.
    const QString foreign = ReportTest::writeTemp(temp, QStringLiteral("pdf0.TMP"), "not ours");
    const QString finalName = path(QStringLiteral("series.pdf"));
    // An old file at the final name must be replaced, not extended; the search for "stale" below
    // checks that.
    ReportTest::writeTemp(m_dir.path(), QStringLiteral("series.pdf"), "stale content");

    TestReport w;
    // The name set before StartPDFFileSeries is the one the joined file gets; the interim names
    // set in the loop do not replace it.
    w.setFileName(finalName);
    w.StartPDFFileSeries();
    QStringList interims;
    for (int run = 1; run <= 2; ++run) {
        w.SetPDFInputFile(QString());
        const QString interim = w.GetNextInterimPDFFileName();
        interims << interim;
        QVERIFY(!interim.startsWith(temp + QStringLiteral("pdf"))); // a private folder, not the shared one
        QVERIFY(interim.endsWith(QStringLiteral("/pdf%1.TMP").arg(run - 1)));
        w.setFileName(interim);
        w.setReportDest(rdPDFFile);
        QVERIFY(w.OpenOutput(TPrinterOrientation::poPortrait));
        w.setPageNum(0);
        w.NewPageHeader(NoSpecialHeader);
        // Run 1 needs two pages, 59 + 11 lines, and run 2 one.
        writeLines(w, QStringLiteral("Run %1 line ").arg(run), run == 1 ? 70 : 10);
        w.CloseOutput(false);
        QVERIFY(QFile::exists(interim));
    }
    QCOMPARE(PdfTools::pageCount(interims.at(0)), 2);
    // The second interim holds the pages of the first as well, 2 + 1 = 3, so the last interim
    // already contains the whole series.
    QCOMPARE(PdfTools::pageCount(interims.at(1)), 3);
    // Cleared so that launches recorded during the runs do not count; only the one for the
    // finished file is checked.
    m_launcher.clear();
    w.FinishPDFFileSeries();
    QCOMPARE(w.FileName(), finalName);
    QCOMPARE(PdfTools::pageCount(finalName), 3); // pages(run 1) + pages(run 2), nothing stale
    const QString text = PdfTools::text(finalName);
    QVERIFY(text.contains(QLatin1String("Run 1 line 70")));
    QVERIFY(text.contains(QLatin1String("Run 2 line 10")));
    QVERIFY(!text.contains(QLatin1String("stale")));
    for (const QString &interim : interims)
        QVERIFY(!QFile::exists(interim));
    QVERIFY(!QDir(QFileInfo(interims.first()).absolutePath()).exists());
    QVERIFY(QFile::exists(foreign)); // only the series' own files go
    QCOMPARE(m_launcher.calls().size(), 1);
    QCOMPARE(m_launcher.calls().first().program, finalName);
}

void TestReportPdf::seriesNamesAndForeignFiles()
{
    TestReport w;
    w.setFileName(path(QStringLiteral("names.pdf")));
    w.StartPDFFileSeries();
    const QString first = w.GetNextInterimPDFFileName();
    QVERIFY(!first.isEmpty());
    // There is no name before the first one, so the answer is empty.
    QCOMPARE(w.GetPrevInterimPDFFileName(), QString());
    QCOMPARE(w.GetNextInterimPDFFileName(), first); // the counter went back to 0
    const QString second = w.GetNextInterimPDFFileName();
    const QString third = w.GetNextInterimPDFFileName();
    Q_UNUSED(third);
    // The counter stood behind the third name; one step back gives the second.
    QCOMPARE(w.GetPrevInterimPDFFileName(), second);

    // A PDF the series did not make cannot be continued; that is recorded.
    TestReport v;
    v.setFileName(path(QStringLiteral("other.pdf")));
    v.StartPDFFileSeries();
    const QString foreign = ReportTest::writeTemp(m_dir.path(), QStringLiteral("foreign.pdf"), "%PDF-1.4");
    // The refusal goes to ReportContents only. The single message counted further down comes from
    // FinishPDFFileSeries.
    v.SetPDFInputFile(foreign);
    QCOMPARE(v.ReportContents().size(), 1);
    // Finishing with nothing written reports and keeps the name.
    v.FinishPDFFileSeries();
    QCOMPARE(m_messenger.messages().size(), 1);
    QCOMPARE(v.FileName(), path(QStringLiteral("other.pdf")));
    QVERIFY(!QFile::exists(path(QStringLiteral("other.pdf"))));
}

QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"

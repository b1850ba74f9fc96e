// The thermometer report of the demo's reports against reference files: the
// drawing operations of the page outputs and the text destinations. A change
// of one pixel or one character shows as a diff; rewrite the references with
// KORNSTAT_UPDATE_GOLDEN=1 when the change is meant.
#include "PageGeometry.h"
#include "RecordingSurface.h"
#include "TestFolders.h"
#include "ThermoGrid.h"
#include "frmPDFThermoComparePc.h"
#include "testsupport_golden.h"
#include "testsupport_thermodemo.h"

#include "Messenger.h"

#include <QBuffer>
#include <QPrinter>
#include <QtTest>

namespace {

const QString kTitle = QStringLiteral("Financial Standards Measures");
const QString kFarmInfo = QStringLiteral("Demo Farm; 2023 analysis");

// One run of the report: its input and how it is asked for.
struct Run
{
    QList<DemoData::ReportDef> reports;
    QString title = kTitle;
    QString addOn;
    bool averages = false;
    bool blankLine = false; // a line with an empty title after the third
};

void fillGrid(const Run &run, TDataForThermoGrid &grid)
{
    ThermoDemo::appendLines(grid, run.reports);
    if (!run.blankLine || grid.iTotalLines() < 3)
        return;
    // The loader appends only; a blank line in the middle is made by moving
    // the later lines behind a new one.
    TDataForThermoGrid copy;
    for (int i = 1; i <= grid.iTotalLines(); ++i) {
        *copy.AddOneMoreLine() = *grid.Line(i);
        if (i == 3) {
            TOneThermoLine *blank = copy.AddOneMoreLine();
            blank->iSectionNum = grid.Line(i)->iSectionNum;
            blank->iFarmDecile = 4;
        }
    }
    grid.Clear();
    for (int i = 1; i <= copy.iTotalLines(); ++i)
        *grid.AddOneMoreLine() = *copy.Line(i);
}

// The operations drawn at dpi: through the PDF stream, or the printer's road
// (print and preview) when printer is set.
QString drawnOps(const Run &run, int dpi, bool printer)
{
    TDataForThermoGrid grid;
    fillGrid(run, grid);
    RecordingSurface surface(dpi, PageMath::letterPx(dpi, true));
    TfrmPDFThermoComparePc report;
    report.setCanvasOverride(&surface);
    report.setPrintDialog([](QPrinter &) { return true; });
    QBuffer stream;
    report.Execute(run.averages, run.title, run.addOn, {}, {}, kFarmInfo, ThermoDemo::optionLines(), {},
                   printer ? rdPrinter : rdPDFFile, printer ? nullptr : &stream, &grid);
    return Golden::dumpOps(surface);
}

QString writtenFile(const Run &run, TReportDest dest, const QString &file)
{
    TDataForThermoGrid grid;
    fillGrid(run, grid);
    TfrmPDFThermoComparePc report;
    report.Execute(run.averages, run.title, run.addOn, {}, {}, kFarmInfo, ThermoDemo::optionLines(), file,
                   dest, nullptr, &grid);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(not written: %1)").arg(file);
    return QString::fromUtf8(f.readAll());
}

Run demoReport(int enterprise, int code)
{
    Run run;
    for (const DemoData::ReportDef &r : DemoData::reports())
        if (r.enterprise == enterprise && r.reportCode == code) {
            run.reports = {r};
            run.title = r.name;
        }
    return run;
}

} // namespace

Q_DECLARE_METATYPE(Run)

class TestThermoGolden : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sampleReport();
    void demoReports_data();
    void demoReports();

private:
    TestFolders m_dir{TestFolders::Layout::Shared};
    RecordingMessenger m_messenger;
    std::unique_ptr<MessengerScope> m_scope;
};

void TestThermoGolden::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QLocale::setDefault(QLocale::c());
}

void TestThermoGolden::init()
{
    m_messenger.clear();
    m_scope = std::make_unique<MessengerScope>(m_messenger);
}

void TestThermoGolden::cleanup()
{
    QVERIFY2(m_messenger.messages().isEmpty(), qPrintable(m_messenger.texts().join(QLatin1Char('\n'))));
    m_scope.reset();
}

// Every farm report in one, as the sample program writes it: several pages,
// the summary page, and every destination the report has.
void TestThermoGolden::sampleReport()
{
    Run run;
    run.reports = ThermoDemo::farmReports();
    QVERIFY_GOLDEN(QStringLiteral("thermo_sample.pdf.ops"), drawnOps(run, 300, false));
    QVERIFY_GOLDEN(QStringLiteral("thermo_sample.printer.ops"), drawnOps(run, 600, true));
    QVERIFY_GOLDEN(QStringLiteral("thermo_sample.txt"), writtenFile(run, rdFile, m_dir.filePath("s.txt")));
    QVERIFY_GOLDEN(QStringLiteral("thermo_sample.csv"), writtenFile(run, rdCSVFile, m_dir.filePath("s.csv")));
    QVERIFY_GOLDEN(QStringLiteral("thermo_sample.html"),
                   writtenFile(run, rdHtmlFile, m_dir.filePath("s.html")));
}

void TestThermoGolden::demoReports_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Run>("run");
    QTest::newRow("farm 2") << "thermo_farm2" << demoReport(DemoData::kEnterpriseFarm, 2);
    QTest::newRow("farm 3") << "thermo_farm3" << demoReport(DemoData::kEnterpriseFarm, 3);
    Run balance = demoReport(DemoData::kEnterpriseFarm, 4);
    balance.averages = true;
    balance.addOn =
        QStringLiteral(" for farms with more than 500 crop acres, grain and livestock, 2021-2023");
    QTest::newRow("farm 4, averages, add-on") << "thermo_farm4" << balance;
    Run crop = demoReport(DemoData::kEnterpriseCrop, DemoData::kCropReportCode);
    crop.blankLine = true;
    QTest::newRow("crop, blank line") << "thermo_crop" << crop;
    QTest::newRow("dairy") << "thermo_dairy"
                           << demoReport(DemoData::kEnterpriseLivestock, DemoData::kDairyLivestockCode);
}

void TestThermoGolden::demoReports()
{
    QFETCH(QString, name);
    QFETCH(Run, run);
    QVERIFY(!run.reports.isEmpty());
    QVERIFY_GOLDEN(name + QStringLiteral(".pdf.ops"), drawnOps(run, 300, false));
    QVERIFY_GOLDEN(name + QStringLiteral(".txt"), writtenFile(run, rdFile, m_dir.filePath(name + ".txt")));
    QVERIFY_GOLDEN(name + QStringLiteral(".csv"), writtenFile(run, rdCSVFile, m_dir.filePath(name + ".csv")));
}

QTEST_MAIN(TestThermoGolden)
#include "tst_thermogolden.moc"

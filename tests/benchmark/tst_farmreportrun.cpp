/*
 * Runs a FarmReportRun from request to outcome against a scripted FakeKornstat and checks the
 * outcome, the boxes, the files written and how often a report was launched or waited for. The
 * farm fixture, the INI file and the messenger scope are set up once, while init() clears the
 * recorded boxes, removes the report PDF and installs a fresh fake clock for each test. A test
 * scripts its fake and hands it to run(), which builds a new TdmKornstatDb on the fake transport,
 * makes the request and returns a Run. Boxes pass through PleaseWaitWatcher to the
 * RecordingMessenger whose texts the tests read.
 */
#include "Clock.h"
#include "DemoReportLines.h"
#include "FarmFileBuilder.h"
#include "FarmFileSession.h"
#include "FarmReportRun.h"
#include "FieldDef.h"
#include "IniFile.h"
#include "MasterListBuilder.h"
#include "Messenger.h"
#include "PdfTools.h"
#include "PlanOnAPageGathering.h"
#include "PlanOnAPageOutput.h"
#include "RowStore.h"
#include "TestFolders.h"
#include "ZephTypes.h"
#include "dmKornstatDb.h"
#include "dmMSTFileClient.h"
#include "dmTlHdbServer.h"
#include "dmTlMSTFileServer.h"
#include "frmPdfViewer.h"
#include "frmPleaseWait.h"
#include "testsupport_fakekornstat.h"
#include "testsupport_farmrun.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTest>
#include <QTimer>

namespace {

// Notes, for every box shown, whether the please-wait window was still on
// screen behind it.
class PleaseWaitWatcher final : public Messenger
{
public:
    // The target is held by reference, so it must outlive the watcher; in the test class
    // m_messages is declared before m_watcher for that reason.
    explicit PleaseWaitWatcher(Messenger &target) : m_target(target) {}
    Button show(const Message &message) override
    {
        // The window is looked at before the box is passed on, so the state noted is the one the
        // user would see at the moment the box opens. The form pointer may be null when no window
        // exists.
        if (pleaseWaitForm() && pleaseWaitForm()->isVisible())
            m_behind.append(message.text);
        // The target's answer goes back unchanged, so watching does not alter the course of the
        // run.
        return m_target.show(message);
    }
    const QStringList &shownBehind() const { return m_behind; }
    void clear() { m_behind.clear(); }

private:
    Messenger &m_target;
    QStringList m_behind;
};

} // namespace

// The run's roads against a scripted service: every way it ends, each with
// the please-wait window down again.
class TestFarmReportRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void earlierRequestIsReportedAtOnce();
    void endings_data();
    void endings();
    void planGoesToItsDestination_data();
    void planGoesToItsDestination();
    void planThatCannotBeSavedSaysSo();

private:
    // What run() hands back: the outcome plus two counters that the launcher and the wait handler
    // raise through references while the run is going on.
    struct Run
    {
        // Has no initial value; it is assigned from farmRun.run() before the struct is returned.
        FarmReportRun::Outcome outcome;
        int waits = 0;
        int launches = 0;
    };
    Run run(FakeKornstat &fake, int year = 2023, int report = 2, TReportDest destination = rdPDFFile,
            const FarmReportRun::ConfigureViewer &configureViewer = {});
    void addLine(FakeKornstat &fake, int reportId, int line, int code, const QString &title);
    QString pdf() const { return m_dir.filePath(QStringLiteral("report.pdf")); }
    void addPlanLines(FakeKornstat &fake);

    TestFolders m_dir{TestFolders::Layout::Shared};
    QString m_destFileName; // empty: pdf()
    QString m_ini;
    FarmRunFixture m_fixture;
    RecordingMessenger m_messages;
    PleaseWaitWatcher m_watcher{m_messages};
    // Made in initTestCase() and kept for the whole test object. Members are destroyed in reverse
    // order, so the scope goes before the watcher and the messenger it refers to.
    std::unique_ptr<MessengerScope> m_messengerScope;
    std::unique_ptr<FakeClock> m_clock;
    // Declared after m_clock so that the scope is destroyed before the clock it was given.
    std::unique_ptr<ClockScope> m_clockScope;
};

void TestFarmReportRun::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_fixture.setUp(m_dir.path(), &error), qPrintable(error));
    m_ini = m_dir.filePath(QStringLiteral("myKornstat.INI"));
    // The database module reads its server address from this INI file; the same address is
    // expected again in the box texts of endings_data().
    QVERIFY(IniFile(m_ini).writeString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"),
                                       QStringLiteral("https://kornstat.test/soap")));
    m_messengerScope = std::make_unique<MessengerScope>(m_watcher);
}

void TestFarmReportRun::init()
{
    m_messages.clear();
    m_watcher.clear();
    // A PDF left by an earlier test would spoil the checks that a failed or previewed run writes
    // no file.
    QFile::remove(pdf());
    // The old clock can be replaced here because cleanup() has already dropped the scope that
    // referred to it.
    m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9), Qt::UTC));
    m_clockScope = std::make_unique<ClockScope>(*m_clock);
}

void TestFarmReportRun::cleanup()
{
    m_clockScope.reset();
}

TestFarmReportRun::Run TestFarmReportRun::run(FakeKornstat &fake, int year, int report,
                                              TReportDest destination,
                                              const FarmReportRun::ConfigureViewer &configureViewer)
{
    TdmKornstatDb db(nullptr, &fake.transport, m_ini);
    db.setMachineID(QStringLiteral("4242"));
    // Cancel gives up a row the service refused; the "reject" scenario then ends as StoreFailed.
    db.setReconcileHandler(
        [](ClientDataSet &, UpdateKind, ReconcileError &) { return ReconcileAction::Cancel; });
    Run r;
    // The launcher only counts, so nothing is opened. It holds r by reference, and r lives until
    // after the run is over.
    db.setReportLauncher([&r](const QUrl &) { ++r.launches; });
    QObject owner;
    FarmReportRun farmRun({m_fixture.masterLists(), m_fixture.history(), &db, &owner});
    // Returning false ends a wait at once, so a new request can end no better than WaitEnded here.
    // Tests that expect Reported must script a request that is already finished.
    farmRun.setWaitForLines([&r](TdmKornstatDb &) {
        ++r.waits;
        return false; // the user cancelled the wait
    });
    farmRun.setConfigureViewer(configureViewer);
    // The lambda is called back from inside the run, which is why the nesting of the please-wait
    // window can be checked in it. Report and year come from run()'s arguments, the rest of the
    // options from the farm window's defaults.
    r.outcome = farmRun.run([&] {
        // The request is made with the please-wait window already up.
        [&] { QCOMPARE(pleaseWaitNesting(), 1); }();
        FarmReportRequest request;
        request.options = TThermoOptRec::farmWindowDefaults();
        request.options.ReportType = report;
        request.options.FarmYrToCompare = year;
        request.summary.reportDescLine = QStringLiteral("Financial Standards Measures");
        request.summary.farmInfoLine = QStringLiteral("Prairie Demo Farm; %1 analysis").arg(year);
        request.summary.allOptions = QStringList{QStringLiteral("My Information"),
                                                 QStringLiteral("     Year to compare: %1").arg(year)};
        request.destination = destination;
        // A test redirects the output by setting m_destFileName beforehand; left empty, the report
        // goes to pdf(), the file init() removes.
        request.destFileName = m_destFileName.isEmpty() ? pdf() : m_destFileName;
        request.farmName = QStringLiteral("Prairie Demo Farm");
        return request;
    });
    // QCOMPARE leaves its function with a plain return, which does not compile in a function that
    // returns a Run, so it is wrapped in a lambda returning nothing. A failure is recorded but
    // does not stop run() itself. Nesting 0 means that the window was taken down on whichever road
    // the run ended.
    [&] { QCOMPARE(pleaseWaitNesting(), 0); }();
    return r;
}

// Adds one result line to the fake's results table, filling the row by field name so that the
// order of the columns does not matter. Fields not set here stay invalid QVariants. The reportId
// must be that of a scripted request for the run to find the line.
void TestFarmReportRun::addLine(FakeKornstat &fake, int reportId, int line, int code, const QString &title)
{
    const FieldDefs &defs = fake.results->fieldDefs();
    std::vector<QVariant> row(defs.size());
    const auto set = [&](const char *name, const QVariant &v) {
        row[size_t(FieldTypes::indexOf(defs, QString::fromLatin1(name)))] = v;
    };
    set("ID", fake.results->liveCount() + 1);
    set("ReportID", reportId);
    set("LineNumber", line);
    set("LineTitle", title);
    set("LineVariableCode", code);
    set("SectionNumber", 1);
    set("DecimalPoints", 2);
    set("GroupValue", 1.5);
    set("GroupCount", 40);
    // Fills ten pairs of columns whose names end in two digits, 01 to 10. The decile values fall
    // from 2.8 to 1.0 and the right values from 2.75 to 0.5, so neighbouring columns differ.
    for (int k = 1; k <= 10; ++k) {
        set(QStringLiteral("DecileValue%1").arg(k, 2, 10, QLatin1Char('0')).toLatin1().constData(),
            3.0 - 0.2 * k);
        set(QStringLiteral("RightValue%1").arg(k, 2, 10, QLatin1Char('0')).toLatin1().constData(),
            3.0 - 0.25 * k);
    }
    // Unmodified marks the line as a stored row, not as a pending insert.
    fake.results->addRow(row, RowStatus::Unmodified);
}

void TestFarmReportRun::earlierRequestIsReportedAtOnce()
{
    FakeKornstat fake;
    // The number before the dot equals the request's id, which is what makes request 100 count as
    // finished.
    fake.addRequest(100, QStringLiteral("100.pdf"));
    addLine(fake, 100, 1, 20010, QStringLiteral("Current ratio"));
    addLine(fake, 100, 2, 20020, QStringLiteral("Working capital"));
    const Run r = run(fake);
    QCOMPARE(r.outcome, FarmReportRun::Outcome::Reported);
    // No trigger, no wait: the finished request's lines are used.
    QCOMPARE(r.launches, 0);
    QCOMPARE(r.waits, 0);
    QVERIFY(m_messages.messages().isEmpty());
    QFile file(pdf());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes, so a file that is merely present or empty does not
    // pass.
    QVERIFY(file.read(5) == "%PDF-");
}

// The scenario text is a small script that endings() takes apart, so a new row needs either one of
// its prefixes ("year ", "report ", "plan ") or a branch of its own there. Outcomes travel as int
// and are compared as int.
void TestFarmReportRun::endings_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("launches");
    QTest::addColumn<int>("waits");
    using O = FarmReportRun::Outcome;
    // A file without a year-end analysis leaves the year box empty.
    QTest::newRow("no year to compare")
        << "year 0" << int(O::NoFarmYear) << QStringList{FarmReportRun::noYearEndAnalysisMessage()} << 0 << 0;
    QTest::newRow("no farm row") << "year 1990" << int(O::GatherFailed)
                                 << QStringList{FarmReportRun::noFarmDataMessage(1990)} << 0 << 0;
    QTest::newRow("report without variables")
        << "report 7" << int(O::GatherFailed) << QStringList{} << 0 << 0;
    // The plan needs exactly one analysis of the year (the file has 2019 to
    // 2024, the year after holds none).
    QTest::newRow("plan without the year's analysis")
        << "plan 2025" << int(O::PlanNotFilled)
        << QStringList{PlanOnAPageGathering::noActualYearMessage(2025)} << 0 << 0;
    // Two boxes are expected, in this order: first the database module's with server and cause,
    // then the run's own.
    QTest::newRow("log-in fails")
        << "unreachable" << int(O::LoginFailed)
        << QStringList{QStringLiteral("A connection with Kornstat could not be established\n\n"
                                      "Kornstat at https://kornstat.test/soap: Connection refused"),
                       FarmReportRun::loginFailedMessage()}
        << 0 << 0;
    QTest::newRow("request not stored")
        << "reject" << int(O::StoreFailed) << QStringList{FarmReportRun::storeFailedMessage()} << 0 << 0;
    // The row is stored but cannot be found again. Without its identifier no report can be
    // launched, hence 0 launches.
    QTest::newRow("identifier not read back")
        << "lost" << int(O::ReadBackFailed) << QStringList{FarmReportRun::timingIssueMessage()} << 0 << 0;
    // The one scenario without a branch in endings(): an unscripted fake stores the row and gives
    // it back, the report is launched once, and the wait handler in run() then says no. Cancelling
    // shows no box.
    QTest::newRow("wait cancelled") << "new" << int(O::WaitEnded) << QStringList{} << 1 << 1;
    // The request is finished, so nothing is launched or waited for, but there are no lines to
    // report. This ending is silent.
    QTest::newRow("finished without lines") << "empty" << int(O::NoLines) << QStringList{} << 0 << 0;
    // Answers with an HTTP error or a fault end the run with one box that
    // names the server and the cause.
    const QString server = QStringLiteral("https://kornstat.test/soap");
    QTest::newRow("HTTP 404") << "404" << int(O::ServiceFailed)
                              << QStringList{FarmReportRun::serviceErrorMessage(
                                     server, QStringLiteral("The server answered HTTP status 404"))}
                              << 0 << 0;
    QTest::newRow("HTTP 500") << "500" << int(O::ServiceFailed)
                              << QStringList{FarmReportRun::serviceErrorMessage(
                                     server, QStringLiteral("The server answered HTTP status 500"))}
                              << 0 << 0;
    // A service that answers with a fault gets one box, unlike the unreachable one above, which
    // gets two.
    QTest::newRow("fault on the log-in")
        << "log-in fault" << int(O::ServiceFailed)
        << QStringList{FarmReportRun::serviceErrorMessage(server, QStringLiteral("scripted fault"))} << 0
        << 0;
    QTest::newRow("fault on the lines")
        << "lines fault" << int(O::ServiceFailed)
        << QStringList{FarmReportRun::serviceErrorMessage(server, QStringLiteral("scripted fault"))} << 0
        << 0;
    QTest::newRow("group too small") << "no data" << int(O::NoData)
                                     << QStringList{FarmReportRun::notEnoughDataMessage()} << 0 << 0;
}

void TestFarmReportRun::endings()
{
    QFETCH(QString, scenario);
    QFETCH(int, outcome);
    QFETCH(QStringList, messages);
    QFETCH(int, launches);
    QFETCH(int, waits);
    FakeKornstat fake;
    int year = 2023;
    int report = 2;
    // mid(5) cuts off "year ", so "year 1990" gives 1990 and "year 0" gives 0, the value for an
    // empty year box.
    if (scenario.startsWith(QLatin1String("year ")))
        year = scenario.mid(5).toInt();
    else if (scenario.startsWith(QLatin1String("report ")))
        report = scenario.mid(7).toInt();
    else if (scenario.startsWith(QLatin1String("plan "))) {
        // Report 29 is the plan on a page; the same number is used by addPlanLines().
        report = 29;
        year = scenario.mid(5).toInt();
    } else if (scenario == QLatin1String("unreachable"))
        fake.unreachable = true;
    else if (scenario == QLatin1String("404") || scenario == QLatin1String("500"))
        fake.httpStatus = scenario.toInt();
    else if (scenario == QLatin1String("log-in fault"))
        fake.faultOperation = QStringLiteral("EchoString");
    else if (scenario == QLatin1String("lines fault")) {
        fake.addRequest(100, QStringLiteral("100.pdf"));
        fake.faultOperation = QStringLiteral("SAS_GetRecords");
        // The match query uses the same operation as the fetch of the lines. Naming the provider
        // aims the fault at the lines, so the run gets past the match first.
        fake.faultProvider = QStringLiteral("dsprvdrPercentileResults");
    } else if (scenario == QLatin1String("reject"))
        fake.rejectInserts = true;
    else if (scenario == QLatin1String("lost"))
        fake.beforeReadBack = [&fake](int) {
            // nextId - 1 is the row the run has just stored. With another machine number in it,
            // the read-back for machine 4242 finds nothing on any of its tries.
            fake.setRequestValue(fake.nextId - 1, QStringLiteral("IP"), "9");
        };
    else if (scenario == QLatin1String("empty"))
        fake.addRequest(100, QStringLiteral("100.pdf"));
    else if (scenario == QLatin1String("no data")) {
        fake.addRequest(100, QStringLiteral("100.pdf"));
        // A first line with this title is how the service says that the group is too small, so the
        // run must look at the text and not just at the number of lines.
        fake.addResultLine(100, 1, QString::fromLatin1(kNoDataLineTitle));
    }

    const Run r = run(fake, year, report);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(m_messages.texts(), messages);
    QCOMPARE(m_watcher.shownBehind(), QStringList{}); // no box over a blank please-wait window
    if (outcome == int(FarmReportRun::Outcome::ServiceFailed))
        QCOMPARE(m_messages.messages().front().icon, Messenger::Icon::Error);
    QCOMPARE(r.launches, launches);
    QCOMPARE(r.waits, waits);
    // None of these endings may leave a report behind; init() has removed any older one.
    QVERIFY(!QFile::exists(pdf()));
    if (outcome == int(FarmReportRun::Outcome::GatherFailed) ||
        outcome == int(FarmReportRun::Outcome::PlanNotFilled) ||
        outcome == int(FarmReportRun::Outcome::NoFarmYear))
        QVERIFY(fake.calls.isEmpty()); // the service is not asked
}

// Scripts request 100 as finished, with the demo enterprise farm's lines for report 29, so that a
// plan can be made without a launch or a wait.
void TestFarmReportRun::addPlanLines(FakeKornstat &fake)
{
    fake.addRequest(100, QStringLiteral("100.pdf"));
    const DemoData::ReportDef *plan = DemoData::findReport(DemoData::kEnterpriseFarm, 29);
    QVERIFY(plan);
    for (const DemoData::ReportLineDef &l : plan->lines)
        addLine(fake, 100, l.lineNumber, l.variableCode, l.description);
}

void TestFarmReportRun::planThatCannotBeSavedSaysSo()
{
    FakeKornstat fake;
    addPlanLines(fake);
    // The folders on this path do not exist, so writing the PDF must fail.
    const QString nowhere = m_dir.filePath(QStringLiteral("no/such/folder/plan.pdf"));
    m_destFileName = nowhere;
    const Run r = run(fake, 2023, 29, rdPDFFile);
    // Cleared before the checks, because a failing QCOMPARE returns at once and would leave the
    // path set for the tests that follow.
    m_destFileName.clear();
    QCOMPARE(r.outcome, FarmReportRun::Outcome::PlanNotWritten);
    QCOMPARE(m_messages.texts(), QStringList{PlanOnAPageOutput::saveFailedMessage(nowhere)});
    QCOMPARE(m_messages.messages().constFirst().icon, Messenger::Icon::Error);
    QVERIFY(!QFile::exists(nowhere));
}

void TestFarmReportRun::planGoesToItsDestination_data()
{
    QTest::addColumn<int>("destination");
    QTest::newRow("preview") << int(rdPDFScreen);
    QTest::newRow("printer") << int(rdPrinter);
    QTest::newRow("PDF file") << int(rdPDFFile);
}

void TestFarmReportRun::planGoesToItsDestination()
{
    QFETCH(int, destination);
    FakeKornstat fake;
    addPlanLines(fake);

    // The viewer: what it showed, whether it was shown, what it printed.
    QString caption;
    QString label;
    // Stays at -1 when the viewer's callback has not run, which cannot be mistaken for a page
    // count.
    int pages = -1;
    bool shown = false;
    const QString printed = m_dir.filePath(QStringLiteral("printed.pdf"));
    // init() removes only pdf(), so this file has to be cleared here before each destination.
    QFile::remove(printed);
    const auto configure = [&](TfrmPdfViewer &viewer) {
        // Stands in for the print dialog: it sends the printer's output to a PDF file that can be
        // examined, and returns true as if the user had accepted.
        viewer.setPrintDialog([&](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        });
        // The callback fires once an event loop runs, that is, while the viewer is open. It notes
        // the viewer's state and then closes it with reject(); otherwise a preview would wait for
        // a user. With the viewer as context object, the callback is dropped if the viewer is
        // destroyed first.
        QTimer::singleShot(0, &viewer, [&] {
            shown = viewer.isVisible();
            caption = viewer.windowTitle();
            label = viewer.findChild<QLabel *>(QStringLiteral("lblPageNumber"))->text();
            pages = viewer.pageCount();
            viewer.reject();
        });
    };
    const Run r = run(fake, 2023, 29, TReportDest(destination), configure);
    QCOMPARE(r.outcome, FarmReportRun::Outcome::Reported);
    QCOMPARE(r.waits, 0);
    QVERIFY2(m_messages.messages().isEmpty(), qPrintable(m_messages.texts().join(QLatin1Char('|'))));

    QString document;
    switch (destination) {
    case rdPDFScreen:
        QVERIFY(shown);
        QCOMPARE(caption, PlanOnAPageOutput::viewerCaption());
        QCOMPARE(label, QStringLiteral("Page 1 of 2"));
        QCOMPARE(pages, 2);
        QVERIFY(!QFile::exists(pdf()));
        // A preview leaves no file, so the checks on the document below do not apply.
        return;
    case rdPrinter:
        QVERIFY(!shown); // printed without being shown
        document = printed;
        break;
    default:
        QVERIFY(!shown);
        document = pdf();
        break;
    }
    QVERIFY(QFile::exists(document));
    // The checks above need no outside tools and have run by now; only reading the PDF's pages and
    // text is skipped.
    if (!PdfTools::available())
        QSKIP("poppler-utils are not installed");
    QCOMPARE(PdfTools::pageCount(document), 2);
    const QString text = PdfTools::text(document);
    // The farm name and the year line come from the request built in run(), the other texts from
    // the plan itself, so both sources must reach the paper.
    for (const QString &expected : {QStringLiteral("Plan on a Page"), QStringLiteral("Prairie Demo Farm"),
                                    QStringLiteral("Income Statement"), QStringLiteral("Current ratio"),
                                    QStringLiteral("Year to compare: 2023")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
}

QTEST_MAIN(TestFarmReportRun)
#include "tst_farmreportrun.moc"

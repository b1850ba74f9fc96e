/*
 * Seeds a store with demo data, starts a KornstatService on it and points a TdmKornstatDb at that
 * service through an INI file; the tests then hand jobs to FarmReportHeadless::run and check the
 * outcome, the messages, the requests the service recorded and the PDF. initTestCase builds these
 * parts once, init clears the traces of the previous test, and job packs the shared parts into one
 * run. The store keeps its finished requests from test to test, so a request that was answered
 * once is not triggered again, and triggers are compared as a difference, not as a total.
 */
#include "ClientDataSet.h"
#include "DemoPopulation.h"
#include "DemoSeed.h"
#include "FarmDataGathering.h"
#include "FarmFileBuilder.h"
#include "FarmFileSession.h"
#include "FarmReportHeadless.h"
#include "Field.h"
#include "IniFile.h"
#include "KornstatService.h"
#include "KornstatStore.h"
#include "MasterListBuilder.h"
#include "Messenger.h"
#include "OptionsDbBuilder.h"
#include "PdfTools.h"
#include "TestFolders.h"
#include "ZephTypes.h"
#include "dmKornstatDb.h"
#include "dmMSTFileClient.h"
#include "dmOptionsDb.h"
#include "dmTlHdbServer.h"
#include "dmTlMSTFileServer.h"
#include "frmPleaseWait.h"

#include "../testsupport_farmrun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

// The farm comparison end to end, with nobody at the window: the demo farm,
// the demo options and master lists, and our benchmark service with the demo
// population on a loopback port; the report ends up as a PDF that is read
// back.
class TestFarmReportRunService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    // Qt Test runs the slots in the order of declaration, and this one has to come before
    // identicalRequestSkipsTheTrigger: both ask for allFarms(), and the single wait and trigger
    // expected here occur only while that request is still unanswered in the store.
    void roadEndsInAPdf();
    void planRoadEndsInATwoPagePdf();
    void identicalRequestSkipsTheTrigger();
    void tooSmallAGroupSaysSo();
    void logInFailure();

private:
    HeadlessFarmReport job(TdmKornstatDb &db, const FarmOptMemory::Values &choices) const;
    static FarmOptMemory::Values allFarms();
    int triggers() const;
    QString pdf() const { return m_dir.filePath(QStringLiteral("farm.pdf")); }
    QString memory() const { return m_dir.filePath(QStringLiteral("myKornstatFopts.ini")); }

    // Declared first and therefore destroyed last, after the members that work on files inside it.
    TestFolders m_dir{TestFolders::Layout::Shared};
    QString m_ini;
    // The service is built on *m_store, so the store stays above it: members are destroyed in
    // reverse order, and the service has to go first.
    std::unique_ptr<KornstatStore> m_store;
    std::unique_ptr<KornstatService> m_service;
    std::unique_ptr<TdmKornstatDb> m_db;
    FarmRunFixture m_fixture;
    TdmOptionsDb m_options;
    RecordingMessenger m_messages;
    // Built on m_messages and so declared below it; the scope ends before the recorder it refers
    // to.
    std::unique_ptr<MessengerScope> m_messengerScope;
};

// The order matters: the store is opened and seeded before the service starts, the service runs
// before its URLs are read, and the URLs are in the INI file before the client is built on it. If
// a check fails here, Qt Test runs none of the test functions.
void TestFarmReportRunService::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before anything else can speak up, so that messages land in m_messages, where the tests
    // count and compare them.
    m_messengerScope = std::make_unique<MessengerScope>(m_messages);
    QString error;

    KornstatStore::Options storeOptions;
    storeOptions.fileName = m_dir.filePath(QStringLiteral("kornstat.sqlite"));
    m_store = std::make_unique<KornstatStore>(storeOptions);
    QVERIFY2(m_store->open(&error), qPrintable(error));
    DemoData::PopulationOptions population;
    population.farmYears = 600;
    population.withEnterprises = false;
    QVERIFY2(DemoSeed::initDemo(*m_store, population, &error), qPrintable(error));
    m_service = std::make_unique<KornstatService>(*m_store, KornstatService::Options{});
    QVERIFY2(m_service->start(&error), qPrintable(error));
    m_ini = m_dir.filePath(QStringLiteral("myKornstat.INI"));
    IniFile ini(m_ini);
    // DefaultServer is the address for the SOAP calls, ReportURL the one that triggers a report;
    // the two requests go to different paths of the same service.
    QVERIFY(ini.writeString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"), m_service->soapUrl()));
    QVERIFY(
        ini.writeString(QStringLiteral("KORNSTAT"), QStringLiteral("ReportURL"), m_service->triggerUrl()));
    m_db = std::make_unique<TdmKornstatDb>(nullptr, nullptr, m_ini);

    const QString options = OptionsDbBuilder::write(m_dir.path(), &error);
    QVERIFY2(!options.isEmpty(), qPrintable(error));
    QVERIFY2(m_options.OpenOptionsDb(options), qPrintable(m_options.lastError()));

    // The demo farm without its working capital of 2023: that line must
    // print "n/a" rather than a zero.
    const auto withoutWorkingCapital = [](const QString &farm) {
        // Stays false unless the update really changed a row, so a farm file without a 2023 row
        // makes the patch report failure instead of leaving the "n/a" checks to fail later without
        // a visible cause.
        bool patched = false;
        {
            // The inner block destroys the query and the database handle before removeDatabase()
            // is called; Qt warns that the connection is still in use if a handle outlives it.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("farm-patch"));
            db.setDatabaseName(farm);
            QSqlQuery q(db);
            // The chain stops at the first failure, so the row count is asked for only after the
            // statement has run.
            patched =
                db.open() &&
                q.exec(QStringLiteral("UPDATE FM_GUIDE SET WorkingCapitalEnd = NULL WHERE HdbMainDataId IN "
                                      "(SELECT HdbMainDataId FROM HdbMainData WHERE Year = 2023)")) &&
                q.numRowsAffected() > 0;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("farm-patch"));
        return patched;
    };
    QVERIFY2(m_fixture.setUp(m_dir.path(), &error, withoutWorkingCapital), qPrintable(error));
}

// Runs before each test function. With the old PDF gone, a file found afterwards was written by
// the test itself, and with the option memory gone no choice carries over. The store and the
// service's list of requests are left as they are.
void TestFarmReportRunService::init()
{
    m_messages.clear();
    QFile::remove(pdf());
    QFile::remove(memory());
}

// The widest request: state and years stay at "0" and no group is named. tooSmallAGroupSaysSo
// starts from these values and narrows all three; the plan test changes the report code alone.
FarmOptMemory::Values TestFarmReportRunService::allFarms()
{
    FarmOptMemory::Values v;
    v.farmYear = QStringLiteral("2023");
    v.reportCode = QStringLiteral("2");
    v.state = QStringLiteral("0");
    v.years = QStringLiteral("0");
    return v;
}

// The client is a parameter because logInFailure brings its own, pointed at a stopped service; the
// rest comes from the shared members. The job holds plain pointers to the client and the options,
// so both must outlive the run.
HeadlessFarmReport TestFarmReportRunService::job(TdmKornstatDb &db,
                                                 const FarmOptMemory::Values &choices) const
{
    HeadlessFarmReport j;
    j.farmerName = FarmFileBuilder::farmName();
    j.history = m_fixture.history();
    j.kornstat = &db;
    // In a const method m_options counts as const, while the job wants a pointer it may write
    // through. The cast is well defined because the test object itself is not const.
    j.options = const_cast<TdmOptionsDb *>(&m_options);
    j.masterLists = m_fixture.masterLists();
    j.choices = choices;
    j.memoryPath = memory();
    j.pdfFile = pdf();
    j.waitTickMs = 20;
    return j;
}

// Counts over the whole life of m_service, since nothing here clears its requests. SOAP calls are
// recorded in the same list and are left out by their path. Callers take the number before and
// after a run.
int TestFarmReportRunService::triggers() const
{
    int n = 0;
    for (const KornstatService::RecordedRequest &r : m_service->requests())
        n += r.path.startsWith(QLatin1String(KornstatService::kTriggerPath)) ? 1 : 0;
    return n;
}

void TestFarmReportRunService::roadEndsInAPdf()
{
    const int triggersBefore = triggers();
    const HeadlessFarmReportResult r = FarmReportHeadless::run(job(*m_db, allFarms()));
    // The outcome is an optional, and dereferencing an empty one is undefined, so this check has
    // to come before the next line.
    QVERIFY(r.outcome.has_value());
    QCOMPARE(*r.outcome, FarmReportRun::Outcome::Reported);
    // No finished request matches yet, so the run has to trigger the report once and wait once for
    // its lines.
    QCOMPARE(r.waits, 1);
    QCOMPARE(triggers(), triggersBefore + 1);
    QVERIFY2(m_messages.messages().isEmpty(), qPrintable(m_messages.texts().join(QLatin1Char('|'))));
    // Back at zero, so whatever please-wait windows the run opened have been closed again.
    QCOMPARE(pleaseWaitNesting(), 0);
    // init() removed this file, so the year can only have been written by the run.
    QCOMPARE(IniFile(memory()).readString(QStringLiteral("FARM"), QStringLiteral("FarmYear")),
             QStringLiteral("2023"));

    // The farm's values and deciles are in the lines.
    ClientDataSet &lines = *m_db->GetReportResults();
    // The expected figure comes from the builder of the farm file and not from the report, so an
    // error on the way from the file to the line shows up.
    const double ratio =
        FarmFileBuilder::demoValue(QStringLiteral("FM_GUIDE"), QStringLiteral("CurrentRatioEnd"), 2023);
    // locate() moves the cursor, and the field reads below, including the nine bounds, refer to
    // the row it found.
    QVERIFY(lines.locate(QStringLiteral("LineVariableCode"), 20010));
    QCOMPARE(lines.fieldByName(QStringLiteral("FarmValue")).asFloat(), ratio);
    FarmData::DecileBounds bounds;
    // Nine bounds separate ten deciles. The fields count from 01 and the array from 0: k = 1 reads
    // RightValue01 into bounds[0], k = 9 reads RightValue09 into bounds[8].
    for (int k = 1; k <= 9; ++k)
        bounds[size_t(k - 1)] =
            lines.fieldByName(QStringLiteral("RightValue%1").arg(k, 2, 10, QLatin1Char('0'))).asFloat();
    const int decile = FarmData::decileOf(ratio, bounds, true);
    QCOMPARE(lines.fieldByName(QStringLiteral("FarmDecile")).asInteger(), decile);
    // The line whose 2023 figure initTestCase set to NULL: it carries the marker value and decile
    // 0, which lies outside 1 to 10, so no cell is picked out for it.
    QVERIFY(lines.locate(QStringLiteral("LineVariableCode"), 20020));
    QCOMPARE(lines.fieldByName(QStringLiteral("FarmValue")).asFloat(), NotAvailableValue);
    QCOMPARE(lines.fieldByName(QStringLiteral("FarmDecile")).asInteger(), 0);

    // ... and on the pages.
    QVERIFY(QFile::exists(pdf()));
    const QString text = PdfTools::text(pdf());
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    for (const QString &expected :
         {QStringLiteral("Financial Standards Measures"), QStringLiteral("myKornstat"),
          QStringLiteral("Prairie Demo Farm; 2023 analysis"), QStringLiteral("Current ratio"),
          QStringLiteral("Working capital"), QStringLiteral("n/a"), QStringLiteral("10%"),
          QStringLiteral("100%"), QStringLiteral("Kornstat Farm Characteristics"),
          QStringLiteral("Year to compare: 2023")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // Ties the figure to its label, which a plain search for the number would not. A ratio of 1.5
    // is looked for as "1.50" right after "Current ratio", and the closing white space keeps
    // "1.503" from matching.
    const QRegularExpression ratioLine(
        QStringLiteral("Current ratio\\s+%1\\s").arg(QString::number(ratio, 'f', 2)));
    QVERIFY2(text.contains(ratioLine), qPrintable(ratioLine.pattern()));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Working capital\\s+n/a\\s"))));

    // The farm's deciles are highlighted: yellow cells on the first page.
    const QString prefix = m_dir.filePath(QStringLiteral("page"));
    QVERIFY(PdfTools::renderPages(pdf(), prefix, 60, 1, 1));
    // The renderer adds its own page number to the prefix, so the file is found by pattern;
    // exactly one match also shows that a single page was rendered.
    const QStringList pages = QDir(m_dir.path()).entryList({QStringLiteral("page*.png")});
    QCOMPARE(pages.size(), 1);
    const QImage page(m_dir.filePath(pages.first()));
    QVERIFY(!page.isNull());
    // Only pure yellow counts. Blended pixels at the edges of a cell are missed, which does no
    // harm, as one full pixel is enough.
    int yellow = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            yellow += page.pixelColor(x, y) == QColor(255, 255, 0) ? 1 : 0;
    }
    QVERIFY2(yellow > 0, "no highlighted decile cell");
    // Reached only when the checks above have passed. The variable holds the target path, and
    // QFile::copy does not overwrite a file that exists there.
    if (qEnvironmentVariableIsSet("KORNSTAT_KEEP_FARM_PDF"))
        QFile::copy(pdf(), qEnvironmentVariable("KORNSTAT_KEEP_FARM_PDF"));
}

void TestFarmReportRunService::identicalRequestSkipsTheTrigger()
{
    // This run may already find the answer left by roadEndsInAPdf, so its waits are not checked;
    // it only makes sure that a finished request exists, also when this test is run alone.
    const HeadlessFarmReportResult first = FarmReportHeadless::run(job(*m_db, allFarms()));
    QCOMPARE(*first.outcome, FarmReportRun::Outcome::Reported);
    const int triggersBefore = triggers();
    // Without this the file of the first run would satisfy the check for the PDF below.
    QFile::remove(pdf());
    const HeadlessFarmReportResult again = FarmReportHeadless::run(job(*m_db, allFarms()));
    QCOMPARE(*again.outcome, FarmReportRun::Outcome::Reported);
    QCOMPARE(again.waits, 0);
    QCOMPARE(triggers(), triggersBefore);
    QVERIFY(QFile::exists(pdf()));
    QCOMPARE(pleaseWaitNesting(), 0);
}

void TestFarmReportRunService::tooSmallAGroupSaysSo()
{
    FarmOptMemory::Values v = allFarms();
    // Takes state and group from the same entry so that they fit together; if several groups were
    // marked tiny, the last one would be used.
    for (const DemoData::GroupItem &g : DemoData::groups()) {
        if (g.tiny) {
            v.state = QString::number(g.stateCode);
            v.groupName = g.organizationId;
        }
    }
    v.years = QStringLiteral("2023"); // one year of a small group
    // Guards the test itself: with no tiny group in the demo data the choices would still name no
    // group, and the run would ask for something else.
    QVERIFY(!v.groupName.isEmpty());
    const HeadlessFarmReportResult r = FarmReportHeadless::run(job(*m_db, v));
    QCOMPARE(*r.outcome, FarmReportRun::Outcome::NoData);
    QCOMPARE(r.request.GroupName, v.groupName);
    QCOMPARE(m_messages.texts(), QStringList{FarmReportRun::notEnoughDataMessage()});
    QVERIFY(!QFile::exists(pdf()));
    QCOMPARE(pleaseWaitNesting(), 0);
}

void TestFarmReportRunService::logInFailure()
{
    // A service that is not there any more.
    KornstatService gone(*m_store, KornstatService::Options{});
    QString error;
    QVERIFY2(gone.start(&error), qPrintable(error));
    // Starting and stopping a real service yields a well-formed address where nobody listens any
    // more, so the connection is refused at once and the test needs no time-out.
    const QString url = gone.soapUrl();
    gone.stop();
    const QString ini = m_dir.filePath(QStringLiteral("gone.INI"));
    QVERIFY(IniFile(ini).writeString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"), url));
    // A client of its own, so m_db keeps its settings. The stopped service shared m_store, and the
    // client service test calls resumeQueries() after such a stop; a test added behind this one
    // may need that too.
    TdmKornstatDb db(nullptr, nullptr, ini);

    const HeadlessFarmReportResult r = FarmReportHeadless::run(job(db, allFarms()));
    QCOMPARE(*r.outcome, FarmReportRun::Outcome::LoginFailed);
    const QStringList texts = m_messages.texts();
    // Two boxes in a fixed order: first the client's, with the server and the cause, then the
    // run's own.
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[0].section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("A connection with Kornstat could not be established"));
    QVERIFY2(texts[0].contains(QStringLiteral("Kornstat at %1: ").arg(url)), qPrintable(texts[0]));
    QVERIFY2(texts[0].contains(QStringLiteral("refused"), Qt::CaseInsensitive), qPrintable(texts[0]));
    QCOMPARE(texts[1], FarmReportRun::loginFailedMessage());
    QVERIFY(!QFile::exists(pdf()));
    QVERIFY(QFile::exists(memory())); // remembered all the same
    QCOMPARE(pleaseWaitNesting(), 0);
}

void TestFarmReportRunService::planRoadEndsInATwoPagePdf()
{
    FarmOptMemory::Values choices = allFarms();
    choices.reportCode = QStringLiteral("29");
    const HeadlessFarmReportResult r = FarmReportHeadless::run(job(*m_db, choices));
    QVERIFY(r.outcome.has_value());
    QCOMPARE(*r.outcome, FarmReportRun::Outcome::Reported);
    QCOMPARE(r.request.ReportType, 29);
    QVERIFY2(m_messages.messages().isEmpty(), qPrintable(m_messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(pleaseWaitNesting(), 0);

    QVERIFY(QFile::exists(pdf()));
    QCOMPARE(PdfTools::pageCount(pdf()), 2);
    // Points at 72 to the inch: 612 by 792 is 8.5 by 11 inches, which is US letter.
    const QString size = PdfTools::pageSize(pdf());
    QVERIFY2(size.contains(QStringLiteral("612 x 792")) && size.contains(QStringLiteral("letter")),
             qPrintable(size));

    const QString text = PdfTools::text(pdf());
    // The farm file holds 2019 to 2024: three analysed years up to 2023,
    // no projections, so next year's column is a line to fill in.
    for (const QString &expected :
         {QStringLiteral("Plan on a Page"), FarmFileBuilder::farmName(), QStringLiteral("3-year"),
          QStringLiteral("Average"), QStringLiteral("Actual"), QStringLiteral("Group"),
          QStringLiteral("Benchmark"), QStringLiteral("2024"), QStringLiteral("Projected"),
          QStringLiteral("___________"), QStringLiteral("Income Statement"),
          QStringLiteral("Balance Sheet (Market Value)"), QStringLiteral("Farm Financial Standards Measures"),
          QStringLiteral("Repayment Capacity"), QStringLiteral("Plan on a Page (continued)"),
          QStringLiteral("Year to compare: 2023"), QStringLiteral("Kornstat Farm Characteristics")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    // The year's own figure sits in the actual column, after the average.
    const double ratio =
        FarmFileBuilder::demoValue(QStringLiteral("FM_GUIDE"), QStringLiteral("CurrentRatioEnd"), 2023);
    // The \S+ stands for the average, whatever it is, so the farm's figure must be the second one
    // after the label; found in the first column, it would not match.
    const QRegularExpression ratioLine(
        QStringLiteral("Current ratio\\s+\\S+\\s+%1\\s").arg(QString::number(ratio, 'f', 2)));
    QVERIFY2(text.contains(ratioLine), qPrintable(ratioLine.pattern()));
    // The options go on the second page only.
    const QStringList pages = text.split(QLatin1Char('\f'));
    // pdftotext ends a page with a form feed, so two pages may split into three pieces, the last
    // one empty; hence at least two and not exactly two.
    QVERIFY(pages.size() >= 2);
    QVERIFY(!pages.at(0).contains(QStringLiteral("Year to compare")));
    QVERIFY(pages.at(1).contains(QStringLiteral("Year to compare: 2023")));
}

QTEST_MAIN(TestFarmReportRunService)
#include "tst_farmreportrun_service.moc"

/*
 * Drives the crop comparison window against a real service in the same process and checks outcome,
 * request, result lines and PDF. initTestCase builds the costly parts once: store, seeded
 * population, listening service, client settings, options database and farm. Each test then
 * describes the user's choices as remembered settings, and run() writes them to a file, lets the
 * window load them and report without showing a dialog. One test follows the road to a finished
 * PDF, the other stops at a group too small to compare. init() clears messages, PDF and remembered
 * settings, so neither test sees the other's leftovers.
 */
#include "ClientDataSet.h"
#include "DemoPopulation.h"
#include "DemoSeed.h"
#include "FarmFileBuilder.h"
#include "Field.h"
#include "IniFile.h"
#include "KornstatService.h"
#include "KornstatStore.h"
#include "Messenger.h"
#include "OptionsDbBuilder.h"
#include "PdfTools.h"
#include "ResultMerge.h"
#include "TestFolders.h"
#include "dmKornstatDb.h"
#include "dmOptionsDb.h"
#include "frmCallKornstat.h"
#include "frmPleaseWait.h"
#include "frmSummCropOpt.h"

#include "../testsupport_farmrun.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

// The crop comparison end to end, with nobody at the window: the demo farm,
// options and master lists, and our benchmark service with the demo
// population (crop enterprises included) on a loopback port; the report ends
// up as a PDF that is read back.
class TestCropReportRunService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void roadEndsInAPdf();
    void tooSmallAGroupOfEnterprisesSaysSo();

private:
    // What a test needs once the window is gone, copied out by run(). The outcome is optional, so
    // it is checked before it is dereferenced.
    struct Run
    {
        std::optional<ComparisonRun::Outcome> outcome;
        TThermoOptRec request;
        CropGathering gathering;
        int waits = 0;
    };
    Run run(const QList<std::pair<const char *, QString>> &memory);
    QString pdf() const { return m_dir.filePath(QStringLiteral("crop.pdf")); }
    QString memory() const { return m_dir.filePath(QStringLiteral("myKornstatCopts.ini")); }

    // Members are destroyed in reverse order: the client database goes before the service it talks
    // to, the service before its store, and the folder that holds their files last.
    TestFolders m_dir{TestFolders::Layout::Shared};
    std::unique_ptr<KornstatStore> m_store;
    std::unique_ptr<KornstatService> m_service;
    std::unique_ptr<TdmKornstatDb> m_db;
    FarmRunFixture m_fixture;
    TdmOptionsDb m_options;
    RecordingMessenger m_messages;
    std::unique_ptr<MessengerScope> m_messengerScope;
};

// The order matters: the service's addresses are known after start() and must be in the INI file
// before the client database is created from it.
void TestCropReportRunService::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_messengerScope = std::make_unique<MessengerScope>(m_messages);
    QString error;
    KornstatStore::Options storeOptions;
    storeOptions.fileName = m_dir.filePath(QStringLiteral("kornstat.sqlite"));
    m_store = std::make_unique<KornstatStore>(storeOptions);
    QVERIFY2(m_store->open(&error), qPrintable(error));
    DemoData::PopulationOptions population;
    // Set here instead of relying on the program's default of 2000: a smaller population to seed.
    population.farmYears = 600;
    QVERIFY2(DemoSeed::initDemo(*m_store, population, &error), qPrintable(error));
    // Default options leave the choice of address and port to the service, which is why the URLs
    // are asked for afterwards.
    m_service = std::make_unique<KornstatService>(*m_store, KornstatService::Options{});
    QVERIFY2(m_service->start(&error), qPrintable(error));
    const QString ini = m_dir.filePath(QStringLiteral("myKornstat.INI"));
    IniFile settings(ini);
    QVERIFY(
        settings.writeString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"), m_service->soapUrl()));
    QVERIFY(settings.writeString(QStringLiteral("KORNSTAT"), QStringLiteral("ReportURL"),
                                 m_service->triggerUrl()));
    m_db = std::make_unique<TdmKornstatDb>(nullptr, nullptr, ini);
    const QString options = OptionsDbBuilder::write(m_dir.path(), &error);
    QVERIFY2(!options.isEmpty(), qPrintable(error));
    QVERIFY2(m_options.OpenOptionsDb(options), qPrintable(m_options.lastError()));
    QVERIFY2(m_fixture.setUp(m_dir.path(), &error), qPrintable(error));
}

// Runs before each test. Without the removals, a PDF left by one test would satisfy or spoil the
// checks of the next, and old remembered choices would mix with the new ones.
void TestCropReportRunService::init()
{
    m_messages.clear();
    QFile::remove(pdf());
    QFile::remove(memory());
}

// Plays the user: choices go in through the memory file, and the report goes to a file instead of
// a screen or printer.
TestCropReportRunService::Run
TestCropReportRunService::run(const QList<std::pair<const char *, QString>> &memory)
{
    // The parameter hides the member function of the same name, hence this->. The file is complete
    // before the window is given its path.
    IniFile ini(this->memory());
    for (const auto &[key, value] : memory)
        ini.writeString(QStringLiteral("FARM"), QString::fromLatin1(key), value);
    Run r;
    TfrmSummCropOpt window(nullptr, FarmFileBuilder::farmName(), m_fixture.history(), m_db.get(), &m_options);
    window.setMasterLists(m_fixture.masterLists());
    window.setOptionMemoryPath(this->memory());
    window.prepareDialog();
    // Replaces the window's wait for result lines by one that counts its calls. It holds r by
    // reference, which works because r is declared before the window and outlives it.
    window.setWaitForLines([&r](TdmKornstatDb &kornstat) {
        ++r.waits;
        TfrmCallKornstat wait(nullptr, &kornstat);
        // A short 20 ms tick keeps the test from idling between looks at the service.
        wait.Timer1()->setInterval(20);
        return wait.Execute();
    });
    window.setDestination(rdPDFFile, pdf());
    r.outcome = window.runChosenReport();
    // Copied before clearLists() and before the window is destroyed at the end of the function.
    r.request = window.reportOpts();
    r.gathering = window.gathering();
    window.clearLists();
    return r;
}

void TestCropReportRunService::roadEndsInAPdf()
{
    // Corn of the last year, whose projection (a second analysis of the
    // year) must not be summed into the farm's figures.
    const int year = 2024;
    // The values are texts, as the INI file stores them.
    const Run r = run({{"FarmYear", QString::number(year)},
                       {"MyCropCode", QString::number(FarmFileBuilder::CornCode)},
                       {"MyCropOrg", QStringLiteral("False")},
                       {"MyTenureSet", QStringLiteral("(1)")},
                       {"MyFieldDesc", QStringLiteral("All")},
                       {"State", QStringLiteral("0")},
                       {"Years", QStringLiteral("0")}});
    QVERIFY(r.outcome);
    QCOMPARE(*r.outcome, ComparisonRun::Outcome::Reported);
    // Joins the messages into the failure output, so an unexpected one can be read in the test
    // log.
    QVERIFY2(m_messages.messages().isEmpty(), qPrintable(m_messages.texts().join(QLatin1Char('|'))));
    // Checks that each opened please-wait window was closed again.
    QCOMPARE(pleaseWaitNesting(), 0);
    QCOMPARE(r.waits, 1);
    QCOMPARE(r.request.Enterprise, 5);
    QCOMPARE(r.request.CpHistCode, int(FarmFileBuilder::CornCode));
    QCOMPARE(r.gathering.FCountDivisor, 1);

    // The farm's crop figures and deciles are in the lines.
    const double acres =
        FarmFileBuilder::demoValue(QStringLiteral("CP_GENIN"), QStringLiteral("NormalAcres"), year);
    const double yield =
        FarmFileBuilder::demoValue(QStringLiteral("CP_GENIN"), QStringLiteral("Yield"), year);
    const double gross =
        FarmFileBuilder::demoValue(QStringLiteral("CP_GENIN"), QStringLiteral("GrossReturn"), year);
    ClientDataSet &lines = *m_db->GetReportResults();
    const std::pair<int, double> expected[] = {{41010, acres}, {41030, yield}, {41130, gross}};
    for (const auto &[code, value] : expected) {
        // Besides finding the line, locate() makes it the current record, which the field reads
        // and currentBounds() below depend on.
        QVERIFY(lines.locate(QStringLiteral("LineVariableCode"), code));
        QCOMPARE(lines.fieldByName(QStringLiteral("FarmValue")).asFloat(), value);
        // The decile is worked out again from the bounds in the line itself, so no fixed number
        // depends on the seeded population.
        QCOMPARE(lines.fieldByName(QStringLiteral("FarmDecile")).asInteger(),
                 ResultMerge::decileOf(value, ResultMerge::currentBounds(lines), true));
    }

    // ... and on the pages.
    if (qEnvironmentVariableIsSet("KORNSTAT_KEEP_CROP_PDF"))
        QFile::copy(pdf(), qEnvironmentVariable("KORNSTAT_KEEP_CROP_PDF"));
    // Reads the text back out of the PDF; an empty result points to the tool or the file, before
    // single phrases are blamed.
    const QString text = PdfTools::text(pdf());
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    for (const QString &wanted :
         {QStringLiteral("Corn per acre"),
          QStringLiteral("Prairie Demo Farm; 2024 analysis; Tenure:Owned Land; Field:All"),
          QStringLiteral("Yield per acre"), QStringLiteral("Gross return per acre"),
          QStringLiteral("Year to compare: 2024"), QStringLiteral("Tenure(s): Owned Land")})
        QVERIFY2(text.contains(wanted), qPrintable(wanted));
    // The summary page names the crop; the report lays the text out in its own columns.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Crop:\\s+Corn"))));
    // Printed with one decimal, so a yield of 182.46 is looked for as 182.5. The closing \\s keeps
    // a longer number such as 182.53 from matching.
    const QRegularExpression yieldLine(
        QStringLiteral("Yield per acre\\s+%1\\s").arg(QString::number(yield, 'f', 1)));
    QVERIFY2(text.contains(yieldLine), qPrintable(yieldLine.pattern()));
}

void TestCropReportRunService::tooSmallAGroupOfEnterprisesSaysSo()
{
    // The corn enterprises of a tiny group in one year: fewer than the
    // service's smallest group.
    QString state, group;
    // Takes the state and the group from the same item, since they are used together in the
    // request. With several tiny groups the last one would win.
    for (const DemoData::GroupItem &g : DemoData::groups()) {
        if (g.tiny) {
            state = QString::number(g.stateCode);
            group = g.organizationId;
        }
    }
    // Fails here if the demo population has no tiny group; an empty name would otherwise ask for a
    // different comparison.
    QVERIFY(!group.isEmpty());
    const Run r = run({{"FarmYear", QStringLiteral("2023")},
                       {"MyCropCode", QString::number(FarmFileBuilder::CornCode)},
                       {"MyCropOrg", QStringLiteral("False")},
                       {"MyTenureSet", QStringLiteral("(1)")},
                       {"State", state},
                       {"GroupName", group},
                       {"Years", QStringLiteral("2023")}});
    QCOMPARE(*r.outcome, ComparisonRun::Outcome::NoData);
    QCOMPARE(r.request.GroupName, group);
    // Comparing the whole list demands exactly one message, so a second one would fail the test
    // too.
    QCOMPARE(m_messages.texts(), QStringList{ComparisonRun::notEnoughDataMessage()});
    // init() removed any earlier PDF, so a file found here would come from this run.
    QVERIFY(!QFile::exists(pdf()));
    QCOMPARE(pleaseWaitNesting(), 0);
}

QTEST_MAIN(TestCropReportRunService)
#include "tst_cropreportrun_service.moc"

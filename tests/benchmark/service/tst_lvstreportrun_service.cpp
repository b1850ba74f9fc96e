/*
 * Drives the option window TfrmSummLvstOpt without showing it. run() writes the choices into the
 * option memory file, prepares the window, lets it carry out the report and copies its results
 * into a Run, which the tests compare with the demo figures, the lines held by m_db and the text
 * of the PDF. initTestCase builds the store, service, client and farm data once; init removes the
 * files of the previous run. One test takes two kinds of livestock all the way to the PDF, the
 * other withholds the setup data and expects the run to stop before the service is involved.
 */
#include "ClientDataSet.h"
#include "DemoPopulation.h"
#include "DemoSeed.h"
#include "DmSetFileClient.h"
#include "FarmFileBuilder.h"
#include "Field.h"
#include "IniFile.h"
#include "KornstatService.h"
#include "KornstatStore.h"
#include "Messenger.h"
#include "OptionsDbBuilder.h"
#include "PdfTools.h"
#include "ResultMerge.h"
#include "SetupDbBuilder.h"
#include "TestFolders.h"
#include "dmKornstatDb.h"
#include "dmOptionsDb.h"
#include "dmTlSetFileServer.h"
#include "frmCallKornstat.h"
#include "frmPleaseWait.h"
#include "frmSummLvstOpt.h"

#include "../testsupport_farmrun.h"

#include <QFile>
#include <QTest>
#include <QTimer>

#include <cmath>

// The livestock comparison end to end, with nobody at the window: the demo
// farm, options, master lists and setup database, and our benchmark service
// with the demo population (livestock enterprises included) on a loopback
// port; the report ends up as a PDF that is read back.
class TestLvstReportRunService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void roadEndsInAPdf_data();
    void roadEndsInAPdf();
    void missingFarmFiguresSaySo();

private:
    // What is worth keeping of a run, held by value because the window it comes from is gone when
    // run() returns. The outcome stays empty if the run never got as far as one, so the tests
    // check it before they dereference it.
    struct Run
    {
        std::optional<ComparisonRun::Outcome> outcome;
        TThermoOptRec request;
        ReportOptionsSummary summary;
        LvstGathering gathering;
        int waits = 0;
    };
    Run run(const QList<std::pair<const char *, QString>> &memory, bool withSetup = true);
    QString pdf() const { return m_dir.filePath(QStringLiteral("livestock.pdf")); }
    QString memory() const { return m_dir.filePath(QStringLiteral("myKornstatLopts.ini")); }

    TestFolders m_dir{TestFolders::Layout::Shared};
    std::unique_ptr<KornstatStore> m_store;
    std::unique_ptr<KornstatService> m_service;
    std::unique_ptr<TdmKornstatDb> m_db;
    // The client below is given a share in this server as well as its interface, so the server
    // lives at least as long as the client. m_otherOutput refers to *m_setup and is therefore
    // declared after it.
    std::shared_ptr<TdmTlSetFileServer> m_setupServer;
    std::unique_ptr<TDmSetFileClient> m_setup;
    std::unique_ptr<SetupLvstOtherOutput> m_otherOutput;
    FarmRunFixture m_fixture;
    TdmOptionsDb m_options;
    RecordingMessenger m_messages;
    std::unique_ptr<MessengerScope> m_messengerScope;
};

// The service must be running before its URLs go into the settings, and the settings must be
// written before the client is built on them. The setup data follows its own chain: write the
// file, open it on the server, load it into the client, then wrap the client as the source of
// other output.
void TestLvstReportRunService::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_messengerScope = std::make_unique<MessengerScope>(m_messages);
    QString error;
    KornstatStore::Options storeOptions;
    storeOptions.fileName = m_dir.filePath(QStringLiteral("kornstat.sqlite"));
    m_store = std::make_unique<KornstatStore>(storeOptions);
    QVERIFY2(m_store->open(&error), qPrintable(error));
    DemoData::PopulationOptions population;
    population.farmYears = 600;
    QVERIFY2(DemoSeed::initDemo(*m_store, population, &error), qPrintable(error));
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

    const QString setup = SetupDbBuilder::write(m_dir.path(), &error);
    QVERIFY2(!setup.isEmpty(), qPrintable(error));
    m_setupServer = std::make_shared<TdmTlSetFileServer>();
    QVERIFY(m_setupServer->OpenConnection(setup, QStringLiteral("Microsoft.Jet.OLEDB.4.0"), true));
    m_setup =
        std::make_unique<TDmSetFileClient>(nullptr, m_setupServer->GetLocalRemoteServer(), m_setupServer);
    // Loaded before m_otherOutput is built on it, so a failure is reported here with the client's
    // own message and not later as missing farm figures.
    QVERIFY2(m_setup->LoadData(QString()), qPrintable(m_setup->LoadDataErrMsg()));
    m_otherOutput = std::make_unique<SetupLvstOtherOutput>(*m_setup);
}

// Called before each data row as well as before each test. Removing the memory file matters
// because run() writes just the keys it is given: the second test names no State or Years and
// would otherwise inherit them from the row before.
void TestLvstReportRunService::init()
{
    m_messages.clear();
    QFile::remove(pdf());
    QFile::remove(memory());
}

// The choices go through the memory file, as remembered ones would, so reading them back is tested
// too. Without the setup source the window cannot gather the farm's other output.
TestLvstReportRunService::Run
TestLvstReportRunService::run(const QList<std::pair<const char *, QString>> &memory, bool withSetup)
{
    // The parameter hides the method of the same name, hence this->.
    IniFile ini(this->memory());
    for (const auto &[key, value] : memory)
        ini.writeString(QStringLiteral("FARM"), QString::fromLatin1(key), value);
    Run r;
    TfrmSummLvstOpt window(nullptr, FarmFileBuilder::farmName(), m_fixture.history(), m_db.get(), &m_options);
    window.setMasterLists(m_fixture.masterLists());
    // Source, master lists and memory path are all in place before prepareDialog() sets up the
    // window.
    window.setOtherOutputSource(withSetup ? m_otherOutput.get() : nullptr);
    window.setOptionMemoryPath(this->memory());
    window.prepareDialog();
    // Stands in for the window's own way of waiting: it counts the call and runs the usual waiting
    // window with a 20 millisecond timer. It captures r by reference, which holds because r is
    // declared before the window and outlives it.
    window.setWaitForLines([&r](TdmKornstatDb &kornstat) {
        ++r.waits;
        TfrmCallKornstat wait(nullptr, &kornstat);
        wait.Timer1()->setInterval(20);
        return wait.Execute();
    });
    window.setDestination(rdPDFFile, pdf());
    r.outcome = window.runChosenReport();
    // Taken before clearLists() and before the window is destroyed, since the tests still need the
    // gathered items.
    r.request = window.reportOpts();
    r.summary = window.summary();
    r.gathering = window.gathering();
    window.clearLists();
    return r;
}

void TestLvstReportRunService::roadEndsInAPdf_data()
{
    // itemCode is the code the request must carry, farmCode the one under which the builder keeps
    // the farm's figures. The dairy row passes 101 and DairyCode, the pigs row HogCode for both.
    QTest::addColumn<int>("itemCode");
    QTest::addColumn<int>("combined");
    QTest::addColumn<int>("contract");
    QTest::addColumn<int>("unitCode");
    QTest::addColumn<int>("farmCode");
    // The dairy with its replacements (no contract) per weight; the
    // contract-grown pigs, whose rows are stored under the kind's own code
    // while their report is the contract growers', per head.
    QTest::newRow("combined dairy") << 101 << 5 << 2 << 0 << int(FarmFileBuilder::DairyCode);
    QTest::newRow("contract-grown pigs")
        << int(FarmFileBuilder::HogCode) << 0 << 1 << 1 << int(FarmFileBuilder::HogCode);
}

void TestLvstReportRunService::roadEndsInAPdf()
{
    QFETCH(int, itemCode);
    QFETCH(int, combined);
    QFETCH(int, contract);
    QFETCH(int, unitCode);
    QFETCH(int, farmCode);
    const int year = 2024;
    // The values are all text, as they stand in an INI file, and the keys are the names under
    // which the window remembers its choices.
    const Run r = run({{"FarmYear", QString::number(year)},
                       {"MyLvstCode", QString::number(itemCode)},
                       {"MyCombinedCode", QString::number(combined)},
                       {"MyContract", QString::number(contract)},
                       {"MyShared", QStringLiteral("False")},
                       {"MyGender", QStringLiteral("-1")},
                       {"MyEnterprise", QStringLiteral("All")},
                       {"State", QStringLiteral("0")},
                       {"Years", QStringLiteral("0")},
                       {"UnitCode", QString::number(unitCode)}});
    QVERIFY(r.outcome);
    QCOMPARE(*r.outcome, ComparisonRun::Outcome::Reported);
    QVERIFY2(m_messages.messages().isEmpty(), qPrintable(m_messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(pleaseWaitNesting(), 0);
    // The two data rows ask for different reports, so neither finds a finished request left by the
    // other and both have to wait once.
    QCOMPARE(r.waits, 1);
    QCOMPARE(r.request.Enterprise, 6);
    QCOMPARE(r.request.LvHistCode, itemCode);
    QCOMPARE(r.request.LvPerUnitCode, unitCode);
    QCOMPARE(r.gathering.FCountDivisor, 1);

    // The farm's livestock figures and their deciles are in the lines.
    ClientDataSet &lines = *m_db->GetReportResults();
    int compared = 0;
    for (const rOneLvstDataItem &item : r.gathering.items) {
        const double expected =
            FarmFileBuilder::demoLivestockValue(item.ItemHistCode, year, farmCode, unitCode);
        // Some items have no demo figure (NaN) or no line in this report and are passed over.
        // locate() comes last, so for an item that is not skipped the cursor stands on its line,
        // and the reads below depend on that.
        if (std::isnan(expected) || !lines.locate(QStringLiteral("LineVariableCode"), item.ItemHistCode))
            continue;
        const double value = lines.fieldByName(QStringLiteral("FarmValue")).asFloat();
        // The tolerance is relative but never below one millionth: an expected 2000 may be off by
        // 0.002, an expected 0.25 by 0.000001. The floor also keeps an expected zero from
        // demanding an exact match.
        QVERIFY2(
            qAbs(value - expected) <= 1e-6 * qMax(1.0, qAbs(expected)),
            qPrintable(QStringLiteral("%1: %2 against %3").arg(item.ItemHistCode).arg(value).arg(expected)));
        // The decile is worked out again from the bounds of the current line. The item's sort
        // direction is needed because for some figures a low value is the better one.
        QCOMPARE(lines.fieldByName(QStringLiteral("FarmDecile")).asInteger(),
                 ResultMerge::decileOf(value, ResultMerge::currentBounds(lines), item.bSortAscending));
        ++compared;
    }
    // Keeps the loop from passing without having compared anything, should the codes of items and
    // lines no longer meet.
    QVERIFY2(compared >= 3, qPrintable(QString::number(compared)));

    // ... and on the pages.
    const QString text = PdfTools::text(pdf());
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    // The description line is taken from the run's own summary because it differs between the two
    // data rows; the other texts are the same for both.
    for (const QString &wanted :
         {r.summary.reportDescLine, QStringLiteral("Year to compare: 2024"),
          QStringLiteral("Enterprise(s): All"), QStringLiteral("Livestock Report Unit")})
        QVERIFY2(text.contains(wanted), qPrintable(wanted));
    QVERIFY(r.summary.farmInfoLine.startsWith(FarmFileBuilder::farmName() + QStringLiteral("; 2024; ")));
}

// Without the setup database the farm's other output cannot be gathered:
// the user is told and nothing is asked of the service.
void TestLvstReportRunService::missingFarmFiguresSaySo()
{
    // The dairy choices of the test above, without State and Years; the false at the end is what
    // withholds the setup source.
    const Run r = run({{"FarmYear", QStringLiteral("2024")},
                       {"MyLvstCode", QStringLiteral("101")},
                       {"MyCombinedCode", QStringLiteral("5")},
                       {"MyContract", QStringLiteral("2")},
                       {"MyShared", QStringLiteral("False")},
                       {"MyGender", QStringLiteral("-1")},
                       {"MyEnterprise", QStringLiteral("All")},
                       {"UnitCode", QStringLiteral("0")}},
                      false);
    QVERIFY(r.outcome);
    QCOMPARE(*r.outcome, ComparisonRun::Outcome::GatherFailed);
    // The whole list is compared, so a second message would fail the test as well as a missing
    // one.
    QCOMPARE(m_messages.texts(), QStringList{ComparisonRun::farmFiguresMissingMessage()});
    // The waiting function was never called, so the run stopped before it came to wait for any
    // lines.
    QCOMPARE(r.waits, 0);
    QCOMPARE(pleaseWaitNesting(), 0);
    QVERIFY(!QFile::exists(pdf()));
}

QTEST_MAIN(TestLvstReportRunService)
#include "tst_lvstreportrun_service.moc"

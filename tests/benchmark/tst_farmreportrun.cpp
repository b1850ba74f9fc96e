#include "Clock.h"
#include "FarmFileBuilder.h"
#include "FarmFileSession.h"
#include "FarmReportRun.h"
#include "FieldDef.h"
#include "IniFile.h"
#include "MasterListBuilder.h"
#include "Messenger.h"
#include "RowStore.h"
#include "TestFolders.h"
#include "ZephTypes.h"
#include "dmKornstatDb.h"
#include "dmMSTFileClient.h"
#include "dmTlHdbServer.h"
#include "dmTlMSTFileServer.h"
#include "frmPleaseWait.h"
#include "testsupport_fakekornstat.h"
#include "testsupport_farmrun.h"

#include <QFile>
#include <QTest>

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

private:
    struct Run
    {
        FarmReportRun::Outcome outcome;
        int waits = 0;
        int launches = 0;
    };
    Run run(FakeKornstat &fake, int year = 2023, int report = 2);
    void addLine(FakeKornstat &fake, int reportId, int line, int code, const QString &title);
    QString pdf() const { return m_dir.filePath(QStringLiteral("report.pdf")); }

    TestFolders m_dir{TestFolders::Layout::Shared};
    QString m_ini;
    FarmRunFixture m_fixture;
    RecordingMessenger m_messages;
    std::unique_ptr<MessengerScope> m_messengerScope;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ClockScope> m_clockScope;
};

void TestFarmReportRun::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QString error;
    QVERIFY2(m_fixture.setUp(m_dir.path(), &error), qPrintable(error));
    m_ini = m_dir.filePath(QStringLiteral("myKornstat.INI"));
    QVERIFY(IniFile(m_ini).writeString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"),
                                       QStringLiteral("https://kornstat.test/soap")));
    m_messengerScope = std::make_unique<MessengerScope>(m_messages);
}

void TestFarmReportRun::init()
{
    m_messages.clear();
    QFile::remove(pdf());
    m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2025, 5, 6), QTime(7, 8, 9), Qt::UTC));
    m_clockScope = std::make_unique<ClockScope>(*m_clock);
}

void TestFarmReportRun::cleanup()
{
    m_clockScope.reset();
}

TestFarmReportRun::Run TestFarmReportRun::run(FakeKornstat &fake, int year, int report)
{
    TdmKornstatDb db(nullptr, &fake.transport, m_ini);
    db.setMachineID(QStringLiteral("4242"));
    db.setReconcileHandler(
        [](ClientDataSet &, UpdateKind, ReconcileError &) { return ReconcileAction::Cancel; });
    Run r;
    db.setReportLauncher([&r](const QUrl &) { ++r.launches; });
    QObject owner;
    FarmReportRun farmRun({m_fixture.masterLists(), m_fixture.history(), &db, &owner});
    farmRun.setWaitForLines([&r](TdmKornstatDb &) {
        ++r.waits;
        return false; // the user cancelled the wait
    });
    r.outcome = farmRun.run([&] {
        // The request is made with the please-wait window already up.
        [&] { QCOMPARE(pleaseWaitNesting(), 1); }();
        FarmReportRequest request;
        request.options = TThermoOptRec::farmWindowDefaults();
        request.options.ReportType = report;
        request.options.FarmYrToCompare = year;
        request.summary.reportDescLine = QStringLiteral("Financial Standards Measures");
        request.summary.farmInfoLine = QStringLiteral("Prairie Demo Farm; %1 analysis").arg(year);
        request.destination = rdPDFFile;
        request.destFileName = pdf();
        return request;
    });
    [&] { QCOMPARE(pleaseWaitNesting(), 0); }();
    return r;
}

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
    for (int k = 1; k <= 10; ++k) {
        set(QStringLiteral("DecileValue%1").arg(k, 2, 10, QLatin1Char('0')).toLatin1().constData(),
            3.0 - 0.2 * k);
        set(QStringLiteral("RightValue%1").arg(k, 2, 10, QLatin1Char('0')).toLatin1().constData(),
            3.0 - 0.25 * k);
    }
    fake.results->addRow(row, RowStatus::Unmodified);
}

void TestFarmReportRun::earlierRequestIsReportedAtOnce()
{
    FakeKornstat fake;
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
    QVERIFY(file.read(5) == "%PDF-");
}

void TestFarmReportRun::endings_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("launches");
    QTest::addColumn<int>("waits");
    using O = FarmReportRun::Outcome;
    QTest::newRow("no farm row") << "year 1990" << int(O::GatherFailed)
                                 << QStringList{FarmReportRun::noFarmDataMessage(1990)} << 0 << 0;
    QTest::newRow("report without variables")
        << "report 7" << int(O::GatherFailed) << QStringList{} << 0 << 0;
    QTest::newRow("plan") << "report 29" << int(O::PlanNotAvailable)
                          << QStringList{FarmReportRun::planNotAvailableMessage()} << 0 << 0;
    QTest::newRow("log-in fails") << "unreachable" << int(O::LoginFailed)
                                  << QStringList{QStringLiteral(
                                                     "A connection with Kornstat could not be established"),
                                                 FarmReportRun::loginFailedMessage()}
                                  << 0 << 0;
    QTest::newRow("request not stored")
        << "reject" << int(O::StoreFailed) << QStringList{FarmReportRun::storeFailedMessage()} << 0 << 0;
    QTest::newRow("identifier not read back")
        << "lost" << int(O::ReadBackFailed) << QStringList{FarmReportRun::timingIssueMessage()} << 0 << 0;
    QTest::newRow("wait cancelled") << "new" << int(O::WaitEnded) << QStringList{} << 1 << 1;
    QTest::newRow("finished without lines") << "empty" << int(O::NoLines) << QStringList{} << 0 << 0;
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
    if (scenario == QLatin1String("year 1990"))
        year = 1990;
    else if (scenario.startsWith(QLatin1String("report ")))
        report = scenario.mid(7).toInt();
    else if (scenario == QLatin1String("unreachable"))
        fake.unreachable = true;
    else if (scenario == QLatin1String("reject"))
        fake.rejectInserts = true;
    else if (scenario == QLatin1String("lost"))
        fake.beforeReadBack = [&fake](int) {
            fake.setRequestValue(fake.nextId - 1, QStringLiteral("IP"), "9");
        };
    else if (scenario == QLatin1String("empty"))
        fake.addRequest(100, QStringLiteral("100.pdf"));
    else if (scenario == QLatin1String("no data")) {
        fake.addRequest(100, QStringLiteral("100.pdf"));
        fake.addResultLine(100, 1, QString::fromLatin1(kNoDataLineTitle));
    }

    const Run r = run(fake, year, report);
    QCOMPARE(int(r.outcome), outcome);
    QCOMPARE(m_messages.texts(), messages);
    QCOMPARE(r.launches, launches);
    QCOMPARE(r.waits, waits);
    QVERIFY(!QFile::exists(pdf()));
    if (outcome == int(FarmReportRun::Outcome::GatherFailed) ||
        outcome == int(FarmReportRun::Outcome::PlanNotAvailable))
        QVERIFY(fake.calls.isEmpty()); // the service is not asked
}

QTEST_MAIN(TestFarmReportRun)
#include "tst_farmreportrun.moc"

/*
 * Tests TdmKornstatDb against a FakeKornstat: storing a request and finding an earlier finished
 * one, reading the new row's id back, fetching and keeping result lines, logging in and launching
 * a report. Every test starts from a fresh INI file, a fake clock standing at kStart and an empty
 * messenger, all provided by init(). It then scripts a fake, gets a module from makeDb() and
 * checks both the answers and the calls the fake recorded. PutOptionsAndGetReportID() comes first
 * where a test needs a stored row, since it also sets the time stamp by which
 * GetCurrReportIDBackFromDB() looks for that row.
 */
#include "Clock.h"
#include "DataPacketXml.h"
#include "IniFile.h"
#include "Messenger.h"
#include "TestFolders.h"
#include "dmKornstatDb.h"
#include "testsupport_fakekornstat.h"

#include <QTest>
#include <QXmlStreamReader>

using namespace std::chrono_literals;

using RequestRows = QList<std::pair<int, QVariant>>;

namespace {
// The 250 ms are there on purpose: the stored RecDate is compared with this value, so a stamp cut
// to whole seconds would be noticed.
const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 15, 30, 250), Qt::UTC);
const QString kServer = QStringLiteral("http://kornstat.test/mykornstatisapi.dll/soap/ISOAPdmMain");
} // namespace

class TestKornstatDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void recordDefaultsAndTables();
    void finishedRule_data();
    void finishedRule();
    void findOrStore_data();
    void findOrStore();
    void storedRowHoldsTheRecord();
    void matchBindsTextsAsParameters();
    void livestockCodeRule_data();
    void livestockCodeRule();
    void rejectedOrFailedStoreAnswersMinusOne();
    void readBackWindowAndRetries_data();
    void readBackWindowAndRetries();
    void resultCache();
    void resultPacketWithoutAFixedFieldIsAnError();
    void logIn();
    void triggerUrlIsTrimmedSetting();
    void wireConformance();
    void testDataLines();

private:
    std::unique_ptr<TdmKornstatDb> makeDb(FakeKornstat &fake);
    // A farm-window record with every kind of option set, texts among them
    // that must never reach the statement text.
    static TThermoOptRec optionsWithTexts();
    TestFolders m_dir{TestFolders::Layout::Shared};
    QString m_ini;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ClockScope> m_clockScope;
    RecordingMessenger m_messages;
    std::unique_ptr<MessengerScope> m_messengerScope;
    // Filled by the reconcile handler that makeDb() installs; empty means that the service refused
    // no row.
    QList<ReconcileError> m_reconciled;
};

void TestKornstatDb::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_ini = m_dir.filePath(QStringLiteral("myKornstat.INI"));
}

void TestKornstatDb::init()
{
    // Tests write their own settings into this file, so it is made anew to keep a padded or odd
    // address from reaching the next test.
    QFile::remove(m_ini);
    IniFile ini(m_ini);
    QVERIFY(ini.writeString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"), kServer));
    m_clock = std::make_unique<FakeClock>(kStart);
    m_clockScope = std::make_unique<ClockScope>(*m_clock);
    m_messages.clear();
    m_messengerScope = std::make_unique<MessengerScope>(m_messages);
    m_reconciled.clear();
}

// Drops both scopes, the later one first. Without this, init() would construct the new scope
// before the assignment destroys the old one, and the two would overlap.
void TestKornstatDb::cleanup()
{
    m_messengerScope.reset();
    m_clockScope.reset();
}

// The module gets a pointer to the fake's transport, so the fake must be declared before the
// returned module in each test and thereby outlive it. Refused rows are noted in m_reconciled and
// cancelled.
std::unique_ptr<TdmKornstatDb> TestKornstatDb::makeDb(FakeKornstat &fake)
{
    auto db = std::make_unique<TdmKornstatDb>(nullptr, &fake.transport, m_ini);
    db->setMachineID(QStringLiteral("123456789"));
    db->setReconcileHandler([this](ClientDataSet &, UpdateKind, ReconcileError &error) {
        m_reconciled.append(error);
        return ReconcileAction::Cancel;
    });
    return db;
}

void TestKornstatDb::recordDefaultsAndTables()
{
    const TThermoOptRec r = TThermoOptRec::farmWindowDefaults();
    QCOMPARE(r.Enterprise, 4);
    QCOMPARE(r.CpHistCode, 125);
    QCOMPARE(r.CpOrganic, QStringLiteral("2, 3"));
    QCOMPARE(r.LvHistCode, 2420);
    QCOMPARE(r.LvGenderList, QStringLiteral("-1"));
    QCOMPARE(r.LvContractCode, -1);
    QCOMPARE(r.PanelDataReport, 0);

    const FieldDefs table = kornstatUserQueryFieldDefs();
    QCOMPARE(int(table.size()), 65);
    QSet<QString> names;
    for (const FieldDef &d : table)
        names.insert(d.name);
    // The set drops duplicates, so 65 names out of 65 columns proves that no name occurs twice.
    QCOMPARE(names.size(), 65);
    // Every option column is a column of the table, once; with the nine
    // columns the client also writes and the untouched Id and RecGuid they
    // make up the whole table.
    QSet<QString> options;
    for (const ThermoOptColumn &c : ThermoOptColumns()) {
        QVERIFY2(names.contains(QString::fromLatin1(c.column)), c.column);
        options.insert(QString::fromLatin1(c.column));
    }
    // Set and list both count 54, so no option column is listed twice.
    QCOMPARE(options.size(), 54);
    QCOMPARE(ThermoOptColumns().size(), 54);
    QCOMPARE(options.size() + 9 + 2, 65);
    QCOMPARE(int(ThermoChartResultsFieldDefs().size()), 41);
    // Index 40 is the last of the 41 columns; its name pins down the end of the table as well as
    // its length.
    QCOMPARE(ThermoChartResultsFieldDefs()[40].name, QStringLiteral("RightValue10"));
}

// A request is finished when its file name has a dot and the text before the first dot, read as a
// number, is the request's own id. So "013.pdf" belongs to 13, while "13" without a dot does not.
void TestKornstatDb::finishedRule_data()
{
    QTest::addColumn<QVariant>("filename");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("finished");
    QTest::newRow("own id") << QVariant(QStringLiteral("13.pdf")) << 13 << true;
    QTest::newRow("leading zero") << QVariant(QStringLiteral("013.pdf")) << 13 << true;
    QTest::newRow("first dot counts") << QVariant(QStringLiteral("13.x.pdf")) << 13 << true;
    QTest::newRow("other id") << QVariant(QStringLiteral("12.pdf")) << 13 << false;
    QTest::newRow("null") << QVariant() << 13 << false;
    QTest::newRow("no dot") << QVariant(QStringLiteral("13")) << 13 << false;
    QTest::newRow("not a number") << QVariant(QStringLiteral("x.pdf")) << 13 << false;
    // Id 0 is chosen because an empty text converts to 0 in Qt; the comparison alone would call
    // this row finished.
    QTest::newRow("empty") << QVariant(QString()) << 0 << false;
}

void TestKornstatDb::finishedRule()
{
    QFETCH(QVariant, filename);
    QFETCH(int, id);
    QFETCH(bool, finished);
    QCOMPARE(isFinishedRequest(filename, id), finished);
}

void TestKornstatDb::findOrStore_data()
{
    // Rows the matching query returns, as (Id, Filename); NULL as an invalid QVariant.
    QTest::addColumn<RequestRows>("rows");
    // 0 stands for "no finished request found", which is not an error; -1 is kept for failures.
    QTest::addColumn<int>("expected");
    using Rows = RequestRows;
    const QVariant null;
    QTest::newRow("no earlier request") << Rows{} << 0;
    QTest::newRow("finished") << Rows{{7, QStringLiteral("7.pdf")}} << 7;
    QTest::newRow("unfinished: NULL") << Rows{{7, null}} << 0;
    QTest::newRow("unfinished: no dot") << Rows{{7, QStringLiteral("7")}} << 0;
    QTest::newRow("unfinished: other number") << Rows{{7, QStringLiteral("6.pdf")}} << 0;
    // Row 5 is passed over as unfinished, 7 is the first finished one, and 9 no longer matters
    // although it is finished too.
    QTest::newRow("first finished row wins")
        << Rows{{5, null}, {7, QStringLiteral("7.pdf")}, {9, QStringLiteral("9.pdf")}} << 7;
}

void TestKornstatDb::findOrStore()
{
    QFETCH(RequestRows, rows);
    QFETCH(int, expected);
    FakeKornstat fake;
    for (const auto &r : rows)
        fake.addRequest(r.first, r.second);
    auto db = makeDb(fake);
    // -5 is a value no request has, so the check below can tell an untouched report id from one
    // that was set to 0.
    db->SetCurrentReportID(-5);

    QCOMPARE(db->PutOptionsAndGetReportID(TThermoOptRec::farmWindowDefaults()), expected);
    // A new row is stored in every case, exactly once.
    QCOMPARE(fake.requestCount(), rows.size() + 1);
    QCOMPARE(fake.countCalls(QStringLiteral("SAS_ApplyUpdates")), 1);
    // The current id moves only when a finished request was found; otherwise it keeps what it had,
    // here -5.
    QCOMPARE(db->CurrentReportId(), expected > 0 ? expected : -5);
    // The working dataset must not stay open after the call, whether or not a match was found.
    QVERIFY(!db->cdsMatchingOptions()->isActive());
    QVERIFY(m_reconciled.isEmpty());
}

TThermoOptRec TestKornstatDb::optionsWithTexts()
{
    TThermoOptRec r = TThermoOptRec::farmWindowDefaults();
    r.ReportType = 3;
    r.State = QStringLiteral("27,38");
    // Holds a comma, braces, a quote, a bracket and words of SQL. Pasted into the statement it
    // would change its meaning; bound as a parameter it comes through unchanged.
    r.GroupName = QStringLiteral("{0B1C2D3E-0000-4000-8000-ABCDEF012345}, x') OR 1=1 --");
    r.Years = QStringLiteral("2021, 2022");
    r.CpIsOrganic = true;
    // Set to non-zero values because the stored row and the match treat them differently: the row
    // keeps the 4, while the match asks for 0 in both panel columns.
    r.PanelDataReport = 4;
    r.PanelDataYear = 2021;
    r.ShowAllExpenses = 1;
    r.PossibleError = 1;
    r.QueryDesc = QStringLiteral("My description");
    r.FarmYrToCompare = 2022;
    return r;
}

void TestKornstatDb::storedRowHoldsTheRecord()
{
    FakeKornstat fake;
    auto db = makeDb(fake);
    const TThermoOptRec r = optionsWithTexts();
    QCOMPARE(db->PutOptionsAndGetReportID(r), 0);
    // The fake counts nextId up with each stored row, so the row just written has the number
    // before it.
    const int id = fake.nextId - 1;
    for (const ThermoOptColumn &c : ThermoOptColumns()) {
        const QVariant stored = fake.requestValue(id, QString::fromLatin1(c.column));
        const QVariant sent = ThermoOptColumnValue(r, c);
        // Texts are compared as texts and the rest as integers, so that a bool in the record and a
        // 1 in the row count as equal.
        if (ThermoOptColumnIsText(c))
            QCOMPARE(stored.toString(), sent.toString());
        else
            QVERIFY2(stored.toInt() == sent.toInt(), c.column);
    }
    QCOMPARE(fake.requestValue(id, QStringLiteral("CropIsOrganic")).toInt(), 1);
    QCOMPARE(fake.requestValue(id, QStringLiteral("PanelDataReport")).toInt(), 4); // as the record holds it
    QCOMPARE(fake.requestValue(id, QStringLiteral("UserName")).toString(), QStringLiteral("myKornstat"));
    QCOMPARE(fake.requestValue(id, QStringLiteral("IP")).toString(), QStringLiteral("123456789"));
    QCOMPARE(fake.requestValue(id, QStringLiteral("PossibleError")).toInt(), 1);
    QCOMPARE(fake.requestValue(id, QStringLiteral("QueryDesc")).toString(), r.QueryDesc);
    // A new row has no file name yet, which by the rule in finishedRule() makes it unfinished. The
    // start time and RecGuid are not sent by the client either.
    QVERIFY(fake.requestValue(id, QStringLiteral("Filename")).isNull());
    QVERIFY(fake.requestValue(id, QStringLiteral("StartTime")).isNull());
    QVERIFY(fake.requestValue(id, QStringLiteral("RecGuid")).isNull());
    QCOMPARE(fake.requestValue(id, QStringLiteral("RecDate")).toDateTime(), kStart);
    // The module remembers the stamp it wrote; the read-back uses it to recognise the row.
    QCOMPARE(db->CurrentReportTime(), kStart);
}

// The match names every option column; texts only as parameters.
void TestKornstatDb::matchBindsTextsAsParameters()
{
    FakeKornstat fake;
    auto db = makeDb(fake);
    const TThermoOptRec r = optionsWithTexts();
    QCOMPARE(db->PutOptionsAndGetReportID(r), 0);
    // The match is the one SAS_GetRecords call made while storing, so the last such call is the
    // one to examine.
    const FakeKornstat::Call *match = fake.lastCall(QStringLiteral("SAS_GetRecords"));
    QVERIFY(match);
    QVERIFY(match->commandText.startsWith(
        QStringLiteral("Select * from KornstatUserQuery where (Enterprise = 4) AND ")));
    QVERIFY(match->commandText.contains(QStringLiteral("(State = :pState)")));
    QVERIFY(match->commandText.contains(QStringLiteral("(CropIsOrganic = 1)")));
    // The record holds 4 and 2021 here, yet the match asks for 0 and 0.
    QVERIFY(match->commandText.contains(QStringLiteral("(PanelDataReport = 0) AND (PanelDataYear = 0)")));
    QVERIFY(match->commandText.endsWith(QStringLiteral("(ShowAllExpenses = 1)")));
    // 54 option columns give 54 conditions and so 53 connecting words; a column left out or added
    // would change the count.
    QCOMPARE(match->commandText.count(QStringLiteral(" AND ")), 53);
    // One fragment of each text in the record, searched for in the statement; finding one would
    // mean that a text was written into the SQL.
    for (const QString &probe :
         {QStringLiteral("27,38"), QStringLiteral("0B1C2D3E"), QStringLiteral("2021, 2022"),
          QStringLiteral("OR 1=1"), QStringLiteral("My description")})
        QVERIFY2(!match->commandText.contains(probe), qPrintable(probe));
    // Looks a parameter up by name. An unknown name gives an invalid QVariant, whose empty text
    // then fails the comparison with the record's value.
    const auto bound = [&](const QString &name) {
        for (const auto &p : match->params)
            if (p.first == name)
                return p.second;
        return QVariant();
    };
    QCOMPARE(bound(QStringLiteral("pState")).toString(), r.State);
    QCOMPARE(bound(QStringLiteral("pGroupName")).toString(), r.GroupName);
    QCOMPARE(bound(QStringLiteral("pCropOrganic")).toString(), QStringLiteral("2, 3"));
}

// Combined code 5 replaces the record's livestock code by 101; with any code that is not special,
// here 4, the default 2420 stays.
void TestKornstatDb::livestockCodeRule_data()
{
    QTest::addColumn<int>("combined");
    QTest::addColumn<int>("expectedCode");
    QTest::newRow("combined dairy item") << 5 << 101;
    QTest::newRow("other combined code") << 4 << 2420;
}

void TestKornstatDb::livestockCodeRule()
{
    QFETCH(int, combined);
    QFETCH(int, expectedCode);
    FakeKornstat fake;
    auto db = makeDb(fake);
    TThermoOptRec r = TThermoOptRec::farmWindowDefaults();
    r.Enterprise = 6;
    r.LvCombinedCode = combined;
    QCOMPARE(db->PutOptionsAndGetReportID(r), 0);
    QCOMPARE(r.LvHistCode, 2420); // the caller's record is untouched
    // The replaced code has to be in the stored row and in the match alike. If it were in one of
    // them only, a later request with the same options would not find this row.
    QCOMPARE(fake.requestValue(fake.nextId - 1, QStringLiteral("LvstHistCode")).toInt(), expectedCode);
    QVERIFY(fake.lastCall(QStringLiteral("SAS_GetRecords"))
                ->commandText.contains(QStringLiteral("(LvstHistCode = %1)").arg(expectedCode)));
}

// Storing answers -1 both when the service refuses the row and when the match query before it
// fails. Neither case throws or shows a box of its own accord; the refusal goes to the reconcile
// handler.
void TestKornstatDb::rejectedOrFailedStoreAnswersMinusOne()
{
    {
        FakeKornstat fake;
        // Finished and matching, so without the refusal the answer would be 7.
        fake.addRequest(7, QStringLiteral("7.pdf"));
        fake.rejectInserts = true;
        auto db = makeDb(fake);
        // Even with a finished match a refused row means the run cannot go on.
        QCOMPARE(db->PutOptionsAndGetReportID(TThermoOptRec::farmWindowDefaults()), -1);
        QCOMPARE(m_reconciled.size(), 1);
        QCOMPARE(m_reconciled[0].message, QStringLiteral("column Years is too long"));
        QCOMPARE(m_reconciled[0].updateKind, UpdateKind::Insert);
        QCOMPARE(m_reconciled[0].dataSetName, QStringLiteral("cdsMatchingOptions"));
        QVERIFY(m_messages.messages().isEmpty());
        QVERIFY(!db->cdsMatchingOptions()->isActive());
    }
    {
        FakeKornstat fake;
        // The match is the first thing asked. When it fails, no update may be sent and no row may
        // appear.
        fake.faultOperation = QStringLiteral("SAS_GetRecords");
        auto db = makeDb(fake);
        QCOMPARE(db->PutOptionsAndGetReportID(TThermoOptRec::farmWindowDefaults()), -1);
        QCOMPARE(fake.countCalls(QStringLiteral("SAS_ApplyUpdates")), 0);
        QCOMPARE(fake.requestCount(), 0);
    }
}

// The window is open at both ends: a stamp 1.9 s away is accepted, one exactly 2.0 s away is not.
// Reads are numbered from 0, so a row that appears at 2 is found by the third and last read, and 3
// stands for a row that never appears in time.
void TestKornstatDb::readBackWindowAndRetries_data()
{
    QTest::addColumn<qint64>("offsetMs");   // of the service's stamp from ours
    QTest::addColumn<int>("appearsAtRead"); // read at which our row shows up
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("reads");
    QTest::newRow("same stamp") << qint64(0) << 0 << true << 1;
    QTest::newRow("1.9 s later") << qint64(1900) << 0 << true << 1;
    QTest::newRow("1.9 s earlier") << qint64(-1900) << 0 << true << 1;
    QTest::newRow("2.0 s later") << qint64(2000) << 0 << false << 3;
    QTest::newRow("2.0 s earlier") << qint64(-2000) << 0 << false << 3;
    QTest::newRow("at the second read") << qint64(0) << 1 << true << 2;
    QTest::newRow("at the third read") << qint64(0) << 2 << true << 3;
    QTest::newRow("never") << qint64(0) << 3 << false << 3;
}

void TestKornstatDb::readBackWindowAndRetries()
{
    QFETCH(qint64, offsetMs);
    QFETCH(int, appearsAtRead);
    QFETCH(bool, found);
    QFETCH(int, reads);
    FakeKornstat fake;
    auto db = makeDb(fake);
    // Another machine's row with the very same stamp never counts.
    fake.addRequest(50, QVariant(), kStart, QStringLiteral("999"));
    QCOMPARE(db->PutOptionsAndGetReportID(TThermoOptRec::farmWindowDefaults()), 0);
    const int id = fake.nextId - 1;
    // An older row of this machine, outside the window.
    fake.addRequest(60, QVariant(), kStart.addSecs(-30), QStringLiteral("123456789"));
    const QString ip = QStringLiteral("123456789");
    fake.setRequestValue(id, QStringLiteral("RecDate"), kStart.addMSecs(offsetMs));
    // With a machine number that matches nobody the row is hidden until the hook below puts the
    // right one back at the chosen read.
    fake.setRequestValue(id, QStringLiteral("IP"), QStringLiteral("pending"));
    // Called by the fake before it answers each read-back, with the number of that read.
    fake.beforeReadBack = [&](int read) {
        if (read == appearsAtRead)
            fake.setRequestValue(id, QStringLiteral("IP"), ip);
    };
    // Gives the id a known value, so that a failed read-back can be seen to leave it at 0.
    db->SetCurrentReportID(0);

    const int result = db->GetCurrReportIDBackFromDB();
    QCOMPARE(result, found ? id : -1);
    QCOMPARE(db->CurrentReportId(), found ? id : 0);
    QCOMPARE(fake.countCalls(QStringLiteral("SAS_GetRecords"), QStringLiteral("dsprvdrMyOptions")), reads);
    // Five seconds pass between reads but not after the last: one read sleeps 0 ms, two 5000 ms
    // and three 10000 ms. The fake clock only adds them up, so the test does not really wait.
    QCOMPARE(m_clock->slept(), std::chrono::milliseconds(5000 * (reads - 1)));
    QVERIFY(!db->cdsMyOptions()->isActive());
    // The machine number travels as a parameter, not in the text.
    const FakeKornstat::Call *call =
        fake.lastCall(QStringLiteral("SAS_GetRecords"), QStringLiteral("dsprvdrMyOptions"));
    QVERIFY(!call->commandText.contains(ip));
    // The newest row comes first, so older rows of the same machine do not get in front of the one
    // just stored.
    QVERIFY(call->commandText.endsWith(QStringLiteral("order by RecDate desc")));
    QCOMPARE(call->params.value(0).second.toString(), ip);
}

// Lines are kept for the current request as long as the dataset stays open and has rows. An empty
// answer, a close or another request id makes the next call fetch again. The counts of fetches add
// up over the whole test: 2, 3, 4, 5.
void TestKornstatDb::resultCache()
{
    FakeKornstat fake;
    fake.addResultLine(42, 1, QStringLiteral("Gross cash farm income"));
    fake.addResultLine(42, 2, QStringLiteral("Net farm income"));
    auto db = makeDb(fake);
    const auto fetches = [&] {
        return fake.countCalls(QStringLiteral("SAS_GetRecords"), QStringLiteral("dsprvdrPercentileResults"));
    };

    // No lines yet: every call asks.
    db->SetCurrentReportID(43);
    // An empty result is not kept, since the service may still be working on the report; both
    // calls must reach it.
    QVERIFY(db->GetReportResults()->isEmpty());
    QVERIFY(db->GetReportResults()->isEmpty());
    QCOMPARE(fetches(), 2);

    // Lines: asked once, then kept.
    db->SetCurrentReportID(42);
    ClientDataSet *lines = db->GetReportResults();
    QCOMPARE(lines->recordCount(), 2);
    QCOMPARE(lines->fieldByName(QStringLiteral("LineTitle")).asString(),
             QStringLiteral("Gross cash farm income"));
    QCOMPARE(lines->fieldCount(), 41);
    // The second call returns the same dataset without a fetch, so the count stays at 3.
    QCOMPARE(db->GetReportResults(), lines);
    QCOMPARE(fetches(), 3);
    const FakeKornstat::Call *call = fake.lastCall(QStringLiteral("SAS_GetRecords"));
    QCOMPARE(
        call->commandText,
        QStringLiteral("select * from ThermoChartResults where ReportID = :ReportID order by LineNumber"));
    QCOMPARE(call->params.value(0).first, QStringLiteral("ReportID"));
    QCOMPARE(call->params.value(0).second.toInt(), 42);

    // A close (whoever does it) makes the next call ask again.
    lines->close();
    QCOMPARE(db->GetReportResults()->recordCount(), 2);
    QCOMPARE(fetches(), 4);
    // Another request asks again.
    db->SetCurrentReportID(43);
    QVERIFY(db->GetReportResults()->isEmpty());
    QCOMPARE(fetches(), 5);
}

void TestKornstatDb::resultPacketWithoutAFixedFieldIsAnError()
{
    FakeKornstat fake;
    fake.addResultLine(42, 1, QStringLiteral("Gross cash farm income"));
    // Takes one of the 41 expected columns out of the answer. The module must refuse such a packet
    // and not go on with a column missing.
    fake.dropResultField = {QStringLiteral("RightValue07")};
    auto db = makeDb(fake);
    db->SetCurrentReportID(42);
    QVERIFY_THROWS_EXCEPTION(DataSetError, db->GetReportResults());
    // After the failure the dataset is closed, so a later call does not take it for kept lines.
    QVERIFY(!db->cdsPercRankResults()->isActive());
    // Failures of the fetch are the caller's; a SOAP fault is one too.
    fake.dropResultField.clear();
    fake.faultOperation = QStringLiteral("SAS_GetRecords");
    QVERIFY_THROWS_EXCEPTION(KornstatServiceError, db->GetReportResults());
}

void TestKornstatDb::logIn()
{
    {
        FakeKornstat fake;
        // Blanks around the address must be trimmed; the request's URL is compared with the plain
        // kServer below.
        IniFile(m_ini).writeString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"),
                                   QStringLiteral("  ") + kServer + QStringLiteral("  "));
        auto db = makeDb(fake);
        QVERIFY(!db->ServerIsConnected());
        QVERIFY(db->LogIntoServer());
        QVERIFY(db->ServerIsConnected());
        // A log-in is a single echo call; nothing else is sent to the service.
        QCOMPARE(fake.calls.size(), 1);
        QCOMPARE(fake.calls[0].operation, QStringLiteral("EchoString"));
        QCOMPARE(fake.calls[0].request.url, QUrl(kServer));
        // A negative number and letters outside ASCII show that sign and text encoding survive the
        // way there and back.
        QCOMPARE(db->EchoInteger(-17), -17);
        QCOMPARE(db->EchoString(QStringLiteral("Grüße")), QStringLiteral("Grüße"));
        QVERIFY(m_messages.messages().isEmpty());
    }
    {
        FakeKornstat fake;
        // The INI file still holds the padded address from the block above, so the box must show
        // it trimmed as well.
        fake.unreachable = true;
        auto db = makeDb(fake);
        QVERIFY(!db->LogIntoServer());
        QVERIFY(!db->ServerIsConnected());
        // The box names the server and the transport's cause.
        QCOMPARE(m_messages.texts(),
                 QStringList{QStringLiteral("A connection with Kornstat could not be established\n\n"
                                            "Kornstat at %1: Connection refused")
                                 .arg(kServer)});
        QCOMPARE(m_messages.messages()[0].icon, Messenger::Icon::Error);
    }
    {
        // A service that answers with a fault is there, but wrong: not ours to hide.
        m_messages.clear();
        FakeKornstat fake;
        fake.faultOperation = QStringLiteral("EchoString");
        auto db = makeDb(fake);
        // Unlike an unreachable server, which is answered with false and a box, a fault is thrown
        // to the caller and no box is shown here.
        QVERIFY_THROWS_EXCEPTION(KornstatServiceError, db->LogIntoServer());
        QVERIFY(!db->ServerIsConnected());
        QVERIFY(m_messages.messages().isEmpty());
    }
    {
        // A setting that is not a web address never reaches the transport.
        FakeKornstat fake;
        IniFile(m_ini).writeString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"),
                                   QStringLiteral("file:///etc/passwd"));
        auto db = makeDb(fake);
        QVERIFY(!db->LogIntoServer());
        // Refused before anything is sent, which the empty list of requests proves.
        QVERIFY(fake.transport.requests().isEmpty());
    }
}

void TestKornstatDb::triggerUrlIsTrimmedSetting()
{
    FakeKornstat fake;
    auto db = makeDb(fake);
    QList<QUrl> launched;
    db->setReportLauncher([&](const QUrl &url) { launched.append(url); });
    db->LaunchKornstatReport(42);
    // With no address in the INI file a built-in one is used. value(0) yields an empty URL if
    // nothing was launched, so the comparison fails without reading past the list.
    QCOMPARE(launched.value(0), QUrl(QStringLiteral("https://kornstat.invalid/Korn.dll/generate?RecId=42")));
    IniFile(m_ini).writeString(QStringLiteral("KORNSTAT"), QStringLiteral("ReportURL"),
                               QStringLiteral(" http://h/Korn.dll/generate?RecId= "));
    // The same module picks up the changed setting, so the address is read at each launch. Blanks
    // are trimmed before the id is added, otherwise one would stand between "RecId=" and 1234.
    db->LaunchKornstatReport(1234);
    QCOMPARE(launched.value(1).toString(), QStringLiteral("http://h/Korn.dll/generate?RecId=1234"));
    // Launching goes through the launcher alone and sends nothing to the SOAP service.
    QVERIFY(fake.calls.isEmpty());
}

void TestKornstatDb::wireConformance()
{
    FakeKornstat fake;
    auto db = makeDb(fake);
    QCOMPARE(db->PutOptionsAndGetReportID(TThermoOptRec::farmWindowDefaults()), 0);
    // Storing takes two requests in a fixed order: index 0 is the match query and index 1 the
    // update. The checks below rely on these positions.
    QCOMPARE(fake.transport.requests().size(), 2);
    for (const FakeSoapTransport::Request &r : fake.transport.requests())
        QCOMPARE(r.soapAction, QByteArray("urn:sdmMain-ISOAPdmMain#EchoMessage"));

    // Walk the apply request namespace-aware.
    QXmlStreamReader x(fake.transport.requests()[1].body);
    QString opNs, deltaKind, deltaType;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        // name() leaves out the prefix, so the element is found whatever prefix the writer chose;
        // its namespace is checked separately.
        if (x.name() == u"SAS_ApplyUpdates")
            opNs = x.namespaceUri().toString();
        if (x.name() == u"Delta") {
            deltaKind = x.attributes()
                            .value(QLatin1String(Soap::kVariantTypesNs), QLatin1String("VarArrayType"))
                            .toString();
            deltaType = x.attributes().value(QLatin1String(Soap::kXsiNs), QLatin1String("type")).toString();
        }
    }
    // atEnd() also becomes true on a parse error, so without this check a broken document would
    // look like one read to its end.
    QVERIFY(!x.hasError());
    QCOMPARE(opNs, QStringLiteral("urn:sdmMain-ISOAPdmMain"));
    QCOMPARE(deltaKind, QStringLiteral("8209"));
    QCOMPARE(deltaType, QStringLiteral("xsd:base64Binary"));

    // The delta holds one inserted row without Id or RecGuid.
    const Soap::ParseResult p = Soap::parse(fake.transport.requests()[1].body);
    QString why;
    // Unpacks the delta from base64 and reads it as a data packet; on failure the result is empty
    // and why holds the reason.
    const auto delta = DataPacketXml::read(*p.message.value(QStringLiteral("Delta"))->toBase64(), &why);
    QVERIFY2(delta, qPrintable(why));
    QCOMPARE(int(delta->order().size()), 1);
    QCOMPARE(delta->status(delta->order()[0]), RowStatus::Inserted);
    // Columns 0 and 1 are Id and RecGuid. The client leaves them null, and the fake assigns the id
    // itself.
    QVERIFY(delta->cell(delta->order()[0], 0).isNull());
    QVERIFY(delta->cell(delta->order()[0], 1).isNull());
    // No refused row is tolerated: with a single row in the delta, one error means that nothing
    // was stored.
    QCOMPARE(p.message.value(QStringLiteral("MaxErrors"))->toInt(), std::optional<qint32>(0));

    // Parameters as a variant array of [name, value, type, kind].
    const Soap::Message get = Soap::parse(fake.transport.requests()[0].body).message;
    const Soap::Value *params = get.value(QStringLiteral("Params"));
    QVERIFY(params);
    // Of the 54 option columns the 35 texts travel as parameters; the other 19 are written into
    // the statement as numbers.
    QCOMPARE(params->children.size(), 35); // the text columns
    const Soap::Value &first = params->children[0];
    QCOMPARE(first.children.size(), 4);
    QCOMPARE(first.children[0].text, QStringLiteral("pState"));
    QCOMPARE(first.children[2].toInt(), std::optional<qint32>(24));
    QCOMPARE(first.children[3].toInt(), std::optional<qint32>(1));
    QCOMPARE(get.value(QStringLiteral("Options"))->toInt(), std::optional<qint32>(9));
}

// The test data comes with the module and needs no log-in, INI setting or service. It has the same
// 41 columns as real results, and the first and last titles show that the 30 lines are complete
// and in order.
void TestKornstatDb::testDataLines()
{
    FakeKornstat fake;
    auto db = makeDb(fake);
    db->LoadTestData();
    ClientDataSet *t = db->cdsTestData();
    QVERIFY(t && t->isActive());
    QCOMPARE(t->recordCount(), 30);
    QCOMPARE(t->fieldCount(), 41);
    QCOMPARE(t->fieldByName(QStringLiteral("ReportID")).asInteger(), 91503);
    QCOMPARE(t->fieldByName(QStringLiteral("LineTitle")).asString(),
             QStringLiteral("Gross cash farm income"));
    t->last();
    QCOMPARE(t->fieldByName(QStringLiteral("LineTitle")).asString(),
             QStringLiteral("Crop acres cash rented"));
    // Loading must work without a server, so not even an echo may have been sent.
    QVERIFY(fake.calls.isEmpty());
}

QTEST_MAIN(TestKornstatDb)
#include "tst_kornstatdb.moc"

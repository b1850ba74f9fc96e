#include "Clock.h"
#include "DataPacketXml.h"
#include "IniFile.h"
#include "LaunchKornstat.h"
#include "Messenger.h"
#include "TestFolders.h"
#include "dmKornstatDb.h"
#include "frmCallKornstat.h"
#include "testsupport_fakekornstat.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 0, 0), Qt::UTC);

// Answers questions from a script and notes whether the dialog's timer
// was running while a box was up.
class ProbeMessenger final : public Messenger
{
public:
    Button show(const Message &message) override
    {
        messages.append(message);
        timerRunning.append(timer && timer->isActive());
        if (onShow)
            onShow();
        return answers.isEmpty() ? message.defaultButton : answers.takeFirst();
    }
    QList<Message> messages;
    QList<bool> timerRunning;
    QList<Button> answers;
    QTimer *timer = nullptr;
    std::function<void()> onShow;
};

// Runs one trigger the way the program does (it frees itself when done) and
// answers its return value; -1 when it did not finish and free itself.
int runTrigger(const QUrl &url)
{
    auto *launch = new TLaunchKornstat(url);
    int returned = -1;
    QObject receiver;
    QObject::connect(launch, &TLaunchKornstat::finished, &receiver,
                     [&returned](int value) { returned = value; });
    const QPointer<TLaunchKornstat> watch(launch);
    launch->Start();
    if (!QTest::qWaitFor([&watch] { return watch.isNull(); }, 20000))
        return -1;
    return returned;
}
} // namespace

class TestCallKornstat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void formTexts();
    void linesArriveAtTheFifthTick();
    void keepWaitingQuestionTimeline();
    void cancel_data();
    void cancel();
    void noTicksWhilePollOrQuestionIsOpen();
    void failingPollIsShownOnce();
    void reportTimeText_data();
    void reportTimeText();
    void triggerPostsAnEmptyForm();
    void triggerFailureIsQuiet();

private:
    // Ticks the dialog n times, a second each.
    void tick(TfrmCallKornstat &dlg, int n);

    TestFolders m_dir{TestFolders::Layout::Shared};
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ClockScope> m_clockScope;
    ProbeMessenger m_messages;
    std::unique_ptr<MessengerScope> m_messengerScope;
    std::unique_ptr<FakeKornstat> m_fake;
    std::unique_ptr<TdmKornstatDb> m_db;
};

void TestCallKornstat::initTestCase()
{
    QVERIFY(m_dir.isValid());
    IniFile(m_dir.filePath(QStringLiteral("myKornstat.INI")))
        .writeString(QStringLiteral("LOGIN"), QStringLiteral("DefaultServer"),
                     QStringLiteral("http://kornstat.test/mykornstatisapi.dll/soap/ISOAPdmMain"));
}

void TestCallKornstat::init()
{
    m_clock = std::make_unique<FakeClock>(kStart);
    m_clockScope = std::make_unique<ClockScope>(*m_clock);
    m_messages = {};
    m_messengerScope = std::make_unique<MessengerScope>(m_messages);
    m_fake = std::make_unique<FakeKornstat>();
    m_db = std::make_unique<TdmKornstatDb>(nullptr, &m_fake->transport,
                                           m_dir.filePath(QStringLiteral("myKornstat.INI")));
    m_db->SetCurrentReportID(42);
}

void TestCallKornstat::cleanup()
{
    m_db.reset();
    m_fake.reset();
    m_messengerScope.reset();
    m_clockScope.reset();
}

void TestCallKornstat::tick(TfrmCallKornstat &dlg, int n)
{
    for (int i = 0; i < n; ++i) {
        m_clock->advance(1000ms);
        dlg.Timer1Timer();
    }
}

static int polls(const FakeKornstat &fake)
{
    return fake.countCalls(QStringLiteral("SAS_GetRecords"), QStringLiteral("dsprvdrPercentileResults"));
}

void TestCallKornstat::formTexts()
{
    TfrmCallKornstat dlg(nullptr, m_db.get());
    QCOMPARE(dlg.objectName(), QStringLiteral("frmCallKornstat"));
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Please wait while your report is generated"));
    QVERIFY(dlg.findChild<QLabel *>(QStringLiteral("Label1"))->font().bold());
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("Label6"))->text(),
             QStringLiteral("These type of reports often take between 1 and 3 minutes to complete."));
    QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("lblReportTime"))->text(),
             QStringLiteral("Report time:  00:00"));
    QCOMPARE(dlg.findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(), QStringLiteral("&Cancel"));
    QCOMPARE(dlg.Timer1()->interval(), 1000);
    QVERIFY(!dlg.Timer1()->isActive());
}

void TestCallKornstat::linesArriveAtTheFifthTick()
{
    m_fake->addResultLine(42, 1, QStringLiteral("Gross cash farm income"));
    TfrmCallKornstat dlg(nullptr, m_db.get());
    // The real modal loop, driven from inside it.
    QTimer::singleShot(0, &dlg, [&] {
        tick(dlg, 4);
        QCOMPARE(polls(*m_fake), 0);
        QCOMPARE(dlg.findChild<QLabel *>(QStringLiteral("lblReportTime"))->text(),
                 QStringLiteral("Report time:  00:04"));
        tick(dlg, 1);
    });
    QVERIFY(dlg.Execute());
    QCOMPARE(polls(*m_fake), 1);
    QCOMPARE(dlg.pingAttempts(), 1);
    QVERIFY(!dlg.Timer1()->isActive());
    QVERIFY(m_messages.messages.isEmpty());
}

void TestCallKornstat::keepWaitingQuestionTimeline()
{
    TfrmCallKornstat dlg(nullptr, m_db.get());
    m_messages.answers = {Messenger::Button::Yes, Messenger::Button::No};
    QTimer::singleShot(0, &dlg, [&] {
        tick(dlg, 604);
        QCOMPARE(polls(*m_fake), 120);
        QVERIFY(m_messages.messages.isEmpty());
        tick(dlg, 1); // the 121st poll
        QCOMPARE(m_messages.messages.size(), 1);
        QCOMPARE(m_messages.messages[0].text,
                 QStringLiteral("Something is taking a very long time.\nDo you want to keep waiting?"));
        QCOMPARE(m_messages.messages[0].icon, Messenger::Icon::Information);
        QCOMPARE(m_messages.messages[0].buttons,
                 (QList<Messenger::Button>{Messenger::Button::Yes, Messenger::Button::No}));
        QCOMPARE(dlg.pingAttempts(), 0);
        // Yes: another 121 polls before the next question; No ends the wait.
        tick(dlg, 604);
        QCOMPARE(m_messages.messages.size(), 1);
        tick(dlg, 1);
        QCOMPARE(m_messages.messages.size(), 2);
    });
    QVERIFY(!dlg.Execute());
    QCOMPARE(dlg.result(), TfrmCallKornstat::AbortResult);
    QCOMPARE(polls(*m_fake), 242);
}

void TestCallKornstat::cancel_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("warned");
    QTest::newRow("1:59") << 119 << false;
    QTest::newRow("2:00") << 120 << true;
}

void TestCallKornstat::cancel()
{
    QFETCH(int, seconds);
    QFETCH(bool, warned);
    TfrmCallKornstat dlg(nullptr, m_db.get());
    QTimer::singleShot(0, &dlg, [&] {
        m_clock->advance(std::chrono::seconds(seconds));
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    QVERIFY(!dlg.Execute());
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QCOMPARE(m_messages.messages.size(), warned ? 1 : 0);
    if (warned)
        QCOMPARE(m_messages.messages[0].text,
                 QStringLiteral(
                     "Please do not immediately run this particular report again.\n\nAll reports continue "
                     "to run and will eventually finish. Immediately re-running this report will only slow "
                     "down the server."));
}

void TestCallKornstat::noTicksWhilePollOrQuestionIsOpen()
{
    TfrmCallKornstat dlg(nullptr, m_db.get());
    m_messages.timer = dlg.Timer1();
    QList<bool> runningDuringPoll;
    m_fake->transport.setHandler(
        [&, inner = FakeSoapTransport::Handler()](const FakeSoapTransport::Request &) {
            runningDuringPoll.append(dlg.Timer1()->isActive());
            // A tick that slips in while the call is out must not poll again.
            dlg.Timer1Timer();
            return std::optional<SoapHttpResult>(FakeSoapTransport::ok(Soap::buildResponse(
                QStringLiteral("SAS_GetRecords"),
                {Soap::Parameter::base64(QStringLiteral("return"),
                                         DataPacketXml::write(RowStore(ThermoChartResultsFieldDefs())))})));
        });
    dlg.Start();
    QVERIFY(dlg.Timer1()->isActive());
    m_messages.answers = {Messenger::Button::Yes};
    // Ticks that arrive while the question is open ask nothing more.
    m_messages.onShow = [&] { tick(dlg, 10); };
    tick(dlg, 605);
    QCOMPARE(runningDuringPoll.size(), 121);
    QVERIFY(!runningDuringPoll.contains(true));
    QCOMPARE(m_messages.timerRunning, QList<bool>{false});
    QVERIFY(dlg.Timer1()->isActive()); // running again after the answer
    dlg.done(QDialog::Rejected);
}

void TestCallKornstat::failingPollIsShownOnce()
{
    m_fake->unreachable = true;
    TfrmCallKornstat dlg(nullptr, m_db.get());
    dlg.Start();
    tick(dlg, 15);
    QCOMPARE(m_fake->transport.requests().size(), 3);
    QCOMPARE(m_messages.messages.size(), 1);
    QVERIFY(m_messages.messages[0].text.startsWith(
        QStringLiteral("Unable to reach Kornstat while waiting for your report.")));
    QCOMPARE(m_messages.messages[0].icon, Messenger::Icon::Error);
    QVERIFY(dlg.Timer1()->isActive());
    // The service comes back: the lines still end the wait.
    m_fake->unreachable = false;
    m_fake->addResultLine(42, 1, QStringLiteral("Net farm income"));
    tick(dlg, 5);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestCallKornstat::reportTimeText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << QStringLiteral("Report time:  00:00");
    QTest::newRow("1:05") << qint64(65) << QStringLiteral("Report time:  01:05");
    QTest::newRow("past the hour") << qint64(3605) << QStringLiteral("Report time:  60:05");
}

void TestCallKornstat::reportTimeText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(TfrmCallKornstat::reportTimeText(seconds), text);
}

void TestCallKornstat::triggerPostsAnEmptyForm()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QByteArray received;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        QTcpSocket *s = server.nextPendingConnection();
        connect(s, &QTcpSocket::readyRead, s, [&, s] {
            received += s->readAll();
            if (received.contains("\r\n\r\n")) {
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: "
                         "close\r\n\r\nOK");
                s->disconnectFromHost();
            }
        });
    });
    const int returned = runTrigger(
        QUrl(QStringLiteral("http://127.0.0.1:%1/Korn.dll/generate?RecId=42").arg(server.serverPort())));
    QCOMPARE(returned, 0);
    QVERIFY2(received.startsWith("POST /Korn.dll/generate?RecId=42 HTTP/1.1\r\n"), received.constData());
    const QByteArray lower = received.toLower();
    QVERIFY(lower.contains("content-type: application/x-www-form-urlencoded\r\n"));
    QVERIFY(lower.contains("content-length: 0\r\n"));
    QVERIFY(received.endsWith("\r\n\r\n"));
}

void TestCallKornstat::triggerFailureIsQuiet()
{
    // A port nobody listens on.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    QCOMPARE(runTrigger(QUrl(QStringLiteral("http://127.0.0.1:%1/Korn.dll/generate?RecId=7").arg(port))), 1);
    QCOMPARE(runTrigger(QUrl(QStringLiteral("file:///etc/passwd"))), 1);
    QVERIFY(m_messages.messages.isEmpty());
}

QTEST_MAIN(TestCallKornstat)
#include "tst_callkornstat.moc"

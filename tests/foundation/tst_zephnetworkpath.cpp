/*
 * Tests how TZephNetworkPath connects to a share, reports errors, retries a disconnect and cleans
 * up, without touching a network. A scripted backend records each request as text and replies from
 * queues, while a fake clock adds up the waiting time. Tests queue their answers first, call the
 * path object, then compare its state with the recorded requests. The log belongs to the test
 * object and is replaced before each test function or data row. The last test differs: it uses the
 * backend that the class picks for itself.
 */
#include "ZephNetworkPath.h"

#include "Clock.h"

#include <QTest>

#include <deque>

namespace {

// What the fake system saw and what it answers next. Lives outside the
// backend because the backend is owned (and freed) by the object under test.
struct ShareLog
{
    // Requests in the order they arrived, connects and disconnects mixed, so tests can check the
    // sequence as well as the content.
    QStringList calls;
    std::deque<NetworkShareResult> connectAnswers;    // empty: success
    std::deque<NetworkShareResult> disconnectAnswers; // empty: success
};

// Holds only a reference to the log, so the log must outlive the path object that owns this
// backend. The tests keep their path objects local for that reason.
class FakeShareBackend final : public NetworkShareBackend
{
public:
    explicit FakeShareBackend(ShareLog &log) : m_log(log) {}

    NetworkShareResult connect(const QString &remote, const QString &user, const QString &password) override
    {
        // The three-argument form of arg replaces all places in one pass, so a percent sign in a
        // user name or password is not taken for another placeholder.
        m_log.calls << QStringLiteral("connect %1 %2 %3").arg(remote, user, password);
        return next(m_log.connectAnswers);
    }

    NetworkShareResult disconnect(const QString &remote, bool force) override
    {
        // The word "force" is added only for forced requests, which lets tests tell the two kinds
        // apart by comparing whole strings.
        m_log.calls
            << QStringLiteral("disconnect %1%2").arg(remote, force ? QStringLiteral(" force") : QString());
        return next(m_log.disconnectAnswers);
    }

private:
    // Answers are used up first in, first out. Once the queue is empty each further request
    // succeeds, so a test scripts only the failures it needs. The empty check must come first,
    // because front on an empty deque is undefined.
    static NetworkShareResult next(std::deque<NetworkShareResult> &answers)
    {
        if (answers.empty())
            return {true, 0, QString()};
        NetworkShareResult answer = answers.front();
        answers.pop_front();
        return answer;
    }

    ShareLog &m_log;
};

NetworkShareResult failure(int code, const QString &message = QStringLiteral("system text"))
{
    return {false, code, message};
}

} // namespace

class TestZephNetworkPath : public QObject
{
    Q_OBJECT

private:
    ShareLog m_log;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<ClockScope> m_clockScope;

    // Each call builds a new path with its own backend, but all of them write to the same m_log.
    std::unique_ptr<TZephNetworkPath> makePath()
    {
        return std::make_unique<TZephNetworkPath>(std::make_unique<FakeShareBackend>(m_log));
    }

private slots:
    void init()
    {
        m_log = ShareLog{};
        // The scope must go before the clock it was built on is replaced, and a new one can only
        // be made once the new clock exists.
        m_clockScope.reset();
        m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC));
        m_clockScope = std::make_unique<ClockScope>(*m_clock);
    }

    void cleanup()
    {
        // Same order as in init: first the scope, then its clock.
        m_clockScope.reset();
        m_clock.reset();
    }

    // A name of spaces only counts as empty. The refusal comes before the backend is asked, hence
    // the empty call list.
    void blankHostNameIsRefused()
    {
        const auto path = makePath();
        QVERIFY(!path->Connect(QStringLiteral("   "), QStringLiteral("share"), QStringLiteral("u"),
                               QStringLiteral("p")));
        QVERIFY(path->Failed());
        QCOMPARE(path->LastError(), QStringLiteral("Failed to connect, invalid hostname error"));
        QVERIFY(!path->Active());
        QVERIFY(m_log.calls.isEmpty());
    }

    void connect_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("fullPath");
        QTest::addColumn<QString>("hostName");
        QTest::addColumn<QString>("networkPath");

        QTest::newRow("host and share") << "files.example"
                                        << "farms"
                                        << "\\\\files.example\\farms"
                                        << "files.example"
                                        << "farms";
        // An empty share must not leave a trailing backslash after the host.
        QTest::newRow("host root") << "files.example"
                                   << ""
                                   << "\\\\files.example"
                                   << "files.example"
                                   << "";
        // Outer spaces are removed from both parts, while the backslash inside the share stays: "
        // srv " and " a\b  " become \\srv\a\b.
        QTest::newRow("trimmed") << "  srv "
                                 << " a\\b  "
                                 << "\\\\srv\\a\\b"
                                 << "srv"
                                 << "a\\b";
    }

    void connect()
    {
        QFETCH(QString, host);
        QFETCH(QString, share);
        QFETCH(QString, fullPath);
        QFETCH(QString, hostName);
        QFETCH(QString, networkPath);
        const auto path = makePath();

        QVERIFY(path->Connect(host, share, QStringLiteral("joe"), QStringLiteral("pw")));
        QVERIFY(path->Active());
        QVERIFY(!path->Failed());
        QVERIFY(path->LastError().isEmpty());
        QCOMPARE(path->FullPath(), fullPath);
        QCOMPARE(path->HostName(), hostName);
        QCOMPARE(path->NetworkPath(), networkPath);
        // The relative part is appended as it stands, so the caller supplies the leading
        // backslash. Once disconnected, the same call returns its argument unchanged, as checked
        // further down.
        QCOMPARE(path->GetRelativePath(QStringLiteral("\\f.tld")), fullPath + QStringLiteral("\\f.tld"));
        QCOMPARE(m_log.calls, QStringList{QStringLiteral("connect %1 joe pw").arg(fullPath)});

        path->Disconnect(false);
        QVERIFY(!path->Active());
        QVERIFY(path->FullPath().isEmpty());
        QVERIFY(path->HostName().isEmpty());
        QVERIFY(path->NetworkPath().isEmpty());
        QCOMPARE(path->GetRelativePath(QStringLiteral("\\f.tld")), QStringLiteral("\\f.tld"));
        QCOMPARE(m_log.calls.last(), QStringLiteral("disconnect %1").arg(fullPath));
    }

    // Each row pairs a system code with the complete error text. Msg holds the class's own wording
    // for the code and SystemMsg the text from the backend; a code without wording, such as 9999,
    // appears as its number.
    void failedConnect_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("systemMessage");
        QTest::addColumn<QString>("lastError");

        QTest::newRow("refused password") << 86 << "The specified network password is not correct."
                                          << "Failed to connect to [\\\\srv\\share] Msg=[Invalid password:], "
                                             "SystemMsg=[The specified network password is not correct.]";
        QTest::newRow("path not found")
            << 53 << "x"
            << "Failed to connect to [\\\\srv\\share] Msg=[The network path was not "
               "found], SystemMsg=[x]";
        QTest::newRow("canceled") << 1223 << ""
                                  << "Failed to connect to [\\\\srv\\share] Msg=[Canceled:], SystemMsg=[]";
        QTest::newRow("code without a text")
            << 9999 << "odd"
            << "Failed to connect to [\\\\srv\\share] Msg=[9999], SystemMsg=[odd]";
    }

    void failedConnect()
    {
        QFETCH(int, code);
        QFETCH(QString, systemMessage);
        QFETCH(QString, lastError);
        // Only one failure is queued, so the second Connect below finds the queue empty and
        // succeeds.
        m_log.connectAnswers.push_back(failure(code, systemMessage));
        const auto path = makePath();

        QVERIFY(!path->Connect(QStringLiteral("srv"), QStringLiteral("share"), QStringLiteral("joe"),
                               QStringLiteral("pw")));
        QVERIFY(!path->Active());
        QVERIFY(path->Failed());
        QCOMPARE(path->LastError(), lastError);
        QVERIFY(path->FullPath().isEmpty());
        QCOMPARE(path->GetRelativePath(QStringLiteral("a.tld")), QStringLiteral("a.tld"));

        // A later success clears the failure.
        QVERIFY(path->Connect(QStringLiteral("srv"), QStringLiteral("share"), QStringLiteral("joe"),
                              QStringLiteral("pw")));
        QVERIFY(!path->Failed());
        QVERIFY(path->LastError().isEmpty());
    }

    void passwordNeverInLastError()
    {
        // The backend's own message repeats the password here, so the test fails if that text is
        // copied into LastError unchanged.
        m_log.connectAnswers.push_back(failure(1208, QStringLiteral("logon as joe with Tr0ub4dor refused")));
        const auto path = makePath();
        QVERIFY(!path->Connect(QStringLiteral("srv"), QStringLiteral("share"), QStringLiteral("joe"),
                               QStringLiteral("Tr0ub4dor")));
        // Only the start of the message is fixed; what stands in place of the password is left
        // open.
        QVERIFY(path->LastError().startsWith(
            QStringLiteral("Failed to connect to [\\\\srv\\share] Msg=[Extended error:]")));
        QVERIFY(!path->LastError().contains(QStringLiteral("Tr0ub4dor")));
    }

    void secondConnectDropsTheFirstShare()
    {
        const auto path = makePath();
        QVERIFY(path->Connect(QStringLiteral("one"), QStringLiteral("a"), QStringLiteral("u"),
                              QStringLiteral("p")));
        QVERIFY(path->Connect(QStringLiteral("two"), QStringLiteral("b"), QStringLiteral("v"),
                              QStringLiteral("q")));
        // The old share is released, with force, before the new one is requested. The path's
        // destructor adds another disconnect, but only after this comparison.
        QCOMPARE(m_log.calls, (QStringList{"connect \\\\one\\a u p", "disconnect \\\\one\\a force",
                                           "connect \\\\two\\b v q"}));
        QCOMPARE(path->FullPath(), QStringLiteral("\\\\two\\b"));
        QCOMPARE(path->HostName(), QStringLiteral("two"));
    }

    // Each busy answer is followed by a 100 ms wait and another try, up to 100 tries. Three busy
    // answers thus give 4 calls and 300 ms. Any other error ends the loop without a further wait:
    // two busy answers and then 1222 give 3 calls and 200 ms. With 150 busy answers the last try
    // is not followed by a wait, so 100 calls give 99 waits, or 9900 ms.
    void disconnectWaitsForOpenFiles_data()
    {
        QTest::addColumn<int>("busyAnswers");
        QTest::addColumn<int>("finalCode"); // 0: success after the busy answers
        QTest::addColumn<int>("expectedCalls");
        QTest::addColumn<int>("expectedWaitMs");

        QTest::newRow("free at once") << 0 << 0 << 1 << 0;
        QTest::newRow("three busy answers") << 3 << 0 << 4 << 300;
        QTest::newRow("busy, then another error ends it") << 2 << 1222 << 3 << 200;
        QTest::newRow("busy for good: gives up after 100 tries") << 150 << 0 << 100 << 9900;
    }

    void disconnectWaitsForOpenFiles()
    {
        QFETCH(int, busyAnswers);
        QFETCH(int, finalCode);
        QFETCH(int, expectedCalls);
        QFETCH(int, expectedWaitMs);
        const auto path = makePath();
        QVERIFY(path->Connect(QStringLiteral("srv"), QStringLiteral("share"), QStringLiteral("u"),
                              QStringLiteral("p")));
        // The answers are queued after Connect, but the order is free because connects and
        // disconnects have separate queues.
        for (int i = 0; i < busyAnswers; ++i)
            m_log.disconnectAnswers.push_back(failure(TZephNetworkPath::kErrorOpenFiles));
        if (finalCode != 0)
            m_log.disconnectAnswers.push_back(failure(finalCode));

        path->Disconnect(false);
        // Counts exact matches, so a forced disconnect would not be included.
        QCOMPARE(m_log.calls.count(QStringLiteral("disconnect \\\\srv\\share")), expectedCalls);
        // Time slept on the fake clock, so even the 9900 ms row does not need to wait in real
        // time.
        QCOMPARE(m_clock->slept(), std::chrono::milliseconds(expectedWaitMs));
        // The path forgets the share even when the disconnect failed or was given up.
        QVERIFY(!path->Active());
        QVERIFY(path->FullPath().isEmpty());
        QVERIFY(path->HostName().isEmpty());
    }

    void disconnectWhileNotConnectedAsksNothing()
    {
        const auto path = makePath();
        path->Disconnect(true);
        // A refused connect leaves nothing to release, so the second Disconnect must stay silent
        // too.
        m_log.connectAnswers.push_back(failure(86));
        QVERIFY(!path->Connect(QStringLiteral("srv"), QString(), QString(), QString()));
        path->Disconnect(true);
        // The two trailing spaces are the separators before the empty user and password.
        QCOMPARE(m_log.calls, QStringList{"connect \\\\srv  "});
    }

    void destructorDisconnectsWithForce()
    {
        {
            const auto path = makePath();
            QVERIFY(path->Connect(QStringLiteral("srv"), QStringLiteral("s"), QStringLiteral("u"),
                                  QStringLiteral("p")));
        }
        QCOMPARE(m_log.calls.last(), QStringLiteral("disconnect \\\\srv\\s force"));
        {
            const auto path = makePath();
        }
        // Still the connect and disconnect of the first path; one that was never connected adds
        // nothing when destroyed.
        QCOMPARE(m_log.calls.size(), 2);
    }

    void platformBackendReportsNotAvailable()
    {
        // Built without a backend argument, so the class supplies its own. The test expects that
        // one to refuse with the No_Network wording and leaves the system text open.
        TZephNetworkPath path;
        QVERIFY(!path.Connect(QStringLiteral("srv"), QStringLiteral("share"), QStringLiteral("u"),
                              QStringLiteral("secret")));
        QVERIFY(path.Failed());
        QVERIFY(!path.Active());
        QVERIFY(path.LastError().startsWith(
            QStringLiteral("Failed to connect to [\\\\srv\\share] Msg=[No_Network:], SystemMsg=[")));
        QVERIFY(!path.LastError().contains(QStringLiteral("secret")));
    }
};

// Runs the tests with a core application and no GUI. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestZephNetworkPath)
#include "tst_zephnetworkpath.moc"

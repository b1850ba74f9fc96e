/*
 * Drives the CrashReporter singleton through failures it is told about and through real process
 * deaths. The in-process tests put a RecordingMessenger, and where needed a FakeClock, in place
 * with scope objects, report a failure, then check the returned path, the file and the boxes
 * shown. Since the singleton outlives each test, init and cleanup both reset it. Fatal cases would
 * take the test run down with them, so fatalFailuresWriteAReport starts this same program again
 * with KS_CRASH_CHILD set, and main then goes to runCrashChild instead of the tests.
 */
#include "Clock.h"
#include "CrashReporter.h"
#include "Messenger.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

// The top-level failure handler: report files, the user's choice and the
// upload rule, and the hooks for failures that end the process.
class TestCrashReporter : public QObject
{
    Q_OBJECT

private:
    TestFolders m_dir;
    // Set by init to "out" plus the running function's name, so functions do not see each other's
    // reports. Rows of one function share the folder, which is why init also empties it.
    QString m_out;

    // A file that cannot be opened reads as empty text, so it shows up as a failed contains check
    // in the caller.
    static QString readText(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The pattern matches the crash-fatal files as well as the time-stamped ones, so a count of
    // one rules out a second report of either kind.
    QStringList reports() const { return QDir(m_out).entryList({"crash-*.txt"}, QDir::Files, QDir::Name); }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init()
    {
        CrashReporter::instance().reset();
        m_out = m_dir.filePath(QStringLiteral("out%1").arg(QTest::currentTestFunction()));
        // The folder is removed and not made again: inactiveDoesNothing checks that it stays
        // absent, and the writing tests need the reporter to create it.
        QDir(m_out).removeRecursively();
    }

    // QtTest runs this after a failed check too. The uploader in uploadOnlyAfterYes refers to
    // locals of that test, so it must not stay in the singleton once the test has returned.
    void cleanup() { CrashReporter::instance().reset(); }

    // The reporter is never made active here, so each call has to be silent: empty paths, no box,
    // and not even the output folder.
    void inactiveDoesNothing()
    {
        RecordingMessenger messenger;
        // Declared after the messenger, so it is destroyed first and the messenger outlives its
        // time in use. The other tests keep the same order.
        MessengerScope scope(messenger);
        CrashReporter &reporter = CrashReporter::instance();
        reporter.setOutputPath(m_out);
        QVERIFY(reporter.notifyException(QStringLiteral("boom")).isEmpty());
        QVERIFY(reporter.writeReportFile(QStringLiteral("boom")).isEmpty());
        reporter.showErrorBox(QStringLiteral("text"));
        QVERIFY(messenger.messages().isEmpty());
        QVERIFY(!QFileInfo::exists(m_out));
    }

    void reportFileAndErrorBox()
    {
        RecordingMessenger messenger;
        MessengerScope messengerScope(messenger);
        FakeClock clock(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC));
        ClockScope clockScope(clock);
        CrashReporter &reporter = CrashReporter::instance();
        reporter.setActive(true);
        reporter.setOutputPath(m_out);
        reporter.addEventHandler(
            [](QStringList &lines) { lines << QStringLiteral("Open farm file: demo.TLD"); });
        // A throwing handler must not cost the report: the line from the handler before it stays,
        // and a note stands in for the failed one.
        reporter.addEventHandler([](QStringList &) { throw std::runtime_error("handler failed"); });

        const QString path =
            reporter.notifyException(QStringLiteral("Division by zero"), QStringLiteral("RunReport"));
        // Taken from the replaced clock, not from real time. For 2024-01-02 03:04:05.006 the
        // pattern gives 20240102-030405-006.
        const QString stamp = clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
        QCOMPARE(path, withSlash(m_out) + QStringLiteral("crash-%1.txt").arg(stamp));
        const QString text = readText(path);
        QVERIFY2(text.contains(QStringLiteral("Message: Division by zero")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Where: RunReport")));
        QVERIFY(text.contains(QStringLiteral("Version: " KORNSTAT_VERSION)));
        QVERIFY(text.contains(QStringLiteral("Application: ")));
        // The two blanks after the line break demand at least one indented entry; the fatal test
        // further down asks for the heading alone.
        QVERIFY(text.contains(QStringLiteral("Backtrace:\n  ")));
        QVERIFY(text.contains(QStringLiteral("Open farm file: demo.TLD")));
        QVERIFY(text.contains(QStringLiteral("(an event handler failed)")));

        // Without an upload address the user is told where the report is.
        QCOMPARE(messenger.messages().size(), 1);
        const Messenger::Message &box = messenger.messages().first();
        QCOMPARE(box.icon, Messenger::Icon::Error);
        QVERIFY(box.text.contains(QStringLiteral("unexpected problem")));
        QVERIFY(box.text.contains(QStringLiteral("Division by zero")));
        QVERIFY(box.text.contains(path));

        // A second failure in the same millisecond keeps the first report.
        const QString second =
            reporter.notifyException(std::make_exception_ptr(std::runtime_error("bad cast")));
        QVERIFY(!second.isEmpty());
        QVERIFY(second != path);
        // This overload gets an exception pointer, and the message line has to carry the text of
        // what().
        QVERIFY(readText(second).contains(QStringLiteral("Message: bad cast")));
        QCOMPARE(reports().size(), 2);
    }

    void unwritableFolder()
    {
        RecordingMessenger messenger;
        MessengerScope scope(messenger);
        // A plain file stands where a parent folder is needed, so "blocker/reports" cannot be
        // created. Unlike removed write permissions, this also fails for a privileged user.
        QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        CrashReporter &reporter = CrashReporter::instance();
        reporter.setActive(true);
        reporter.setOutputPath(blocker.fileName() + QStringLiteral("/reports"));
        QVERIFY(reporter.notifyException(QStringLiteral("boom")).isEmpty());
        QCOMPARE(messenger.messages().size(), 1);
        QVERIFY(messenger.messages().first().text.contains(QStringLiteral("could not be saved")));
    }

    // No output path is set after the reset in init, so the reporter has to fall back to the
    // personal folder under m_dir.
    void defaultFolderIsPersonal()
    {
        RecordingMessenger messenger;
        MessengerScope scope(messenger);
        CrashReporter &reporter = CrashReporter::instance();
        reporter.setActive(true);
        const QString path = reporter.notifyException(QStringLiteral("boom"));
        QVERIFY(path.startsWith(m_dir.filePath(QStringLiteral("personal/crash-"))));
    }

    void uploadUrlOnlyHttps_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("kept");
        QTest::newRow("https") << "https://reports.example.com/upload" << true;
        QTest::newRow("https upper") << "HTTPS://reports.example.com/u" << true;
        QTest::newRow("http") << "http://reports.example.com/upload" << false;
        QTest::newRow("ftp") << "ftp://reports.example.com/" << false;
        // The scheme is right but the host is empty, so checking the scheme alone would let this
        // row through.
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("empty") << "" << false;
    }

    void uploadUrlOnlyHttps()
    {
        QFETCH(QString, url);
        QFETCH(bool, kept);
        CrashReporter &reporter = CrashReporter::instance();
        // A good address goes in first so that a refused one has to clear it. If the setter merely
        // ignored bad input, the earlier address would remain and the row would fail.
        reporter.setUploadUrl(QUrl(QStringLiteral("https://earlier.example.com/")));
        reporter.setUploadUrl(QUrl(url));
        QCOMPARE(!reporter.uploadUrl().isEmpty(), kept);
        if (kept)
            QCOMPARE(reporter.uploadUrl(), QUrl(url));
    }

    void uploadOnlyAfterYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("uploadResult");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<int>("boxes");
        QTest::newRow("no") << int(Messenger::Button::No) << true << 0 << 1;
        QTest::newRow("yes") << int(Messenger::Button::Yes) << true << 1 << 1;
        // Here the boxes are the question and then a warning that follows the failed send, hence
        // two.
        QTest::newRow("yes, send fails") << int(Messenger::Button::Yes) << false << 1 << 2;
    }

    void uploadOnlyAfterYes()
    {
        QFETCH(int, answer);
        QFETCH(bool, uploadResult);
        QFETCH(int, uploads);
        QFETCH(int, boxes);
        RecordingMessenger messenger;
        // The answer has to be queued before notifyException, which asks its question during the
        // call.
        messenger.queueAnswer(Messenger::Button(answer));
        MessengerScope scope(messenger);
        CrashReporter &reporter = CrashReporter::instance();
        reporter.setActive(true);
        reporter.setOutputPath(m_out);
        const QUrl target(QStringLiteral("https://reports.example.com/upload"));
        reporter.setUploadUrl(target);
        QList<QPair<QUrl, QByteArray>> sent;
        // Records what would be sent and returns the row's result as the outcome of sending. The
        // reference captures are fine because notifyException is called while these locals still
        // exist.
        reporter.setUploader([&](const QUrl &url, const QByteArray &report) {
            sent.append({url, report});
            return uploadResult;
        });

        const QString path = reporter.notifyException(QStringLiteral("boom"));
        // Holds for all three rows: refusing the upload or failing to send does not take the saved
        // report's path away from the caller.
        QVERIFY(!path.isEmpty());
        QCOMPARE(messenger.messages().first().icon, Messenger::Icon::Question);
        QVERIFY(messenger.messages().first().text.contains(path));
        QCOMPARE(sent.size(), uploads);
        if (uploads) {
            QCOMPARE(sent.first().first, target);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The bytes sent must equal the saved file, so the user can open the named path and
            // see exactly what leaves the machine.
            QCOMPARE(sent.first().second, file.readAll());
        }
        QCOMPARE(messenger.messages().size(), boxes);
        if (boxes == 2)
            QCOMPARE(messenger.messages().last().icon, Messenger::Icon::Warning);
    }

    // A Yes with an address but no uploader ends like a failed send: the question, then a warning.
    void withoutUploaderNothingIsSent()
    {
        RecordingMessenger messenger;
        messenger.queueAnswer(Messenger::Button::Yes);
        MessengerScope scope(messenger);
        CrashReporter &reporter = CrashReporter::instance();
        reporter.setActive(true);
        reporter.setOutputPath(m_out);
        reporter.setUploadUrl(QUrl(QStringLiteral("https://reports.example.com/upload")));
        QVERIFY(!reporter.notifyException(QStringLiteral("boom")).isEmpty());
        QCOMPARE(messenger.messages().size(), 2);
        QCOMPARE(messenger.messages().last().icon, Messenger::Icon::Warning);
    }

    void showErrorBox()
    {
        RecordingMessenger messenger;
        MessengerScope scope(messenger);
        CrashReporter &reporter = CrashReporter::instance();
        reporter.setActive(true);
        reporter.setOutputPath(m_out);
        reporter.showErrorBox(QStringLiteral("Unable to log into Kornstat"));
        QCOMPARE(messenger.texts(), QStringList{QStringLiteral("Unable to log into Kornstat")});
        QCOMPARE(messenger.messages().first().icon, Messenger::Icon::Error);
        // A plain error box is only a message; unlike notifyException it leaves no file behind.
        QVERIFY(reports().isEmpty());
    }

    void fatalFailuresWriteAReport_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        // The signal number is taken from the macro because it depends on the platform; on Linux
        // SIGSEGV gives "fatal signal 11".
        QTest::newRow("segmentation fault")
            << "segv"
            << "crash-fatal-*.txt" << QStringLiteral("Message: fatal signal %1").arg(SIGSEGV);
        QTest::newRow("abort") << "abort"
                               << "crash-fatal-*.txt"
                               << QStringLiteral("Message: fatal signal %1").arg(SIGABRT);
        // An uncaught exception gets a time-stamped name, so the pattern starts with the first
        // digit of the year, as in crash-20240102-030405-006.txt, and cannot match a crash-fatal
        // file.
        QTest::newRow("uncaught exception")
            << "throw"
            << "crash-2*.txt" << QStringLiteral("Message: Unhandled exception: escaped");
    }

    // The child is this test program started again in a crashing mode (see main).
    void fatalFailuresWriteAReport()
    {
        QFETCH(QString, mode);
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        QProcess child;
        // Starting from the current environment keeps settings the child may need to load its
        // libraries; the two added variables choose the crash and the folder.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KS_CRASH_CHILD"), mode);
        env.insert(QStringLiteral("KS_CRASH_OUT"), m_out);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        // CrashExit means a signal ended the child. Hooks that wrote the report and then let the
        // process leave normally would fail here.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QStringList found = QDir(m_out).entryList({fileName}, QDir::Files);
        QVERIFY2(found.size() == 1, qPrintable(child.readAllStandardError()));
        const QString text = readText(m_out + QLatin1Char('/') + found.first());
        QVERIFY2(text.contains(expected), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Version: " KORNSTAT_VERSION)));
        QVERIFY(text.contains(QStringLiteral("Backtrace:\n")));
        // One failure, one report: the abort after an uncaught exception adds none.
        QCOMPARE(reports().size(), 1);
    }

private:
    static QString withSlash(const QString &dir) { return dir.endsWith('/') ? dir : dir + QLatin1Char('/'); }
};

namespace {

[[noreturn]] void throwEscaping()
{
    throw std::runtime_error("escaped");
}

// Sets up the reporter, then dies in the way the mode names. The folder is set before
// installHooks, so it is known by the time a hook can run. An unknown mode falls through to 0,
// which the parent sees as a normal exit and rejects.
int runCrashChild(const QByteArray &mode)
{
    // No core file from the deliberate crash.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    CrashReporter &reporter = CrashReporter::instance();
    reporter.setActive(true);
    reporter.setOutputPath(qEnvironmentVariable("KS_CRASH_OUT"));
    reporter.installHooks();
    // raise delivers the signal to the calling thread before it returns, so no bad memory access
    // is needed.
    if (mode == "segv")
        ::raise(SIGSEGV);
    else if (mode == "abort")
        std::abort();
    else if (mode == "throw")
        throwEscaping();
    return 0;
}

} // namespace

// Written by hand because the child mode has to be caught before qExec. Otherwise the child would
// run the whole suite and start children of its own.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = qgetenv("KS_CRASH_CHILD");
    if (!mode.isEmpty())
        return runCrashChild(mode);
    TestCrashReporter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashreporter.moc"

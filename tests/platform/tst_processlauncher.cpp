/*
 * Checks how a text becomes the URL to open, how the system launcher answers for starts that work
 * or fail, and how a recorder takes the place of the current launcher. Callers reach a launcher
 * through ProcessLauncher::current(), and a ProcessLauncherScope swaps that object for as long as
 * the scope lives. The recorder keeps each call with its kind, program and working folder, and
 * answers with a result that the test can set.
 */
#include "ProcessLauncher.h"

#include <QDir>
#include <QtTest>

// What gets opened or started, and the recorder that tests of callers use.
class TestProcessLauncher : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void urlFor_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QUrl>("expected");
        QTest::newRow("https") << "https://www.example.com/update?x=1"
                               << QUrl(QStringLiteral("https://www.example.com/update?x=1"));
        QTest::newRow("mailto") << "mailto:help@example.com"
                                << QUrl(QStringLiteral("mailto:help@example.com"));
        QTest::newRow("file url") << "file:///tmp/a.pdf" << QUrl(QStringLiteral("file:///tmp/a.pdf"));
        // The "#" belongs to the file name. Read as URL text, "#1.pdf" would become a fragment and
        // the path would end at "a".
        QTest::newRow("absolute path")
            << "/tmp/My Reports/a#1.pdf" << QUrl::fromLocalFile(QStringLiteral("/tmp/My Reports/a#1.pdf"));
        QTest::newRow("relative path")
            << "out/a.pdf"
            << QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("out/a.pdf")));
        // "C:" has the form of a one-letter URL scheme, but the text must be taken as a relative
        // file name and placed under the current folder.
        QTest::newRow("drive letter is no scheme")
            << "C:report.pdf"
            << QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("C:report.pdf")));
        // Empty input gives an empty URL and not the current folder, which a relative path of no
        // length would otherwise lead to.
        QTest::newRow("empty") << "" << QUrl();
    }

    void urlFor()
    {
        QFETCH(QString, input);
        QFETCH(QUrl, expected);
        QCOMPARE(ProcessLauncher::urlFor(input), expected);
    }

    void systemStart()
    {
        SystemProcessLauncher launcher;
        QVERIFY(!launcher.startDetached(QString(), {}, QString()));
        QVERIFY(!launcher.startDetached(QStringLiteral("/nonexistent/KsSoftwareUpdt"), {}, QDir::tempPath()));
        // The argument is one list item with blanks and a semicolon in it. The check sees only
        // that the program started, not how it ended.
        QVERIFY(launcher.startDetached(QStringLiteral("/bin/true"), {QStringLiteral("a; rm -rf x")},
                                       QDir::tempPath()));
        // Documents need the desktop's handlers (DesktopProcessLauncher).
        QVERIFY(!launcher.openDocument(QDir::tempPath()));
    }

    void recorderAndScope()
    {
        // Declared outside the block so that it outlives the scope and its calls can still be read
        // afterwards.
        RecordingProcessLauncher recorder;
        {
            ProcessLauncherScope scope(recorder);
            QCOMPARE(&ProcessLauncher::current(), &recorder);
            QVERIFY(ProcessLauncher::current().startDetached("/opt/k/KsSoftwareUpdt", {}, "/opt/k/"));
            // The result applies to the calls that follow. A call answered with false is recorded
            // all the same, hence two entries below.
            recorder.setResult(false);
            QVERIFY(!ProcessLauncher::current().openDocument("/tmp/a.pdf"));
        }
        // Leaving the block must have taken the recorder out of use again.
        QVERIFY(&ProcessLauncher::current() != &recorder);
        QCOMPARE(recorder.calls().size(), 2);
        QCOMPARE(recorder.calls()[0].kind, RecordingProcessLauncher::Call::Kind::Start);
        QCOMPARE(recorder.calls()[0].program, QStringLiteral("/opt/k/KsSoftwareUpdt"));
        QCOMPARE(recorder.calls()[0].workingDir, QStringLiteral("/opt/k/"));
        QCOMPARE(recorder.calls()[1].kind, RecordingProcessLauncher::Call::Kind::Open);
        QCOMPARE(recorder.calls()[1].program, QStringLiteral("/tmp/a.pdf"));
    }
};

QTEST_GUILESS_MAIN(TestProcessLauncher)
#include "tst_processlauncher.moc"

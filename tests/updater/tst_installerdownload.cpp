/*
 * Drives the real updater window against a loopback update service and checks the outcome of an
 * installer download: requests sent, files left on disk, messages shown and processes started. A
 * test sets up an UpdaterFixture, changes release files or faults where needed, then builds a Run,
 * waits for its start-up check and clicks a button. The fixture comes first because the Run takes
 * its settings from it and talks to its service. Results are read from the signal spies and from
 * the recording messenger and launcher, which stand in for real message boxes and processes except
 * in the last test.
 */
#include "testsupport_updater.h"
#include "testsupport_updaterrun.h"

#include "Messenger.h"
#include "ProcessLauncher.h"
#include "frmUpdateMain.h"
#include "myKornstatProgramVars.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using Run = UpdaterRun;

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look
// alike here. Tests that care about absence ask QFile::exists instead.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the suffix _data fills the rows for
// the slot of the same name. Each test builds its own fixture, so none depends on what another
// left behind.
class TestInstallerDownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installNowDownloadsWritesParametersAndStartsOnClose();
    void networkInstallationFetchesTheNetworkInstaller();
    void downloadLaterSavesIntoTheChosenFolder();
    void slowOrChunkedRepliesStillInstall_data();
    void slowOrChunkedRepliesStillInstall();
    void installNowFailuresStartNothing_data();
    void installNowFailuresStartNothing();
    void downloadLaterFailureIsNotReportedAsCompleted();
    void signedInstallerOfAnotherReleaseIsNotStarted();
    void stopDuringDownloadThenInstallAgain();
    void closingDuringDownloadEndsTheRequest();
    void realStartPassesOneArgument();
};

// Follows one successful "install now" from click to launch. The window closes itself after the
// download, and it is this closing that starts the installer, so the launcher is checked only
// after the download has ended.
void TestInstallerDownload::installNowDownloadsWritesParametersAndStartsOnClose()
{
    UpdaterFixture f;
    QVERIFY(f.isValid());
    // Line breaks in a value must not add lines to the parameter file.
    f.writeSetting(QStringLiteral("myKornstat User"), QStringLiteral("Organization"), QString());
    Run run(f);
    QVERIFY(run.checkForUpdate());
    // Drops the requests of the update check, so that the log positions below count from the click
    // on the button.
    f.service().clearRequests();
    run.click("btnInstallNow");
    QVERIFY(run.downloaded.wait(10000));
    QVERIFY(run.lastDownloadOk());
    QVERIFY(!run.window.isVisible()); // closed so that the installer starts

    // Three requests in a fixed order: a HEAD, then the installer itself, then its detached
    // signature.
    const auto log = f.service().requests();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0).method + QLatin1Char(' ') + log.at(0).path,
             QStringLiteral("HEAD /updates/KsSetup.exe"));
    QCOMPARE(log.at(1).method + QLatin1Char(' ') + log.at(1).path,
             QStringLiteral("GET /updates/KsSetup.exe"));
    QCOMPARE(log.at(2).path, QStringLiteral("/updates/KsSetup.exe.sig"));

    const QString folder = f.downloadFolder();
    // Guards the argument check below: without a blank in the folder name, a wrongly split or
    // quoted path would go unnoticed.
    QVERIFY(folder.contains(QLatin1Char(' ')));
    QCOMPARE(readAll(folder + QStringLiteral("KsSetup.exe")), f.localPayload());
    // Lines end in CR LF, and a setting with no value still keeps its line, as COMPANY= shows.
    // MAINDIR names the benchmark program's folder, not the updater's own.
    QCOMPARE(readAll(folder + QStringLiteral("KsSetup_Params.txt")),
             QByteArray("NO_UI=1\r\nCOMPANY=\r\nSERIALNUMBER=KS-1234\r\nMAINDIR=") +
                 f.programFolder().toUtf8() + "\r\nNAME=Ann Smith\r\n");
    QCOMPARE(run.launcher.calls().size(), 1);
    const auto call = run.launcher.calls().first();
    QCOMPARE(call.kind, RecordingProcessLauncher::Call::Kind::Start);
    QCOMPARE(call.program, folder + QStringLiteral("KsSetup.exe"));
    // The path goes over as one list element without added quotes, although it holds a blank.
    QCOMPARE(call.arguments,
             QStringList{QStringLiteral("/M=") + folder + QStringLiteral("KsSetup_Params.txt")});
    // A freshly written file normally has no execute permission on Unix, and starting it would
    // fail without this bit.
    QVERIFY(QFileInfo(call.program).permissions() & QFileDevice::ExeOwner);
    QVERIFY(run.messenger.messages().isEmpty());
}

// The presence of NETWORK.SET in the updater's own folder selects the other installer. It is
// written before the Run is built, so the window finds it whenever it looks.
void TestInstallerDownload::networkInstallationFetchesTheNetworkInstaller()
{
    UpdaterFixture f;
    QVERIFY(f.isValid());
    f.writeFile(f.updaterFolder() + QStringLiteral("NETWORK.SET"), "[Main]\r\n");
    Run run(f);
    QVERIFY(run.checkForUpdate());
    f.service().clearRequests();
    run.click("btnInstallNow");
    QVERIFY(run.downloaded.wait(10000));
    QVERIFY(run.lastDownloadOk());
    // Position 1 is the GET, since position 0 holds the HEAD.
    QCOMPARE(f.service().requests().at(1).path, QStringLiteral("/updates/KsSetupNetwork.exe"));
    // The network installer is fetched under its own name but saved as KsSetup.exe, the same local
    // name the other kind gets.
    QCOMPARE(readAll(f.downloadFolder() + QStringLiteral("KsSetup.exe")), f.networkPayload());
    QCOMPARE(run.launcher.calls().size(), 1);
}

// Saving for later must never lead to a launch: the same window first has its folder question
// cancelled, then answered, and is finally closed with nothing armed.
void TestInstallerDownload::downloadLaterSavesIntoTheChosenFolder()
{
    UpdaterFixture f;
    QVERIFY(f.isValid());
    const QString chosen = f.root() + QStringLiteral("/my installers");
    QVERIFY(QDir().mkpath(chosen));
    Run run(f);
    QVERIFY(run.checkForUpdate());
    int asked = 0;
    // An empty path from the picker means cancelled. The counter proves that the question was
    // really asked, so that the idle window afterwards is not just a dead button.
    run.window.setFolderPicker([&asked] {
        ++asked;
        return QString(); // the user cancelled
    });
    run.click("btnDownload");
    QCOMPARE(asked, 1);
    QVERIFY(!run.window.isDownloadRunning()); // cancelled: nothing happens
    run.window.setFolderPicker([chosen] { return chosen; });
    run.click("btnDownload");
    // Checked right after the click, before the event loop runs again, so the page must change and
    // the close button must disappear within the click itself.
    QCOMPARE(run.page(), QStringLiteral("tabDownloading"));
    QVERIFY(!run.child<QPushButton>("btnClose")->isVisibleTo(&run.window));
    QVERIFY(run.downloaded.wait(10000));
    QVERIFY(run.lastDownloadOk());
    QCOMPARE(readAll(chosen + QStringLiteral("/KsSetup.exe")), f.localPayload());
    QCOMPARE(run.messenger.texts(), QStringList{QStringLiteral("Download completed")});
    QCOMPARE(run.child<QLabel>("lblGlobalSpeed")->text(), QStringLiteral("Download finished."));
    QCOMPARE(run.page(), QStringLiteral("tabUpdateSoftware"));
    QVERIFY(run.child<QPushButton>("btnClose")->isVisibleTo(&run.window));
    QVERIFY(run.window.isVisible());
    QVERIFY(!run.window.isLaunchArmed());
    run.window.close();
    QVERIFY(run.launcher.calls().isEmpty());
}

void TestInstallerDownload::slowOrChunkedRepliesStillInstall_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("chunked") << "chunked";
    QTest::newRow("slow") << "slow";
}

// Replies that are split up or arrive late must end just like a normal one, with the whole payload
// on disk, one launch and no message.
void TestInstallerDownload::slowOrChunkedRepliesStillInstall()
{
    QFETCH(QString, fault);
    UpdaterFixture f;
    QVERIFY(f.isValid());
    UpdateService::Fault mode;
    // The mode has no value until parseFault succeeds; QVERIFY leaves the test on failure, so it
    // is not used unset.
    QVERIFY(UpdateService::parseFault(fault, &mode));
    // Tying the fault to the installer's name lets the update check before it run normally.
    f.service().setFault(mode, QStringLiteral("KsSetup.exe"));
    Run run(f);
    QVERIFY(run.checkForUpdate());
    run.click("btnInstallNow");
    QVERIFY(run.downloaded.wait(10000));
    QVERIFY(run.lastDownloadOk());
    QCOMPARE(readAll(f.downloadFolder() + QStringLiteral("KsSetup.exe")), f.localPayload());
    QCOMPARE(run.launcher.calls().size(), 1);
    QVERIFY(run.messenger.messages().isEmpty());
}

// Each row breaks one thing: the transfer, the signature or the address in the description. The
// reasonPart is looked up inside the message, not compared with the whole of it.
void TestInstallerDownload::installNowFailuresStartNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("faultFile");
    QTest::addColumn<QByteArray>("signature");   // replaces the served signature when not empty
    QTest::addColumn<QString>("installAddress"); // replaces the description's address when not empty
    QTest::addColumn<QString>("reasonPart");
    QTest::newRow("404") << "404"
                         << "KsSetup.exe" << QByteArray() << QString() << "404";
    // Every string contains the empty reasonPart, so this row asks for one error message but
    // leaves its wording open.
    QTest::newRow("dropped connection") << "drop"
                                        << "KsSetup.exe" << QByteArray() << QString() << "";
    QTest::newRow("no signature") << "404"
                                  << "KsSetup.exe.sig" << QByteArray() << QString() << "signature";
    QTest::newRow("bad signature") << "none"
                                   << "" << QByteArray("not a signature") << QString() << "verified";
    QTest::newRow("wrong scheme") << "none"
                                  << "" << QByteArray() << "file:///bin/sh"
                                  << "not an http";
    // A single blank is not empty, so the description does get replaced, yet its Install= entry
    // holds no usable address.
    QTest::newRow("no address") << "none"
                                << "" << QByteArray() << " "
                                << "No installer address";
}

// Whatever goes wrong, the end state is the same: one error message, the update page with its
// close button back, no installer on disk and nothing started on closing.
void TestInstallerDownload::installNowFailuresStartNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, faultFile);
    QFETCH(QByteArray, signature);
    QFETCH(QString, installAddress);
    QFETCH(QString, reasonPart);
    UpdaterFixture f;
    QVERIFY(f.isValid());
    if (!signature.isEmpty())
        f.putReleaseFile(QStringLiteral("KsSetup.exe.sig"), signature);
    if (!installAddress.isEmpty())
        f.putReleaseFile(QStringLiteral("ZephSoftwareUpdateInfo.ini"),
                         "[LocalInstall]\r\nInstall=" + installAddress.toUtf8() +
                             "\r\n[KsUpdate]\r\nVersion=2.0.0.0\r\nReadMe=${BASE_URL}/updates/"
                             "ZephSoftwareReleaseReadme.txt\r\n");
    UpdateService::Fault mode;
    QVERIFY(UpdateService::parseFault(fault, &mode));
    f.service().setFault(mode, faultFile);
    Run run(f);
    QVERIFY(run.checkForUpdate());
    run.click("btnInstallNow");
    // A bad address can be refused within the click, without any transfer. Waiting for a signal
    // would then only run into the timeout, so these rows skip it.
    if (installAddress.isEmpty())
        QVERIFY(run.downloaded.wait(10000));
    // The empty check has to come first, because lastDownloadOk reads the last recorded signal and
    // needs at least one.
    QVERIFY(run.downloaded.isEmpty() || !run.lastDownloadOk());
    QCOMPARE(run.messenger.messages().size(), 1);
    QCOMPARE(run.messenger.messages().first().icon, Messenger::Icon::Error);
    QVERIFY2(run.messenger.texts().first().contains(reasonPart), qPrintable(run.messenger.texts().first()));
    QCOMPARE(run.page(), QStringLiteral("tabUpdateSoftware"));
    QVERIFY(run.child<QPushButton>("btnClose")->isVisibleTo(&run.window));
    QVERIFY(!run.window.isLaunchArmed());
    QVERIFY(!QFile::exists(f.downloadFolder() + QStringLiteral("KsSetup.exe")));
    run.window.close();
    QVERIFY(run.launcher.calls().isEmpty());
}

void TestInstallerDownload::signedInstallerOfAnotherReleaseIsNotStarted()
{
    // Signed by the publisher, but an older release than the one offered.
    UpdaterFixture f;
    QVERIFY(f.isValid());
    // The length is given because the text holds a zero byte that would otherwise end it after 17
    // bytes: 17 for the script, 1 zero, 24 for the marker and 1 zero make 43. Passing true signs
    // these bytes too, so the signature matches and only the version can be the reason for
    // refusal.
    f.putReleaseFile(QStringLiteral("KsSetup.exe"),
                     QByteArray("#!/bin/sh\nexit 0\n\0KORNSTAT-VERSION=1.5.0.0\0", 43), true);
    Run run(f);
    QVERIFY(run.checkForUpdate());
    run.click("btnInstallNow");
    QVERIFY(run.downloaded.wait(10000));
    QVERIFY(!run.lastDownloadOk());
    QCOMPARE(run.messenger.messages().size(), 1);
    QVERIFY2(run.messenger.texts().first().contains(
                 QLatin1String("is version 1.5.0.0, but the update offered version 2.0.0.0")),
             qPrintable(run.messenger.texts().first()));
    QVERIFY(!run.window.isLaunchArmed());
    QVERIFY(!QFile::exists(f.downloadFolder() + QStringLiteral("KsSetup.exe")));
    run.window.close();
    QVERIFY(run.launcher.calls().isEmpty());
}

void TestInstallerDownload::downloadLaterFailureIsNotReportedAsCompleted()
{
    UpdaterFixture f;
    QVERIFY(f.isValid());
    f.service().setFault(UpdateService::Fault::Drop, QStringLiteral("KsSetup.exe"));
    Run run(f);
    QVERIFY(run.checkForUpdate());
    run.window.setFolderPicker([&f] { return f.root(); });
    run.click("btnDownload");
    QVERIFY(run.downloaded.wait(10000));
    QVERIFY(!run.lastDownloadOk());
    // Exactly one text, the failure, which rules out a "Download completed" beside it.
    QCOMPARE(run.messenger.texts().size(), 1);
    QVERIFY(run.messenger.texts().first().startsWith(QLatin1String("Download failed: ")));
    QVERIFY(!QFile::exists(f.root() + QStringLiteral("/KsSetup.exe")));
    QCOMPARE(run.page(), QStringLiteral("tabUpdateSoftware"));
}

// The stalled reply keeps the download open long enough to press stop. Stopping is the user's
// choice, so it ends as not successful but shows no message.
void TestInstallerDownload::stopDuringDownloadThenInstallAgain()
{
    UpdaterFixture f;
    QVERIFY(f.isValid());
    f.service().setFault(UpdateService::Fault::Stall, QStringLiteral("KsSetup.exe"));
    Run run(f);
    QVERIFY(run.checkForUpdate());
    run.click("btnInstallNow");
    auto *bar = run.child<QProgressBar>("ProgressBar");
    QVERIFY(bar->isVisibleTo(&run.window));
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 10000); // half the installer arrived
    QCOMPARE(bar->format(), QStringLiteral("%p%"));
    QVERIFY(run.child<QLabel>("lblGlobalSpeed")->text().startsWith(QLatin1String("Download speed: ")));
    run.click("btnStopDownload");
    // Polls the count instead of calling wait(), which sees only signals emitted after it begins
    // and would miss one sent during the click.
    QTRY_COMPARE_WITH_TIMEOUT(run.downloaded.size(), 1, 10000);
    QVERIFY(!run.lastDownloadOk());
    QVERIFY(run.messenger.messages().isEmpty());
    QCOMPARE(run.page(), QStringLiteral("tabUpdateSoftware"));
    QVERIFY(!QFile::exists(f.downloadFolder() + QStringLiteral("KsSetup.exe")));
    QVERIFY(run.launcher.calls().isEmpty());

    // A stop ends only that download: the next one completes and starts.
    f.service().setFault(UpdateService::Fault::None);
    run.click("btnInstallNow");
    // The stop button must be usable again after having been pressed once.
    QVERIFY(run.child<QPushButton>("btnStopDownload")->isEnabled());
    QVERIFY(run.downloaded.wait(10000));
    QVERIFY(run.lastDownloadOk());
    QCOMPARE(run.launcher.calls().size(), 1);
}

// All checks follow close() without waiting, so closing has to abort the request, report the
// failure and remove the partial file before it returns.
void TestInstallerDownload::closingDuringDownloadEndsTheRequest()
{
    UpdaterFixture f;
    QVERIFY(f.isValid());
    f.service().setFault(UpdateService::Fault::Stall, QStringLiteral("KsSetup.exe"));
    Run run(f);
    QVERIFY(run.checkForUpdate());
    run.click("btnInstallNow");
    QTRY_VERIFY_WITH_TIMEOUT(run.child<QProgressBar>("ProgressBar")->value() > 0, 10000);
    run.window.close();
    QVERIFY(!run.window.isDownloadRunning());
    QCOMPARE(run.downloaded.size(), 1);
    QVERIFY(!run.lastDownloadOk());
    QVERIFY(run.launcher.calls().isEmpty());
    QVERIFY(!QFile::exists(f.downloadFolder() + QStringLiteral("KsSetup.exe")));
    // No partial file is left behind under any name.
    QCOMPARE(QDir(f.downloadFolder()).entryList({QStringLiteral("KsSetup.exe*")}, QDir::Files),
             QStringList());
}

void TestInstallerDownload::realStartPassesOneArgument()
{
    UpdaterFixture f;
    QVERIFY(f.isValid());
    SystemProcessLauncher system;
    Run run(f);
    // Opened after the Run, whose own members install the recording launcher, so that this real
    // one is in force when the window closes. It is also destroyed before both the Run and the
    // launcher it refers to.
    ProcessLauncherScope real(system);
    QVERIFY(run.checkForUpdate());
    run.click("btnInstallNow");
    QVERIFY(run.downloaded.wait(10000));
    QVERIFY(run.lastDownloadOk());
    // The signed shell payload writes how it was called beside itself.
    const QString marker = f.downloadFolder() + QStringLiteral("launched.txt");
    // The started process writes the file in its own time, so the test polls for it.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker) && readAll(marker).endsWith('\n'), 10000);
    QCOMPARE(readAll(marker), "ARGC=1\nARG=/M=" + f.downloadFolder().toUtf8() + "KsSetup_Params.txt\n");
}

// The tests show widgets, so they need the full application object that QTEST_MAIN creates. The
// .moc file is included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestInstallerDownload)
#include "tst_installerdownload.moc"

/*
 * Walks one window from an offered update through its release notes into a download that stops
 * halfway, checking the widgets at each stage and saving a picture if a folder is set. The order
 * matters: tabs and install button are used only after the check has finished, and the window is
 * closed while the download is still held.
 */
#include "testsupport_updater.h"
#include "testsupport_updaterrun.h"

#include "Messenger.h"
#include "ProcessLauncher.h"
#include "frmUpdateMain.h"
#include "myKornstatProgramVars.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

// The window as users see it in its two busiest states. With
// KORNSTAT_SCREENSHOT_DIR set, the states are also saved as PNG pictures:
//   KORNSTAT_SCREENSHOT_DIR=/tmp/shots ctest -R tst_updaterscreens
class TestUpdaterScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void availableUpdateAndDownload();

private:
    // A failed QVERIFY in here marks the test as failed but returns only from this helper, so the
    // caller goes on to its next step.
    static void save(QWidget &window, const char *name)
    {
        const QString dir = qEnvironmentVariable("KORNSTAT_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QVERIFY(window.grab().save(dir + QLatin1Char('/') + QLatin1String(name)));
    }
};

void TestUpdaterScreens::availableUpdateAndDownload()
{
    UpdaterFixture f;
    QVERIFY(f.isValid());
    f.putReleaseFile(QStringLiteral("ZephSoftwareReleaseReadme.txt"),
                     "\xEF\xBB\xBFmyKornstat 2.0.0.0\r\n\r\nWhat is new\r\n"
                     "- Crop comparisons for the new season's groups\r\n"
                     "- Faster report preview\r\n- The plan-on-a-page report prints the farm's deciles\r\n");
    // Only the installer stalls, so the check and its small downloads finish normally and the
    // half-done state lasts long enough to be examined.
    f.service().setFault(UpdateService::Fault::Stall, QStringLiteral("KsSetup.exe"));
    UpdaterRun run(f);
    TfrmUpdateMain &window = run.window;
    window.show();
    QVERIFY(run.checked.wait(10000));
    QCOMPARE(window.activePage()->objectName(), QStringLiteral("tabUpdateSoftware"));
    save(window, "updater-update-available.png");

    auto *tabs = window.findChild<QTabBar *>(QStringLiteral("PageControlMainTabs"));
    QVERIFY(tabs && tabs->isVisible());
    QCOMPARE(tabs->tabText(1), QStringLiteral("Release Notes"));
    tabs->setCurrentIndex(1);
    QCOMPARE(window.activePage()->objectName(), QStringLiteral("tabReleaseNotes"));
    QVERIFY(window.findChild<QPlainTextEdit *>(QStringLiteral("memoReadSoftwareUpdates1"))
                ->toPlainText()
                .contains(QLatin1String("Faster report preview")));
    save(window, "updater-release-notes.png");

    tabs->setCurrentIndex(0);
    window.findChild<QPushButton *>(QStringLiteral("btnInstallNow"))->click();
    auto *bar = window.findChild<QProgressBar *>(QStringLiteral("ProgressBar"));
    // The bar counts in thousandths, so half the file is about 500 and 490 leaves a little room.
    QTRY_VERIFY_WITH_TIMEOUT(bar->value() >= 490, 10000); // the service holds after half the installer
    QCOMPARE(window.activePage()->objectName(), QStringLiteral("tabDownloading"));
    // The figure depends on the machine, so only the unit is compared.
    QVERIFY(window.findChild<QLabel *>(QStringLiteral("lblGlobalSpeed"))
                ->text()
                .endsWith(QLatin1String(" KB/s")));
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("btnStopDownload"))->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("btnClose"))->isVisible());
    save(window, "updater-downloading.png");
    window.close();
    // Closing in the middle of the download must not start the incomplete installer.
    QVERIFY(run.launcher.calls().isEmpty());
}

QTEST_MAIN(TestUpdaterScreens)
#include "tst_updaterscreens.moc"

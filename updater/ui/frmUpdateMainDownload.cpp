// The installer download and hand-off of TfrmUpdateMain.
#include "frmUpdateMain.h"
#include "ui_frmUpdateMain.h"

#include "InstallParams.h"
#include "InstallerDownload.h"
#include "Messenger.h"
#include "NetworkPolicy.h"
#include "PageSwitcher.h"
#include "Paths.h"
#include "ProcessLauncher.h"
#include "SignatureVerifier.h"
#include "myKornstatProgramVars.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

namespace {

// The installer is saved under this name whatever its address says, so later steps can rebuild the
// path from m_downloadFolder.
const char kInstallerFileName[] = "KsSetup.exe";

QString errorUpdatingText(const QString &reason)
{
    return TfrmUpdateMain::tr("Error updating software. Error:") + reason;
}

} // namespace

void TfrmUpdateMain::btnInstallNowClick()
{
    m_ui->btnClose->setVisible(false);
    DownloadInstaller(GetDownloadFolder(), EndRoad::InstallNow);
}

void TfrmUpdateMain::btnDownloadClick()
{
    const QString folder = m_pickFolder
                               ? m_pickFolder()
                               : QFileDialog::getExistingDirectory(this, tr("Select a folder"), QString(),
                                                                   QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    // The slash is needed because DownloadInstaller joins the file name straight onto the folder.
    // A cancelled dialog has already returned above and leaves the page unchanged.
    DownloadInstaller(Paths::withTrailingSlash(folder), EndRoad::DownloadLater);
}

void TfrmUpdateMain::DownloadInstaller(const QString &folder, EndRoad road)
{
    const TmyKornstatProgramSettings *settings = m_vars.Settings();
    // The description carries one address for each kind of installation; the program folder
    // decides which one applies.
    const QString address = settings->IsNetworkInstallation(settings->ProgDir)
                                ? m_description.networkInstallUrl
                                : m_description.localInstallUrl;
    const QUrl url(address.trimmed());
    if (!NetworkPolicy::isAllowedScheme(url)) {
        Messenger::current().error(errorUpdatingText(
            address.isEmpty()
                ? tr("No installer address is known.")
                : tr("The installer address %1 is not an http or https address.").arg(address)));
        // btnInstallNowClick has already hidden the Close button, so it has to be brought back
        // even though no download began.
        returnToUpdateAvailable();
        return;
    }
    m_downloadFolder = folder;
    BeginDownload(url, folder + QLatin1String(kInstallerFileName), road);
}

void TfrmUpdateMain::BeginDownload(const QUrl &url, const QString &fileName, EndRoad road)
{
    // Remembered for onInstallerFinished, which picks the ending by it once the download is over.
    m_road = road;
    m_ui->lblGlobalSpeed->setText(tr("Download speed: %1 KB/s").arg(0));
    // With these tabs gone the user cannot go back to the update page and start a second download
    // during this one.
    m_pages->setTabVisible(m_ui->tabUpdateSoftware, false);
    m_pages->setTabVisible(m_ui->tabReleaseNotes, false);
    showPage(m_ui->tabDownloading);
    m_ui->btnClose->setVisible(false);
    // Each download can be stopped, also after an earlier one was.
    m_ui->btnStopDownload->setEnabled(true);
    m_ui->ProgressBar->setRange(0, 1000);
    m_ui->ProgressBar->setValue(0);
    m_ui->ProgressBar->setFormat(tr("Download starting..."));
    m_ui->ProgressBar->setVisible(true);
    // Forgetting the values last shown makes the first progress report draw the bar and the speed
    // afresh, even if it equals the last one of an earlier download.
    m_lastPermille = -2;
    m_lastSpeedText.clear();
    m_asyncClient->start(url, fileName);
}

void TfrmUpdateMain::onInstallerProgress(qint64 received, qint64 total, qint64 bytesPerSecond)
{
    // Touch the controls only when what they show changes.
    const int permille = InstallerDownload::progressPermille(received, total);
    if (permille != m_lastPermille) {
        m_lastPermille = permille;
        // A negative share means that progress cannot be worked out, and the range 0 to 0 turns
        // the bar into a busy indicator. Otherwise the bar counts in thousandths, so a value of
        // 500 reads 50%.
        if (permille < 0) {
            m_ui->ProgressBar->setRange(0, 0);
        } else {
            // The range may still be 0 to 0 from a time when the size was not known.
            if (m_ui->ProgressBar->maximum() != 1000)
                m_ui->ProgressBar->setRange(0, 1000);
            m_ui->ProgressBar->setFormat(QStringLiteral("%p%"));
            m_ui->ProgressBar->setValue(permille);
        }
    }
    // Whole kilobytes, rounded down: 2000 bytes per second show as 1 KB/s. Small changes in speed
    // therefore often leave the label untouched.
    const QString speed = tr("Download speed: %1 KB/s").arg(bytesPerSecond / 1024);
    if (speed != m_lastSpeedText) {
        m_lastSpeedText = speed;
        m_ui->lblGlobalSpeed->setText(speed);
    }
}

void TfrmUpdateMain::btnStopDownloadClick()
{
    m_launchInstallOnClose = false;
    // closeEvent also looks at this button before it launches anything; BeginDownload enables it
    // again for the next download.
    m_ui->btnStopDownload->setEnabled(false);
    m_asyncClient->stop();
}

void TfrmUpdateMain::onInstallerFinished(bool ok, const QString &errorText)
{
    // closeEvent has stopped the download, so only the signal goes out; a message or a change of
    // page would come in the middle of closing.
    if (m_closing) {
        Q_EMIT downloadFinished(false);
        return;
    }
    // This road has its own ending, which reports success and failure alike, a stop included.
    if (m_road == EndRoad::DownloadLater) {
        DoEndDownload(ok, errorText);
        return;
    }
    if (!ok) {
        // A stop needs no message; any other failure says why.
        if (!m_asyncClient->wasStopped())
            Messenger::current().error(errorUpdatingText(errorText));
        returnToUpdateAvailable();
        Q_EMIT downloadFinished(false);
        return;
    }
    DoEndUpdateAutomatically();
}

void TfrmUpdateMain::DoEndUpdateAutomatically()
{
    const QString installer = m_downloadFolder + QLatin1String(kInstallerFileName);
    QString why;
    if (!verifyInstaller(installer, &why)) {
        // A rejected file is removed so that it does not stay behind to be started by hand.
        QFile::remove(installer);
        Messenger::current().error(tr("The downloaded installer could not be verified as coming from Zeph "
                                      "and will not be started. ") +
                                   why);
        returnToUpdateAvailable();
        Q_EMIT downloadFinished(false);
        return;
    }
    m_ui->lblGlobalSpeed->setText(tr("Download finished, starting installation."));
    if (!WriteInstallParams(m_downloadFolder)) {
        returnToUpdateAvailable();
        Q_EMIT downloadFinished(false);
        return;
    }
    m_installFilePath = installer;
    // With the folder /tmp/ks/ the single argument is /M=/tmp/ks/ followed by the name of the
    // parameter file that WriteInstallParams has just written.
    m_installParams =
        QStringList{QStringLiteral("/M=") + m_downloadFolder + QLatin1String(InstallParams::kFileName)};
    // Armed only once the path and the arguments are set, because closeEvent launches what these
    // members name. The close below then leads to launchInstaller.
    m_launchInstallOnClose = true;
    Q_EMIT downloadFinished(true);
    close();
}

void TfrmUpdateMain::DoEndDownload(bool ok, const QString &errorText)
{
    const QString installer = m_downloadFolder + QLatin1String(kInstallerFileName);
    QString why = errorText;
    // Verification runs only after a successful download, so the message of a failed one stays in
    // why. A failed verification turns ok to false, and the rest treats it like a failed download.
    if (ok && !verifyInstaller(installer, &why)) {
        QFile::remove(installer);
        why = tr("The installer could not be verified as coming from Zeph. ") + why;
        ok = false;
    }
    if (ok) {
        m_ui->lblGlobalSpeed->setText(tr("Download finished."));
        // The file becomes executable only after it has been verified, and only its owner gets
        // access.
        QFile::setPermissions(installer,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The page is restored before the message, so the user sees the update page behind it and not
    // a finished download.
    returnToUpdateAvailable();
    if (ok)
        plainMessage(tr("Download completed"));
    else
        plainMessage(tr("Download failed: ") + why);
    Q_EMIT downloadFinished(ok);
}

void TfrmUpdateMain::returnToUpdateAvailable()
{
    m_pages->setTabVisible(m_ui->tabDownloading, false);
    showPage(m_ui->tabUpdateSoftware);
    m_ui->ProgressBar->setVisible(false);
    m_ui->btnClose->setVisible(true);
}

bool TfrmUpdateMain::WriteInstallParams(const QString &folder)
{
    const TmyKornstatProgramSettings *s = m_vars.Settings();
    QString why;
    // The values are matched by position: business, serial number from the last check, program
    // folder, user name.
    if (!InstallParams::write(folder, {s->Business, m_newSerialNumber, GetProgramFolder(), s->UserName},
                              &why)) {
        Messenger::current().error(errorUpdatingText(why));
        return false;
    }
    return true;
}

bool TfrmUpdateMain::verifyInstaller(const QString &installerPath, QString *error) const
{
    // The signature comes first, and a failure there skips the version check. The second test ties
    // the file to the version named in the description, so a valid signature alone is not enough.
    // The check that fails is given error to explain why.
    return SignatureVerifier::verifyFile(installerPath, InstallerDownload::signaturePathFor(installerPath),
                                         m_settings.publicKeyPath, error) &&
           InstallerDownload::hasOfferedVersion(installerPath, m_description.latestVersion, error);
}

void TfrmUpdateMain::launchInstaller()
{
    // Checked again right before the start: the file could have been
    // replaced since the download ended.
    QString why;
    if (!verifyInstaller(m_installFilePath, &why)) {
        Messenger::current().error(tr("The downloaded installer could not be verified as coming from Zeph "
                                      "and will not be started. ") +
                                   why);
        // The window goes on closing after a refusal; only the start of the installer is dropped.
        return;
    }
    QFile::setPermissions(m_installFilePath,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Started detached, so that the installer keeps running after the updater has ended; the
    // download folder is passed along with its arguments.
    if (!ProcessLauncher::current().startDetached(m_installFilePath, m_installParams, m_downloadFolder))
        Messenger::current().error(errorUpdatingText(tr("The installer could not be started.")));
}

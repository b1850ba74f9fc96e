/*
 * Runs the updater window from start-up to close as a chain of steps driven by the event loop. The
 * first show queues FormShow, which loads the details of the installed program and may start a
 * check. The service's answer then leads through the description file and the release notes to the
 * page that offers the update. m_checkRunning guards this chain: closing the window clears it, and
 * late callbacks stop when they find it cleared. Closing also starts the installer if a finished
 * download has armed the launch.
 */
#include "frmUpdateMain.h"
#include "ui_frmUpdateMain.h"

#include "DownloadFolder.h"
#include "EndpointChoice.h"
#include "HttpFileDownloader.h"
#include "InstallerDownload.h"
#include "Messenger.h"
#include "NetworkPolicy.h"
#include "NetworkSoapTransport.h"
#include "PageSwitcher.h"
#include "Paths.h"
#include "ReleaseNotes.h"
#include "VersionInfo.h"
#include "myKornstatProgramVars.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTabBar>
#include <QTimer>

namespace {

const char kDescriptionFileName[] = "ZephSoftwareUpdateInfo.ini";
const char kReadMeFileName[] = "ZephSoftwareReleaseReadme.txt";
// 16 MiB, or 16,777,216 bytes. It limits the small downloads and also the release notes file when
// that is read back into memory.
constexpr qint64 kMaxSmallDownloadBytes = 16 * 1024 * 1024;

QString connectionProblemText()
{
    return TfrmUpdateMain::tr(
        "There was a problem connecting to the update server.  Please check your internet "
        "connection and try again.");
}

} // namespace

TfrmUpdateMain::TfrmUpdateMain(TmyKornstatProgramVars &vars, UpdaterSettings settings,
                               CommandLine commandLine, SoapTransport *transport, QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TfrmUpdateMain>()), m_vars(vars),
      m_settings(std::move(settings)), m_commandLine(std::move(commandLine)),
      m_network(std::make_unique<QNetworkAccessManager>())
{
    m_ui->setupUi(this);
    setFixedSize(534, 542);
    setAttribute(Qt::WA_StyledBackground, true);

    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("PageControlMainTabs"));
    m_tabBar->setDrawBase(true);
    m_tabBar->setExpanding(false);
    m_ui->layoutMain->insertWidget(1, m_tabBar);
    m_pages = new PageSwitcher(m_tabBar, m_ui->PageControlMain,
                               {{m_ui->tabCheckUpdate, tr("Check for update")},
                                {m_ui->tabUpdateSoftware, tr("Update available")},
                                {m_ui->tabNoUpdate, tr("Up to date")},
                                {m_ui->tabReleaseNotes, tr("Release Notes")},
                                {m_ui->tabDownloading, tr("Downloading")}},
                               this);
    m_ui->lblConnectTo->setVisible(false);
    m_ui->cmbSoapConnectet->setVisible(false);
    m_ui->ProgressBar->setVisible(false);

    // A transport passed in is not owned here. Otherwise m_ownTransport keeps the network one
    // alive, and m_transport points at whichever is in use.
    if (transport) {
        m_transport = transport;
    } else {
        m_ownTransport = std::make_unique<NetworkSoapTransport>(*m_network, m_settings.soapTimeoutMs);
        m_transport = m_ownTransport.get();
    }
    m_service = new UpdateServiceClient(*m_transport, this);
    connect(m_service, &UpdateServiceClient::finished, this, &TfrmUpdateMain::onServiceAnswer);

    HttpFileDownloader::Options small;
    small.transferTimeoutMs = m_settings.downloadTimeoutMs;
    small.maxBytes = kMaxSmallDownloadBytes;
    small.browserHeaders = true;
    m_smallDownload = new HttpFileDownloader(*m_network, small, this);
    connect(m_smallDownload, &HttpFileDownloader::progress, this, [this](qint64 received, qint64) {
        // Only a reply of known, positive length moves the bar.
        const qint64 length = m_smallDownload->contentLength();
        // Multiplying before dividing keeps the integer result useful: 300 of 1200 bytes give
        // 30000 / 1200 = 25, while 300 / 1200 alone would be 0.
        if (!m_smallDownload->isChunked() && length > 0)
            m_ui->ProgressBar->setValue(static_cast<int>(100 * received / length));
    });

    m_asyncClient = new InstallerDownload(*m_network, m_settings.downloadTimeoutMs, this);
    connect(m_asyncClient, &InstallerDownload::lengthKnown, this, [this](qint64 length) {
        if (length <= 0)
            m_ui->ProgressBar->setRange(0, 0); // busy: the size is not known
    });
    connect(m_asyncClient, &InstallerDownload::progress, this, &TfrmUpdateMain::onInstallerProgress);
    connect(m_asyncClient, &InstallerDownload::finished, this, &TfrmUpdateMain::onInstallerFinished);

    connect(m_ui->btnCheckForUpdates, &QPushButton::clicked, this, &TfrmUpdateMain::CheckForUpdate);
    connect(m_ui->btnInstallNow, &QPushButton::clicked, this, &TfrmUpdateMain::btnInstallNowClick);
    connect(m_ui->btnDownload, &QPushButton::clicked, this, &TfrmUpdateMain::btnDownloadClick);
    connect(m_ui->btnStopDownload, &QPushButton::clicked, this, &TfrmUpdateMain::btnStopDownloadClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
}

TfrmUpdateMain::~TfrmUpdateMain()
{
    // The override cursor belongs to the whole application, so a window destroyed during a check
    // has to take its own one off.
    if (m_cursorShown)
        QApplication::restoreOverrideCursor();
}

bool TfrmUpdateMain::isDownloadRunning() const
{
    return m_asyncClient->isRunning();
}

QStringList TfrmUpdateMain::visibleTabs() const
{
    return m_pages->visibleCaptions();
}

QWidget *TfrmUpdateMain::activePage() const
{
    return m_pages->activePage();
}

void TfrmUpdateMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window that is hidden and shown again gets another show event, which must not repeat the
    // start-up.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // After the first paint, so that a check started at once never delays it.
    QTimer::singleShot(0, this, &TfrmUpdateMain::FormShow);
}

void TfrmUpdateMain::FormShow()
{
    HideAllTabs();
    if (!LoadSoftwareInfo()) {
        close();
        return;
    }
    // The page is shown without making its tab visible, so the tab bar stays empty and hidden
    // until a check brings a result page.
    m_pages->setActivePage(m_ui->tabCheckUpdate);
    SetUpServerChoice();
    // The check starts by itself only without command-line parameters and without an override file
    // in the program folder; otherwise it waits for the button.
    const bool overridePresent = Paths::existsCaseInsensitive(
        GetProgramFolder(), QString::fromLatin1(UpdaterSettings::kOverrideFileName));
    if (m_commandLine.parameters().isEmpty() && !overridePresent)
        CheckForUpdate();
}

QString TfrmUpdateMain::GetProgramFolder() const
{
    return Paths::withTrailingSlash(m_vars.Settings()->GetProgramLocation(QString()));
}

QString TfrmUpdateMain::programFile() const
{
    return Paths::findCaseInsensitive(GetProgramFolder(),
                                      QString::fromLatin1(UpdaterSettings::kProgramFileName));
}

bool TfrmUpdateMain::LoadSoftwareInfo()
{
    const QFileInfo exe(programFile());
    if (!exe.isFile()) {
        Messenger::current().warning(tr("Cannot find myKornstat to update. Please download and install "
                                        "myKornstat from Zeph website ") +
                                     m_settings.updatePageUrl);
        return false;
    }
    if (!m_vars.Initialize(false, true))
        return false;
    // Version and date come from the program file itself; the date is the time of its last
    // modification, written in the user's locale.
    const QString version = VersionInfo::versionOfFile(exe.filePath());
    const QString date = QLocale().toString(exe.lastModified().date(), QStringLiteral("MMMM d, yyyy"));
    m_ui->memoInfo->clear();
    m_ui->memoInfo->appendPlainText(tr("Release %1, %2").arg(version, date));
    m_ui->memoInfo->appendPlainText(QStringLiteral(" "));
    m_ui->memoInfo->appendPlainText(tr("Program Location:  ") + GetProgramFolder());
    m_ui->memoInfo->appendPlainText(QStringLiteral(" "));
    if (m_vars.Settings()->NetworkInstall)
        m_ui->memoInfo->appendPlainText(tr("Network Installation"));
    return true;
}

void TfrmUpdateMain::SetUpServerChoice()
{
    m_ui->cmbSoapConnectet->setVisible(false);
    m_ui->lblConnectTo->setVisible(false);
    m_ui->cmbSoapConnectet->clear();
    // Only the value 1 offers the choice of server. "Test" comes first and is therefore
    // preselected, and it is the text, not the index, that ConnectToUpdateServer passes on.
    if (m_vars.Settings()->CheckTestSiteForUpdates() == 1) {
        m_ui->cmbSoapConnectet->addItems({QStringLiteral("Test"), QStringLiteral("Main")});
        m_ui->cmbSoapConnectet->setCurrentIndex(0);
        m_ui->cmbSoapConnectet->setVisible(true);
        m_ui->lblConnectTo->setVisible(true);
    }
}

void TfrmUpdateMain::HideAllTabs()
{
    m_pages->hideAllTabs();
}

void TfrmUpdateMain::showPage(QWidget *page)
{
    m_pages->setTabVisible(page, true);
    m_pages->setActivePage(page);
}

bool TfrmUpdateMain::ConnectToUpdateServer(QUrl *endpoint)
{
    // isHidden looks at the box's own state, so the choice counts even while the window is not on
    // screen, when isVisible would be false.
    const bool choiceShown = !m_ui->cmbSoapConnectet->isHidden();
    *endpoint =
        chooseEndpoint(m_settings, GetProgramFolder(), choiceShown, m_ui->cmbSoapConnectet->currentText());
    if (!NetworkPolicy::isAllowedScheme(*endpoint)) {
        Messenger::current().error(connectionProblemText());
        return false;
    }
    // Once an address has been accepted, the choice of server stays fixed for the life of the
    // window.
    if (choiceShown)
        m_ui->cmbSoapConnectet->setEnabled(false);
    return true;
}

void TfrmUpdateMain::CheckForUpdate()
{
    // A check and an installer download share one progress bar, and a second check would replace
    // the pending service call.
    if (m_checkRunning || isDownloadRunning())
        return;
    // Kept in a member because WriteInstallParams later hands the same number to the installer.
    m_newSerialNumber = m_vars.Settings()->SerialNumber();
    QUrl endpoint;
    // Nothing has been disabled yet at this point, so endCheck is not needed, but whoever waits
    // for updateCheckFinished still gets it.
    if (!ConnectToUpdateServer(&endpoint)) {
        checkFinished();
        return;
    }
    // Set before the request goes out, because onServiceAnswer drops an answer that arrives while
    // the flag is false.
    m_checkRunning = true;
    m_ui->btnCheckForUpdates->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_cursorShown = true;
    const QString version = VersionInfo::versionOfFile(programFile());
    // The first check sends status 0 and an empty address; a later one sends what the last
    // successful answer left in these members.
    m_service->getSoftwareUpdateInfo(endpoint, QString::fromLatin1(UpdaterSettings::kSoftwareName),
                                     m_newSerialNumber, version, m_updateStatus, m_updateIniUrl);
}

void TfrmUpdateMain::endCheck()
{
    // Override cursors are stacked, so the flag matches one set with one restore, however often
    // endCheck is called.
    if (m_cursorShown) {
        QApplication::restoreOverrideCursor();
        m_cursorShown = false;
    }
    m_ui->btnCheckForUpdates->setEnabled(true);
}

void TfrmUpdateMain::checkFinished()
{
    // Cleared before the signal, so that a slot connected to it can start the next check at once.
    m_checkRunning = false;
    Q_EMIT updateCheckFinished();
}

void TfrmUpdateMain::onServiceAnswer(const UpdateServiceClient::Answer &answer)
{
    if (!m_checkRunning)
        return; // the window is closing
    // endCheck comes before the message so that the user does not face it with a wait cursor. The
    // status and address of the last successful answer stay as they were.
    if (!answer.callOk) {
        endCheck();
        Messenger::current().error(connectionProblemText());
        checkFinished();
        return;
    }
    m_updateStatus = answer.updateStatus;
    m_updateIniUrl = answer.updateIniUrl;
    // A false result or status -1 means that the installation could not be verified. Status 1
    // announces an update, and any other value, such as 0, ends on the page for an up-to-date
    // program.
    if (!answer.result || m_updateStatus == -1) {
        endCheck();
        plainMessage(tr("Unable to verify status of this sofware. Please contact Zeph."));
        checkFinished();
        return;
    }
    HideAllTabs();
    if (m_updateStatus != 1) {
        showPage(m_ui->tabNoUpdate);
        endCheck();
        checkFinished();
        return;
    }
    // The check is still running here: the cursor and the button are restored only after the
    // description and the release notes have been dealt with.
    DownloadToFile(QUrl(m_updateIniUrl), GetDownloadFolder() + QLatin1String(kDescriptionFileName),
                   [this](bool ok) { onDescriptionDownloaded(ok); });
}

void TfrmUpdateMain::onDescriptionDownloaded(bool ok)
{
    if (ok)
        ReadUpdateInfo(GetDownloadFolder() + QLatin1String(kDescriptionFileName));
    else
        m_description.reset(); // a failed download leaves no addresses behind
    // The chain goes on without a description too, so the user still learns that there is an
    // update. DownloadInstaller is the place where an unusable installer address is reported.
    DownloadToFile(QUrl(m_description.readMeUrl), GetDownloadFolder() + QLatin1String(kReadMeFileName),
                   [this](bool) { onReadMeDownloaded(); });
}

void TfrmUpdateMain::onReadMeDownloaded()
{
    QFile notes(GetDownloadFolder() + QLatin1String(kReadMeFileName));
    // The size is checked on the file itself before it is read into memory; a file that cannot be
    // opened or is too large leaves the notes empty.
    if (notes.open(QIODevice::ReadOnly) && notes.size() <= kMaxSmallDownloadBytes)
        m_ui->memoReadSoftwareUpdates1->setPlainText(decodeReleaseNotes(notes.readAll()));
    else
        m_ui->memoReadSoftwareUpdates1->clear();
    // The notes only get their tab here; the next line puts the update page on screen.
    m_pages->setTabVisible(m_ui->tabReleaseNotes, true);
    showPage(m_ui->tabUpdateSoftware);
    endCheck();
    checkFinished();
}

void TfrmUpdateMain::ReadUpdateInfo(const QString &fileName)
{
    m_description.read(fileName);
}

void TfrmUpdateMain::DownloadToFile(const QUrl &url, const QString &fileName, std::function<void(bool)> then)
{
    m_ui->ProgressBar->setRange(0, 100);
    m_ui->ProgressBar->setValue(0);
    m_ui->ProgressBar->setFormat(QStringLiteral("%p%"));
    m_ui->ProgressBar->setVisible(true);
    m_ui->btnClose->setVisible(false);
    // The downloader is shared by both small files, so the continuation of an earlier download has
    // to go before a new one is connected, or one download would run two.
    disconnect(m_smallDownload, &HttpFileDownloader::finished, this, nullptr);
    connect(m_smallDownload, &HttpFileDownloader::finished, this,
            [this, then = std::move(then)](bool ok, const QString &errorText) {
                // Disconnected before the continuation runs, because that may call DownloadToFile
                // again and connect the next one, as the description step does for the release
                // notes.
                disconnect(m_smallDownload, &HttpFileDownloader::finished, this, nullptr);
                m_ui->ProgressBar->setVisible(false);
                m_ui->btnClose->setVisible(true);
                if (!m_checkRunning)
                    return; // the window is closing
                // A failure is reported but does not end the chain; the continuation gets ok and
                // decides how to go on.
                if (!ok)
                    plainMessage(errorText);
                then(ok);
            });
    m_smallDownload->start(url, fileName);
}

void TfrmUpdateMain::closeEvent(QCloseEvent *event)
{
    // Tells onInstallerFinished that a download ended because the window is closing, so that it
    // shows no message and changes no page.
    m_closing = true;
    if (m_checkRunning) {
        // Continuations see the flag cleared and go no further.
        m_checkRunning = false;
        m_service->abort();
        m_smallDownload->abort();
        // Only endCheck runs here, so a check cut off by closing does not emit
        // updateCheckFinished.
        endCheck();
    }
    if (m_asyncClient->isRunning()) {
        // The request ends before the window and its file go away.
        m_launchInstallOnClose = false;
        m_asyncClient->stop();
    }
    // The launch is armed when DoEndUpdateAutomatically closes the window after a verified
    // download. Pressing the stop button withdraws it, both through the flag and by disabling the
    // button. The flag is cleared afterwards so that another close does not start the installer
    // again.
    if (m_launchInstallOnClose && m_ui->btnStopDownload->isEnabled())
        launchInstaller();
    m_launchInstallOnClose = false;
    m_closing = false;
    event->accept();
}

void TfrmUpdateMain::plainMessage(const QString &text)
{
    Messenger::Message m;
    m.icon = Messenger::Icon::None;
    m.text = text;
    Messenger::current().show(m);
}

QString TfrmUpdateMain::GetDownloadFolder() const
{
    // A configured folder is created if needed and takes the place of the per-user one. The result
    // ends with a slash because callers append file names to it directly.
    if (!m_settings.downloadFolder.isEmpty()) {
        QDir().mkpath(m_settings.downloadFolder);
        return Paths::withTrailingSlash(m_settings.downloadFolder);
    }
    return DownloadFolder::choose(m_vars.Settings()->PersonalDir());
}

#pragma once

#include "CommandLine.h"
#include "UpdateDescription.h"
#include "UpdateServiceClient.h"
#include "UpdaterSettings.h"

#include <QWidget>

#include <functional>
#include <memory>

class HttpFileDownloader;
class InstallerDownload;
class PageSwitcher;
class QNetworkAccessManager;
class QTabBar;
class SoapTransport;
class TmyKornstatProgramVars;

namespace Ui {
class TfrmUpdateMain;
}

// The updater's window: shows what is installed, asks the update service
// for a newer release, shows the release notes, downloads the installer and
// starts it when the window closes. Every network step runs from the event
// loop; the window never blocks and never nests an event loop.
class TfrmUpdateMain : public QWidget
{
    Q_OBJECT
public:
    // vars: the program variables (not owned; initialised here in updater
    // mode). transport: the SOAP transport to use; nullptr for the network.
    TfrmUpdateMain(TmyKornstatProgramVars &vars, UpdaterSettings settings, CommandLine commandLine,
                   SoapTransport *transport = nullptr, QWidget *parent = nullptr);
    ~TfrmUpdateMain() override;

    // "Download and install later" asks for a folder through this (default:
    // the folder dialog); an empty answer means the user cancelled.
    void setFolderPicker(std::function<QString()> picker) { m_pickFolder = std::move(picker); }

    // The benchmark program's folder from the shared settings, with '/'.
    QString GetProgramFolder() const;
    // Where the installer and the small downloads go (made private per user).
    QString GetDownloadFolder() const;

    bool isCheckRunning() const { return m_checkRunning; }
    bool isDownloadRunning() const;
    bool isLaunchArmed() const { return m_launchInstallOnClose; }
    int updateStatus() const { return m_updateStatus; }
    const QString &updateIniUrl() const { return m_updateIniUrl; }
    const UpdateDescription &description() const { return m_description; }
    QStringList visibleTabs() const;
    QWidget *activePage() const;

    // Runs the update check; updateCheckFinished follows.
    void CheckForUpdate();

Q_SIGNALS:
    void updateCheckFinished();
    void downloadFinished(bool ok);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class EndRoad { InstallNow, DownloadLater };

    // start-up
    void FormShow();
    bool LoadSoftwareInfo();
    void SetUpServerChoice();
    void HideAllTabs();
    QString programFile() const;

    // update check
    bool ConnectToUpdateServer(QUrl *endpoint);
    void onServiceAnswer(const UpdateServiceClient::Answer &answer);
    void onDescriptionDownloaded(bool ok);
    void onReadMeDownloaded();
    void showPage(QWidget *page);
    // Restores the cursor and the check button; the user may be told the outcome after it.
    void endCheck();
    // Ends the running check and signals updateCheckFinished.
    void checkFinished();
    void ReadUpdateInfo(const QString &fileName);

    // downloads
    void DownloadToFile(const QUrl &url, const QString &fileName, std::function<void(bool)> then);
    void btnInstallNowClick();
    void btnDownloadClick();
    void btnStopDownloadClick();
    void DownloadInstaller(const QString &folder, EndRoad road);
    void BeginDownload(const QUrl &url, const QString &fileName, EndRoad road);
    void onInstallerProgress(qint64 received, qint64 total, qint64 bytesPerSecond);
    void onInstallerFinished(bool ok, const QString &errorText);
    void DoEndUpdateAutomatically();
    void DoEndDownload(bool ok, const QString &errorText);
    void returnToUpdateAvailable();
    bool WriteInstallParams(const QString &folder);
    bool verifyInstaller(const QString &installerPath, QString *error) const;
    void launchInstaller();

    void plainMessage(const QString &text);

    std::unique_ptr<Ui::TfrmUpdateMain> m_ui;
    TmyKornstatProgramVars &m_vars;
    UpdaterSettings m_settings;
    CommandLine m_commandLine;
    QTabBar *m_tabBar = nullptr;
    PageSwitcher *m_pages = nullptr;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<SoapTransport> m_ownTransport;
    SoapTransport *m_transport;
    UpdateServiceClient *m_service = nullptr;
    HttpFileDownloader *m_smallDownload = nullptr;
    InstallerDownload *m_asyncClient = nullptr;
    std::function<QString()> m_pickFolder;
    bool m_shownOnce = false;
    bool m_checkRunning = false;
    bool m_closing = false;
    bool m_cursorShown = false;
    EndRoad m_road = EndRoad::InstallNow;
    QString m_downloadFolder; // folder of the running or last installer download
    int m_lastPermille = -2;
    QString m_lastSpeedText;

    // The installer launch state.
    bool m_launchInstallOnClose = false;
    QString m_installFilePath;
    QStringList m_installParams;

    // What the last check learnt.
    QString m_newSerialNumber;
    int m_updateStatus = 0;
    QString m_updateIniUrl;
    UpdateDescription m_description;
};

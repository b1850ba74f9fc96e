#pragma once

#include "HttpFileDownloader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Downloads the installer and its detached signature (the installer's
// address + ".sig", saved beside it as KsSetup.exe.sig): a HEAD for the
// length, then the GET with progress and average speed, then the signature.
// All three follow redirects only within the installer address's server.
// Everything runs from the event loop; the window never waits.
class InstallerDownload : public QObject
{
    Q_OBJECT
public:
    InstallerDownload(QNetworkAccessManager &manager, int transferTimeoutMs, QObject *parent = nullptr);
    ~InstallerDownload() override;

    void start(const QUrl &url, const QString &filePath);
    // Ends the transfer; finished(false, ...) follows with stopped() true.
    void stop();
    bool isRunning() const { return m_running; }
    bool wasStopped() const { return m_stopped; }

    static QString signaturePathFor(const QString &filePath) { return filePath + QStringLiteral(".sig"); }

    // True when the installer carries the version the update description
    // offered (its version marker, VersionInfo::versionOfFile); otherwise
    // false with the reason. A signed installer of another release is not
    // the update the user agreed to.
    static bool hasOfferedVersion(const QString &filePath, const QString &offeredVersion, QString *error);

    // Average bytes per second; 0 before the first millisecond.
    static qint64 averageSpeed(qint64 bytes, qint64 elapsedMs);
    // Share received in thousandths; -1 when the total is unknown.
    static int progressPermille(qint64 received, qint64 total);

Q_SIGNALS:
    // From the HEAD; -1 when the server gave none.
    void lengthKnown(qint64 length);
    // total -1 when unknown; speed in bytes per second since the GET started.
    void progress(qint64 received, qint64 total, qint64 bytesPerSecond);
    void finished(bool ok, const QString &errorText);

private:
    void onHeadFinished();
    void startGet();
    void onInstallerFinished(bool ok, const QString &errorText);
    void onSignatureFinished(bool ok, const QString &errorText);
    void end(bool ok, const QString &errorText);

    QNetworkAccessManager &m_manager;
    int m_timeoutMs;
    QUrl m_url;
    QString m_filePath;
    QPointer<QNetworkReply> m_head;
    HttpFileDownloader m_installer;
    HttpFileDownloader m_signature;
    QElapsedTimer m_clock;
    qint64 m_headLength = -1;
    QString m_headRefusal; // a redirect of the HEAD that was refused
    bool m_running = false;
    bool m_stopped = false;
};

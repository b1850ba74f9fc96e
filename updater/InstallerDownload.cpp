/*
 * Runs three requests in sequence: a HEAD for the length, the installer's GET, and the GET of its
 * signature. Each stage starts in the completion handler of the one before, and every ending goes
 * through end, which emits finished once. m_stopped is set before a transfer is aborted, so the
 * handlers can tell a stop from a network failure. hasOfferedVersion is a separate check on a
 * saved file and is not called by this sequence.
 */
#include "InstallerDownload.h"

#include "KornstatText.h"
#include "NetworkPolicy.h"
#include "RedirectGuard.h"
#include "VersionInfo.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// maxBytes keeps its default of -1, so the installer's size is not limited.
HttpFileDownloader::Options installerOptions(int timeoutMs)
{
    HttpFileDownloader::Options o;
    o.transferTimeoutMs = timeoutMs;
    o.sameServerRedirects = true;
    return o;
}

HttpFileDownloader::Options signatureOptions(int timeoutMs)
{
    HttpFileDownloader::Options o;
    o.transferTimeoutMs = timeoutMs;
    // A signature is small; the cap keeps a wrong or endless answer from filling the disk.
    o.maxBytes = 16 * 1024;
    o.sameServerRedirects = true;
    return o;
}

} // namespace

InstallerDownload::InstallerDownload(QNetworkAccessManager &manager, int transferTimeoutMs, QObject *parent)
    : QObject(parent), m_manager(manager), m_timeoutMs(transferTimeoutMs),
      m_installer(manager, installerOptions(transferTimeoutMs)),
      m_signature(manager, signatureOptions(transferTimeoutMs))
{
    connect(&m_installer, &HttpFileDownloader::progress, this, [this](qint64 received, qint64 total) {
        // When the GET gives no length of its own, the HEAD's length stands in for it. A chunked
        // reply keeps -1, so its total stays unknown.
        if (total < 0 && m_headLength > 0 && !m_installer.isChunked())
            total = m_headLength;
        Q_EMIT progress(received, total, averageSpeed(received, m_clock.elapsed()));
    });
    connect(&m_installer, &HttpFileDownloader::finished, this, &InstallerDownload::onInstallerFinished);
    connect(&m_signature, &HttpFileDownloader::finished, this, &InstallerDownload::onSignatureFinished);
}

InstallerDownload::~InstallerDownload()
{
    if (m_head) {
        // As in HttpFileDownloader, disconnecting before the abort keeps onHeadFinished from
        // running during destruction.
        disconnect(m_head, nullptr, this, nullptr);
        m_head->abort();
        m_head->deleteLater();
    }
}

void InstallerDownload::start(const QUrl &url, const QString &filePath)
{
    Q_ASSERT(!m_running);
    m_url = url;
    m_filePath = filePath;
    m_headLength = -1;
    m_running = true;
    m_stopped = false;
    // A signature from an earlier download must not end up beside the new installer.
    QFile::remove(signaturePathFor(filePath));
    if (!NetworkPolicy::isAllowedScheme(url)) {
        // The installer downloader reports the refused address itself.
        startGet();
        return;
    }
    QNetworkRequest request(url);
    NetworkPolicy::apply(request, m_timeoutMs);
    request.setRawHeader("Accept-Encoding", "identity");
    RedirectGuard::prepare(request);
    m_head = m_manager.head(request);
    m_headRefusal.clear();
    RedirectGuard::watch(m_head, url, [this](const QString &why) { m_headRefusal = why; });
    connect(m_head, &QNetworkReply::finished, this, &InstallerDownload::onHeadFinished);
}

void InstallerDownload::stop()
{
    if (!m_running)
        return;
    // Set before any abort, since the abort runs the finish handlers synchronously and they read
    // this flag to choose their text.
    m_stopped = true;
    if (m_head) {
        m_head->abort(); // onHeadFinished ends the download
        return;
    }
    if (m_installer.isRunning())
        m_installer.abort();
    else if (m_signature.isRunning())
        m_signature.abort();
}

bool InstallerDownload::hasOfferedVersion(const QString &filePath, const QString &offeredVersion,
                                          QString *error)
{
    const QString found = VersionInfo::versionOfFile(filePath);
    const Version offered = Version::parse(offeredVersion);
    // The offered version must be valid by itself; otherwise two texts that both fail to parse
    // could compare as equal.
    if (offered.isValid() && Version::parse(found) == offered)
        return true;
    if (error) {
        *error = found.isEmpty()
                     ? KornstatText::tr("The installer carries no version; the update offered version %1.")
                           .arg(offeredVersion)
                     : KornstatText::tr("The installer is version %1, but the update offered version %2.")
                           .arg(found, offeredVersion);
    }
    return false;
}

qint64 InstallerDownload::averageSpeed(qint64 bytes, qint64 elapsedMs)
{
    // For example, 5000000 bytes in 2000 ms give 2500000 bytes per second; the test also avoids a
    // division by zero.
    return elapsedMs <= 0 ? 0 : bytes * 1000 / elapsedMs;
}

int InstallerDownload::progressPermille(qint64 received, qint64 total)
{
    if (total <= 0)
        return -1;
    // 512 of 2048 bytes give 250. The clamp matters when the total came from the HEAD and the GET
    // delivers more than that: the share then stays at 1000.
    return static_cast<int>(qBound(qint64(0), received * 1000 / total, qint64(1000)));
}

void InstallerDownload::onHeadFinished()
{
    QNetworkReply *head = m_head;
    // Cleared first, so a stop called from here on reaches the GET stage. The local pointer stays
    // usable because deleteLater waits for the event loop.
    m_head = nullptr;
    head->deleteLater();
    if (m_stopped)
        return end(false, QStringLiteral("The download was stopped"));
    // Tested before the status, so the user reads why the redirect was refused and not the text of
    // the abort it caused.
    if (!m_headRefusal.isEmpty())
        return end(false, m_headRefusal);
    const int status = head->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0)
        return end(false, head->errorString()); // no server answered
    // A server that refuses HEAD or gives no length still gets the GET; the
    // GET's own status decides.
    const QVariant length = head->header(QNetworkRequest::ContentLengthHeader);
    if (status >= 200 && status <= 299 && length.isValid())
        m_headLength = length.toLongLong();
    Q_EMIT lengthKnown(m_headLength);
    startGet();
}

void InstallerDownload::startGet()
{
    // The clock starts with the GET, so the time spent on the HEAD does not lower the average
    // speed.
    m_clock.start();
    m_installer.start(m_url, m_filePath);
}

void InstallerDownload::onInstallerFinished(bool ok, const QString &errorText)
{
    if (!ok)
        return end(false, m_stopped ? QStringLiteral("The download was stopped") : errorText);
    QUrl sigUrl = m_url;
    // Only the path is extended and a query stays as it is: "/KsSetup.exe?a=1" becomes
    // "/KsSetup.exe.sig?a=1".
    sigUrl.setPath(m_url.path() + QStringLiteral(".sig"));
    m_signature.start(sigUrl, signaturePathFor(m_filePath));
}

void InstallerDownload::onSignatureFinished(bool ok, const QString &errorText)
{
    if (!ok) {
        // An installer without its signature cannot be used.
        QFile::remove(m_filePath);
        return end(
            false,
            m_stopped
                ? QStringLiteral("The download was stopped")
                : QStringLiteral("The installer's signature could not be downloaded: %1").arg(errorText));
    }
    end(true, {});
}

void InstallerDownload::end(bool ok, const QString &errorText)
{
    // Cleared before the signal, so a receiver may call start again without tripping its
    // assertion.
    m_running = false;
    Q_EMIT finished(ok, errorText);
}

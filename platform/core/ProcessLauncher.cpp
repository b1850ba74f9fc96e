/*
 * Starts programs through QProcess or merely records the requests, depending on which launcher the
 * process-wide pointer names; null means the system one. urlFor uses neither: it looks for a
 * scheme first and falls back to a file path.
 */
#include "ProcessLauncher.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

SystemProcessLauncher &systemLauncher()
{
    static SystemProcessLauncher launcher;
    return launcher;
}

ProcessLauncher *g_launcher = nullptr;

} // namespace

QUrl ProcessLauncher::urlFor(const QString &pathOrUrl)
{
    const QString text = pathOrUrl.trimmed();
    // A scheme of two letters or more: "C:" of a Windows path is no scheme.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(text).hasMatch()) {
        // Text that strict parsing rejects is not an error; it goes on to be treated as a file
        // name.
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid())
            return url;
    }
    if (text.isEmpty())
        return {};
    return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
}

ProcessLauncher &ProcessLauncher::current()
{
    return g_launcher ? *g_launcher : systemLauncher();
}

void ProcessLauncher::install(ProcessLauncher *launcher)
{
    g_launcher = launcher;
}

bool SystemProcessLauncher::startDetached(const QString &program, const QStringList &arguments,
                                          const QString &workingDir)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, workingDir);
}

bool SystemProcessLauncher::openDocument(const QString &)
{
    return false;
}

bool RecordingProcessLauncher::startDetached(const QString &program, const QStringList &arguments,
                                             const QString &workingDir)
{
    // Recorded whatever the scripted result, so calls answered with false are listed too.
    m_calls.append({Call::Kind::Start, program, arguments, workingDir});
    return m_result;
}

bool RecordingProcessLauncher::openDocument(const QString &pathOrUrl)
{
    m_calls.append({Call::Kind::Open, pathOrUrl, {}, {}});
    return m_result;
}

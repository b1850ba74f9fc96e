#pragma once

#include "InstallScope.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// Starting other programs and opening documents. Programs start with an
// argument list, never through a shell, so no argument is ever interpreted.
// Code takes ProcessLauncher::current(); tests install a recorder.
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;

    // Starts program detached (the caller does not wait); workingDir empty
    // means the current folder. Answers whether the program started.
    virtual bool startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDir) = 0;
    // Opens a document or address with the desktop's handler for it.
    virtual bool openDocument(const QString &pathOrUrl) = 0;

    // What openDocument opens: addresses with a scheme ("https://...",
    // "mailto:...", "file:...") as given, anything else as a local file
    // (relative paths against the current folder).
    static QUrl urlFor(const QString &pathOrUrl);

    // The process-wide launcher: the system one unless a test installed another.
    static ProcessLauncher &current();
    // Installs launcher (not owned); nullptr restores the system launcher.
    static void install(ProcessLauncher *launcher);
};

// Starts programs with QProcess. Opening documents needs the desktop's
// handlers, which only a GUI program has: this one opens nothing and
// answers false; GUI programs install DesktopProcessLauncher (platform_gui).
class SystemProcessLauncher : public ProcessLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDir) override;
    bool openDocument(const QString &pathOrUrl) override;
};

// Keeps every call and answers a scripted result (true unless told otherwise).
class RecordingProcessLauncher final : public ProcessLauncher
{
public:
    struct Call
    {
        enum class Kind { Start, Open };
        Kind kind = Kind::Start;
        QString program; // the program, or the document for Open
        QStringList arguments;
        QString workingDir;
    };

    bool startDetached(const QString &program, const QStringList &arguments,
                       const QString &workingDir) override;
    bool openDocument(const QString &pathOrUrl) override;

    void setResult(bool result) { m_result = result; }
    const QList<Call> &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }

private:
    QList<Call> m_calls;
    bool m_result = true;
};

using ProcessLauncherScope = InstallScope<ProcessLauncher>;

/*
 * Turns failures nobody handled into text reports by two separate roads. Callers and the terminate
 * handler go through notifyException or writeReportFile, which share writeReport and the
 * m_reporting flag that stops nested reports. Fatal signals go to onFatalSignal, which works from
 * global buffers and writes straight to a file descriptor. Those buffers have to be filled
 * beforehand, which installHooks does, and setOutputPath refreshes them once the hooks are in
 * place.
 */
#include "CrashReporter.h"

#include "Clock.h"
#include "KornstatText.h"
#include "Messenger.h"
#include "Paths.h"
#include "VersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <array>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kMaxFrames = 64;

// State the fatal-signal handler reads. It is prepared in advance because a
// signal handler may not allocate, format or take locks.
char g_signalReportPath[4096] = {};
char g_signalReportHeader[1024] = {};
constexpr std::array<int, 4> kFatalSignals{SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
// Room to run the handler when the fault was a stack overflow.
alignas(16) char g_alternateStack[64 * 1024];

void copyTruncated(char *target, size_t size, const QByteArray &text)
{
    // One byte is kept for the terminator, so a 1024-byte target takes at most 1023 bytes of text.
    // The size must be at least 1, or the subtraction wraps around.
    const size_t n = std::min(size - 1, static_cast<size_t>(text.size()));
    std::memcpy(target, text.constData(), n);
    target[n] = '\0';
}

void writeAll(int fd, const char *text, size_t length)
{
    while (length > 0) {
        // write() may accept only part of the text, so the loop goes on from where it stopped. An
        // error or a zero result gives up and leaves the report as far as it got.
        const ssize_t written = ::write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void writeText(int fd, const char *text)
{
    writeAll(fd, text, std::strlen(text));
}

void writeNumber(int fd, long long value)
{
    char digits[24];
    size_t i = sizeof(digits);
    const bool negative = value < 0;
    // The negation is done in unsigned arithmetic because the smallest long long has no positive
    // counterpart.
    unsigned long long v =
        negative ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // Digits are filled in from the end of the buffer, and slot 0 stays free for the sign. For -11
    // the digits land in slots 23 and 22, the sign in 21, and three bytes are written.
    do {
        digits[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && i > 1);
    if (negative)
        digits[--i] = '-';
    writeAll(fd, digits + i, sizeof(digits) - i);
}

// Only async-signal-safe calls from here on (backtrace() was primed when the
// hooks were installed, so it no longer loads anything).
void onFatalSignal(int sig)
{
    if (g_signalReportPath[0] != '\0') {
        // The file is readable by its owner only. The name carries the process id, so a leftover
        // from an earlier process with the same id is overwritten.
        const int fd = ::open(g_signalReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            writeText(fd, g_signalReportHeader);
            writeText(fd, "Message: fatal signal ");
            writeNumber(fd, sig);
            writeText(fd, "\nTime (seconds since 1970, UTC): ");
            writeNumber(fd, static_cast<long long>(::time(nullptr)));
            writeText(fd, "\nBacktrace:\n");
            void *frames[kMaxFrames];
            const int count = ::backtrace(frames, kMaxFrames);
            ::backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
        }
    }
    // The handler was installed one-shot: the default action ends the process
    // with the signal, so the exit status and any core dump stay as they were.
    ::raise(sig);
}

void onTerminate()
{
    // If making the report itself ends in std::terminate, the second entry skips the report and
    // goes straight to abort instead of recursing.
    static bool entered = false;
    if (!entered) {
        entered = true;
        QString message = QStringLiteral("Unhandled exception");
        if (const std::exception_ptr error = std::current_exception()) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                message = QStringLiteral("Unhandled exception: %1").arg(QString::fromLocal8Bit(e.what()));
            } catch (...) {
                message = QStringLiteral("Unhandled exception of unknown type");
            }
        } else {
            message = QStringLiteral("Program terminated");
        }
        CrashReporter &reporter = CrashReporter::instance();
        QCoreApplication *app = QCoreApplication::instance();
        // Without an application object no thread counts as the GUI thread, and the report is
        // written without a box.
        const bool guiThread = app && QThread::currentThread() == app->thread();
        // Dialogs belong to the GUI thread; elsewhere the report alone must do.
        if (guiThread)
            reporter.notifyException(message, QStringLiteral("std::terminate"));
        else
            reporter.writeReportFile(message, QStringLiteral("std::terminate (worker thread)"));
    }
    // The report is written; keep the abort from writing a second one.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

QString messageOf(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("Unknown error");
    // An exception_ptr does not reveal what it holds; rethrowing it here is how the type and text
    // are recovered.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Exception of unknown type");
    }
}

QStringList backtraceLines()
{
    void *frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    QStringList lines;
    // The symbol array and its strings are one allocated block, so each line is copied into a
    // QString before the single free below.
    char **symbols = ::backtrace_symbols(frames, count);
    if (!symbols)
        return lines;
    for (int i = 1; i < count; ++i) // frame 0 is this function
        lines.append(QStringLiteral("  ") + QString::fromLocal8Bit(symbols[i]));
    ::free(symbols);
    return lines;
}

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("unknown") : name;
}

QString reportFolder(const QString &outputPath)
{
    // Callers append the file name directly, so the folder has to end in a slash.
    return outputPath.isEmpty() ? Paths::personalDir() : Paths::withTrailingSlash(outputPath);
}

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

} // namespace

CrashReporter &CrashReporter::instance()
{
    static CrashReporter reporter;
    return reporter;
}

void CrashReporter::setOutputPath(const QString &folder)
{
    m_outputPath = folder;
    // Before the hooks exist nothing reads the signal buffers, and installHooks fills them itself.
    // Afterwards they must follow each change of folder.
    if (m_hooksInstalled)
        updateSignalReportPath();
}

void CrashReporter::setUploadUrl(const QUrl &url)
{
    m_uploadUrl = isHttps(url) ? url : QUrl();
}

void CrashReporter::addEventHandler(EventHandler handler)
{
    // An empty function would throw when called, so it is dropped here rather than at report time.
    if (handler)
        m_handlers.push_back(std::move(handler));
}

void CrashReporter::setUploader(Uploader uploader)
{
    m_uploader = std::move(uploader);
}

void CrashReporter::setCursorRestorer(CursorRestorer restorer)
{
    m_cursorRestorer = std::move(restorer);
}

void CrashReporter::restoreCursor() const
{
    if (m_cursorRestorer)
        m_cursorRestorer();
}

QString CrashReporter::notifyException(std::exception_ptr error, const QString &where)
{
    return notifyException(messageOf(error), where);
}

QString CrashReporter::notifyException(const QString &message, const QString &where)
{
    // m_reporting is also set by writeReportFile. An event handler, box or uploader that reports a
    // failure of its own gets an empty answer instead of starting a second report inside the
    // first.
    if (!m_active || m_reporting)
        return {};
    m_reporting = true;
    restoreCursor();
    // The report is on disk before the user is told, so the box can name its path or say that
    // saving failed.
    const QString path = writeReport(message, where);
    Messenger &messenger = Messenger::current();
    const QString problem =
        KornstatText::tr("The program met an unexpected problem:").append(QLatin1Char('\n')) + message;
    if (path.isEmpty()) {
        messenger.error(problem + QStringLiteral("\n\n") +
                        KornstatText::tr("The error report could not be saved."));
    } else if (m_uploadUrl.isEmpty()) {
        messenger.error(
            problem + QStringLiteral("\n\n") +
            KornstatText::tr("An error report was saved to \"%1\".").arg(QDir::toNativeSeparators(path)));
    } else {
        const QString question =
            problem + QStringLiteral("\n\n") +
            KornstatText::tr("An error report was saved to \"%1\".").arg(QDir::toNativeSeparators(path)) +
            QLatin1Char('\n') + KornstatText::tr("Do you want to send the report?");
        if (messenger.confirm(question)) {
            // The saved file is read back, so what is sent is exactly what was written. An
            // unreadable file, a missing uploader and a failed upload all lead to the same
            // warning.
            QFile file(path);
            const QByteArray report = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (report.isEmpty() || !m_uploader || !m_uploader(m_uploadUrl, report))
                messenger.warning(KornstatText::tr("The error report could not be sent."));
        }
    }
    m_reporting = false;
    return path;
}

QString CrashReporter::writeReport(const QString &message, const QString &where)
{
    QStringList extra;
    for (const EventHandler &handler : m_handlers) {
        // A handler that throws costs only a note in the report; lines it had already added stay.
        try {
            handler(extra);
        } catch (...) {
            extra.append(QStringLiteral("(an event handler failed)"));
        }
    }

    // The time is read once, so the Time line and the file name agree.
    const QDateTime now = Clock::current().now();
    QStringList lines;
    lines << QStringLiteral("Error report")
          << QStringLiteral("Time: %1 (UTC %2)")
                 .arg(now.toString(Qt::ISODate), now.toUTC().toString(Qt::ISODate))
          << QStringLiteral("Application: %1").arg(applicationName())
          << QStringLiteral("Version: %1").arg(VersionInfo::currentVersion())
          << QStringLiteral("Message: %1").arg(message);
    if (!where.isEmpty())
        lines << QStringLiteral("Where: %1").arg(where);
    lines << QStringLiteral("Backtrace:") << backtraceLines();
    if (!extra.isEmpty())
        lines << QStringLiteral("Additional information:") << extra;

    const QString folder = reportFolder(m_outputPath);
    if (!QDir().mkpath(folder))
        return {};
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString path = folder + QStringLiteral("crash-%1.txt").arg(stamp);
    // Two reports within one millisecond share a stamp; the second gets the suffix -2, the next
    // -3, and the search ends at -999.
    for (int n = 2; QFileInfo::exists(path) && n < 1000; ++n)
        path = folder + QStringLiteral("crash-%1-%2.txt").arg(stamp).arg(n);

    // QSaveFile writes to a temporary file and puts it under the final name on commit, so a
    // half-written report does not appear there. A failed write makes commit answer false, which
    // becomes an empty path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(lines.join(QLatin1Char('\n')).toUtf8());
    file.write("\n");
    return file.commit() ? path : QString();
}

QString CrashReporter::writeReportFile(const QString &message, const QString &where)
{
    if (!m_active || m_reporting)
        return {};
    m_reporting = true;
    const QString path = writeReport(message, where);
    m_reporting = false;
    return path;
}

void CrashReporter::showErrorBox(const QString &text)
{
    if (!m_active)
        return;
    restoreCursor();
    Messenger::current().error(text);
}

void CrashReporter::updateSignalReportPath()
{
    const QString path = reportFolder(m_outputPath) +
                         QStringLiteral("crash-fatal-%1.txt").arg(QCoreApplication::applicationPid());
    QDir().mkpath(reportFolder(m_outputPath));
    copyTruncated(g_signalReportPath, sizeof(g_signalReportPath), QFile::encodeName(path));
    // Name and version are fixed at this moment; a later change of the application name shows only
    // after the buffers are filled again.
    const QString header = QStringLiteral("Error report\nApplication: %1\nVersion: %2\n")
                               .arg(applicationName(), VersionInfo::currentVersion());
    copyTruncated(g_signalReportHeader, sizeof(g_signalReportHeader), header.toUtf8());
}

void CrashReporter::installHooks()
{
    // Loads the unwinder now, so the signal handler does not have to.
    void *frames[1];
    ::backtrace(frames, 1);

    m_hooksInstalled = true;
    // The buffers are filled before the signal handlers are registered below, so the handler finds
    // a complete path and header.
    updateSignalReportPath();
    std::set_terminate(onTerminate);

    // The alternate stack is registered for the calling thread only; SA_ONSTACK has no effect in a
    // thread without one.
    stack_t alternate{};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof(g_alternateStack);
    ::sigaltstack(&alternate, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action on entry, so the raise at the end of the handler
    // ends the process instead of entering the handler again.
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (const int sig : kFatalSignals)
        ::sigaction(sig, &action, nullptr);
}

// The process hooks are not undone, and m_hooksInstalled stays true so that a later setOutputPath
// still refreshes the signal buffers.
void CrashReporter::reset()
{
    m_active = false;
    m_reporting = false;
    m_screenshots = false;
    m_outputPath.clear();
    m_uploadUrl.clear();
    m_handlers.clear();
    m_uploader = nullptr;
    m_cursorRestorer = nullptr;
}

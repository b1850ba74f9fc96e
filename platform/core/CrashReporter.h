#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <exception>
#include <functional>
#include <vector>

// Top-level handler for failures nobody else handled. Writes a plain-text
// report (time, program and version, message, backtrace) into the output
// folder, tells the user through the Messenger, and uploads the report only
// over https and only when the user agrees. Reports never carry passwords,
// tickets or other secrets: callers pass messages, not data.
//
// Inactive until activated; every operation does nothing while inactive
// except that notifyException still writes nothing and answers empty.
class CrashReporter
{
public:
    // Called before a report is written; may add lines to it.
    using EventHandler = std::function<void(QStringList &extraLines)>;
    // Sends a report's bytes to an https address; answers success. GUI
    // programs install the network one (CrashReportDesktop, platform_gui);
    // tests install their own. Without one no report can be sent.
    using Uploader = std::function<bool(const QUrl &url, const QByteArray &report)>;
    // Called before the reporter shows a box, so that a busy cursor left up
    // by the failed operation does not stay over it. GUI programs install
    // one (CrashReportDesktop); without a GUI there is no cursor.
    using CursorRestorer = std::function<void()>;

    static CrashReporter &instance();

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }

    QString outputPath() const { return m_outputPath; }
    void setOutputPath(const QString &folder);

    // Only https addresses are kept; anything else clears the address.
    QUrl uploadUrl() const { return m_uploadUrl; }
    void setUploadUrl(const QUrl &url);

    // There is no screenshot support; the switch is kept for its callers.
    bool screenshots() const { return m_screenshots; }
    void setScreenshots(bool on) { m_screenshots = on; }

    void addEventHandler(EventHandler handler);

    // nullptr: reports are written but cannot be sent.
    void setUploader(Uploader uploader);
    void setCursorRestorer(CursorRestorer restorer);

    // Writes a report and shows the "something went wrong" box. Answers the
    // report's path, or empty when inactive or nothing could be written.
    QString notifyException(const QString &message, const QString &where = {});
    QString notifyException(std::exception_ptr error, const QString &where = {});

    // Writes a report without showing anything, for threads that may not
    // show dialogs. Answers the path, or empty as above.
    QString writeReportFile(const QString &message, const QString &where = {});

    // Shows an error box the way the crash dialog does (no report written).
    void showErrorBox(const QString &text);

    // std::set_terminate and fatal-signal handlers (the latter write a
    // minimal report with async-signal-safe calls only).
    void installHooks();

    // Restores the initial state (tests).
    void reset();

private:
    CrashReporter() = default;

    QString writeReport(const QString &message, const QString &where);
    void restoreCursor() const;
    void updateSignalReportPath();

    bool m_active = false;
    bool m_reporting = false;
    bool m_hooksInstalled = false;
    bool m_screenshots = false;
    QString m_outputPath;
    QUrl m_uploadUrl;
    std::vector<EventHandler> m_handlers;
    Uploader m_uploader;
    CursorRestorer m_cursorRestorer;
};

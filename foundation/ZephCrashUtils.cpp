/*
 * Passes exceptions, messages and settings on to the one CrashReporter instance. Each public
 * function first asks activeReporter and returns without effect when that answers null. The two
 * functions that show something to the user also clear the override cursors beforehand.
 */
#include "ZephCrashUtils.h"

#include <QGuiApplication>
#include <QUrl>

#include <exception>

namespace {

CrashReporter *activeReporter()
{
    CrashReporter &reporter = CrashReporter::instance();
    return reporter.isActive() ? &reporter : nullptr;
}

// A busy cursor left up by the failed operation would stay for good.
void restoreDefaultCursor()
{
    // Override cursors belong to QGuiApplication, so a process without one, such as a console
    // program, has nothing to restore.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Qt keeps override cursors on a stack; nested operations may have pushed several, and one
    // restore removes only the top one.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

} // namespace

void CrashNotifyException()
{
    CrashReporter *reporter = activeReporter();
    if (!reporter)
        return;
    restoreDefaultCursor();
    // Outside a catch block this pointer is null: the cursor is restored but nothing is reported.
    if (std::exception_ptr current = std::current_exception())
        reporter->notifyException(current);
}

void ShowCrashErrorBox(const QString &Text)
{
    CrashReporter *reporter = activeReporter();
    if (!reporter)
        return;
    restoreDefaultCursor();
    reporter->showErrorBox(Text);
}

void SetCrashUploadURL(const QString &URL)
{
    if (CrashReporter *reporter = activeReporter())
        reporter->setUploadUrl(QUrl(URL));
}

void SetCrashOutputPath(const QString &Path)
{
    if (CrashReporter *reporter = activeReporter())
        reporter->setOutputPath(Path);
}

void CrashScreenshotsOff()
{
    if (CrashReporter *reporter = activeReporter())
        reporter->setScreenshots(false);
}

void AddCrashEventHandler(CrashReporter::EventHandler Handler)
{
    if (CrashReporter *reporter = activeReporter())
        reporter->addEventHandler(std::move(Handler));
}

#pragma once

#include "CrashReporter.h"

#include <QString>

// Thin wrappers around the crash reporter. Each does nothing while the
// reporter is not active in the process.

// Restores the default cursor and reports the exception being handled
// (from inside a catch block) through the reporter's dialog.
void CrashNotifyException();
// Restores the default cursor and shows Text in the reporter's error box.
void ShowCrashErrorBox(const QString &Text);
// Where reports are sent (only https addresses are kept by the reporter).
void SetCrashUploadURL(const QString &URL);
// The folder reports are written to.
void SetCrashOutputPath(const QString &Path);
// Reports carry no screenshot.
void CrashScreenshotsOff();
// Appends a handler that may add lines to each report.
void AddCrashEventHandler(CrashReporter::EventHandler Handler);

#pragma once

#include <QByteArray>
#include <QUrl>

class CrashReporter;

// What a GUI program adds to the crash reporter: the normal cursor back
// before a box is shown, and reports sent over the network.
namespace CrashReportDesktop {

// Posts report to url (text/plain, UTF-8) and waits at most the upload
// timeout; true on a 2xx answer. TLS errors are never ignored and
// redirects never go to a less safe scheme (the network manager's defaults).
bool postReport(const QUrl &url, const QByteArray &report);

// Drops every override cursor of a QGuiApplication; nothing otherwise.
void restoreCursor();

// Gives reporter both of the above.
void install(CrashReporter &reporter);

} // namespace CrashReportDesktop

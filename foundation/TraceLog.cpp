#include "TraceLog.h"

#include "Clock.h"
#include "DelphiFormat.h"

#include <QElapsedTimer>
#include <QLocale>

#include <vector>

Q_LOGGING_CATEGORY(lcKornstatTrace, "kornstat.trace", QtWarningMsg)

namespace {

// Traces are opened on the GUI thread; a stack per thread keeps a stray
// call from another thread from closing the GUI thread's trace.
thread_local std::vector<QElapsedTimer> t_openTraces;

QString nowText()
{
    return Clock::current().now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss zzz"));
}

} // namespace

void TraceBegin(const QString &Name, const QString &Text)
{
    QElapsedTimer timer;
    timer.start();
    t_openTraces.push_back(timer);
    if (lcKornstatTrace().isDebugEnabled())
        qCDebug(lcKornstatTrace).noquote() << QStringLiteral("[%1][%2] %3     ").arg(Name, nowText(), Text);
}

void TraceEnd(const QString &Name, const QString &Text)
{
    if (t_openTraces.empty()) {
        // Nothing to close: the line is still written, without a duration.
        if (lcKornstatTrace().isDebugEnabled())
            qCDebug(lcKornstatTrace).noquote()
                << QStringLiteral("[%1][%2] %3     ").arg(Name, nowText(), Text);
        return;
    }
    const double ms = static_cast<double>(t_openTraces.back().nsecsElapsed()) / 1.0e6;
    t_openTraces.pop_back();
    if (lcKornstatTrace().isDebugEnabled())
        qCDebug(lcKornstatTrace).noquote()
            << QStringLiteral("[%1][%2][%3 ms] %4     ")
                   .arg(Name, nowText(), formatFixed(ms, 2, true, QLocale()), Text);
}

TraceScope::TraceScope(QString name, QString beginText, QString endText)
    : m_name(std::move(name)), m_endText(std::move(endText))
{
    TraceBegin(m_name, beginText);
}

TraceScope::~TraceScope()
{
    TraceEnd(m_name, m_endText);
}

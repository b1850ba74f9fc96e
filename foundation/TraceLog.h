#pragma once

#include <QLoggingCategory>
#include <QString>

// Timed begin/end lines for finding slow loads. They go to the logging
// category "kornstat.trace" only, which is off unless switched on, e.g.
// QT_LOGGING_RULES="kornstat.trace.debug=true". Never pass data values or
// secrets: callers trace names and "Begin"/"End".
Q_DECLARE_LOGGING_CATEGORY(lcKornstatTrace)

// Opens a timed trace and writes "[Name][date time] Text".
void TraceBegin(const QString &Name, const QString &Text);
// Closes the most recently opened trace (pairing is by order, not by name)
// and writes "[Name][date time][n.nn ms] Text". With no open trace the line
// carries no duration.
void TraceEnd(const QString &Name, const QString &Text);

// Opens on construction and closes on destruction, so an early return or an
// exception cannot leave a trace open.
class TraceScope
{
public:
    TraceScope(QString name, QString beginText = QStringLiteral("Begin"),
               QString endText = QStringLiteral("End"));
    ~TraceScope();
    TraceScope(const TraceScope &) = delete;
    TraceScope &operator=(const TraceScope &) = delete;

private:
    QString m_name;
    QString m_endText;
};

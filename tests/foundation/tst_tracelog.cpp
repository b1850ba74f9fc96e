/*
 * Checks the text and timing of the lines written by TraceBegin, TraceEnd and TraceScope. A
 * message handler installed before each test collects the trace category's output in one shared
 * list, and the tests then compare that list by position. Each test therefore depends on init
 * having emptied the list and switched the category on.
 */
#include "Clock.h"
#include "TraceLog.h"

#include <QtTest>

namespace {

// Global because a Qt message handler is a plain function and cannot carry a pointer to the test
// object.
QStringList g_lines;

void captureTrace(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    // Other categories are dropped, so unrelated Qt messages cannot disturb the line counts.
    if (qstrcmp(context.category, "kornstat.trace") == 0)
        g_lines.append(message);
}

// The elapsed milliseconds of an end line, or -1 when it carries none.
double elapsedOf(const QString &line)
{
    // Group separators are removed before conversion, so "][1,234.50 ms] " gives 1234.5.
    static const QRegularExpression re(QStringLiteral("\\]\\[([0-9.,]+) ms\\] "));
    const auto match = re.match(line);
    return match.hasMatch() ? match.captured(1).remove(u',').toDouble() : -1.0;
}

} // namespace

class TestTraceLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void offUnlessSwitchedOn();
    void beginAndEndLines();
    void nestedPairsCloseInnerFirst();
    void endWithoutBeginHasNoDuration();

private:
    QtMessageHandler m_previous = nullptr;
};

void TestTraceLog::init()
{
    g_lines.clear();
    m_previous = qInstallMessageHandler(captureTrace);
    QLoggingCategory::setFilterRules(QStringLiteral("kornstat.trace.debug=true"));
}

void TestTraceLog::cleanup()
{
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(m_previous);
}

void TestTraceLog::offUnlessSwitchedOn()
{
    // Rules from this environment variable take precedence over setFilterRules, so the reset below
    // could not guarantee silence.
    if (!qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QSKIP("QT_LOGGING_RULES is set for this run");
    // Undoes the rule that init has just set.
    QLoggingCategory::setFilterRules(QString());
    TraceBegin(QStringLiteral("Quiet"), QStringLiteral("Begin"));
    TraceEnd(QStringLiteral("Quiet"), QStringLiteral("End"));
    QVERIFY(g_lines.isEmpty());
}

void TestTraceLog::beginAndEndLines()
{
    FakeClock clock(QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9, 42), Qt::UTC));
    ClockScope scope(clock);
    TraceBegin(QStringLiteral("TdmHdbClient.LoadData"), QStringLiteral("Begin"));
    TraceEnd(QStringLiteral("TdmHdbClient.LoadData"), QStringLiteral("End"));

    QCOMPARE(g_lines.size(), 2);
    // The fake clock makes the stamp predictable: 03/07/2024 14:05:09 042.
    const QString stamp = clock.now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss zzz"));
    QCOMPARE(g_lines.at(0), QStringLiteral("[TdmHdbClient.LoadData][%1] Begin     ").arg(stamp));
    QVERIFY(g_lines.at(1).startsWith(QStringLiteral("[TdmHdbClient.LoadData][%1][").arg(stamp)));
    QVERIFY(g_lines.at(1).endsWith(QStringLiteral(" ms] End     ")));
    QVERIFY(elapsedOf(g_lines.at(1)) >= 0.0);
    QVERIFY(
        QRegularExpression(QStringLiteral("\\[[0-9,]+\\.[0-9]{2} ms\\]")).match(g_lines.at(1)).hasMatch());
}

void TestTraceLog::nestedPairsCloseInnerFirst()
{
    TraceBegin(QStringLiteral("Outer"), QStringLiteral("Begin"));
    TraceBegin(QStringLiteral("Inner"), QStringLiteral("Begin"));
    QElapsedTimer spin;
    spin.start();
    // 200000 ns is 0.2 ms, the lower bound checked for the inner span.
    while (spin.nsecsElapsed() < 200000) {
    } // a measurable inner span, without sleeping
    TraceEnd(QStringLiteral("Inner"), QStringLiteral("End"));
    TraceEnd(QStringLiteral("Outer"), QStringLiteral("End"));

    QCOMPARE(g_lines.size(), 4);
    // The order is begin outer, begin inner, end inner, end outer, so the end lines sit at 2 and
    // 3.
    const double inner = elapsedOf(g_lines.at(2));
    const double outer = elapsedOf(g_lines.at(3));
    QVERIFY(inner >= 0.2);
    QVERIFY2(outer >= inner, qPrintable(g_lines.join(u'\n')));
}

void TestTraceLog::endWithoutBeginHasNoDuration()
{
    TraceEnd(QStringLiteral("Stray"), QStringLiteral("End"));
    QCOMPARE(g_lines.size(), 1);
    QVERIFY(g_lines.at(0).startsWith(QStringLiteral("[Stray][")));
    QVERIFY(g_lines.at(0).endsWith(QStringLiteral("] End     ")));
    QCOMPARE(elapsedOf(g_lines.at(0)), -1.0);

    {
        TraceScope scope(QStringLiteral("Scoped"));
    }
    // The stray end gave one line; the scope adds a begin and an end, which puts its duration at
    // index 2.
    QCOMPARE(g_lines.size(), 3);
    QVERIFY(elapsedOf(g_lines.at(2)) >= 0.0);
}

QTEST_GUILESS_MAIN(TestTraceLog)
#include "tst_tracelog.moc"

#pragma once

// Reference ("golden") files of report outputs: a readable text form of what
// a report drew or wrote is compared with a file kept in tests/report/golden.
// With KORNSTAT_UPDATE_GOLDEN=1 in the environment the references are
// rewritten from the actual output instead.
#include <QString>
#include <QtTest>

class RecordingSurface;

namespace Golden {

// The folder that holds the reference files.
QString folder();

// Every recorded operation, one a line, in drawing order, with a line per
// page start; coordinates in device pixels with two decimals.
QString dumpOps(const RecordingSurface &surface);

struct Result
{
    bool matches = false;
    QString message; // what differs, as a unified diff; or what was rewritten
};

// Compares actual with the reference file `name` (or rewrites it, see
// above). A missing reference fails and says how to create it.
Result compareWithGolden(const QString &name, const QString &actual);

} // namespace Golden

// Fails the current test when actual differs from the reference file name;
// the diff goes to the log first, since a test's failure message is cut
// short.
#define QVERIFY_GOLDEN(name, actual)                                                                         \
    do {                                                                                                     \
        const Golden::Result goldenResult_ = Golden::compareWithGolden((name), (actual));                    \
        if (!goldenResult_.matches)                                                                          \
            qWarning().noquote() << goldenResult_.message;                                                   \
        QVERIFY2(goldenResult_.matches, qPrintable(goldenResult_.message.section(QLatin1Char('\n'), 0, 0))); \
    } while (false)

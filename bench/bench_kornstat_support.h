#pragma once

// What the benchmarks of the benchmark service share.

#include "DemoPopulation.h"
#include "DemoReportLines.h"
#include "DemoSeed.h"
#include "KornstatStore.h"

#include <QList>
#include <QTemporaryDir>

#include <optional>

namespace BenchKornstat {

// A farm report of all 50 farm variables of the demo (ReportType 50).
inline DemoData::ReportDef fiftyLineReport()
{
    DemoData::ReportDef r;
    r.enterprise = DemoData::kEnterpriseFarm;
    r.reportCode = 50;
    r.name = QStringLiteral("All farm measures");
    int n = 0;
    for (const DemoData::ReportDef &src : DemoData::reports()) {
        if (src.enterprise != DemoData::kEnterpriseFarm)
            continue;
        for (DemoData::ReportLineDef l : src.lines) {
            // The demo's farm reports together have more lines than fifty.
            if (n == 50)
                return r;
            l.lineNumber = ++n;
            r.lines.append(l);
        }
    }
    return r;
}

// The demo's reports and the fifty-line report, as the service stores them.
inline QList<DemoData::ReportDef> reports()
{
    QList<DemoData::ReportDef> all = DemoData::reports();
    all.append(fiftyLineReport());
    return all;
}

// A service database in a temporary folder, removed with it.
struct TempStore
{
    QTemporaryDir dir;
    KornstatStore::Options options;
    KornstatStore store;

    TempStore()
        : options([this] {
              KornstatStore::Options o;
              o.fileName = dir.filePath(QStringLiteral("kornstat.db"));
              return o;
          }()),
          store(options)
    {}

    // Opens the store with reports() and, when demo is given, the demo
    // population of those options; false with *error when it fails.
    bool prepare(QString *error, const std::optional<DemoData::PopulationOptions> &demo = std::nullopt)
    {
        if (!store.open(error))
            return false;
        // The demo brings its own report lines: the fifty-line report goes in after it.
        if (demo && !DemoSeed::initDemo(store, *demo, error))
            return false;
        return store.saveReportLines(reports(), error);
    }
};

} // namespace BenchKornstat

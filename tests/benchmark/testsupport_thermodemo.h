#pragma once

// Thermometer report input built from the demo's report lines with made-up,
// fully deterministic group figures: every seventh farm value is missing
// ("n/a"), and the farm's decile cycles so that every cell column is
// highlighted somewhere. Header-only so that the sample program can share
// it without a library of its own.
#include "DemoReportLines.h"
#include "ThermoGrid.h"
#include "ZephTypes.h"

#include <QList>
#include <QStringList>

namespace ThermoDemo {

// Appends one line per line of the given reports. Section numbers run on
// from report to report so that each report's sections stay apart.
inline void appendLines(TDataForThermoGrid &grid, const QList<DemoData::ReportDef> &reports)
{
    int n = 0;
    int sectionBase = 0;
    for (const DemoData::ReportDef &report : reports) {
        int lastSection = 0;
        for (const DemoData::ReportLineDef &def : report.lines) {
            TOneThermoLine *line = grid.AddOneMoreLine();
            if (!line)
                return;
            line->sLineTitle = def.description;
            line->iLineCode = def.variableCode;
            line->iSectionNum = sectionBase + def.sectionNumber;
            line->iDecimalPts = def.decimals;
            const double scale = def.decimals == 0 ? 125000.0 : 1.7;
            for (int k = 1; k <= 10; ++k)
                line->decile(k) = scale * (def.sortAscending ? 11 - k : k) * (1.0 + 0.03 * (n % 5));
            line->dGroupValue = line->decile(5);
            line->iGroupCount = 40 + n % 17;
            line->iFarmDecile = n % 11; // 0: no cell
            line->dFarmValue = n % 7 == 3 ? NotAvailableValue : line->decile(qMax(1, line->iFarmDecile));
            if (n % 7 == 3)
                line->iFarmDecile = 0;
            lastSection = qMax(lastSection, line->iSectionNum);
            ++n;
        }
        sectionBase = lastSection;
    }
}

// Every thermometer farm report of the demo (the one-page plan is none) in
// one list, as the sample report shows it.
inline QList<DemoData::ReportDef> farmReports()
{
    QList<DemoData::ReportDef> out;
    for (const DemoData::ReportDef &report : DemoData::reports())
        if (report.enterprise == DemoData::kEnterpriseFarm && report.reportCode != 29)
            out.append(report);
    return out;
}

// The option listing of the summary page, as an option window writes it.
inline QStringList optionLines()
{
    return {QStringLiteral("My Information"),
            QStringLiteral("     Year to compare: 2023"),
            QStringLiteral("     Report: Financial Standards Measures"),
            QStringLiteral("     "),
            QStringLiteral("Kornstat Location"),
            QStringLiteral("     State(s): All"),
            QStringLiteral("Kornstat Farm Characteristics"),
            QStringLiteral("     Farm Type: Crop; Dairy"),
            QStringLiteral("     No special sort items to include")};
}

} // namespace ThermoDemo

// Writes a thermometer report of the demo's farm reports as a PDF file for
// looking at:  thermo_sample out.pdf [--printer]
// With --printer the report goes the printer's road (as the preview and
// the print dialog send it) onto a printer that prints to out.pdf.
// Every line of farm reports 2, 3 and 4 with made-up group figures; every
// seventh farm value is missing ("n/a"), and the farm's decile cycles so
// that every cell column is highlighted somewhere.
#include "DemoReportLines.h"
#include "ThermoGrid.h"
#include "frmPDFThermoComparePc.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTextStream>

#include <cmath>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: thermo_sample out.pdf\n";
        return 2;
    }
    TDataForThermoGrid grid;
    int n = 0;
    int sectionBase = 0;
    for (const DemoData::ReportDef &report : DemoData::reports()) {
        if (report.enterprise != DemoData::kEnterpriseFarm)
            continue;
        int lastSection = 0;
        for (const DemoData::ReportLineDef &def : report.lines) {
            TOneThermoLine *line = grid.AddOneMoreLine();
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
    const QStringList options{QStringLiteral("My Information"),
                              QStringLiteral("     Year to compare: 2023"),
                              QStringLiteral("     Report: Financial Standards Measures"),
                              QStringLiteral("     "),
                              QStringLiteral("Kornstat Location"),
                              QStringLiteral("     State(s): All"),
                              QStringLiteral("Kornstat Farm Characteristics"),
                              QStringLiteral("     Farm Type: Crop; Dairy"),
                              QStringLiteral("     No special sort items to include")};
    const QString out = QString::fromLocal8Bit(argv[1]);
    const bool printer = argc > 2 && QByteArray(argv[2]) == "--printer";
    TfrmPDFThermoComparePc report;
    report.setPrintDialog([&out](QPrinter &p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(out);
        return true;
    });
    QFile::remove(out);
    report.Execute(false, QStringLiteral("Financial Standards Measures"), {}, {}, {},
                   QStringLiteral("Demo Farm; 2023 analysis"), options, out, printer ? rdPrinter : rdPDFFile,
                   nullptr, &grid);
    return QFile::exists(out) ? 0 : 1;
}

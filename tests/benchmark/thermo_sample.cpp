// Writes a thermometer report of the demo's farm reports as a PDF file for
// looking at:  thermo_sample out.pdf [--printer]
// With --printer the report goes the printer's road (as the preview and
// the print dialog send it) onto a printer that prints to out.pdf.
// Every line of farm reports 2, 3 and 4 with made-up group figures; every
// seventh farm value is missing ("n/a"), and the farm's decile cycles so
// that every cell column is highlighted somewhere.
#include "ThermoGrid.h"
#include "frmPDFThermoComparePc.h"
#include "testsupport_thermodemo.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: thermo_sample out.pdf\n";
        return 2;
    }
    TDataForThermoGrid grid;
    ThermoDemo::appendLines(grid, ThermoDemo::farmReports());
    const QStringList options = ThermoDemo::optionLines();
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

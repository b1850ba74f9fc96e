// Renders the sample report to a PDF file (and its summary page with rich
// text), for looking at: report_sample <output.pdf> [rows]
#include "sample_report.h"

#include <QFileInfo>
#include <QGuiApplication>

// Returns 0 when the file was written, and 1 when the output cannot be opened or the report has
// collected messages. Without arguments it writes 60 rows to sample.pdf; a row count that is no
// number reads as 0 and gives a report without rows.
int main(int argc, char **argv)
{
    // Must exist before the report is made, because Qt's fonts need a running QGuiApplication.
    QGuiApplication app(argc, argv);
    // Set before the default QLocale below is created, so numbers look the same whatever the
    // user's language.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sample.pdf");
    const int count = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 60;
    const auto rows = makeSampleRows(count);
    SampleReport report(rows);
    report.setFileName(out);
    report.SetPDFAutoLaunch(false);
    report.setReportDest(rdPDFFile);
    if (!report.OpenOutput(TPrinterOrientation::poLandscape))
        return 1;
    // Zero tells NewPageHeader that no page has been started, so it stays on the first page and
    // numbers it 1.
    report.setPageNum(0);
    report.NewPageHeader(NoSpecialHeader);
    const QLocale locale;
    for (const SampleRow &r : rows)
        report.writeRow(r, locale);
    // Turns the page directly and not through NewPageHeader, so the summary carries no column
    // headings.
    report.NextPage();
    report.WriteOutput(true, QStringLiteral("Arial"), 8, {}, jLeft, 0, -1, 0, NoSpecialHeader, QString());
    // Covers alignment, two fonts, colour, underline, a table and two ways to write special
    // characters. Cell edges are in twips, 1440 to the inch, so 2880 and 5760 put them at 2 and 4
    // inches.
    report.PrintRTFText(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
        "{\\colortbl;\\red200\\green0\\blue0;}"
        "\\f0\\fs28\\qc {\\b Summary of the options}\\par\\pard\\fs20 "
        "The group is {\\i all farms} in the region; values are {\\ul averages}. "
        "{\\cf1 Red text} marks a caution.\\par\\par"
        "\\trowd\\clbrdrt\\brdrs\\cellx2880\\cellx5760\\pard\\intbl {\\b Option}\\cell {\\b Value}\\cell\\row"
        "\\trowd\\cellx2880\\cellx5760\\pard\\intbl Year\\cell 2023\\cell\\row"
        "\\trowd\\cellx2880\\cellx5760\\pard\\intbl Caf\\'e9 \\u8364?\\cell \\f1 serif\\cell\\row"
        "\\pard\\qr Right-aligned closing line\\par}");
    report.CloseOutput(false);
    if (!report.ReportContents().isEmpty()) {
        qWarning("%s", qPrintable(report.ReportContents().join(QLatin1Char('\n'))));
        return 1;
    }
    qInfo("wrote %s", qPrintable(QFileInfo(out).absoluteFilePath()));
    return 0;
}

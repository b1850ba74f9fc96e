/*
 * Routes one comparison report to the output the caller picks. Execute builds a ThermoReportModel
 * from the texts and the grid, gives it to a ThermoReportWriter and then decides in order: a
 * caller's stream first, next the check for a file name, last a switch over the destination. The
 * dialog, preview and drawing surface are replaceable members, so replacements must be set before
 * Execute. Besides the return value, a run leaves its outcome in m_printCancelled and
 * m_screenResult, both reset at its start.
 */
#include "frmPDFThermoComparePc.h"

#include "PrintDialog.h"
#include "SystemPrinterBackend.h"
#include "ThermoGrid.h"
#include "ThermoReportLayout.h"

#include "KornstatText.h"
#include "Messenger.h"

#include <QPageSize>
#include <QPrinter>
#include <QWidget>

namespace {

// The PDF outputs are laid out at this resolution: fine enough that the
// right-aligned columns line up to a tenth of a millimetre.
constexpr int kPdfDpi = 300;

bool isPrinterDest(TReportDest d)
{
    return d == rdPrinter || d == rdRBPrinter;
}

bool isFileDest(TReportDest d)
{
    return d == rdPDFFile || d == rdFile || d == rdHtmlFile || d == rdHtmlList || d == rdCSVFile;
}

// The writer's destination for a file destination of the report.
TReportDest writerFileDest(TReportDest d)
{
    return d == rdHtmlList ? rdHtmlFile : d;
}

} // namespace

TfrmPDFThermoComparePc::TfrmPDFThermoComparePc(QObject *owner) : QObject(owner)
{
    m_printDialog = [](QPrinter &printer) { return ReportUi::askForPrinter(printer); };
    // The owner is looked up when the preview runs; one that is no widget gives a null parent.
    m_previewRunner = [this](const std::function<void(QPrinter *)> &paint) {
        ReportUi::showLetterPreview(paint, true, qobject_cast<QWidget *>(parent()));
    };
}

TfrmPDFThermoComparePc::~TfrmPDFThermoComparePc() = default;

int TfrmPDFThermoComparePc::Execute(bool bUsingAverages, const QString &sReportTitle,
                                    const QString &sReportTitleAddOn, const QString &, const QString &,
                                    const QString &sReportNumber, const QStringList &slAllOptionInfo,
                                    const QString &sDestFileName, TReportDest OutputDest,
                                    QIODevice *DestStream, const TDataForThermoGrid *TheThermoGridData)
{
    m_printCancelled = false;
    m_screenResult.clear();
    const TDataForThermoGrid empty;
    // Without grid data the report is still built, over an empty grid.
    const TDataForThermoGrid &grid = TheThermoGridData ? *TheThermoGridData : empty;
    const ThermoReportModel model = ThermoReportModel::build(
        ThermoReportTexts{bUsingAverages, sReportTitle, sReportTitleAddOn, sReportNumber, slAllOptionInfo},
        grid);

    SystemPrinterBackend printing;
    ThermoReportWriter writer(model);
    writer.setPrinterBackend(&printing);
    writer.SetPDFAutoLaunch(false);
    writer.setScreenPixelsPerInch(kPdfDpi);
    // The report is laid out for Letter; the dialog offers it first.
    writer.setPrintDialog([this](QPrinter &printer) {
        printer.setPageSize(QPageSize(QPageSize::Letter));
        return m_printDialog && m_printDialog(printer);
    });
    writer.setCanvasOverride(m_canvasOverride);

    // A stream overrides all but the two printer destinations: even rdNone with a stream yields a
    // PDF in it. Coming before the file name check, a stream run needs no sDestFileName.
    if (DestStream && !isPrinterDest(OutputDest)) {
        writer.setReportDest(rdPDFScreen);
        writer.setExternalPdfStream(DestStream);
        writer.setUseExternalPDFStream(true);
        return writer.writeReport();
    }

    if (isFileDest(OutputDest) && sDestFileName.trimmed().isEmpty()) {
        Messenger::current().error(
            KornstatText::tr("No file was named for the report; nothing was written."));
        return -1;
    }

    switch (OutputDest) {
    case rdNone: return -1;
    case rdPrinter:
    case rdRBPrinter:
        writer.setReportDest(rdPrinter);
        // A negative result alone may be a failure; only with CancelPrint() does it count as a
        // cancel. The caller gets -1 either way.
        if (writer.writeReport() < 0 && writer.CancelPrint())
            m_printCancelled = true;
        return -1;
    case rdScreen:
    case rdFancyScreen:
        // The preview paints the report on its own printer, once per
        // change of its page set-up.
        m_previewRunner([&](QPrinter *printer) {
            // Each call gets its own writer over the shared model. The lambda holds Execute's
            // locals by reference, so a runner must make its last paint call before it returns.
            ThermoReportWriter page(model);
            page.setPrinterBackend(&printing);
            page.setPrinter(printer);
            page.setCanvasOverride(m_canvasOverride);
            page.setReportDest(rdPrinter);
            page.writeReport();
        });
        return -1;
    case rdPDFFile:
    case rdFile:
    case rdHtmlFile:
    case rdHtmlList:
    case rdCSVFile:
        writer.setFileName(sDestFileName);
        writer.setReportDest(writerFileDest(OutputDest));
        writer.writeReport();
        return -1;
    case rdPDFScreen:
        writer.setReportDest(rdPDFScreen);
        // After a failed write screenResult() stays empty.
        if (writer.writeReport() >= 0)
            m_screenResult = writer.GetScreenResultAsStream();
        return -1;
    case rdWKSFile:
    case rdBMPCanvas: break;
    }
    Messenger::current().error(KornstatText::tr("This report cannot be written to the chosen output."));
    return -1;
}

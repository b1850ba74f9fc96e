/*
 * Makes the surface to print on, from the printer passed in or else from a new one set up in a
 * dialog.
 */
#include "SystemPrinterBackend.h"

#include "PrintDialog.h"
#include "PrinterSurface.h"

#include <QPrinter>

std::unique_ptr<PageSurface> SystemPrinterBackend::printerSurface(QPrinter *printer,
                                                                  const PrintDialog &dialog,
                                                                  const QString &docName, bool landscape)
{
    if (printer)
        return std::make_unique<PrinterSurface>(printer, docName, landscape);
    auto chosen = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Set before the dialog runs, so that it starts from the orientation asked for.
    chosen->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    const bool accepted = dialog ? dialog(*chosen) : ReportUi::askForPrinter(*chosen);
    // A cancelled dialog gives null instead of a surface.
    if (!accepted)
        return nullptr;
    return std::make_unique<PrinterSurface>(std::move(chosen), docName, landscape);
}

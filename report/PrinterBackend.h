#pragma once

#include <QString>

#include <functional>
#include <memory>

class PageSurface;
class QPrinter;

// What the report writer needs to print. Printers, their dialog and Qt
// Print Support (which brings Qt Widgets along) stay out of the writer's
// library: a program that prints gives its report controls a backend
// (SystemPrinterBackend, library report_print).
class PrinterBackend
{
public:
    // Asks for the printer; false when the user cancels.
    using PrintDialog = std::function<bool(QPrinter &)>;

    virtual ~PrinterBackend() = default;

    // The surface the writer's rdPrinter destination draws on. With a
    // printer (not owned) the pages go there without asking; otherwise a
    // new printer in the given orientation is chosen with dialog, or with
    // the system print dialog when dialog is empty. nullptr when the user
    // chose not to print.
    virtual std::unique_ptr<PageSurface> printerSurface(QPrinter *printer, const PrintDialog &dialog,
                                                        const QString &docName, bool landscape) = 0;
};

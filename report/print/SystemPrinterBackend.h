#pragma once

#include "PrinterBackend.h"

// Prints on the system's printers, asking with the system print dialog
// unless the writer was given a dialog of its own.
class SystemPrinterBackend final : public PrinterBackend
{
public:
    std::unique_ptr<PageSurface> printerSurface(QPrinter *printer, const PrintDialog &dialog,
                                                const QString &docName, bool landscape) override;
};

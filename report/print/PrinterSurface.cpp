/*
 * Lets report pages be drawn on a QPrinter through the PageSurface interface. Opening the device
 * checks the printer and fixes its page layout, new pages are passed on to the printer, and
 * closing asks it for an error state. Drawing goes through m_printer whether or not the printer is
 * owned.
 */
#include "PrinterSurface.h"

#include <QPageLayout>
#include <QPrinter>

PrinterSurface::PrinterSurface(QPrinter *printer, const QString &docName, bool landscape)
    : m_printer(printer), m_docName(docName), m_landscape(landscape)
{}

// m_ownedPrinter is declared before m_printer and so is initialised first; reversing the two
// members would read an empty pointer here.
PrinterSurface::PrinterSurface(std::unique_ptr<QPrinter> printer, const QString &docName, bool landscape)
    : m_ownedPrinter(std::move(printer)), m_printer(m_ownedPrinter.get()), m_docName(docName),
      m_landscape(landscape)
{}

PrinterSurface::~PrinterSurface()
{
    // The painter must let go of the printer before an owned printer goes.
    if (m_painter.isActive())
        m_painter.end();
}

QPaintDevice *PrinterSurface::device()
{
    return m_printer;
}

int PrinterSurface::dpi() const
{
    // Without a printer this gives 1 rather than 0, so divisions by the resolution stay defined.
    return m_printer ? m_printer->logicalDpiY() : 1;
}

QSize PrinterSurface::pagePx() const
{
    return m_printer ? m_printer->pageLayout().fullRectPixels(m_printer->resolution()).size() : QSize(1, 1);
}

// Fails on a null or invalid printer before any of its settings are touched; error may be null.
bool PrinterSurface::openDevice(QString *error)
{
    if (!m_printer || !m_printer->isValid()) {
        if (error)
            *error = QStringLiteral("no printer is available");
        return false;
    }
    // Draw from the paper's corner, as on the PDF, so both outputs match.
    m_printer->setFullPage(true);
    m_printer->setPageMargins(QMarginsF(), QPageLayout::Inch);
    m_printer->setPageOrientation(m_landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_printer->setDocName(m_docName);
    return true;
}

bool PrinterSurface::startNewPage()
{
    return m_printer->newPage();
}

bool PrinterSurface::closeDevice(QString *error)
{
    if (m_printer && m_printer->printerState() == QPrinter::Error) {
        if (error)
            *error = QStringLiteral("the printer reported an error");
        return false;
    }
    return true;
}

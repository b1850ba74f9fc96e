/*
 * Puts Qt's print and preview dialogs in front of the report writer. The caller's printer is set
 * up by the print dialog, while each preview makes its own high-resolution printer and hands it to
 * paint whenever the dialog asks for pages. All calls block until the dialog is closed.
 */
#include "PrintDialog.h"

#include <QGuiApplication>
#include <QScreen>

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

namespace ReportUi {

bool askForPrinter(QPrinter &printer, QWidget *parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

void showPreview(const std::function<void(QPrinter *)> &paint, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    // Without a window manager "maximised" means nothing; start large anyway.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 0.9);
    dialog.setWindowState(Qt::WindowMaximized);
    // Capturing paint by reference works because exec returns only after the dialog has closed,
    // while the caller's function still exists.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *p) { paint(p); });
    dialog.exec();
}

void showLetterPreview(const std::function<void(QPrinter *)> &paint, bool landscape, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    // Paper, orientation and full-page mode are set before the dialog is built on this printer.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(true);
    QPrintPreviewDialog dialog(&printer, parent);
    // Without a window manager "maximised" means nothing; start large anyway.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        dialog.resize(screen->availableGeometry().size() * 0.9);
    dialog.setWindowState(Qt::WindowMaximized);
    // The preview widget is an inner child of Qt's dialog, so the zoom is set only if it is found.
    if (auto *view = dialog.findChild<QPrintPreviewWidget *>()) {
        view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        view->setZoomFactor(1.0);
    }
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *p) { paint(p); });
    dialog.exec();
}

} // namespace ReportUi

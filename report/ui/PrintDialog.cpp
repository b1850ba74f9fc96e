/*
 * Runs the print and preview dialogs modally: each call returns once its dialog is closed.
 */
#include "PrintDialog.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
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
    dialog.setWindowState(Qt::WindowMaximized);
    // Connected before exec(), as the dialog asks for its pages while it runs; paint can be held
    // by reference because exec() returns first.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter *p) { paint(p); });
    dialog.exec();
}

} // namespace ReportUi

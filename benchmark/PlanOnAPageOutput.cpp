/*
 * Has the plan written to a PDF in memory, then saves, prints or previews that one document. run()
 * handles problems in order: no document ends the run, while an incomplete one brings a warning
 * and goes on to its destination. The last document stays in m_document, so document() can still
 * be read after a failed save.
 */
#include "PlanOnAPageOutput.h"

#include "KornstatText.h"
#include "Messenger.h"
#include "PlanOnAPageWriter.h"
#include "frmPdfViewer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QSaveFile>
#include <QWidget>

QString PlanOnAPageOutput::viewerCaption()
{
    return KornstatText::tr("Plan on a page results");
}

QString PlanOnAPageOutput::incompleteMessage(const QStringList &reportContents)
{
    QString text =
        KornstatText::tr("The plan on a page report is incomplete: not every line could be written.");
    if (!reportContents.isEmpty())
        text += QStringLiteral("\n\n") + reportContents.join(QLatin1Char('\n'));
    return text;
}

QString PlanOnAPageOutput::writeFailedMessage()
{
    return KornstatText::tr("The plan on a page report could not be written.");
}

QString PlanOnAPageOutput::saveFailedMessage(const QString &fileName)
{
    return KornstatText::tr("The plan on a page report could not be saved to %1.")
        .arg(QDir::toNativeSeparators(fileName));
}

PlanOnAPageOutput::Result PlanOnAPageOutput::run(const PlanOnAPageData &data,
                                                 const PlanOnAPageContext &context, TReportDest destination,
                                                 const QString &destFileName)
{
    m_document = PlanOnAPageWriter::write(data, context);
    if (m_document.pdf.isEmpty()) {
        qWarning() << "Plan on a page: no document:" << m_document.reportContents;
        Messenger::current().error(writeFailedMessage());
        return Result::WriteFailed;
    }
    // What was written is shown, but never passed off as the whole report.
    if (!m_document.complete)
        Messenger::current().warning(incompleteMessage(m_document.reportContents));

    if (destination == rdPDFFile) {
        // QSaveFile replaces the target only on commit, so a failed open or a short write returns
        // early and leaves an existing file as it was. The name is tested first, so an empty one
        // is never opened.
        QSaveFile file(destFileName);
        if (destFileName.isEmpty() || !file.open(QIODevice::WriteOnly) ||
            file.write(m_document.pdf) != m_document.pdf.size() || !file.commit()) {
            Messenger::current().error(saveFailedMessage(destFileName));
            return Result::SaveFailed;
        }
        return Result::Saved;
    }

    // The viewer lives on the stack and ends with this call. The configure hook must run before
    // the branch below, so that it reaches both the printing and the preview.
    TfrmPdfViewer viewer(m_mainWindow);
    if (m_configure)
        m_configure(viewer);
    Result result = Result::Shown;
    if (destination == rdPrinter || destination == rdRBPrinter) {
        // Printed from a viewer that is never shown; its print dialog
        // belongs to the main window.
        if (viewer.loadDocument(m_document.pdf))
            viewer.btnPrintClick();
        result = Result::Printed;
    } else {
        // The preview is a little smaller than the main window: 1200 by 800 gives a width of 1100
        // and a height of 750. Without a main window both are passed as -1.
        const int height = m_mainWindow ? m_mainWindow->height() - 50 : -1;
        const int width = m_mainWindow ? m_mainWindow->width() - 100 : -1;
        viewer.ExecuteAndPrint(viewerCaption(), m_document.pdf, height, width);
    }
    // Events the viewer left behind run while it still exists.
    QCoreApplication::sendPostedEvents(&viewer);
    return result;
}

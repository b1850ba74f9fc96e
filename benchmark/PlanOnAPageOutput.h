#pragma once

#include "PlanOnAPage.h"
#include "ZephTypes.h"

#include <QString>

#include <functional>

class QWidget;
class TfrmPdfViewer;

// Writes the one-page plan and sends it where the run was asked to: the PDF
// viewer for a preview, the printer through a viewer that is never shown,
// or a PDF file.
class PlanOnAPageOutput
{
public:
    enum class Result {
        Shown,       // the viewer was shown
        Printed,     // the print went to the printer, or the user cancelled it
        Saved,       // the document went to the PDF file
        WriteFailed, // no document came out of the writer
        SaveFailed,  // the PDF file could not be written
    };

    // Last say over the viewer before it is shown or prints (tests).
    using ConfigureViewer = std::function<void(TfrmPdfViewer &)>;

    // mainWindow (may be nullptr) owns the viewer and sizes the preview.
    explicit PlanOnAPageOutput(QWidget *mainWindow) : m_mainWindow(mainWindow) {}

    void setConfigureViewer(ConfigureViewer configure) { m_configure = std::move(configure); }

    Result run(const PlanOnAPageData &data, const PlanOnAPageContext &context, TReportDest destination,
               const QString &destFileName);

    const PlanOnAPageDocument &document() const { return m_document; }

    static QString viewerCaption();
    static QString incompleteMessage(const QStringList &reportContents);
    static QString writeFailedMessage();
    static QString saveFailedMessage(const QString &fileName);

private:
    QWidget *m_mainWindow;
    ConfigureViewer m_configure;
    PlanOnAPageDocument m_document;
};

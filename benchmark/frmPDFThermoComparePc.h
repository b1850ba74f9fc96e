#pragma once

#include "ZephTypes.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class PageSurface;
class QIODevice;
class QPrinter;
class TDataForThermoGrid;

// The thermometer comparison report: one line per measure with the farm's
// value, the group's value and count and the ten decile averages, the
// farm's decile highlighted, sent to the screen preview, the printer, a
// file or a PDF stream. Created per run by the option window that owns it
// (a QObject child, so it goes with its owner); Execute runs once.
class TfrmPDFThermoComparePc : public QObject
{
public:
    explicit TfrmPDFThermoComparePc(QObject *owner = nullptr);
    ~TfrmPDFThermoComparePc() override;

    // Writes TheThermoGridData (not owned; the caller frees it afterwards).
    // With DestStream and any destination but the printer the report goes
    // as PDF into DestStream and the answer is its page count; otherwise
    // the report goes to OutputDest and the answer is -1:
    //   rdPrinter, rdRBPrinter  the printer chosen in the print dialog
    //   rdScreen, rdFancyScreen the print preview, maximised at 100 %
    //   rdPDFFile               a PDF file named sDestFileName
    //   rdFile                  fixed-width text in sDestFileName
    //   rdHtmlFile, rdHtmlList  an HTML table in sDestFileName
    //   rdCSVFile               the table as CSV in sDestFileName
    //   rdPDFScreen             a PDF in memory (screenResult())
    //   rdNone                  nothing
    // Other destinations, and a file destination without a file name, are
    // refused with a message. sFarmIdTitle and sFarmCountCaption are kept
    // for callers and not printed; sReportNumber is the footer's left text.
    int Execute(bool bUsingAverages, const QString &sReportTitle, const QString &sReportTitleAddOn,
                const QString &sFarmIdTitle, const QString &sFarmCountCaption, const QString &sReportNumber,
                const QStringList &slAllOptionInfo, const QString &sDestFileName, TReportDest OutputDest,
                QIODevice *DestStream, const TDataForThermoGrid *TheThermoGridData);

    // True when the user cancelled printing (the print dialog).
    bool PrintCancelled() const { return m_printCancelled; }
    // The PDF of an rdPDFScreen run without a stream.
    const QByteArray &screenResult() const { return m_screenResult; }

    // ---- platform hooks (tests, previews)
    // Runs the preview: calls paint with the preview's printer, perhaps
    // several times. The default shows the print preview window.
    using PreviewRunner = std::function<void(const std::function<void(QPrinter *)> &paint)>;
    void setPreviewRunner(PreviewRunner runner) { m_previewRunner = std::move(runner); }
    // Replaces the print dialog; answers false to cancel.
    void setPrintDialog(std::function<bool(QPrinter &)> dialog) { m_printDialog = std::move(dialog); }
    // Draws every page output (printer, preview, PDF) on this surface
    // instead (not owned), e.g. a recording surface.
    void setCanvasOverride(PageSurface *surface) { m_canvasOverride = surface; }

private:
    bool m_printCancelled = false;

    QByteArray m_screenResult;
    PreviewRunner m_previewRunner;
    std::function<bool(QPrinter &)> m_printDialog;
    PageSurface *m_canvasOverride = nullptr;
};

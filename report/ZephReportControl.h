#pragma once

#include "PageGeometry.h"
#include "ReportFonts.h"
#include "ReportTypes.h"
#include "ZephTypes.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLocale>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PageSurface;
class PdfFileSeries;
class PrinterBackend;
class QBuffer;
class QIODevice;
class QTextDocument;
class QPainter;
class QPrinter;
class RecordingSurface;
class TextSink;

// The multi-destination report writer. One object writes one report at a
// time, item by item and line by line, to the destination chosen by
// TReportDest: printer, text/WKS/HTML/CSV file, HTML list, screen lines, PDF
// file, PDF in memory or a bitmap page. Canvas destinations draw through a
// PageSurface; text destinations through a TextSink. Descendants supply the
// page header.
//
// The writer shows no dialog of its own; printing (and its dialog) goes
// through the PrinterBackend the program gives it, messages through
// Messenger::current(), finished PDF files open through
// ProcessLauncher::current().
class TZephReportControl
{
public:
    TZephReportControl();
    virtual ~TZephReportControl();
    TZephReportControl(const TZephReportControl &) = delete;
    TZephReportControl &operator=(const TZephReportControl &) = delete;

    // ---- virtual operations, in their documented order
    virtual QString GetDataFileName() const { return {}; }
    virtual void NextPage();
    // Opens the destination. Answers false (and the report is cancelled)
    // when it could not be opened.
    virtual bool OpenOutput(TPrinterOrientation Orientation);
    virtual void EndPage(bool abort);
    virtual void NewPageHeader(const pageheaderproc &SpecialHeader) = 0;
    virtual void WriteWarning(const QString &sWarning, const QString &sScreenName, int iHelpNumber);
    virtual void WriteColHeads(int iNumRows, int iNumCols, bool bParse);
    virtual int ResetLineHeight(int lines, bool bNormal);
    virtual void CloseOutput(bool printabort);

    // ---- pages and geometry
    bool ThisManyPageLines(int iAltLineCount, int check) const;
    void AdjBottomMargin(int lines);
    void TurnOnFooter();
    void TurnOffFooter();
    void NewScreenSection(const QString &GuideTitle, int helpnum, int iParentPageNumber, int iCategoryNumber,
                          bool bReplaceExistingSection);
    void AdvanceScreenPreviewSection();
    void MoveToTopOfPage();
    void MoveToInchPos(double rXInch, double rYInch);
    void MoveHorizLines(double rLines);
    QPoint GetCurrentPosition() const;
    double GetHorizPosInch() const;
    double GetVertPosInch() const;
    double GetLineHeight() const;
    double GetPaperHeight() const;
    double GetReportWidthInch() const;
    int GetReportWidthPixels() const;
    int GetReportHeightPixels() const;
    int GetPageWidthPixels() const;
    int GetPageHeightPixels() const;
    double GetStringWidthInch(const QString &sText);
    double GetStringHeightInch(const QString &sText);
    int ActiveCanvasPixelsPerInch() const;
    // The painter of the active canvas, or nullptr.
    QPainter *GetActiveCanvas() const;
    bool PrintingToCanvas() const;

    // ---- results
    // The PDF of rdPDFScreen (empty when writing failed).
    const QByteArray &GetScreenResultAsStream() const { return m_screenPdf; }
    const QStringList &GetScreenResultAsStringList() const { return m_textScreenResult; }
    void ClearOutputStreams();
    int GetFancyScreenPageNo() const { return 0; }
    // rdBMPCanvas only: a copy of the page; a null image otherwise.
    QImage GetBMPOutputImage() const;
    // rdBMPCanvas only: the top-left part of the page that holds everything
    // drawn; a null image when nothing was drawn or for other destinations.
    QImage GetCroppedBMPOutputImage() const;
    const QStringList &ReportContents() const { return m_reportContents; }
    TTlPreviewList &PreviewSectionList() { return m_previewSections; }

    // ---- text items, columns, warnings
    void WriteOutput(bool bDoWriteln, const QString &thefont, int iFontSize, FontStyles fsStyleSet,
                     TPageJust just, double xinch, double yinch, double width,
                     const pageheaderproc &SpecialHeader, const QString &the_line,
                     const QString &htmlstart = {}, const QString &htmlend = {});
    void PositionItem(TPageJust just, double xinch, double yinch, double width,
                      const pageheaderproc &SpecialHeader, QString &sItem);
    void PositionItem(int x, int y);
    // TextColor and FillColor 0 keep the current colour.
    void WriteOutputColor(bool bDoWriteln, const QString &thefont, int iFontSize, FontStyles fsStyleSet,
                          TPageJust just, double xinch, double yinch, double width, BgrColor TextColor,
                          BgrColor FillColor, const pageheaderproc &SpecialHeader, const QString &the_line,
                          const QString &htmlstart = {}, const QString &htmlend = {});
    void ClearColInfo();
    // The next line of sMemo from character iChar on; always consumes at
    // least one word (or part of one) while text is left.
    QString GetMemoLine(QString &sMemo, int &iChar, double LineWidthInches);
    static QString SpaceToUnderscore(const QString &sTemp);
    static QString UnderscoreToSpace(const QString &sTemp);
    static QString DeleteIllegalFileNameChars(const QString &fname);

    // ---- lines, boxes, images, rich text
    void DrawLine(double xstart, double ystart, double xend, int yup, int pwidth);
    void DrawVertLine(double xstart, double ystart, double yend, double OptionalVertLineHeight, int pwidth);
    void DrawBox(double xstart, double ystart, double xend, double yend, int pwidth);
    void DrawBox(QPoint TopLeft, QPoint BottomRight, int pwidth);
    void DrawBox(QPoint TopLeft, double Width, double Height, int PWidth);
    void FillBox(QPoint TopLeft, double Width, double Height, int BorderPWidth, const QColor &FillColor);
    void DrawImage(const QRect &PrintArea, const QImage &Image);
    void DrawLineCenterText(double xstart, double ystart, double xend, int yup, int pwidth, int iStartCh,
                            int iColSpan, FontStyles fsStyle, const QString &sTemp);
    // Rich text (the RTF subset of RtfReader) over the report area; text
    // that does not fit continues on the next page.
    void PrintRTFText(const QByteArray &RTFText);

    // ---- PDF output and the PDF file series
    void SetPDFAutoLaunch(bool bValue) { m_pdfAutoLaunch = bValue; }
    bool pdfAutoLaunch() const { return m_pdfAutoLaunch; }
    // The stream rdPDFScreen writes into while UseExternalPDFStream is set (not owned).
    void setExternalPdfStream(QIODevice *stream) { m_externalPdfStream = stream; }
    void StartPDFFileSeries();
    QString GetNextInterimPDFFileName();
    QString GetPrevInterimPDFFileName();
    void SetPDFInputFile(const QString &sSourceFileName);
    void FinishPDFFileSeries();

    // ---- platform hooks
    // rdPrinter prints through this backend (not owned); without one the
    // printer cannot be started.
    void setPrinterBackend(PrinterBackend *backend) { m_printerBackend = backend; }
    // rdPrinter prints on this printer (not owned) without asking; without
    // one the print dialog chooses the printer.
    void setPrinter(QPrinter *printer) { m_printer = printer; }
    // Replaces the backend's print dialog (tests, previews). Answers false
    // to cancel.
    void setPrintDialog(std::function<bool(QPrinter &)> dialog) { m_printDialog = std::move(dialog); }
    // Every canvas destination draws on this surface instead (not owned).
    void setCanvasOverride(PageSurface *surface) { m_canvasOverride = surface; }
    // The "screen resolution" of PDF and bitmap pages; fixed so the layout
    // does not change with the user's monitor.
    void setScreenPixelsPerInch(int dpi) { m_screenDpi = dpi > 0 ? dpi : 96; }
    int screenPixelsPerInch() const { return m_screenDpi; }

    // ---- properties
    int ReportWidth() const { return m_reportWidth; }
    void setReportWidth(int v) { m_reportWidth = v; }
    QString ReportName() const { return m_reportName; }
    void setReportName(const QString &v) { m_reportName = v; }
    QString ReportDate() const { return m_reportDate; }
    void setReportDate(const QString &v) { m_reportDate = v; }
    QString PlanDesc() const { return m_planDesc; }
    void setPlanDesc(const QString &v) { m_planDesc = v; }
    TReportDest ReportDest() const { return m_dest; }
    void setReportDest(TReportDest v) { m_dest = v; }
    QString FileName() const { return m_fileName; }
    void setFileName(const QString &v) { m_fileName = v; }
    QString FileOutFolder() const { return m_fileOutFolder; }
    void setFileOutFolder(const QString &v) { m_fileOutFolder = v; }
    QString HtmlServer() const { return m_htmlServer; }
    void setHtmlServer(const QString &v) { m_htmlServer = v; }
    bool bAppendFile() const { return m_appendFile; }
    void setBAppendFile(bool v) { m_appendFile = v; }
    bool CancelPrint() const { return m_cancelPrint; }
    void setCancelPrint(bool v) { m_cancelPrint = v; }
    bool isAborted() const { return m_abort; }
    void setAborted(bool v) { m_abort = v; }
    bool Warnings() const { return m_warnings; }
    void setWarnings(bool v) { m_warnings = v; }
    bool WarningsAllowed() const { return m_warningsAllowed; }
    void setWarningsAllowed(bool v) { m_warningsAllowed = v; }
    int WarningsPageCount() const { return m_warningsPageCount; }
    void setWarningsPageCount(int v) { m_warningsPageCount = v; }
    int MaxPgLine() const { return m_maxPgLine; }
    void setMaxPgLine(int v) { m_maxPgLine = m_callerMaxPgLine = v; }
    int PageLine() const { return m_pageLine; }
    int PageNum() const { return m_pageNum; }
    void setPageNum(int v) { m_pageNum = v; }
    QString OutputLine() const { return m_outputLine; }
    int LineHeight() const { return m_geo.lineHeight; }
    void setLineHeight(int v) { m_geo.lineHeight = v; }
    double TopMargin() const { return m_topInch; }
    void setTopMargin(double v) { m_topInch = v; }
    double LeftMargin() const { return m_leftInch; }
    void setLeftMargin(double v) { m_leftInch = v; }
    double BottomMargin() const { return m_bottomInch; }
    void setBottomMargin(double v) { m_bottomInch = v; }
    double RightMargin() const { return m_rightInch; }
    void setRightMargin(double v) { m_rightInch = v; }
    QString sFont() const { return m_font; }
    void setSFont(const QString &v) { m_font = v; }
    double PageHeightInch() const { return m_pageHeightInch; }
    void setPageHeightInch(double v) { m_pageHeightInch = v; }
    bool PrintHeadings() const { return m_printHeadings; }
    void setPrintHeadings(bool v) { m_printHeadings = v; }
    bool PrintBanner() const { return m_printBanner; }
    void setPrintBanner(bool v) { m_printBanner = v; }
    bool bPrintFooter() const { return m_printFooter; }
    void setBPrintFooter(bool v) { m_printFooter = v; }
    int iNumFooterLines() const { return m_numFooterLines; }
    QString SpecialFontName() const { return m_specialFontName; }
    void setSpecialFontName(const QString &v) { m_specialFontName = v; }
    QString MainFont() const { return m_mainFont; }
    void setMainFont(const QString &v) { m_mainFont = v; }
    QString HeadingFont() const { return m_headingFont; }
    void setHeadingFont(const QString &v) { m_headingFont = v; }
    bool bFixedFont() const { return m_fixedFont; }
    void setBFixedFont(bool v) { m_fixedFont = v; }
    int iFontSize() const { return m_fontSize; }
    void setIFontSize(int v) { m_fontSize = v; }
    FontStyles FontStyleHeading() const { return m_fontStyleHeading; }
    void setFontStyleHeading(FontStyles v) { m_fontStyleHeading = v; }
    int iLineCount() const { return m_lineCount; }
    void setILineCount(int v) { m_lineCount = v; }
    bool bPrintPDF() const { return m_printPdf; }
    void setBPrintPDF(bool v) { m_printPdf = v; }
    bool bPrintToFit() const { return m_printToFit; }
    void setBPrintToFit(bool v) { m_printToFit = v; }
    bool bPrintInColor() const { return m_printInColor; }
    void setBPrintInColor(bool v) { m_printInColor = v; }
    bool UseExternalPDFStream() const { return m_useExternalPdfStream; }
    void setUseExternalPDFStream(bool v) { m_useExternalPdfStream = v; }
    pageheaderproc AlternativeBannerProcedure() const { return m_alternativeBannerProcedure; }
    void setAlternativeBannerProcedure(pageheaderproc v) { m_alternativeBannerProcedure = std::move(v); }
    QString footerLeft() const { return m_footerLeft; }
    void setFooterLeft(const QString &v) { m_footerLeft = v; }
    QString footerRight() const { return m_footerRight; }
    void setFooterRight(const QString &v) { m_footerRight = v; }
    // Pixel margins of the open canvas.
    int topMarginPx() const { return m_geo.top; }
    int leftMarginPx() const { return m_geo.left; }
    int bottomMarginPx() const { return m_geo.bottom; }
    int rightMarginPx() const { return m_geo.right; }

    TColInfo ColInfo;
    bool ThisManyPageLinesEnabled = true;

protected:
    // A surface is open: printer, PDF or bitmap.
    bool hasCanvas() const;
    static bool isCanvasDest(TReportDest d);
    bool isPdfDest() const { return m_dest == rdPDFFile || m_dest == rdPDFScreen; }
    int resolution() const { return m_geo.dpi; }
    QPainter &canvas() const;
    // Draws an item at the pen and moves the pen to its end.
    void drawItemAtPen(const QString &text);
    // Pen width in pixels from 1/600 inch.
    int penPixels(int pwidth) const;
    void noteDrawnExtent(const QRect &r);
    void addContents(const QString &line) { m_reportContents.append(line); }
    // A write or device failure: recorded, reported and the report cancelled.
    void failOutput(const QString &contentsLine, const QString &message);
    void setUpCanvasGeometry(bool landscape);
    // Moves the bottom margin of an open canvas by px pixels (footer
    // reserves kept in pixels by descendants).
    void adjBottomMarginPx(int px);
    // What ends a column-heading row on the HTML destinations.
    virtual QString headingRowEnd() const { return QStringLiteral("</tr>"); }
    // Centred headings are padded with blanks instead of measured on the canvas.
    virtual bool centresHeadingsWithBlanks() const { return !hasCanvas() || m_fixedFont; }
    QString notAvailableChecked(const QString &item) const;
    QLocale numberLocale() const { return QLocale(); }

    int m_reportWidth = 80;
    QString m_reportName, m_reportDate, m_planDesc;
    TReportDest m_dest = rdNone;
    QString m_fileName, m_fileOutFolder;
    bool m_fileOutOpen = false;
    bool m_appendFile = false;
    bool m_cancelPrint = false;
    int m_screenNum = 0;
    bool m_printHeadings = true, m_printBanner = true, m_printFooter = false;
    int m_fontSize = 8;
    FontStyles m_fontStyleHeading;
    QString m_mainFont, m_headingFont;
    bool m_fixedFont = false;
    int m_lineCount = 0;
    QString m_htmlServer;
    double m_pageHeightInch = 0.0;
    bool m_printPdf = false;
    bool m_warnings = false, m_warningsAllowed = true;
    TTlPreviewList m_previewSections;
    QString m_previewSectionDesc, m_previewPrevSectionDesc;
    int m_previewSectionHelp = 0, m_previewCategoryNumber = 0;
    QStringList m_textScreenResult;
    pageheaderproc m_alternativeBannerProcedure;
    bool m_printToFit = false, m_printInColor = false, m_useExternalPdfStream = false;
    double m_topInch = 0.5, m_leftInch = 0.5, m_bottomInch = 0.5, m_rightInch = 0.5;
    QStringList m_reportContents;
    int m_pageLine = 0;
    int m_maxPgLine = 60;
    int m_pageNum = 0;
    QString m_outputLine;
    bool m_abort = false;
    QString m_specialFontName;
    QString m_footerLeft, m_footerRight;
    int m_numFooterLines = 0;
    int m_warningsPageCount = 0;
    QString m_font;

private:
    bool openCanvas(bool landscape);
    bool openPrinter(bool landscape);
    bool openPdf(bool landscape);
    bool openTextFile();
    void closeCanvas();
    void closePdf();
    void addLastPreviewSection();
    QString withExtension(const QString &name, const QString &ext) const;
    QString pdfFileName() const;
    const QFont &itemFont(const QString &thefont, int iFontSize, FontStyles fsStyleSet) const;
    void checkSink();
    void endLineOfItem();
    void writeRtfDocument(QTextDocument &doc);
    void setLinePen(int pwidth);

    PageGeometry m_geo;
    mutable ReportFonts m_fonts;
    int m_callerMaxPgLine = 60;
    int m_screenDpi = 96;
    QColor m_textColor = Qt::black;
    QPen m_canvasPen; // the pen FillBox outlines with, as the last rule left it
    QRect m_bmpExtent;
    QString m_measuredText; // the last text PositionItem measured
    QFont m_measuredFont;
    int m_measuredWidth = 0;

    std::unique_ptr<PageSurface> m_ownedSurface;
    PageSurface *m_surface = nullptr;
    PageSurface *m_canvasOverride = nullptr;
    std::unique_ptr<TextSink> m_sink;

    PrinterBackend *m_printerBackend = nullptr;
    QPrinter *m_printer = nullptr;
    std::function<bool(QPrinter &)> m_printDialog;

    QByteArray m_screenPdf;
    QIODevice *m_externalPdfStream = nullptr;
    bool m_pdfAutoLaunch = true;
    QString m_pdfOutputPath; // the file being written by rdPDFFile
    std::unique_ptr<RecordingSurface> m_seriesRecording;
    std::unique_ptr<PdfFileSeries> m_series;
    std::unique_ptr<QBuffer> m_screenBuffer;
};

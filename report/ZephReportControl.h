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
    const QStringList &GetScreenResultAsStringList() const { return FslTextScreenResult; }
    void ClearOutputStreams();
    int GetFancyScreenPageNo() const { return 0; }
    // rdBMPCanvas only: a copy of the page; a null image otherwise.
    QImage GetBMPOutputImage() const;
    // rdBMPCanvas only: the top-left part of the page that holds everything
    // drawn; a null image when nothing was drawn or for other destinations.
    QImage GetCroppedBMPOutputImage() const;
    const QStringList &ReportContents() const { return FReportcontents; }
    TTlPreviewList &PreviewSectionList() { return FlstPreviewSections; }

    // ---- text items, columns, warnings
    void WriteOutput(bool bDoWriteln, const QString &thefont, int iFontSize, TFontStyles fsStyleSet,
                     TPageJust just, double xinch, double yinch, double width,
                     const pageheaderproc &SpecialHeader, const QString &the_line,
                     const QString &htmlstart = {}, const QString &htmlend = {});
    void PositionItem(TPageJust just, double xinch, double yinch, double width,
                      const pageheaderproc &SpecialHeader, QString &sItem);
    void PositionItem(int x, int y);
    // TextColor and FillColor 0 keep the current colour.
    void WriteOutputColor(bool bDoWriteln, const QString &thefont, int iFontSize, TFontStyles fsStyleSet,
                          TPageJust just, double xinch, double yinch, double width, TColor TextColor,
                          TColor FillColor, const pageheaderproc &SpecialHeader, const QString &the_line,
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
                            int iColSpan, TFontStyles fsStyle, const QString &sTemp);
    // Rich text (the RTF subset of RtfReader) over the report area; text
    // that does not fit continues on the next page.
    void PrintRTFText(const QByteArray &RTFText);

    // ---- PDF output and the PDF file series
    void SetPDFAutoLaunch(bool bValue) { m_pdfAutoLaunch = bValue; }
    bool PDFAutoLaunch() const { return m_pdfAutoLaunch; }
    // The stream rdPDFScreen writes into while UseExternalPDFStream is set (not owned).
    void SetExternalPDFStream(QIODevice *stream) { m_externalPdfStream = stream; }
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
    int ReportWidth() const { return FiReportWidth; }
    void setReportWidth(int v) { FiReportWidth = v; }
    QString ReportName() const { return FsReportName; }
    void setReportName(const QString &v) { FsReportName = v; }
    QString ReportDate() const { return FsReportDate; }
    void setReportDate(const QString &v) { FsReportDate = v; }
    QString PlanDesc() const { return FsPlanDesc; }
    void setPlanDesc(const QString &v) { FsPlanDesc = v; }
    TReportDest ReportDest() const { return FDest; }
    void setReportDest(TReportDest v) { FDest = v; }
    QString FileName() const { return FsFileName; }
    void setFileName(const QString &v) { FsFileName = v; }
    QString FileOutFolder() const { return FsFileOutFolder; }
    void setFileOutFolder(const QString &v) { FsFileOutFolder = v; }
    QString HtmlServer() const { return FsHtmlServer; }
    void setHtmlServer(const QString &v) { FsHtmlServer = v; }
    bool bAppendFile() const { return FbAppendFile; }
    void setbAppendFile(bool v) { FbAppendFile = v; }
    bool CancelPrint() const { return FbCancelPrint; }
    void setCancelPrint(bool v) { FbCancelPrint = v; }
    bool Abort() const { return FbAbort; }
    void setAbort(bool v) { FbAbort = v; }
    bool Warnings() const { return FbWarnings; }
    void setWarnings(bool v) { FbWarnings = v; }
    bool WarningsAllowed() const { return FbWarningsAllowed; }
    void setWarningsAllowed(bool v) { FbWarningsAllowed = v; }
    int WarningsPageCount() const { return FiWarningsPageCount; }
    void setWarningsPageCount(int v) { FiWarningsPageCount = v; }
    int MaxPgLine() const { return FiMaxPgLine; }
    void setMaxPgLine(int v) { FiMaxPgLine = m_callerMaxPgLine = v; }
    int PageLine() const { return FiPageLine; }
    int PageNum() const { return FiPageNum; }
    void setPageNum(int v) { FiPageNum = v; }
    QString OutputLine() const { return FsOutputLine; }
    int LineHeight() const { return m_geo.lineHeight; }
    void setLineHeight(int v) { m_geo.lineHeight = v; }
    double TopMargin() const { return FrTopInch; }
    void setTopMargin(double v) { FrTopInch = v; }
    double LeftMargin() const { return FrLeftInch; }
    void setLeftMargin(double v) { FrLeftInch = v; }
    double BottomMargin() const { return FrBottomInch; }
    void setBottomMargin(double v) { FrBottomInch = v; }
    double RightMargin() const { return FrRightInch; }
    void setRightMargin(double v) { FrRightInch = v; }
    QString sFont() const { return FsFont; }
    void setsFont(const QString &v) { FsFont = v; }
    double PageHeightInch() const { return FrPageHeightInch; }
    void setPageHeightInch(double v) { FrPageHeightInch = v; }
    bool PrintHeadings() const { return FbPrintHeadings; }
    void setPrintHeadings(bool v) { FbPrintHeadings = v; }
    bool PrintBanner() const { return FbPrintBanner; }
    void setPrintBanner(bool v) { FbPrintBanner = v; }
    bool bPrintFooter() const { return FbPrintFooter; }
    void setbPrintFooter(bool v) { FbPrintFooter = v; }
    int iNumFooterLines() const { return FiNumFooterLines; }
    QString SpecialFontName() const { return FsSpecialFontName; }
    void setSpecialFontName(const QString &v) { FsSpecialFontName = v; }
    QString MainFont() const { return FsMainFont; }
    void setMainFont(const QString &v) { FsMainFont = v; }
    QString HeadingFont() const { return FsHeadingFont; }
    void setHeadingFont(const QString &v) { FsHeadingFont = v; }
    bool bFixedFont() const { return FbFixedFont; }
    void setbFixedFont(bool v) { FbFixedFont = v; }
    int iFontSize() const { return FiFontSize; }
    void setiFontSize(int v) { FiFontSize = v; }
    TFontStyles FontStyleHeading() const { return FFontStyleHeading; }
    void setFontStyleHeading(TFontStyles v) { FFontStyleHeading = v; }
    int iLineCount() const { return FiLineCount; }
    void setiLineCount(int v) { FiLineCount = v; }
    bool bPrintPDF() const { return FbPrintPDF; }
    void setbPrintPDF(bool v) { FbPrintPDF = v; }
    bool bPrintToFit() const { return FbPrintToFit; }
    void setbPrintToFit(bool v) { FbPrintToFit = v; }
    bool bPrintInColor() const { return FbPrintInColor; }
    void setbPrintInColor(bool v) { FbPrintInColor = v; }
    bool UseExternalPDFStream() const { return FUseExternalPDFStream; }
    void setUseExternalPDFStream(bool v) { FUseExternalPDFStream = v; }
    pageheaderproc AlternativeBannerProcedure() const { return FAlternativeBannerProcedure; }
    void setAlternativeBannerProcedure(pageheaderproc v) { FAlternativeBannerProcedure = std::move(v); }
    QString FooterLeft() const { return FsFooterLeft; }
    void setFooterLeft(const QString &v) { FsFooterLeft = v; }
    QString FooterRight() const { return FsFooterRight; }
    void setFooterRight(const QString &v) { FsFooterRight = v; }
    // Pixel margins of the open canvas.
    int TopMarginPx() const { return m_geo.top; }
    int LeftMarginPx() const { return m_geo.left; }
    int BottomMarginPx() const { return m_geo.bottom; }
    int RightMarginPx() const { return m_geo.right; }

    TColInfo ColInfo;
    bool ThisManyPageLinesEnabled = true;

protected:
    // A surface is open: printer, PDF or bitmap.
    bool hasCanvas() const;
    static bool isCanvasDest(TReportDest d);
    bool isPdfDest() const { return FDest == rdPDFFile || FDest == rdPDFScreen; }
    int resolution() const { return m_geo.dpi; }
    QPainter &canvas() const;
    // Draws an item at the pen and moves the pen to its end.
    void drawItemAtPen(const QString &text);
    // Pen width in pixels from 1/600 inch.
    int penPixels(int pwidth) const;
    void noteDrawnExtent(const QRect &r);
    void addContents(const QString &line) { FReportcontents.append(line); }
    // A write or device failure: recorded, reported and the report cancelled.
    void failOutput(const QString &contentsLine, const QString &message);
    void setUpCanvasGeometry(bool landscape);
    QString notAvailableChecked(const QString &item) const;
    QLocale numberLocale() const { return QLocale(); }

    int FiReportWidth = 80;
    QString FsReportName, FsReportDate, FsPlanDesc;
    TReportDest FDest = rdNone;
    QString FsFileName, FsFileOutFolder;
    bool FbFileOutOpen = false;
    bool FbAppendFile = false;
    bool FbCancelPrint = false;
    int FiScreenNum = 0;
    bool FbPrintHeadings = true, FbPrintBanner = true, FbPrintFooter = false;
    int FiFontSize = 8;
    TFontStyles FFontStyleHeading;
    QString FsMainFont, FsHeadingFont;
    bool FbFixedFont = false;
    int FiLineCount = 0;
    QString FsHtmlServer;
    double FrPageHeightInch = 0.0;
    bool FbPrintPDF = false;
    bool FbWarnings = false, FbWarningsAllowed = true;
    TTlPreviewList FlstPreviewSections;
    QString FsPreviewSectionDesc, FsPreviewPrevSectionDesc;
    int FiPreviewSectionHelp = 0, FiPreviewCategoryNumber = 0;
    QStringList FslTextScreenResult;
    pageheaderproc FAlternativeBannerProcedure;
    bool FbPrintToFit = false, FbPrintInColor = false, FUseExternalPDFStream = false;
    double FrTopInch = 0.5, FrLeftInch = 0.5, FrBottomInch = 0.5, FrRightInch = 0.5;
    QStringList FReportcontents;
    int FiPageLine = 0;
    int FiMaxPgLine = 60;
    int FiPageNum = 0;
    QString FsOutputLine;
    bool FbAbort = false;
    QString FsSpecialFontName;
    QString FsFooterLeft, FsFooterRight;
    int FiNumFooterLines = 0;
    int FiWarningsPageCount = 0;
    QString FsFont;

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
    const QFont &itemFont(const QString &thefont, int iFontSize, TFontStyles fsStyleSet) const;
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

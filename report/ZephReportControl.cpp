/*
 * Runs a report from OpenOutput() to CloseOutput() for the destination in m_dest. Printer, PDF and
 * bitmap reports draw through m_surface, with pen position, margins and line height kept in m_geo;
 * the others send their items to a text sink. OpenOutput() clears the state of the previous run
 * before it picks the surface or sink, and NextPage() then moves both the page and the preview
 * sections on. A failed step goes through failOutput(), whose cancel flag stops further pages
 * until the report is closed or opened again. Most measuring methods depend on an active surface
 * and answer a fixed value without one.
 */
#include "ZephReportControl.h"

#include "PageSurface.h"
#include "PdfFileSeries.h"
#include "PrinterBackend.h"
#include "RecordingSurface.h"
#include "TextSink.h"

#include "KornstatText.h"
#include "Messenger.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>

#include <cmath>

TZephReportControl::TZephReportControl()
{
    m_font = QStringLiteral("Arial");
    m_mainFont = m_font;
    m_headingFont = m_font;
    ClearColInfo();
}

TZephReportControl::~TZephReportControl()
{
    // A report left open is dropped, not finished: an unfinished PDF file is
    // never committed.
    if (m_surface && m_surface->isActive())
        m_surface->painter().end();
}

bool TZephReportControl::isCanvasDest(TReportDest d)
{
    return d == rdPrinter || d == rdPDFFile || d == rdPDFScreen || d == rdBMPCanvas;
}

// A canvas destination alone is not enough: before opening, after closing or after a failed start
// there is no active painter.
bool TZephReportControl::hasCanvas() const
{
    return isCanvasDest(m_dest) && m_surface && m_surface->isActive();
}

// Dereferences m_surface unchecked, so test hasCanvas() first.
QPainter &TZephReportControl::canvas() const
{
    return m_surface->painter();
}

// Records the failure in the report contents and cancels the report. An empty message means that
// no message is shown to the user.
void TZephReportControl::failOutput(const QString &contentsLine, const QString &message)
{
    addContents(contentsLine);
    if (!message.isEmpty())
        Messenger::current().error(message);
    m_cancelPrint = true;
}

// ------------------------------------------------------------ opening

bool TZephReportControl::OpenOutput(TPrinterOrientation Orientation)
{
    ThisManyPageLinesEnabled = true;
    m_sink.reset();
    if (m_dest == rdNone)
        return true;

    // The painter has to end before the surface it draws on is destroyed. m_surface is only a
    // borrowed pointer, cleared before its possible owners are reset so that it never dangles.
    if (m_surface && m_surface->isActive())
        m_surface->painter().end();
    m_surface = nullptr;
    m_ownedSurface.reset();
    m_seriesRecording.reset();
    m_screenBuffer.reset();

    m_pageLine = 0;
    m_screenNum = 0;
    m_fileOutOpen = false;
    m_outputLine.clear();
    m_warnings = false;
    m_warningsPageCount = 0;
    m_warningsAllowed = true;
    m_printHeadings = true;
    m_printBanner = true;
    m_fixedFont = false;
    m_cancelPrint = false;
    m_alternativeBannerProcedure = nullptr;
    // Empties the PDF and screen results of the last run. m_reportContents is not touched, so
    // lines for an HTML list are added to what it already holds.
    ClearOutputStreams();
    m_previewSections.Clear();
    m_previewSectionDesc.clear();
    m_textColor = Qt::black;
    m_bmpExtent = QRect();
    // Landscape pages hold 45 lines; a portrait output goes back to the
    // caller's own count instead of keeping 45 from an earlier landscape run.
    m_maxPgLine = m_callerMaxPgLine;

    const bool landscape = Orientation == TPrinterOrientation::poLandscape;
    switch (m_dest) {
    case rdPrinter: return openPrinter(landscape);
    case rdFile:
    case rdWKSFile:
    case rdHtmlFile:
    case rdCSVFile: return openTextFile();
    case rdPDFFile:
    case rdPDFScreen: return openPdf(landscape);
    case rdBMPCanvas: {
        if (!m_canvasOverride)
            m_ownedSurface = std::make_unique<ImageSurface>(m_screenDpi, landscape);
        m_fileOutOpen = false;
        return openCanvas(landscape);
    }
    case rdScreen: m_sink = std::make_unique<ListSink>(&m_textScreenResult, false); return true;
    case rdHtmlList: m_sink = std::make_unique<ListSink>(&m_reportContents, true); return true;
    case rdFancyScreen:
    case rdRBPrinter:
    case rdNone: m_sink = std::make_unique<NullSink>(); return true;
    }
    return true;
}

// Shared start of the canvas destinations. A series recording takes precedence over the caller's
// surface, and that one over the owned surface. Failure is answered silently; openPrinter() adds
// the message for printers.
bool TZephReportControl::openCanvas(bool landscape)
{
    m_surface = m_canvasOverride ? m_canvasOverride : m_ownedSurface.get();
    if (m_seriesRecording)
        m_surface = m_seriesRecording.get();
    QString error;
    if (!m_surface || !m_surface->begin(&error))
        return false;
    // Has to come before the geometry is set up, which receives the line count along with the
    // margins.
    if (landscape)
        m_maxPgLine = 45;
    setUpCanvasGeometry(landscape);
    m_fontStyleHeading = FontStyles(fsBold) | fsItalic;
    return true;
}

void TZephReportControl::setUpCanvasGeometry(bool)
{
    m_geo.setUp(m_surface->dpi(), m_surface->pagePx(), m_topInch, m_leftInch, m_bottomInch, m_rightInch,
                m_pageHeightInch, m_maxPgLine);
}

bool TZephReportControl::openPrinter(bool landscape)
{
    if (!m_canvasOverride) {
        const QString title = m_fileName.isEmpty() ? m_reportName : m_fileName;
        // Without a backend there is no surface: the open below fails.
        if (m_printerBackend) {
            m_ownedSurface = m_printerBackend->printerSurface(m_printer, m_printDialog, title, landscape);
            if (!m_ownedSurface) {
                // The user chose not to print: nothing is written, no message.
                m_cancelPrint = true;
                return false;
            }
        }
    }
    if (!openCanvas(landscape)) {
        failOutput(QStringLiteral("--Exception in OpenOutput [%1]")
                       .arg(KornstatText::tr("The printer could not be started.")),
                   KornstatText::tr("Unable to start printing. Check the printer and try again."));
        return false;
    }
    m_printPdf = false;
    m_fileOutOpen = true;
    return true;
}

// An existing extension is kept whatever the destination: list.txt stays list.txt for CSV output.
// With .CSV, out.v1/list becomes out.v1/list.CSV.
QString TZephReportControl::withExtension(const QString &name, const QString &ext) const
{
    // Only the file's own name counts: a dot in a folder name is no extension.
    return QFileInfo(name).fileName().contains(QLatin1Char('.')) ? name : name + ext;
}

bool TZephReportControl::openTextFile()
{
    FileSink::Kind kind = FileSink::Kind::Plain;
    QString ext = QStringLiteral(".TXT");
    switch (m_dest) {
    case rdWKSFile:
        kind = FileSink::Kind::Wks;
        ext = QStringLiteral(".WKS");
        break;
    case rdHtmlFile:
        kind = FileSink::Kind::Html;
        ext = QStringLiteral(".HTML");
        break;
    case rdCSVFile:
        kind = FileSink::Kind::Csv;
        ext = QStringLiteral(".CSV");
        break;
    default: break;
    }
    m_fileName = withExtension(m_fileName, ext);
    auto sink = std::make_unique<FileSink>(kind, m_fileName, numberLocale());
    QString error;
    if (!sink->open(m_appendFile, &error)) {
        // The documented line; the report is cancelled so nothing more is
        // written to a file that is not open.
        failOutput(QStringLiteral("--Exception in OpenOutput [%1] File \"%2\".")
                       .arg(error, m_fileOutFolder + m_fileName),
                   {});
        return false;
    }
    // The sink is handed over only after the file has opened; a failed open leaves m_sink empty.
    m_sink = std::move(sink);
    m_fileOutOpen = true;
    return true;
}

// ------------------------------------------------------------ pages

void TZephReportControl::NextPage()
{
    if (m_cancelPrint)
        return;
    switch (m_dest) {
    case rdPrinter:
    case rdPDFFile:
    case rdPDFScreen:
        if (!hasCanvas())
            return;
        // The surface must have its new page before the pen returns to the top, or the text that
        // follows would land on the old page.
        if (!m_surface->newPage()) {
            failOutput(QStringLiteral("--Exception in NextPage [%1]")
                           .arg(KornstatText::tr("A new page could not be started.")),
                       {});
            return;
        }
        MoveToTopOfPage();
        m_pageLine = 0;
        if (m_dest != rdPrinter)
            AdvanceScreenPreviewSection();
        break;
    case rdScreen:
        // The separator is added before the section is recorded, so the section's line index
        // points at the first line after it.
        m_textScreenResult.append(QString(132, QLatin1Char('=')));
        AdvanceScreenPreviewSection();
        break;
    case rdBMPCanvas:
        // The bitmap holds one page; later text is drawn over it.
        MoveToTopOfPage();
        m_pageLine = 0;
        break;
    default: break;
    }
}

void TZephReportControl::EndPage(bool)
{}

// Finishes the destination first, then releases sink and surface. A bitmap keeps its destination
// and surface, because GetBMPOutputImage() reads the picture from them after closing; the next
// OpenOutput() drops them.
void TZephReportControl::CloseOutput(bool)
{
    if (m_dest == rdNone)
        return;
    switch (m_dest) {
    case rdPrinter:
        if (m_surface && m_surface->isActive()) {
            QString error;
            if (!m_surface->finish(&error))
                failOutput(QStringLiteral("--Exception in CloseOutput [%1]").arg(error),
                           KornstatText::tr("The report could not be printed completely."));
        }
        break;
    case rdPDFFile:
    case rdPDFScreen: closePdf(); break;
    case rdBMPCanvas:
        if (m_surface && m_surface->isActive())
            m_surface->finish(nullptr);
        break;
    default: break;
    }
    m_sink.reset(); // closes a text file
    if (m_dest != rdBMPCanvas) {
        m_dest = rdNone;
        m_surface = nullptr;
        m_ownedSurface.reset();
    }
    m_warningsPageCount = 0;
    m_fileOutOpen = false;
    m_cancelPrint = false;
    m_printPdf = false;
}

// ------------------------------------------------------------ geometry

bool TZephReportControl::ThisManyPageLines(int iAltLineCount, int check) const
{
    if (!ThisManyPageLinesEnabled)
        return true;
    switch (m_dest) {
    case rdPrinter:
    case rdPDFFile:
    case rdPDFScreen:
    case rdBMPCanvas: return hasCanvas() ? m_geo.fits(check) : true;
    case rdFile:
    case rdHtmlFile: {
        const int line = iAltLineCount == -1 ? m_pageLine : iAltLineCount;
        return line + check <= m_maxPgLine;
    }
    case rdNone: return false;
    default: return true;
    }
}

int TZephReportControl::ResetLineHeight(int lines, bool bNormal)
{
    if (lines < 1 || !hasCanvas())
        return m_geo.lineHeight;
    // The calculation runs on a copy, so m_geo keeps its line height; the result is only returned.
    PageGeometry g = m_geo;
    g.linesPerPage = m_maxPgLine;
    return g.resetLineHeight(lines, bNormal, m_bottomInch);
}

void TZephReportControl::AdjBottomMargin(int lines)
{
    if (isCanvasDest(m_dest))
        m_geo.bottom += lines * m_geo.lineHeight;
}

void TZephReportControl::adjBottomMarginPx(int px)
{
    if (isCanvasDest(m_dest))
        m_geo.bottom += px;
}

// The flag makes repeated calls harmless: the footer's room is added once and taken back once by
// TurnOffFooter(). The two amounts cancel out only if footer lines and line height are unchanged
// in between.
void TZephReportControl::TurnOnFooter()
{
    if (!m_printFooter) {
        AdjBottomMargin(m_numFooterLines);
        m_printFooter = true;
    }
}

void TZephReportControl::TurnOffFooter()
{
    if (m_printFooter) {
        AdjBottomMargin(-m_numFooterLines);
        m_printFooter = false;
    }
}

// Holds a title for the next page break or the last section; nothing is listed yet. Without
// bReplaceExistingSection a title still waiting is kept, but help number and category take the new
// values.
void TZephReportControl::NewScreenSection(const QString &GuideTitle, int helpnum, int, int iCategoryNumber,
                                          bool bReplaceExistingSection)
{
    if (m_dest != rdScreen && m_dest != rdFancyScreen && m_dest != rdPDFScreen)
        return;
    if (bReplaceExistingSection || m_previewSectionDesc.isEmpty()) {
        m_previewSectionDesc = GuideTitle;
        m_previewPrevSectionDesc.clear();
    }
    m_previewSectionHelp = helpnum;
    m_previewCategoryNumber = iCategoryNumber;
}

// Lists the page about to start. A waiting title is used once and then remembered: after the title
// Totals, the first break lists Totals and the next one Totals (continued).
void TZephReportControl::AdvanceScreenPreviewSection()
{
    QString text;
    if (!m_previewSectionDesc.isEmpty()) {
        text = m_previewSectionDesc;
        m_previewPrevSectionDesc = text;
    } else {
        text = m_previewPrevSectionDesc + KornstatText::tr(" (continued)");
    }
    m_previewSections.AddToList(text, static_cast<int>(m_textScreenResult.size()), m_previewSectionHelp, 1,
                                m_previewCategoryNumber);
    m_previewSectionDesc.clear();
}

// Lists what follows the last page break, by the waiting title or as a continuation. With neither
// title set, nothing is added.
void TZephReportControl::addLastPreviewSection()
{
    QString text;
    if (!m_previewPrevSectionDesc.isEmpty())
        text = !m_previewSectionDesc.isEmpty()
                   ? m_previewSectionDesc
                   : m_previewPrevSectionDesc + QLatin1Char(' ') + KornstatText::tr("(continued)");
    else
        text = m_previewSectionDesc;
    if (!text.isEmpty())
        m_previewSections.AddToList(text, static_cast<int>(m_textScreenResult.size()), m_previewSectionHelp,
                                    1, m_previewCategoryNumber);
}

void TZephReportControl::MoveToTopOfPage()
{
    if (hasCanvas())
        m_geo.moveToTop();
}

void TZephReportControl::MoveToInchPos(double rXInch, double rYInch)
{
    if (hasCanvas())
        m_geo.pen =
            QPoint(PageMath::inchToPx(rXInch, resolution()), PageMath::inchToPx(rYInch, resolution()));
}

// Moves the pen down the page by a number of lines; fractions and negative values work. The
// product is cut towards zero: 1.5 lines of 15 pixels move it 22 pixels, -1.5 lines -22.
void TZephReportControl::MoveHorizLines(double rLines)
{
    if (hasCanvas())
        m_geo.pen.ry() += static_cast<int>(std::trunc(rLines * m_geo.lineHeight));
}

QPoint TZephReportControl::GetCurrentPosition() const
{
    return hasCanvas() ? m_geo.pen : QPoint(0, 0);
}

// The conversion to double comes before the division, so 144 pixels at 96 dpi give 1.5 inches.
double TZephReportControl::GetHorizPosInch() const
{
    return hasCanvas() ? double(m_geo.pen.x()) / resolution() : 0.0;
}

double TZephReportControl::GetVertPosInch() const
{
    return hasCanvas() ? double(m_geo.pen.y()) / resolution() : 0.0;
}

double TZephReportControl::GetLineHeight() const
{
    return hasCanvas() ? double(m_geo.lineHeight) / resolution() : 0.0;
}

double TZephReportControl::GetPaperHeight() const
{
    if (m_dest == rdPrinter && m_pageHeightInch != 0.0)
        return m_pageHeightInch;
    if (hasCanvas())
        return double(m_geo.page.height()) / resolution();
    return 8.5;
}

double TZephReportControl::GetReportWidthInch() const
{
    return hasCanvas() ? double(m_geo.page.width()) / resolution() - m_leftInch - m_rightInch : 1.0;
}

// The pixel measures answer 1 without a canvas, not 0, so dividing by them stays defined.
int TZephReportControl::GetReportWidthPixels() const
{
    return hasCanvas() ? m_geo.reportWidthPx(m_leftInch, m_rightInch) : 1;
}

int TZephReportControl::GetReportHeightPixels() const
{
    return hasCanvas() ? m_geo.reportHeightPx(m_topInch, m_bottomInch) : 1;
}

int TZephReportControl::GetPageWidthPixels() const
{
    return hasCanvas() ? m_geo.page.width() : 1;
}

int TZephReportControl::GetPageHeightPixels() const
{
    return hasCanvas() ? m_geo.page.height() : 1;
}

double TZephReportControl::GetStringWidthInch(const QString &sText)
{
    return hasCanvas() ? double(canvas().fontMetrics().horizontalAdvance(sText)) / resolution() : 0.0;
}

double TZephReportControl::GetStringHeightInch(const QString &sText)
{
    return hasCanvas() ? double(canvas().fontMetrics().boundingRect(sText).height()) / resolution() : 0.0;
}

int TZephReportControl::ActiveCanvasPixelsPerInch() const
{
    return hasCanvas() ? resolution() : 1;
}

QPainter *TZephReportControl::GetActiveCanvas() const
{
    return hasCanvas() ? &canvas() : nullptr;
}

// Goes by the destination alone, so it can be true while hasCanvas() is false. The fancy screen
// counts here although it has no surface.
bool TZephReportControl::PrintingToCanvas() const
{
    return isCanvasDest(m_dest) || m_dest == rdFancyScreen;
}

// ------------------------------------------------------------ results

void TZephReportControl::ClearOutputStreams()
{
    m_screenPdf.clear();
    m_textScreenResult.clear();
}

// Works during the report and after CloseOutput(). Only an image surface made by OpenOutput() is
// read; when the caller supplied the canvas the result is a null image. The copy has its own
// pixels and outlives the surface.
QImage TZephReportControl::GetBMPOutputImage() const
{
    if (m_dest != rdBMPCanvas)
        return {};
    const auto *img = dynamic_cast<const ImageSurface *>(m_ownedSurface.get());
    return img ? img->image().copy() : QImage();
}

QImage TZephReportControl::GetCroppedBMPOutputImage() const
{
    const QImage page = GetBMPOutputImage();
    if (page.isNull() || m_bmpExtent.isEmpty())
        return {};
    // Everything drawn lies inside the extent; the crop keeps the page's top-left corner.
    return page.copy(0, 0, qMin(page.width(), m_bmpExtent.right() + 1),
                     qMin(page.height(), m_bmpExtent.bottom() + 1));
}

// Grows the extent that the cropped image is cut to. Invalid rectangles are skipped, and the first
// valid one is taken as it is.
void TZephReportControl::noteDrawnExtent(const QRect &r)
{
    if (m_dest == rdBMPCanvas && r.isValid())
        m_bmpExtent = m_bmpExtent.isNull() ? r : m_bmpExtent.united(r);
}

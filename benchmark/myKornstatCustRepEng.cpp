/*
 * Lays out a farm benchmarking report as pages of tables, on a canvas (printer, PDF or preview) or
 * as text with HTML cell tags, on top of TZephReportControl. OpenOutput sets margins and page
 * state, InitOutputControl then fixes the column layout and footer texts, and NewPageHeader starts
 * each page before WriteColumnHeadings and WriteItem fill it. The footer shares one state,
 * m_footerReservePx: room taken from the bottom margin, given back while the footer is drawn and
 * taken again afterwards. The destination in m_dest decides which cell positions, tags and page
 * breaks apply.
 */
#include "myKornstatCustRepEng.h"

#include "DelphiFormat.h"
#include "KornstatText.h"
#include "ZephNumberUtils.h"
#include "ZephTextUtils.h"
#include "ZephTypes.h"

#include <QFileInfo>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <cmath>

namespace {

const QString kRowStart =
    QStringLiteral("<tr> <td valign=top width=\"300\"> <font face=\"arial\" size=\"2\" font color=#000000>");

} // namespace

TmyKornstatCustRepEng::TmyKornstatCustRepEng(const QString &DataFileName) : m_dataFileName(DataFileName)
{
    m_footerLeft.clear();
    m_footerRight.clear();
    m_numFooterLines = 2;
    Initialize();
}

TmyKornstatCustRepEng::~TmyKornstatCustRepEng() = default;

void TmyKornstatCustRepEng::Initialize()
{
    m_fileOutFolder.clear();
    m_kornstat = true;
    m_topInch = 0.5;
    m_bottomInch = 0.5;
    m_leftInch = 0.3;
    m_rightInch = 0.5;
    m_font = m_mainFont = m_headingFont = QStringLiteral("Arial");
    // Must equal the number of text lines PrintFooter writes, because footerLineCount adds the
    // optional bottom row to it and EndPage places that row right after them.
    m_numFooterLines = 2;
    m_printFooter = true;
}

QString TmyKornstatCustRepEng::applicationTitle()
{
    return QStringLiteral("myKornstat");
}

QString TmyKornstatCustRepEng::makersNotice()
{
    return KornstatText::tr("Copyright (C) Zeph. All rights reserved.");
}

QString TmyKornstatCustRepEng::organisationName()
{
    return KornstatText::tr("Zeph Farm Business Management");
}

bool TmyKornstatCustRepEng::tableOnCanvas() const
{
    // This tests the kind of destination, not whether a canvas is open, so EndPage asks
    // hasCanvas() as well. Where it is false, GetPosInch returns 0 and GetCellStart and
    // GetColumnSpan supply HTML tags instead.
    return m_dest == rdPrinter || m_dest == rdFancyScreen || isPdfDest();
}

bool TmyKornstatCustRepEng::isTextFileDest() const
{
    return m_dest == rdFile || m_dest == rdHtmlFile || m_dest == rdCSVFile || m_dest == rdHtmlList;
}

bool TmyKornstatCustRepEng::centresHeadingsWithBlanks() const
{
    return TZephReportControl::centresHeadingsWithBlanks() || m_dest == rdBMPCanvas;
}

// ------------------------------------------------------------ opening, pages

bool TmyKornstatCustRepEng::OpenOutput(TPrinterOrientation Orientation)
{
    // With no destination this reports success but opens and resets nothing, so margins and page
    // number keep their earlier values.
    if (m_dest == rdNone)
        return true;
    m_topInch = m_leftInch = m_bottomInch = m_rightInch = 0.5;
    m_font = m_mainFont = m_headingFont = QStringLiteral("Arial");
    m_pageNum = 0;
    // Zeroed rather than released: an amount left from an earlier report must not be subtracted
    // from this one's margin, and reserveFooter does nothing while the amount is non-zero.
    m_footerReservePx = 0;
    m_pageFooterWritten = false;
    const bool opened = TZephReportControl::OpenOutput(Orientation);
    m_firstPage = true;
    // The PDF flag survives opening only when everything is saved as one file; if it was off it
    // stays off.
    if (m_printPdf)
        m_printPdf = m_saveAsOneFile;
    m_pageRect = hasCanvas() ? QRect(0, 0, GetPageWidthPixels(), GetPageHeightPixels()) : QRect();
    // Comes after the base class has opened the output, since the reserve needs a canvas and its
    // line height.
    if (opened)
        reserveFooter();
    return opened;
}

void TmyKornstatCustRepEng::CloseOutput(bool printabort)
{
    m_footerReservePx = 0;
    TZephReportControl::CloseOutput(printabort);
    // Switches the footer back on, so a report that turned it off does not affect the next one.
    m_printFooter = true;
}

void TmyKornstatCustRepEng::NextPage()
{
    if (m_cancelPrint)
        return;
    // Only the printer and PDF destinations get a real page break, and only they clear the footer
    // flag so that the new page can receive its own footer. The screen preview moves on a section;
    // other destinations do nothing.
    switch (m_dest) {
    case rdPrinter:
    case rdPDFFile:
    case rdPDFScreen:
        TZephReportControl::NextPage();
        m_pageFooterWritten = false;
        break;
    case rdScreen: AdvanceScreenPreviewSection(); break;
    default: break;
    }
}

void TmyKornstatCustRepEng::endPageBeforeBreak()
{
    // Skips the footer when no page has been started yet or when EndPage has already run for this
    // page, so a caller may end a page itself without getting the footer twice.
    if (m_pageNum > 0 && m_printFooter && !m_pageFooterWritten)
        EndPage(m_cancelPrint);
}

void TmyKornstatCustRepEng::writeFormFeed()
{
    // A form feed means something only in a text file; on a canvas it would
    // draw a missing-glyph box.
    if (isTextFileDest())
        WriteOutput(false, m_headingFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader,
                    QStringLiteral("\f"));
}

void TmyKornstatCustRepEng::writeBannerTitle(int rulePen)
{
    WriteOutput(true, m_headingFont, 12, m_fontStyleHeading, jLeft, 0, -1, 0, NoSpecialHeader,
                LeftJustify(applicationTitle(), m_reportWidth / 2, false));
    DrawLine(-1, -1, GetReportWidthInch(), -5, rulePen);
}

void TmyKornstatCustRepEng::NewPageHeader(const pageheaderproc &SpecialHeader)
{
    if (m_cancelPrint)
        return;
    // The two PcKs flags hand the whole header over to PcKs_NewPageHeader, differing only in its
    // last argument; the report flag wins if both are set. They are tested before rdNone, so they
    // apply with that destination too.
    if (m_pcKsReport) {
        PcKs_NewPageHeader(SpecialHeader, true);
        return;
    }
    if (m_pcKsGrid) {
        PcKs_NewPageHeader(SpecialHeader, false);
        return;
    }
    if (m_dest == rdNone)
        return;
    // Without headings neither a banner nor SpecialHeader is written, but pages are still counted.
    if (!m_printHeadings) {
        // A later page still needs a new page before the pen goes up, or
        // it would overprint the page just written.
        ++m_pageNum;
        if (m_pageNum > 1) {
            endPageBeforeBreak();
            NextPage();
        }
        MoveToTopOfPage();
        m_pageLine = 0;
        return;
    }
    // Warnings turn the page without counting it and without any heading or footer.
    if (m_warnings) {
        NextPage();
        return;
    }
    // Page-fit checks stay off until the whole header, SpecialHeader included, is written. Unlike
    // the footer methods, which restore the earlier setting, this one ends by switching them on.
    ThisManyPageLinesEnabled = false;
    ++m_pageNum;
    m_pageLine = 0;
    if (m_pageNum == 1) {
        m_firstPage = false;
        MoveToTopOfPage();
        // On the first page the standard banner takes precedence over the alternative procedure;
        // on later pages the alternative takes precedence. With neither set, page one has no
        // banner, yet later pages still get the short title.
        if (m_printBanner) {
            WriteOutput(true, m_mainFont, 7, {}, jLeft, 0, -1, 0, NoSpecialHeader, QString());
            WriteOutput(true, m_mainFont, 7, {}, jLeft, 0, -1, 0, NoSpecialHeader, QString());
            writeBannerTitle(10);
            WriteOutput(true, m_headingFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString());
            WriteOutput(true, m_headingFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString());
        } else if (m_alternativeBannerProcedure) {
            m_alternativeBannerProcedure();
        }
    } else {
        // The order matters: the footer belongs on the page being left, and NextPage clears the
        // flag that endPageBeforeBreak reads.
        endPageBeforeBreak();
        NextPage();
        writeFormFeed();
        // Set again because the footer and the form feed were written after the first reset.
        m_pageLine = 0;
        if (m_alternativeBannerProcedure) {
            m_alternativeBannerProcedure();
        } else {
            writeBannerTitle(5);
            WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString());
        }
    }
    if (SpecialHeader)
        SpecialHeader();
    ThisManyPageLinesEnabled = true;
}

int TmyKornstatCustRepEng::ResetLineHeight(int lines, bool bNormal)
{
    const int result = TZephReportControl::ResetLineHeight(lines, bNormal);
    // Drops to 8 point when the base class has squeezed the lines and the table is over 15% longer
    // than a page: with MaxPgLine() at 50 the limit is 57.5, so 58 lines qualify. The returned
    // height is the one worked out before the font change.
    if (!bNormal && result < LineHeight() && lines > 1.15 * MaxPgLine() && m_fontSize > 9)
        m_fontSize = 8;
    return result;
}

// ------------------------------------------------------------ footer

int TmyKornstatCustRepEng::footerLineCount() const
{
    const bool rowShown =
        m_includePgNum || !m_footerLeft.trimmed().isEmpty() || !m_footerRight.trimmed().isEmpty();
    // With two fixed lines this gives 3 when a page number or either footer text is shown,
    // otherwise 2; texts of blanks count as empty.
    return m_numFooterLines + (rowShown ? 1 : 0);
}

void TmyKornstatCustRepEng::reserveFooter()
{
    // The test for a non-zero amount makes repeated calls harmless: the margin grows once until
    // releaseFooter undoes it.
    if (!m_printFooter || !hasCanvas() || m_footerReservePx != 0)
        return;
    m_footerReservePx = footerLineCount() * LineHeight();
    adjBottomMarginPx(m_footerReservePx);
}

void TmyKornstatCustRepEng::releaseFooter()
{
    if (m_footerReservePx == 0)
        return;
    // Gives back the stored pixels instead of recomputing them, because the line count or line
    // height may have changed since the room was taken.
    adjBottomMarginPx(-m_footerReservePx);
    m_footerReservePx = 0;
}

int TmyKornstatCustRepEng::footerLinePx(int line) const
{
    // Counted in whole pixels from the paper's foot, so the footer lines sit
    // exactly in the room the reserve kept for them.
    const int foot = GetPageHeightPixels() - static_cast<int>(std::trunc(m_bottomInch * resolution()));
    return foot - (footerLineCount() - line) * LineHeight();
}

void TmyKornstatCustRepEng::footerRule()
{
    PositionItem(leftMarginPx(), footerLinePx(0));
    DrawLine(-1, -1, GetReportWidthInch(), 5, 5);
}

void TmyKornstatCustRepEng::PrintFooter()
{
    if (!m_printFooter || !hasCanvas() || m_cancelPrint)
        return;
    const bool fitChecks = ThisManyPageLinesEnabled;
    ThisManyPageLinesEnabled = false;
    // The footer lies inside the reserved strip, so the strip has to be returned to the page
    // before writing there and is taken again once the lines are done.
    releaseFooter();
    footerRule();
    WriteOutput(true, m_headingFont, 7, {}, jLeft, 0, -1, 0, NoSpecialHeader,
                applicationTitle() + QLatin1Char(' ') + makersNotice());
    WriteOutput(true, m_headingFont, 7, {}, jLeft, 0, -1, 0, NoSpecialHeader, organisationName());
    reserveFooter();
    ThisManyPageLinesEnabled = fitChecks;
}

void TmyKornstatCustRepEng::EndPage(bool abort)
{
    const bool footerOn = m_printFooter && hasCanvas();
    if (!abort && !m_warnings)
        PrintFooter();
    // Set even when aborting, so that endPageBeforeBreak does not try this page again.
    m_pageFooterWritten = true;
    if (abort || !tableOnCanvas() || !hasCanvas() || m_cancelPrint)
        return;
    const QString left = m_footerLeft.trimmed();
    const QString right = m_footerRight.trimmed();
    const bool fitChecks = ThisManyPageLinesEnabled;
    ThisManyPageLinesEnabled = false;
    releaseFooter();
    // PrintFooter drew the rule already when it ran.
    if (!footerOn || m_warnings)
        footerRule();
    if (m_includePgNum || !left.isEmpty() || !right.isEmpty()) {
        // The last footer line holds the left text, page number and right text side by side.
        PositionItem(leftMarginPx(), footerLinePx(footerLineCount() - 1));
        const double width = GetReportWidthInch();
        if (!left.isEmpty())
            WriteOutput(false, m_mainFont, 8, {}, jLeft, -1, -1, 0, NoSpecialHeader, left);
        if (m_includePgNum) {
            const QString page = KornstatText::tr("Page %1").arg(m_pageNum);
            // The page number takes the free place: at the left if only the right text exists, at
            // the right if only the left text exists, and centred when both or neither do.
            if (left.isEmpty() && !right.isEmpty())
                WriteOutput(false, m_headingFont, 8, {}, jLeft, GetPosInch(0), -1, 0, NoSpecialHeader, page);
            else if (left.isEmpty() == right.isEmpty())
                WriteOutput(false, m_headingFont, 8, {}, jCenter, 0, -1, width, NoSpecialHeader, page);
            else
                WriteOutput(false, m_headingFont, 8, {}, jRight, width, -1, 0, NoSpecialHeader, page);
        }
        if (!right.isEmpty())
            WriteOutput(false, m_mainFont, 8, {}, jRight, width, -1, 0, NoSpecialHeader, right);
    }
    reserveFooter();
    ThisManyPageLinesEnabled = fitChecks;
}

// ------------------------------------------------------------ table layout

void TmyKornstatCustRepEng::InitOutputControl(const QString &RepTitle, const i_reportarray &numfarms,
                                              bool doingbatch, TReportType rep_type, THeaderType header_type,
                                              const TReportControlData &ReportControls)
{
    m_reportName = RepTitle;
    m_batchReport = doingbatch;
    ++m_reportCount;
    m_reportType = rep_type;
    m_headerType = header_type;
    m_fontSize = 10;
    m_tableNumber.clear();
    m_groupTitle1 = ReportControls.sReportTitle1;
    m_groupTitle2 = ReportControls.sReportTitle2;
    // Other report types keep the enterprise description that was set before this call.
    if (rep_type == rtFarm || rep_type == rtNone)
        m_enterpriseDesc.clear();
    m_footerLeft = ReportControls.sFooter;
    m_footerRight = ReportControls.sCopyright;
    // The footer texts decide whether the footer needs its third line.
    releaseFooter();
    reserveFooter();
    // m_totalColumns must already hold this table's column count. For rtNone the widths of the
    // previous table stay in force.
    if (rep_type != rtNone) {
        m_labelWidth = 35;
        m_columnWidth = 12;
        // Width in characters, at least 80: three columns need 71 and get 80, four get 83.
        m_reportWidth = qMax(35 + 12 * m_totalColumns, 80);
        m_labelInch = m_totalColumns == 1 ? 3.25 : 2.0;
        m_columnInch = 1.5;
        if (tableOnCanvas()) {
            // No value column leaves no width to share out.
            m_columnInch =
                m_totalColumns > 0 ? qMin((GetReportWidthInch() - m_labelInch) / m_totalColumns, 1.5) : 0.0;
            // On a 7.5 inch report with a 2 inch label, eight columns get 0.6875 inch each and
            // keep 10 point, while nine get about 0.61 and fall to 8 point.
            if (m_columnInch < 0.65)
                m_fontSize = 8;
        }
    }
    m_numberFarms = numfarms;
    m_minimumFarms = ReportControls.iMinimumFarms;
    m_showAverage = ReportControls.showaveragecol;
    m_panelDataReport = ReportControls.PanelDataReport;
    m_panelDataFarmYr = ReportControls.PanelDataFarmYr;
    m_panelDataRepYr1 = ReportControls.PanelDataRepYr1;
    m_panelDataRepYrX = ReportControls.PanelDataRepYrX;
}

double TmyKornstatCustRepEng::GetPosInch(int column)
{
    if (!tableOnCanvas())
        return 0.0;
    // Centres the table in the report width. With 7.5 inches, a 2 inch label and three 1.5 inch
    // columns, the offset is 0.5, so the label starts at 0.5 and column 1 at 2.5.
    const double offset = (GetReportWidthInch() - m_labelInch - m_totalColumns * m_columnInch) / 2;
    if (column < 1)
        return offset;
    return offset + m_labelInch + (column - 1) * m_columnInch;
}

QString TmyKornstatCustRepEng::GetColumnSpan(int columns) const
{
    if (tableOnCanvas())
        return {};
    // Opens a row and a cell without closing them; the closing tags are left to the caller.
    return QStringLiteral(
               "<tr> <td colspan = %1 height = \"20\"> <font face=\"arial\" size=\"2\" font color = "
               "#000000>")
        .arg(columns);
}

QString TmyKornstatCustRepEng::FormatInt(int intnum, int numwidth, bool showzero) const
{
    if (intnum != 0 || showzero)
        return dformat(QStringLiteral("%*d"), {numwidth, intnum}, numberLocale());
    // A suppressed zero becomes a dash padded to the same width, so the columns stay aligned.
    return Spaces(numwidth - 2) + QStringLiteral("- ");
}

QString TmyKornstatCustRepEng::numberCell(double value, int width, int decimals)
{
    // Adding 0.0 turns a negative zero into a plain one; small negatives that round to zero are
    // handled below.
    QString text = dformat(QStringLiteral("%*.*n"), {width, qMax(decimals, 0), value + 0.0}, QLocale());
    // -0.004 at two places is "-0.00": a minus sign with no digit behind it.
    const auto minus = text.indexOf(QLatin1Char('-'));
    if (minus >= 0) {
        bool nonZero = false;
        for (const QChar c : text)
            nonZero = nonZero || (c.isDigit() && c != QLatin1Char('0'));
        // Replaced by a blank rather than removed, to keep the cell's width.
        if (!nonZero)
            text[minus] = QLatin1Char(' ');
    }
    return text;
}

QString TmyKornstatCustRepEng::FormatReal(double realnum, int numwidth, int decpts, bool showzero) const
{
    // Tested first, so the marker value is never formatted as a number.
    if (realnum == NotAvailableValue)
        return Spaces(numwidth - 3) + KornstatText::tr("n/a");
    if (realnum != 0 || showzero)
        return numberCell(realnum, numwidth, decpts);
    return Spaces(numwidth - 2) + QStringLiteral("- ");
}

QString TmyKornstatCustRepEng::GetRealColor(double realnum)
{
    return realnum < 0 ? QStringLiteral("#FF0000") : QStringLiteral("#000000");
}

QString TmyKornstatCustRepEng::GetCellStart(double realnum) const
{
    if (tableOnCanvas())
        return {};
    return QStringLiteral("<td align=right width=\"85\" > <font face=\"arial\" size=\"2\" font color=") +
           GetRealColor(realnum) + QStringLiteral(">");
}

void TmyKornstatCustRepEng::WriteItem(const QString &desc, const r_reportarray &the_data,
                                      const i_reportarray &totnumfarms, const i_reportarray &subnumfarms,
                                      int decpts, bool divideit, bool showpct, bool bIndent)
{
    // Works out one cell: the total is divided by the number of farms behind it, except for the
    // not-available marker. Below the minimum number of farms the value becomes 0, which cellText
    // shows as a dash.
    const auto valueOf = [&](int k) {
        double v = the_data[k];
        if (divideit && v != NotAvailableValue)
            v = SafeDivide(v, subnumfarms[k]);
        if (subnumfarms[k] < m_minimumFarms)
            v = 0;
        return v;
    };
    const auto cellText = [&](double v) {
        // The number gets two characters less, which " %" fills again, so percentage cells are as
        // wide as the others.
        return showpct ? FormatReal(v, m_columnWidth - 2, decpts, false) + QStringLiteral(" %")
                       : FormatReal(v, m_columnWidth, decpts, false);
    };
    WriteOutput(false, m_mainFont, m_fontSize, {}, jLeft, GetPosInch(0) + (bIndent ? 0.15 : 0.0), -1, 0,
                NoSpecialHeader, LeftJustify(desc, m_labelWidth, false), kRowStart, QStringLiteral("</td>"));
    int column = 0;
    const auto writeCell = [&](double v) {
        ++column;
        // Cells are right-aligned, so each is given its right edge, which is where the following
        // column begins; hence column + 1.
        WriteOutput(false, m_mainFont, m_fontSize, {}, jRight, GetPosInch(column + 1), -1, 0, NoSpecialHeader,
                    cellText(v), GetCellStart(v), QStringLiteral("</td>"));
    };
    if (m_showAverage)
        writeCell(valueOf(i_reportarray::kAllFarms));
    // totnumfarms decides whether a column exists, subnumfarms whether its value is shown. With a
    // minimum of 3, a group of 5 farms of which 2 have this item keeps its column but shows a
    // dash.
    for (int k = 1; k <= 25; ++k)
        if (totnumfarms[k] >= m_minimumFarms)
            writeCell(valueOf(k));
    WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(),
                QStringLiteral("</tr>"));
}

void TmyKornstatCustRepEng::WriteColHeads(int iNumRows, int iNumCols, bool bParse)
{
    TZephReportControl::WriteColHeads(iNumRows, iNumCols, bParse);
}

void TmyKornstatCustRepEng::WriteColumnHeadings()
{
    // An empty heading list writes nothing, not even the closing blank line.
    if (m_cancelPrint || m_columnHeadings.isEmpty())
        return;
    for (const QString &line : std::as_const(m_columnHeadings))
        WriteOutput(true, m_mainFont, m_fontSize, m_fontStyleHeading, jLeft, -1, -1, 0, NoSpecialHeader,
                    line);
    WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString());
}

void TmyKornstatCustRepEng::WriteHyperLinkInPDF(double xinch, double yinch, double width,
                                                const pageheaderproc &SpecialHeader, const QString &the_link)
{
    if (m_cancelPrint || m_dest == rdNone)
        return;
    // The room check precedes the PDF test, so other canvas destinations can also start a new page
    // here although they get no link.
    if (!m_abort && hasCanvas() && !ThisManyPageLines(-1, 2))
        NewPageHeader(SpecialHeader);
    if (!isPdfDest() || !hasCanvas() || m_cancelPrint)
        return;
    const QString text = KornstatText::tr("Click to open CSV file.");
    // A one-letter scheme is taken for a drive letter: "C:/data.csv" parses with scheme "c" and is
    // therefore treated as a local file.
    const QUrl url = QUrl(the_link).scheme().size() > 1 ? QUrl(the_link) : QUrl::fromLocalFile(the_link);
    if (!url.isValid()) {
        addContents(QStringLiteral("--Exception in WriteHyperLinkInPDF [%1]").arg(url.errorString()));
        return;
    }
    QFont font = canvas().font();
    font.setFamily(m_specialFontName.isEmpty() ? m_mainFont : m_specialFontName);
    font.setUnderline(true);
    canvas().setFont(font);
    // Passed as a separate copy, so the anchor below keeps the full text whatever PositionItem
    // does to its argument.
    QString item = text;
    PositionItem(jLeft, xinch, yinch, 0, SpecialHeader, item);
    // The special font name serves one link only; the early returns above leave it set.
    m_specialFontName.clear();
    if (!hasCanvas())
        return;
    const QPoint at = GetCurrentPosition();
    const QRect area(at, QSize(static_cast<int>(std::trunc(width * resolution())), LineHeight()));
    // Qt's PDF engine turns a painted anchor into a link annotation.
    QTextDocument doc;
    // QTextDocument has a margin by default, which would shift the link away from the current
    // position.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    doc.setTextWidth(area.width());
    doc.setHtml(QStringLiteral("<a href=\"%1\">%2</a>")
                    .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped()));
    QPainter &p = canvas();
    p.save();
    p.translate(area.topLeft());
    // The clip area is two lines high, so text that wraps at the given width still shows its
    // second line.
    doc.drawContents(&p, QRectF(0, 0, area.width(), area.height() * 2));
    p.restore();
}

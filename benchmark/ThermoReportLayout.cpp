/*
 * Writes a finished report model either as landscape pages on a canvas or as rows of plain or HTML
 * text. writeReport opens the output, picks one of the two routes and closes it again. On a canvas
 * the row titles are wrapped and measured first, the model's pagination then assigns each row a
 * page and a top, and the rows are drawn there. Every page goes through startPage, which draws the
 * bands and sets the shared state: the page count, the kind of page and m_y, the pen's height in
 * the body. Measuring uses the active canvas, so it can only happen while the output is open.
 */
#include "ThermoReportLayout.h"

#include "ZephTextUtils.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

using namespace ThermoLayout;

namespace {

const QString kFontName = QStringLiteral("Arial");
constexpr int kDetailPt = 8;
constexpr int kColumnTitlePt = 9;
constexpr int kHeaderPt = 12;
constexpr int kFooterPt = 10;
constexpr int kSummaryPt = 10;
// Inner space between a number and its cell's right edge.
constexpr double kCellPadMm = 0.8;
// Outline of the decile cells, in 1/600 inch: a hairline that makes the ten
// cells read as one bar.
constexpr int kCellOutline = 2;

const FontStyles kBoldItalic = FontStyles(fsBold) | fsItalic;

// Column titles and row values both end at this position, which keeps each title flush with the
// numbers below it.
double numberRightMm(double cellLeftMm)
{
    return cellLeftMm + kCellWidthMm - kCellPadMm;
}

} // namespace

// The parameter has been moved from once the body runs, so the report name is taken from m_model.
ThermoReportWriter::ThermoReportWriter(ThermoReportModel model) : m_model(std::move(model))
{
    setTopMargin(kMarginInch);
    setLeftMargin(kMarginInch);
    setBottomMargin(kMarginInch);
    setRightMargin(kMarginInch);
    setReportName(m_model.title);
    setMainFont(kFontName);
}

// At 600 pixels per inch 25.4 mm gives 600 and 0.8 mm gives 18.9, rounded to 19. The result
// depends on the active canvas, so it must not be carried over to another output.
int ThermoReportWriter::px(double mm) const
{
    return static_cast<int>(std::lround(mm / 25.4 * ActiveCanvasPixelsPerInch()));
}

// Depends on the kind of the current page: without column titles the body starts higher by the
// height of that band.
int ThermoReportWriter::bodyTopPx() const
{
    return topMarginPx() + px(kPageHeaderMm) + (m_detailPages ? px(kColumnTitlesMm) : 0);
}

// The footer band lies between this line and the bottom margin, so body text must end above it.
int ThermoReportWriter::bodyBottomPx() const
{
    return GetPageHeightPixels() - bottomMarginPx() - px(kFooterMm);
}

QFont ThermoReportWriter::fontOf(int pointSize, FontStyles styles)
{
    return m_reportFonts.font(kFontName, pointSize, styles);
}

// The two coordinates differ in unit: xMm is in millimetres and converted here, while y is already
// in pixels.
void ThermoReportWriter::writeAt(TPageJust just, double xMm, int y, int pointSize, FontStyles styles,
                                 const QString &text)
{
    // The pen gives the cell's top; with no inch position the item is
    // placed (left, right or centred) at the pen's x.
    PositionItem(xPx(xMm), y);
    WriteOutput(false, kFontName, pointSize, styles, just, -1, -1, 0, NoSpecialHeader, text);
}

// Answers the number of pages, or -1 when the output does not open, is cancelled or fails while
// closing. writeTextReport counts no pages itself, so 0 is not a failure.
int ThermoReportWriter::writeReport()
{
    m_pages = 0;
    if (!OpenOutput(TPrinterOrientation::poLandscape))
        return -1;
    // Remembered so that the check after closing looks only at entries added by this run and not
    // at an older exception.
    const qsizetype contentsBefore = ReportContents().size();
    if (hasCanvas()) {
        // Pages break where the bands say, never in the middle of a row.
        ThisManyPageLinesEnabled = false;
        writeCanvasReport();
    } else {
        writeTextReport();
    }
    // Read once, so that closing the output and the answer below go by the same state.
    const bool cancelled = CancelPrint();
    CloseOutput(cancelled);
    // A write that failed while the output was being finished is noted in
    // the report contents; the output is not complete then.
    for (qsizetype i = contentsBefore; i < ReportContents().size(); ++i)
        if (ReportContents().at(i).startsWith(QLatin1String("--Exception")))
            return -1;
    return cancelled ? -1 : m_pages;
}

// ------------------------------------------------------------ pages

void ThermoReportWriter::NewPageHeader(const pageheaderproc &)
{
    // The procedure passed in is not used. A page begun this way gets the same bands as the page
    // before it.
    startPage(m_detailPages);
}

// After a cancel nothing changes, neither the page count nor m_y, so a caller that goes on writing
// has to test CancelPrint itself.
void ThermoReportWriter::startPage(bool withColumnTitles)
{
    if (CancelPrint())
        return;
    // The first page is begun without NextPage; only later ones need the break.
    if (m_pages > 0)
        NextPage();
    ++m_pages;
    setPageNum(m_pages);
    // Must be set before bodyTopPx is called below, which reads it to decide whether the column
    // titles take up room.
    m_detailPages = withColumnTitles;
    pageHeader();
    pageFooter();
    if (withColumnTitles)
        columnTitles();
    m_y = bodyTopPx();
}

void ThermoReportWriter::pageHeader()
{
    const int top = topMarginPx();
    const QFont titleFont = fontOf(kHeaderPt, kBoldItalic);
    const QFontMetrics titleMetrics(titleFont, GetActiveCanvas()->device());
    writeAt(jLeft, kTitleLeftMm, top, kHeaderPt, kBoldItalic, m_model.title);
    if (m_model.hasTitleAddOn()) {
        // The add-on follows the title on its line, bottoms aligned.
        const int size = m_model.titleAddOnPointSize;
        const QFontMetrics addOnMetrics(fontOf(size, kBoldItalic), GetActiveCanvas()->device());
        // The title is measured without its outer blanks, so trailing ones do not push the add-on
        // away. With a title 50 pixels high and an add-on of 30, the add-on starts 20 pixels
        // lower.
        const int x = xPx(kTitleLeftMm) + titleMetrics.horizontalAdvance(m_model.title.trimmed()) + px(0.1);
        PositionItem(x, top + titleMetrics.height() - addOnMetrics.height());
        WriteOutput(false, kFontName, size, kBoldItalic, jLeft, -1, -1, 0, NoSpecialHeader,
                    m_model.titleAddOn);
    }
    writeAt(jRight, kRightEdgeMm, top, kHeaderPt, kBoldItalic, m_model.applicationTitle);
    m_outputLine.clear();
}

// The farm, group and count columns have titles of two lines. The deciles have one, set on the
// second line so that it stands directly above the numbers.
void ThermoReportWriter::columnTitles()
{
    const QFontMetrics fm(fontOf(kColumnTitlePt, fsBold), GetActiveCanvas()->device());
    const int first = topMarginPx() + px(kPageHeaderMm) + px(1.5);
    const int second = first + fm.lineSpacing();
    const struct
    {
        double left;
        const ThermoColumnTitle &title;
    } memos[] = {{kMyFarmLeftMm, m_model.myFarmTitle},
                 {kGroupLeftMm, m_model.groupTitle},
                 {kCountLeftMm, m_model.countTitle}};
    for (const auto &m : memos) {
        writeAt(jRight, numberRightMm(m.left), first, kColumnTitlePt, fsBold, m.title.top);
        writeAt(jRight, numberRightMm(m.left), second, kColumnTitlePt, fsBold, m.title.bottom);
    }
    for (int k = 1; k <= 10; ++k)
        writeAt(jRight, numberRightMm(decileLeftMm(k)), second, kColumnTitlePt, fsBold,
                m_model.decileTitles[static_cast<size_t>(k - 1)]);
    m_outputLine.clear();
}

void ThermoReportWriter::pageFooter()
{
    const QFontMetrics fm(fontOf(kFooterPt, {}), GetActiveCanvas()->device());
    // Centres the text in the footer band: a band of 60 pixels and a font height of 40 leave 10
    // above it.
    const int y = bodyBottomPx() + (px(kFooterMm) - fm.height()) / 2;
    writeAt(jLeft, kFooterLeftMm, y, kFooterPt, {}, m_model.footerLeft);
    writeAt(jRight, kRightEdgeMm, y, kFooterPt, {}, m_model.footerRight);
    m_outputLine.clear();
}

// ------------------------------------------------------------ detail

void ThermoReportWriter::writeCanvasReport()
{
    // Comes before the measuring because it marks the page as a detail page; the body height given
    // to the pagination then leaves out the column titles. This page is also page 0 of the
    // pagination.
    startPage(true);
    // Titles wrap by the canvas's font metrics, so rows are measured here
    // and the model only decides where they go.
    QList<QStringList> titles;
    // Both lists are flat, with one entry per row across all sections. The drawing loop takes
    // titles by the index of the placed row, so the pagination has to keep this order.
    QList<int> heights;
    for (const ThermoSection &section : m_model.sections)
        for (const ThermoRow &row : section.rows) {
            titles.append(titleLines(row.title));
            heights.append(rowHeightPx(titles.last()));
        }
    const ThermoPagination pagination =
        paginateThermoRows(m_model, heights, bodyBottomPx() - bodyTopPx(), px(kSectionGapMm));
    int page = 0;
    for (qsizetype i = 0; i < pagination.rows.size() && !CancelPrint(); ++i) {
        const ThermoPlacedRow &placed = pagination.rows.at(i);
        // Pages are begun only when the placed page number changes, so rows that share a page must
        // follow one another.
        if (placed.page != page) {
            startPage(true);
            page = placed.page;
        }
        // The placed top counts from the start of the body, not from the edge of the paper.
        m_y = bodyTopPx() + placed.top;
        writeRow(m_model.sections.at(placed.section).rows.at(placed.row), titles.at(i), placed.height);
    }
    if (m_model.hasSummaryPage() && !CancelPrint())
        writeSummary();
}

// An empty title gives no lines at all; rowHeightPx still gives such a row its basic height. The
// loop relies on GetMemoLine moving pos forward.
QStringList ThermoReportWriter::titleLines(QString title)
{
    QStringList lines;
    if (title.isEmpty())
        return lines;
    // Set before wrapping, so that the lines are broken for the font the row is later drawn in.
    GetActiveCanvas()->setFont(fontOf(kDetailPt, {}));
    int pos = 0;
    while (pos < title.length())
        lines.append(GetMemoLine(title, pos, (kTitleWidthMm - kCellPadMm) / 25.4).trimmed());
    return lines;
}

int ThermoReportWriter::rowHeightPx(const QStringList &lines)
{
    // A long title wraps inside its column and the row grows with it.
    const QFontMetrics fm(fontOf(kDetailPt, {}), GetActiveCanvas()->device());
    // The basic height already holds one line, so three lines add two line spacings. The lower
    // limit of 0 keeps an empty title from making the row smaller.
    return px(kRowMm) + static_cast<int>(qMax<qsizetype>(0, lines.size() - 1)) * fm.lineSpacing();
}

// Expects the lines and the height that were measured for this same row; with other values the
// text could run out of its cells. A highlightedDecile outside 1 to 10 leaves all ten cells white.
void ThermoReportWriter::writeRow(const ThermoRow &row, const QStringList &title, int height)
{
    const int dpi = ActiveCanvasPixelsPerInch();
    // The cells first, so the averages are drawn over them.
    for (int k = 1; k <= 10; ++k)
        FillBox(QPoint(xPx(decileLeftMm(k)), m_y), kCellWidthMm / 25.4, (height + 0.5) / dpi, kCellOutline,
                k == row.highlightedDecile ? colorFromBgr(kBgrYellow) : colorFromBgr(kBgrWhite));
    // Leaves only after the cells are drawn, so the decile bar runs on through a blank row.
    if (row.isBlank())
        return;

    const QFontMetrics fm(fontOf(kDetailPt, {}), GetActiveCanvas()->device());
    // Centred in the basic row height and not in the grown one, so the numbers stay level with the
    // first line of a wrapped title.
    const int textTop = m_y + (px(kRowMm) - fm.height()) / 2;
    for (qsizetype i = 0; i < title.size(); ++i)
        writeAt(jLeft, kTitleLeftMm, textTop + static_cast<int>(i) * fm.lineSpacing(), kDetailPt, {},
                title.at(i));
    writeAt(jRight, numberRightMm(kMyFarmLeftMm), textTop, kDetailPt, {}, row.farmValue);
    writeAt(jRight, numberRightMm(kGroupLeftMm), textTop, kDetailPt, {}, row.groupValue);
    writeAt(jRight, numberRightMm(kCountLeftMm), textTop, kDetailPt, {}, row.groupCount);
    for (int k = 1; k <= 10; ++k)
        writeAt(jRight, numberRightMm(decileLeftMm(k)), textTop, kDetailPt, {},
                row.deciles[static_cast<size_t>(k - 1)]);
    m_outputLine.clear();
}

// ------------------------------------------------------------ summary

void ThermoReportWriter::writeSummary()
{
    startPage(false);
    QPainter *canvas = GetActiveCanvas();
    const QFont font = fontOf(kSummaryPt, {});
    const QFontMetrics fm(font, canvas->device());
    const int width = GetReportWidthPixels();
    for (const ThermoSummaryLine &option : m_model.summary) {
        // The option lines indent with leading blanks; keep the indent.
        const int indent = fm.horizontalAdvance(option.indent);
        QString rest = option.text;
        QStringList pieces;
        // Set anew for each option, since a page begun for the previous one has written its bands
        // in other fonts.
        canvas->setFont(font);
        int pos = 0;
        while (pos < rest.length())
            pieces.append(
                GetMemoLine(rest, pos, double(width - indent) / ActiveCanvasPixelsPerInch()).trimmed());
        // An empty option keeps its place as one blank line; without this piece it would vanish
        // from the page.
        if (pieces.isEmpty())
            pieces.append(QString());
        for (const QString &piece : pieces) {
            // Tested for each piece, so a long option may continue on the next page, where
            // startPage puts m_y back to the top of the body.
            if (m_y + fm.height() > bodyBottomPx())
                startPage(false);
            // Stands after the page change because a cancelled startPage leaves m_y below the last
            // usable line.
            if (CancelPrint())
                return;
            // Continuation lines get the same indent as the first, which is why the wrapping width
            // above is reduced by it.
            PositionItem(leftMarginPx() + indent, m_y);
            WriteOutput(false, kFontName, kSummaryPt, {}, jLeft, -1, -1, 0, NoSpecialHeader, piece);
            m_y += fm.lineSpacing();
        }
    }
    m_outputLine.clear();
}

// ------------------------------------------------------------ text destinations

void ThermoReportWriter::writeTextRow(const QStringList &cells, bool heading)
{
    const bool plain = ReportDest() == rdFile;
    const QString open = heading ? QStringLiteral("<th>") : QStringLiteral("<td>");
    const QString close = heading ? QStringLiteral("</th>") : QStringLiteral("</td>");
    for (qsizetype i = 0; i < cells.size(); ++i) {
        QString text = cells.at(i);
        // The file has no cells, so fixed widths form the columns: a full row of a title and 13
        // numbers is 40 + 13 * 15 = 235 characters when no cell is longer than its width.
        if (plain)
            text = i == 0 ? LeftJustify(text, 40, false) : RightJustify(text, 15, false);
        // The first cell also opens the table row. For the others the tag is cut before its
        // bracket and extended, so "<td>" becomes "<td align=right>".
        const QString start = (i == 0 ? QStringLiteral("<tr>") : QString()) +
                              (i == 0 ? open : open.left(3) + QStringLiteral(" align=right>"));
        WriteOutput(false, kFontName, kDetailPt, {}, jLeft, -1, -1, 0, NoSpecialHeader, text, start, close);
    }
    // The cells are written with false as the first argument; this empty item passes true and
    // closes the row.
    WriteOutput(true, kFontName, kDetailPt, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(), QString(),
                QStringLiteral("</tr>"));
}

// Follows the order of the model without any page layout. The application title and the right
// footer are not written here.
void ThermoReportWriter::writeTextReport()
{
    const auto line = [this](const QString &text, const QString &start = {}, const QString &end = {}) {
        WriteOutput(true, kFontName, kDetailPt, {}, jLeft, -1, -1, 0, NoSpecialHeader, text, start, end);
    };
    // Only the HTML file has markup lines of its own.
    const bool html = ReportDest() == rdHtmlFile;
    if (html)
        line(QString(), QStringLiteral("<html><body>"));
    line(m_model.textTitle, QStringLiteral("<h3>"), QStringLiteral("</h3>"));
    if (html)
        line(QString(), QStringLiteral("<table>"));

    writeTextRow(m_model.textHeadings, true);
    for (qsizetype s = 0; s < m_model.sections.size() && !CancelPrint(); ++s) {
        // One empty cell separates a section from the one before it, so none stands above the
        // first.
        if (s > 0)
            writeTextRow(QStringList{QString()}, false);
        for (const ThermoRow &row : m_model.sections.at(s).rows) {
            // Leaves only the rows of this section; the condition of the outer loop then ends the
            // rest. The closing lines below are still written.
            if (CancelPrint())
                break;
            QStringList cells{row.title};
            // A blank row keeps just its title cell, while others get three figures and ten
            // deciles.
            if (!row.isBlank()) {
                cells << row.farmValue << row.groupValue << row.groupCount;
                for (const QString &decile : row.deciles)
                    cells << decile;
            }
            writeTextRow(cells, false);
        }
    }
    if (html)
        line(QString(), QStringLiteral("</table>"));
    line(m_model.footerLeft, QStringLiteral("<p>"), QStringLiteral("</p>"));
    for (const ThermoSummaryLine &option : m_model.summary)
        line(option.original, QStringLiteral("<p>"), QStringLiteral("</p>"));
    if (html)
        line(QString(), QStringLiteral("</body></html>"));
}

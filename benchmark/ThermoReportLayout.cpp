#include "ThermoReportLayout.h"

#include "ThermoGrid.h"

#include "Translation.h"
#include "ZephNumberUtils.h"
#include "ZephTextUtils.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <vector>

namespace ThermoLayout {

int addOnPointSize(qsizetype length)
{
    if (length > 140)
        return 6;
    if (length > 110)
        return 8;
    if (length > 80)
        return 10;
    return 12;
}

QString formatNumber(double value, int decimals)
{
    if (std::abs(value - NotAvailableValue) <= 0.01)
        return Translation::tr("n/a");
    // Lines that did not come through the loader may carry any count of
    // places; the formatter only knows a sane range.
    const int places = std::clamp(decimals, kMinThermoDecimals, kMaxThermoDecimals);
    return FormatRealWidth(20, places, true, value, true).trimmed();
}

QString applicationTitle()
{
    return QStringLiteral("myKornstat");
}

QString copyrightNotice()
{
    return Translation::tr("Copyright (C) Zeph. All rights reserved.");
}

} // namespace ThermoLayout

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

bool hasOptionText(const QStringList &lines)
{
    for (const QString &l : lines)
        if (!l.trimmed().isEmpty())
            return true;
    return false;
}

double numberRightMm(double cellLeftMm)
{
    return cellLeftMm + kCellWidthMm - kCellPadMm;
}

} // namespace

ThermoReportWriter::ThermoReportWriter(ThermoReportTexts texts, const TDataForThermoGrid &grid)
    : m_texts(std::move(texts)), m_grid(grid)
{
    setTopMargin(kMarginInch);
    setLeftMargin(kMarginInch);
    setBottomMargin(kMarginInch);
    setRightMargin(kMarginInch);
    setReportName(m_texts.sReportTitle);
    setMainFont(kFontName);
}

int ThermoReportWriter::px(double mm) const
{
    return static_cast<int>(std::lround(mm / 25.4 * ActiveCanvasPixelsPerInch()));
}

int ThermoReportWriter::bodyTopPx() const
{
    return topMarginPx() + px(kPageHeaderMm) + (m_detailPages ? px(kColumnTitlesMm) : 0);
}

int ThermoReportWriter::bodyBottomPx() const
{
    return GetPageHeightPixels() - bottomMarginPx() - px(kFooterMm);
}

QFont ThermoReportWriter::fontOf(int pointSize, FontStyles styles)
{
    return m_reportFonts.font(kFontName, pointSize, styles);
}

void ThermoReportWriter::writeAt(TPageJust just, double xMm, int y, int pointSize, FontStyles styles,
                                 const QString &text)
{
    // The pen gives the cell's top; with no inch position the item is
    // placed (left, right or centred) at the pen's x.
    PositionItem(xPx(xMm), y);
    WriteOutput(false, kFontName, pointSize, styles, just, -1, -1, 0, NoSpecialHeader, text);
}

int ThermoReportWriter::WriteReport()
{
    m_pages = 0;
    if (!OpenOutput(TPrinterOrientation::poLandscape))
        return -1;
    const qsizetype contentsBefore = ReportContents().size();
    if (hasCanvas()) {
        // Pages break where the bands say, never in the middle of a row.
        ThisManyPageLinesEnabled = false;
        writeCanvasReport();
    } else {
        writeTextReport();
    }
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
    startPage(m_detailPages);
}

void ThermoReportWriter::startPage(bool withColumnTitles)
{
    if (CancelPrint())
        return;
    if (m_pages > 0)
        NextPage();
    ++m_pages;
    setPageNum(m_pages);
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
    writeAt(jLeft, kTitleLeftMm, top, kHeaderPt, kBoldItalic, m_texts.sReportTitle);
    if (!m_texts.sReportTitleAddOn.trimmed().isEmpty()) {
        // The add-on follows the title on its line, bottoms aligned.
        const int size = addOnPointSize(m_texts.sReportTitleAddOn.length());
        const QFontMetrics addOnMetrics(fontOf(size, kBoldItalic), GetActiveCanvas()->device());
        const int x =
            xPx(kTitleLeftMm) + titleMetrics.horizontalAdvance(m_texts.sReportTitle.trimmed()) + px(0.1);
        PositionItem(x, top + titleMetrics.height() - addOnMetrics.height());
        WriteOutput(false, kFontName, size, kBoldItalic, jLeft, -1, -1, 0, NoSpecialHeader,
                    m_texts.sReportTitleAddOn);
    }
    writeAt(jRight, kRightEdgeMm, top, kHeaderPt, kBoldItalic, applicationTitle());
    m_outputLine.clear();
}

void ThermoReportWriter::columnTitles()
{
    const QFontMetrics fm(fontOf(kColumnTitlePt, fsBold), GetActiveCanvas()->device());
    const int first = topMarginPx() + px(kPageHeaderMm) + px(1.5);
    const int second = first + fm.lineSpacing();
    const QString groupKind = m_texts.bUsingAverages ? Translation::tr("Average") : Translation::tr("Median");
    const struct
    {
        double left;
        QString top, bottom;
    } memos[] = {{kMyFarmLeftMm, Translation::tr("My"), Translation::tr("Farm")},
                 {kGroupLeftMm, Translation::tr("Group"), groupKind},
                 {kCountLeftMm, QString(), Translation::tr("Count")}};
    for (const auto &m : memos) {
        writeAt(jRight, numberRightMm(m.left), first, kColumnTitlePt, fsBold, m.top);
        writeAt(jRight, numberRightMm(m.left), second, kColumnTitlePt, fsBold, m.bottom);
    }
    for (int k = 1; k <= 10; ++k)
        writeAt(jRight, numberRightMm(decileLeftMm(k)), second, kColumnTitlePt, fsBold,
                QStringLiteral("%1%").arg(k * 10));
    m_outputLine.clear();
}

void ThermoReportWriter::pageFooter()
{
    const QFontMetrics fm(fontOf(kFooterPt, {}), GetActiveCanvas()->device());
    const int y = bodyBottomPx() + (px(kFooterMm) - fm.height()) / 2;
    writeAt(jLeft, kFooterLeftMm, y, kFooterPt, {}, m_texts.sReportNumber);
    writeAt(jRight, kRightEdgeMm, y, kFooterPt, {},
            applicationTitle() + QLatin1Char(' ') + copyrightNotice());
    m_outputLine.clear();
}

// ------------------------------------------------------------ detail

void ThermoReportWriter::writeCanvasReport()
{
    startPage(true);
    const int n = m_grid.iTotalLines();
    int first = 1;
    while (first <= n && !CancelPrint()) {
        // A section is a run of lines with the same section number.
        int last = first;
        while (last < n && m_grid.Line(last + 1)->iSectionNum == m_grid.Line(first)->iSectionNum)
            ++last;
        writeSection(first, last);
        first = last + 1;
    }
    if (hasOptionText(m_texts.slAllOptionInfo) && !CancelPrint())
        writeSummary();
}

QStringList ThermoReportWriter::titleLines(const TOneThermoLine &line)
{
    QStringList lines;
    QString title = line.sLineTitle.trimmed();
    if (title.isEmpty())
        return lines;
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
    return px(kRowMm) + static_cast<int>(qMax<qsizetype>(0, lines.size() - 1)) * fm.lineSpacing();
}

void ThermoReportWriter::writeSection(int first, int last)
{
    std::vector<QStringList> lines;
    std::vector<int> heights;
    int total = 0;
    for (int i = first; i <= last; ++i) {
        lines.push_back(titleLines(*m_grid.Line(i)));
        heights.push_back(rowHeightPx(lines.back()));
        total += heights.back();
    }
    // Keep the section on one page when it fits on a page at all.
    if (m_y + total > bodyBottomPx() && m_y > bodyTopPx() && total <= bodyBottomPx() - bodyTopPx())
        startPage(true);
    for (int i = first; i <= last && !CancelPrint(); ++i) {
        const auto idx = static_cast<size_t>(i - first);
        if (m_y + heights[idx] > bodyBottomPx() && m_y > bodyTopPx())
            startPage(true);
        const TOneThermoLine &line = *m_grid.Line(i);
        if (!lines[idx].isEmpty())
            writeRow(line, lines[idx], heights[idx]);
        m_y += heights[idx];
    }
    m_y += px(kSectionGapMm);
}

void ThermoReportWriter::writeRow(const TOneThermoLine &line, const QStringList &title, int height)
{
    const int dpi = ActiveCanvasPixelsPerInch();
    // The cells first, so the averages are drawn over them.
    for (int k = 1; k <= 10; ++k)
        FillBox(QPoint(xPx(decileLeftMm(k)), m_y), kCellWidthMm / 25.4, (height + 0.5) / dpi, kCellOutline,
                k == line.iFarmDecile ? colorFromBgr(kBgrYellow) : colorFromBgr(kBgrWhite));

    const QFontMetrics fm(fontOf(kDetailPt, {}), GetActiveCanvas()->device());
    const int textTop = m_y + (px(kRowMm) - fm.height()) / 2;
    for (qsizetype i = 0; i < title.size(); ++i)
        writeAt(jLeft, kTitleLeftMm, textTop + static_cast<int>(i) * fm.lineSpacing(), kDetailPt, {},
                title.at(i));
    const int dec = line.iDecimalPts;
    writeAt(jRight, numberRightMm(kMyFarmLeftMm), textTop, kDetailPt, {}, formatNumber(line.dFarmValue, dec));
    writeAt(jRight, numberRightMm(kGroupLeftMm), textTop, kDetailPt, {}, formatNumber(line.dGroupValue, dec));
    writeAt(jRight, numberRightMm(kCountLeftMm), textTop, kDetailPt, {}, QString::number(line.iGroupCount));
    for (int k = 1; k <= 10; ++k)
        writeAt(jRight, numberRightMm(decileLeftMm(k)), textTop, kDetailPt, {},
                formatNumber(line.decile(k), dec));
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
    for (const QString &option : m_texts.slAllOptionInfo) {
        // The option lines indent with leading blanks; keep the indent.
        qsizetype blanks = 0;
        while (blanks < option.size() && option.at(blanks) == QLatin1Char(' '))
            ++blanks;
        const int indent = fm.horizontalAdvance(option.left(blanks));
        QString rest = option.mid(blanks).trimmed();
        QStringList pieces;
        canvas->setFont(font);
        int pos = 0;
        while (pos < rest.length())
            pieces.append(
                GetMemoLine(rest, pos, double(width - indent) / ActiveCanvasPixelsPerInch()).trimmed());
        if (pieces.isEmpty())
            pieces.append(QString());
        for (const QString &piece : pieces) {
            if (m_y + fm.height() > bodyBottomPx())
                startPage(false);
            if (CancelPrint())
                return;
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
        if (plain)
            text = i == 0 ? LeftJustify(text, 40, false) : RightJustify(text, 15, false);
        const QString start = (i == 0 ? QStringLiteral("<tr>") : QString()) +
                              (i == 0 ? open : open.left(3) + QStringLiteral(" align=right>"));
        WriteOutput(false, kFontName, kDetailPt, {}, jLeft, -1, -1, 0, NoSpecialHeader, text, start, close);
    }
    WriteOutput(true, kFontName, kDetailPt, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(), QString(),
                QStringLiteral("</tr>"));
}

void ThermoReportWriter::writeTextReport()
{
    const auto line = [this](const QString &text, const QString &start = {}, const QString &end = {}) {
        WriteOutput(true, kFontName, kDetailPt, {}, jLeft, -1, -1, 0, NoSpecialHeader, text, start, end);
    };
    // Only the HTML file has markup lines of its own.
    const bool html = ReportDest() == rdHtmlFile;
    QString title = m_texts.sReportTitle;
    if (!m_texts.sReportTitleAddOn.trimmed().isEmpty())
        title += QLatin1Char(' ') + m_texts.sReportTitleAddOn.trimmed();
    if (html)
        line(QString(), QStringLiteral("<html><body>"));
    line(title, QStringLiteral("<h3>"), QStringLiteral("</h3>"));
    if (html)
        line(QString(), QStringLiteral("<table>"));

    QStringList head{QString(), Translation::tr("My Farm"),
                     Translation::tr("Group") + QLatin1Char(' ') +
                         (m_texts.bUsingAverages ? Translation::tr("Average") : Translation::tr("Median")),
                     Translation::tr("Count")};
    for (int k = 1; k <= 10; ++k)
        head.append(QStringLiteral("%1%").arg(k * 10));
    writeTextRow(head, true);

    int section = 0;
    for (int i = 1; i <= m_grid.iTotalLines() && !CancelPrint(); ++i) {
        const TOneThermoLine &l = *m_grid.Line(i);
        if (i > 1 && l.iSectionNum != section)
            writeTextRow(QStringList{QString()}, false);
        section = l.iSectionNum;
        QStringList cells{l.sLineTitle.trimmed()};
        if (!cells.front().isEmpty()) {
            cells << formatNumber(l.dFarmValue, l.iDecimalPts) << formatNumber(l.dGroupValue, l.iDecimalPts)
                  << QString::number(l.iGroupCount);
            for (int k = 1; k <= 10; ++k)
                cells << formatNumber(l.decile(k), l.iDecimalPts);
        }
        writeTextRow(cells, false);
    }
    if (html)
        line(QString(), QStringLiteral("</table>"));
    line(m_texts.sReportNumber, QStringLiteral("<p>"), QStringLiteral("</p>"));
    for (const QString &option : m_texts.slAllOptionInfo)
        line(option, QStringLiteral("<p>"), QStringLiteral("</p>"));
    if (html)
        line(QString(), QStringLiteral("</body></html>"));
}

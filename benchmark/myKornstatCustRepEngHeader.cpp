// The page header of group-comparison reports and their column headings.
#include "myKornstatCustRepEng.h"

#include "KornstatText.h"
#include "ZephNumberUtils.h"
#include "ZephTextUtils.h"

#include <QPainter>

namespace {

// Starts each page of a group-comparison report and lays out the headings of its table.
// StartPrinting_PcKs_Report stores the heading options in members, and PcKs_NewPageHeader reads
// them back, so a later page can repeat the same headings. The page header ends the old page,
// writes the titles, fits the line height and then calls Add_PcKs_ColHeadings. That method fills
// ColInfo, which the heading row and the farm counts both read. Column 1 is the label, followed by
// the optional average and then the groups. Each write carries plain text for paper or screen
// together with markup for HTML.
const QString kBold = QStringLiteral("<b>");
const QString kBoldBreak = QStringLiteral("</b> <Br>");
const QString kRowStart =
    QStringLiteral("<tr> <td valign=top width=\"300\"> <font face=\"arial\" size=\"2\" font color=#000000>");
const QString kCellEnd = QStringLiteral("</td>");

// The last group index a column may use. Element 26 of a report array holds all farms and must not
// be taken for a group.
constexpr int kMaxGroups = 25;

} // namespace

// The order of steps matters here: the old page gets its footer before the page number moves on,
// the titles are written at normal line height, and the height for the table is set after them.
void TmyKornstatCustRepEng::PcKs_NewPageHeader(const pageheaderproc &SpecialHeader, bool bAddColHeads)
{
    // Page line counting is off while the titles are written. It comes back on below together with
    // m_pageLine = 0, so the titles do not use up lines meant for the table.
    ThisManyPageLinesEnabled = false;
    // A page under way is finished with its footer before the next begins.
    endPageBeforeBreak();
    ++m_pageNum;
    // A count of 1 after the increment means there is no earlier page to leave, so the first page
    // is only positioned at its top, without a page break or form feed.
    if (m_pageNum > 1) {
        NextPage();
        if (m_dest != rdScreen)
            writeFormFeed();
    } else {
        m_firstPage = false;
        MoveToTopOfPage();
    }

    // Stays 0 for destinations without a canvas, where the text is placed by padding with blanks
    // instead of by inches.
    double span = 0.0;
    const bool onCanvas = tableOnCanvas() && hasCanvas();
    if (onCanvas) {
        // The footer reserve depends on the line height, so it is released before the height
        // changes and taken again afterwards.
        releaseFooter();
        setLineHeight(ResetLineHeight(1, true));
        reserveFooter();
        span = GetReportWidthInch();
    }

    const FontStyles style = m_fontStyleHeading;
    // Centres in two ways at once: CenterJustify pads to m_reportWidth characters, while jCenter
    // and span serve the destinations measured in inches.
    const auto centred = [&](const QString &text) {
        WriteOutput(true, m_mainFont, 10, style, jCenter, 0, -1, span, NoSpecialHeader,
                    CenterJustify(text, m_reportWidth), kBold, kBoldBreak);
    };
    WriteOutput(false, m_mainFont, 10, style, jCenter, 0, -1, span, NoSpecialHeader, QString(),
                QStringLiteral("<p align = center> <font face=\"arial\" size=\"3\" font color=#008463>"));
    // The first header shows the report name and the farm name; later ones show the name with
    // "(continued)". The flag set below makes the difference, so a new report on the same object
    // needs it cleared through setCRE_PrintedHeader.
    if (m_printedHeader) {
        centred(KornstatText::tr("%1 (continued)").arg(m_reportName));
    } else {
        // Both names share one line: this write leaves the line open and the next one ends it.
        // Each gets half of the report width, for example 40 characters out of 80.
        WriteOutput(false, m_mainFont, 10, style, jLeft, 0, -1, 0, NoSpecialHeader,
                    LeftJustify(m_reportName, m_reportWidth / 2, false), kBold, kBoldBreak);
        WriteOutput(true, m_mainFont, 10, style, jRight, span, -1, 0, NoSpecialHeader,
                    RightJustify(m_farmName, m_reportWidth / 2, false), kBold, kBoldBreak);
        m_printedHeader = true;
    }
    if (!m_groupTitle1.trimmed().isEmpty())
        centred(m_groupTitle1);
    if (!m_groupTitle2.trimmed().isEmpty())
        centred(m_groupTitle2);
    if (!m_sortedByDesc.isEmpty())
        centred(KornstatText::tr("(Farms Sorted By %1)").arg(m_sortedByDesc));
    if (!m_enterpriseDesc.isEmpty()) {
        WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(), QString(),
                    QStringLiteral("<Br>"));
        centred(m_enterpriseDesc);
    }
    DrawLine(-1, -1, span, -5, 10);
    WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(), QString(),
                QStringLiteral("<Br>"));

    if (onCanvas) {
        // The rest of the page is fitted to the wanted number of lines; the
        // footer keeps the lines it needs at the new height.
        releaseFooter();
        setLineHeight(ResetLineHeight(m_lineCount, false));
        reserveFooter();
    }
    ThisManyPageLinesEnabled = true;
    m_pageLine = 0;
    WriteOutput(false, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(), QString(),
                QStringLiteral("</p>"));
    WriteOutput(false, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(),
                QStringLiteral("<div align=\"center\"> <center> <table>"));

    // With report type rtNone the column headings are skipped even when bAddColHeads is true, and
    // a grid then gets its own SpecialHeader if one was passed.
    if (m_reportType != rtNone && bAddColHeads)
        Add_PcKs_ColHeadings(m_showTitles, m_showFarms, m_numberFarms, m_sortByItems);
    else if (m_pcKsGrid && SpecialHeader)
        SpecialHeader();
}

// Sets the right edge of each value column, from column 2 on. When centring applies, the edge
// moves left by half the room that the wider of the two heading lines leaves on the rule. With a
// rule of 1.35 inches and a heading of 0.75, the shift is 0.30, leaving 0.30 free on both sides. A
// heading wider than the rule gives a negative shift, so it overhangs both ends equally.
void TmyKornstatCustRepEng::setHeadingPositions(int lastColumn, bool centred, double underline)
{
    const bool shift = centred && (m_headerType == htBalsheet || m_headerType == htLvst) &&
                       (m_dest == rdPrinter || isPdfDest()) && hasCanvas();
    if (shift)
        canvas().setFont(QFont(m_mainFont, m_fontSize));
    for (int c = 2; c <= lastColumn; ++c) {
        double pos = GetPosInch(c);
        if (shift) {
            double widest = 0.0;
            for (int r = 0; r < 2; ++r)
                widest =
                    qMax(widest, GetStringWidthInch(ColInfo[c].sHeading[static_cast<size_t>(r)].trimmed()));
            pos -= (underline - widest) / 2;
        }
        ColInfo[c].rPosInch = pos;
    }
}

// Builds ColInfo first and then writes up to three parts from it: titles, farm counts and the
// two-part subheadings. The groups picked here decide both the headings and the counts, so the two
// rows stay in step.
void TmyKornstatCustRepEng::Add_PcKs_ColHeadings(bool showtitles, bool showfarms,
                                                 const i_reportarray &iSubNumFarms,
                                                 const std::vector<SortByItem> *cdsSortByItems)
{
    const bool wide = m_headerType == htBalsheet || m_headerType == htLvst;
    // The rule stays 0.15 inch short of the column so that neighbours do not touch. A column of
    // 1.5 inches gives 0.75 here, and 1.35 in the wide layout below, whose cap is 1.5.
    double underline = qMin(m_columnInch - 0.15, 0.75);
    QString cellMarkup;
    if (wide) {
        cellMarkup =
            QStringLiteral("<td align=center colspan = 2 height = \"20\"> <font face=\"arial\" size=\"2\" "
                           "font color = #000000>");
        underline = qMin(m_columnInch - 0.15, 1.5);
    }

    ClearColInfo();
    ColInfo[1].rPosInch = 0;
    ColInfo[1].iWidth = m_labelWidth;
    ColInfo[1].htmlStart = kRowStart + QStringLiteral(" <b>");
    ColInfo[1].htmlEnd = QStringLiteral("</b> </td>");
    // n is the last column in use, so the first group lands in column 2, or in column 3 when the
    // average is shown.
    int n = 1;
    if (m_showAverage) {
        n = 2;
        ColInfo[2].sHeading[0] = QStringLiteral("    Avg. Of ");
        ColInfo[2].sHeading[1] = QStringLiteral("   All Farms");
    }

    // Which groups have a column: their numbers come from the data, so a
    // number outside the report's 25 groups is skipped.
    std::vector<int> shownGroups;
    int headingRows = 0;
    if (cdsSortByItems) {
        int g = 0;
        for (const SortByItem &item : *cdsSortByItems) {
            // Rows of these categories are numbered by their position; the others bring their own
            // group number. The step happens before the checks below, so a skipped row still uses
            // up its number: if group 2 has too few farms, the columns shown are groups 1 and 3.
            if (item.CategoryId == 20 || item.CategoryId == 305 || item.CategoryId == 306)
                g = g + 1;
            else
                g = item.SubCategoryID;
            // The range test must come before m_numberFarms[g], because the array access throws
            // outside 1 to 26. The size test keeps repeated group numbers from adding more than 25
            // columns.
            if (g < 1 || g > kMaxGroups || int(shownGroups.size()) >= kMaxGroups)
                continue;
            // The choice rests on m_numberFarms, not on the iSubNumFarms passed in, which supplies
            // only the counts printed below.
            if (m_numberFarms[g] < m_minimumFarms)
                continue;
            ++n;
            ColInfo[n].sHeading[0] = CenterJustify(item.SubCategoryDesc1, 10);
            ColInfo[n].sHeading[1] = CenterJustify(item.SubCategoryDesc2, 10);
            shownGroups.push_back(g);
        }
        headingRows = 2;
    }

    for (int c = 2; c <= n; ++c) {
        TOneColInfo &col = ColInfo[c];
        col.iWidth = 12;
        col.fsStyleSet = m_fontStyleHeading;
        col.htmlStart = wide
                            ? cellMarkup + kBold
                            : QStringLiteral("<td align=right width=\"85\" > <font face=\"arial\" size=\"2\" "
                                             "font color=#008463><b>");
        col.htmlEnd = QStringLiteral("</b> </td>");
    }
    setHeadingPositions(n, true, underline);

    if (showtitles) {
        WriteColHeads(headingRows, n, false);
        // Back to the plain column edges; the rules are drawn from GetPosInch and do not follow
        // the centring shift.
        setHeadingPositions(n, false, underline);
        if ((m_dest == rdPrinter || m_dest == rdFancyScreen || isPdfDest()) && !m_fixedFont)
            for (int c = 2; c <= n; ++c)
                DrawLine(GetPosInch(c) - underline, -1, GetPosInch(c), 0, 5);
        WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(),
                    m_htmColSpan, QStringLiteral("</td> </tr>"));
    }
    // The counts are written at the same shifted positions as the headings above them.
    setHeadingPositions(n, true, underline);

    if (showfarms) {
        WriteOutput(false, m_mainFont, m_fontSize, {}, jLeft, GetPosInch(0), -1, 0, NoSpecialHeader,
                    LeftJustify(KornstatText::tr("Number of farms"), m_labelWidth, false), kRowStart,
                    kCellEnd);
        // Raised before each write, so the first count goes to column 2. The calls must follow the
        // order in which the headings were assigned: average first, then shownGroups.
        int column = 1;
        const auto count = [&](int value) {
            ++column;
            const QString text = wide ? CenterJustify(QString::number(value), m_columnWidth)
                                      : FormatIntWidth(value, m_columnWidth, false);
            WriteOutput(false, m_mainFont, m_fontSize, {}, jRight, ColInfo[column].rPosInch, -1, 0,
                        NoSpecialHeader, text, wide ? cellMarkup : GetCellStart(0), kCellEnd);
        };
        if (m_showAverage)
            count(iSubNumFarms[i_reportarray::kAllFarms]);
        for (int g : shownGroups)
            count(iSubNumFarms[g]);
        WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(),
                    QStringLiteral("</tr>"));
        if (showtitles)
            WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(),
                        m_htmColSpan, QStringLiteral("</td> </tr>"));
    }
    // Leaves ColInfo with the unshifted edges for whatever is written after the headings.
    setHeadingPositions(n, false, underline);

    const int valueColumns = n - 1;
    if (m_headerType == htBalsheet)
        writeSubHeadingRow(KornstatText::tr("Beginning"), KornstatText::tr("Ending"), true, valueColumns);
    else if (m_headerType == htLvst)
        writeSubHeadingRow(KornstatText::tr("Quantity"), KornstatText::tr("Value"), false, valueColumns);
}

// Splits each value column into two halves, both right-aligned. For a column ending at 5.0 inches
// and 1.5 wide, the first text ends at 4.25 and the second at 5.0. In HTML these two cells sit
// under the one heading cell that spans two columns.
void TmyKornstatCustRepEng::writeSubHeadingRow(const QString &first, const QString &second, bool underlined,
                                               int valueColumns)
{
    WriteOutput(false, m_mainFont, m_fontSize, fsBold, jLeft, GetPosInch(0), -1, 0, NoSpecialHeader,
                Spaces(m_labelWidth), kRowStart, kCellEnd);
    const FontStyles style = underlined ? FontStyles(fsUnderline) : FontStyles();
    for (int m = 1; m <= valueColumns; ++m) {
        const double right = GetPosInch(m + 1);
        WriteOutput(false, m_mainFont, m_fontSize, style, jRight, right - m_columnInch / 2, -1, 0,
                    NoSpecialHeader, RightJustify(first, m_columnWidth / 2, false), GetCellStart(0),
                    kCellEnd);
        WriteOutput(false, m_mainFont, m_fontSize, style, jRight, right, -1, 0, NoSpecialHeader,
                    RightJustify(second, m_columnWidth / 2, false), GetCellStart(0), kCellEnd);
    }
    WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString(),
                QStringLiteral("</tr>"));
}

// The sort list is kept as a pointer, not copied, so it must outlive the pages that repeat these
// headings.
void TmyKornstatCustRepEng::StartPrinting_PcKs_Report(bool showtitles, bool showfarms,
                                                      const QString &sSortedByDesc,
                                                      const std::vector<SortByItem> *cdsSortByItems)
{
    m_showTitles = showtitles;
    m_showFarms = showfarms;
    m_sortedByDesc = sSortedByDesc;
    m_sortByItems = cdsSortByItems;
    PcKs_NewPageHeader(NoSpecialHeader, true);
    m_printedHeader = true;
}

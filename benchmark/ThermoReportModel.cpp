/*
 * Turns the grid's thermometer lines and the run's texts into a plain value of finished strings,
 * and works out on which page each row lands. The model is built in one pass: titles and headings,
 * then the lines in grid order, then the options. Paging is a separate, later step because it
 * needs row heights that the renderer measures; it matches them to the rows by position alone, so
 * both sides have to walk sections and rows in the same order.
 */
#include "ThermoReportModel.h"

#include "ThermoGrid.h"

#include "KornstatText.h"
#include "ZephNumberUtils.h"
#include "ZephTypes.h"

#include <algorithm>
#include <cmath>

namespace ThermoReportText {

// The limits belong to the larger size: 80 characters still give 12, 81 give 10, 111 give 8 and
// 141 give 6.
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
    // Tested before formatting, as the marker is an ordinary double and would otherwise be printed
    // as a number.
    if (std::abs(value - NotAvailableValue) <= 0.01)
        return KornstatText::tr("n/a");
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
    return KornstatText::tr("Copyright (C) Zeph. All rights reserved.");
}

} // namespace ThermoReportText

using namespace ThermoReportText;

namespace {

ThermoRow rowOf(const TOneThermoLine &line)
{
    ThermoRow row;
    row.title = line.sLineTitle.trimmed();
    row.section = line.iSectionNum;
    // Anything outside 1..10 names no cell. A line without a title keeps
    // its cells and highlight; only its texts stay empty.
    row.highlightedDecile = line.iFarmDecile >= 1 && line.iFarmDecile <= 10 ? line.iFarmDecile : 0;
    if (row.isBlank())
        return row;
    const int dec = line.iDecimalPts;
    row.farmValue = formatNumber(line.dFarmValue, dec);
    row.groupValue = formatNumber(line.dGroupValue, dec);
    row.groupCount = QString::number(line.iGroupCount);
    for (int k = 1; k <= 10; ++k)
        row.deciles[static_cast<size_t>(k - 1)] = formatNumber(line.decile(k), dec);
    return row;
}

// Only blanks count as indent; a leading tab ends the count and is then trimmed off the text. Two
// blanks followed by "Region" give an indent of two and the text "Region"; a line of blanks alone
// is all indent with an empty text, which hasSummaryPage passes over.
ThermoSummaryLine summaryLineOf(const QString &option)
{
    qsizetype blanks = 0;
    while (blanks < option.size() && option.at(blanks) == QLatin1Char(' '))
        ++blanks;
    return {option, option.left(blanks), option.mid(blanks).trimmed()};
}

} // namespace

ThermoReportModel ThermoReportModel::build(const ThermoReportTexts &texts, const TDataForThermoGrid &grid)
{
    ThermoReportModel m;
    m.title = texts.reportTitle;
    m.titleAddOn = texts.reportTitleAddOn;
    m.titleAddOnPointSize = addOnPointSize(texts.reportTitleAddOn.length());
    m.textTitle = texts.reportTitle;
    if (m.hasTitleAddOn())
        m.textTitle += QLatin1Char(' ') + texts.reportTitleAddOn.trimmed();
    m.applicationTitle = ThermoReportText::applicationTitle();
    m.footerLeft = texts.reportNumber;
    m.footerRight = ThermoReportText::applicationTitle() + QLatin1Char(' ') + copyrightNotice();

    const QString groupKind = texts.usingAverages ? KornstatText::tr("Average") : KornstatText::tr("Median");
    m.myFarmTitle = {KornstatText::tr("My"), KornstatText::tr("Farm")};
    m.groupTitle = {KornstatText::tr("Group"), groupKind};
    m.countTitle = {QString(), KornstatText::tr("Count")};
    for (int k = 1; k <= 10; ++k)
        m.decileTitles[static_cast<size_t>(k - 1)] = QStringLiteral("%1%").arg(k * 10);
    m.textHeadings =
        QStringList{QString(), KornstatText::tr("My Farm"),
                    KornstatText::tr("Group") + QLatin1Char(' ') + groupKind, KornstatText::tr("Count")};
    for (const QString &t : m.decileTitles)
        m.textHeadings.append(t);

    for (int i = 1; i <= grid.iTotalLines(); ++i) {
        const TOneThermoLine &line = *grid.Line(i);
        // Only neighbouring lines are grouped: section numbers 1, 1, 2, 1 give three sections, the
        // last again numbered 1. The grid's order therefore decides what is kept together.
        if (m.sections.isEmpty() || m.sections.last().number != line.iSectionNum)
            m.sections.append(ThermoSection{line.iSectionNum, {}});
        m.sections.last().rows.append(rowOf(line));
    }
    for (const QString &option : texts.allOptionInfo)
        m.summary.append(summaryLineOf(option));
    return m;
}

bool ThermoReportModel::hasSummaryPage() const
{
    return std::any_of(summary.cbegin(), summary.cend(),
                       [](const ThermoSummaryLine &l) { return !l.text.isEmpty(); });
}

int ThermoReportModel::rowCount() const
{
    int n = 0;
    for (const ThermoSection &s : sections)
        n += static_cast<int>(s.rows.size());
    return n;
}

// Example: a body of 100, a gap of 5, one section with heights 30 and 30 and one with 50. The
// first two rows go to 0 and 30; the second section would run from 65 to 115, so it opens page 1
// at top 0.
ThermoPagination paginateThermoRows(const ThermoReportModel &model, const QList<int> &rowHeights,
                                    int bodyHeight, int sectionGap)
{
    ThermoPagination out;
    qsizetype next = 0; // index into rowHeights
    int page = 0;
    int y = 0;
    for (qsizetype s = 0; s < model.sections.size(); ++s) {
        const qsizetype rows = model.sections.at(s).rows.size();
        const QList<int> heights = rowHeights.mid(next, rows);
        next += rows;
        int total = 0;
        for (const int h : heights)
            total += h;
        if (y + total > bodyHeight && y > 0 && total <= bodyHeight) {
            ++page;
            y = 0;
        }
        for (qsizetype r = 0; r < rows; ++r) {
            const int height = heights.value(r);
            // The test on y keeps a row taller than the body from leaving an empty page before it;
            // such a row is placed at 0 and overruns.
            if (y + height > bodyHeight && y > 0) {
                ++page;
                y = 0;
            }
            out.rows.append({static_cast<int>(s), static_cast<int>(r), page, y, height});
            y += height;
        }
        y += sectionGap;
    }
    out.pageCount = page + 1;
    return out;
}

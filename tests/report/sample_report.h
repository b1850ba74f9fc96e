/*
 * Makes repeatable sample rows and lays them out as a landscape table. writeReport opens the
 * output, sets the page number to 0, writes the first header, then the rows, and closes. A caller
 * that runs these steps itself must keep that order, because NewPageHeader uses the page number to
 * tell the first page from later ones. writeRow calls NewPageHeader when a row no longer fits.
 * Both place their columns with columnRight, which keeps headings, boxes and numbers in line.
 */
#pragma once

// A thermometer-like sample report used by the sample program and the
// benchmark: one title column, 13 number columns and ten decile boxes per
// row, landscape, with a page header that repeats the column headings.
#include "ZephReportControl.h"

#include <QLocale>
#include <QString>

#include <array>
#include <vector>

struct SampleRow
{
    QString title;
    std::array<double, 13> values{};
    // 1 to 10 picks the box to highlight; other values highlight none.
    int decile = 0;
    int section = 0;
};

// Values depend only on the row's index, so equal counts give equal rows. count must be zero or
// more, because it is cast to an unsigned size.
inline std::vector<SampleRow> makeSampleRows(int count)
{
    std::vector<SampleRow> rows;
    rows.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SampleRow r;
        // Each third title, starting with the first, contains "&" and angle brackets, to show that
        // such characters come out as plain text.
        r.title = QStringLiteral("Measure %1 %2")
                      .arg(i + 1)
                      .arg(i % 3 == 0 ? QStringLiteral("& <cost>") : QString());
        // The remainder is taken on whole numbers before the division. Row 2, column 1: (74 +
        // 1511) % 100000 = 1585, divided by 7 is 226.43, less 500 gives -273.57, so that column
        // also shows negative numbers.
        for (int k = 0; k < 13; ++k)
            r.values[static_cast<size_t>(k)] = (i * 37 + k * 1511) % 100000 / 7.0 - (k == 1 ? 500 : 0);
        if (i % 11 == 0)
            r.values[0] = NotAvailableValue;
        r.decile = i % 12; // 0 and 11 highlight nothing
        // 25 rows to a section: rows 0 to 24 are section 0, and row 25 starts section 1.
        r.section = i / 25;
        rows.push_back(r);
    }
    return rows;
}

class SampleReport : public TZephReportControl
{
public:
    // In inches, like the other column positions; it is both the distance between decile columns
    // and the base for the box width.
    static constexpr double kDecileWidth = 0.58;

    explicit SampleReport(const std::vector<SampleRow> &rows) : m_rows(rows)
    {
        setTopMargin(0.4);
        setBottomMargin(0.4);
        setLeftMargin(0.4);
        setRightMargin(0.4);
        setReportName(QStringLiteral("Farm comparison sample"));
    }

    // Right edge of number column k (0 = my farm, 1 = group, 2 = count, 3.. deciles).
    static double columnRight(int k)
    {
        // Gives 2.9, 3.52 and 4.14 for the first three columns.
        if (k < 3)
            return 2.9 + 0.62 * k;
        // The deciles run from 4.7 for k = 3 to 4.7 + 9 * 0.58 = 9.92 for k = 12.
        return 4.7 + kDecileWidth * (k - 3);
    }

    void NewPageHeader(const pageheaderproc &SpecialHeader) override
    {
        if (CancelPrint())
            return;
        // Stays off while the header is written and comes back on at the end; a cancelled print
        // returns above and leaves it as it was.
        ThisManyPageLinesEnabled = false;
        // At page number 0 the page is already open and only the position moves to its top;
        // turning the page here would leave an empty first page.
        if (PageNum() > 0)
            NextPage();
        else
            MoveToTopOfPage();
        // Counted up before the header text is written, so that the first page reads "Page 1".
        setPageNum(PageNum() + 1);
        const QString font = MainFont();
        WriteOutput(false, font, 12, FontStyleHeading(), jLeft, 0, -1, 0, NoSpecialHeader, ReportName());
        WriteOutput(true, font, 10, {}, jRight, GetReportWidthInch(), -1, 0, NoSpecialHeader,
                    QStringLiteral("Page %1").arg(PageNum()));
        DrawLine(-1, -1, GetReportWidthInch(), -2, 8);
        MoveHorizLines(0.5);
        // The order must match the column numbers of columnRight. The underscore in "My_Farm"
        // protects it from the split at the blank further down and becomes a blank afterwards.
        static const char *const heads[] = {"My_Farm", "Group Average", "Group Count", "10%", "20%",
                                            "30%",     "40%",           "50%",         "60%", "70%",
                                            "80%",     "90%",           "100%"};
        ClearColInfo();
        ColInfo[1].sHeading[1] = QStringLiteral("Measure");
        ColInfo[1].pgJust = jLeft;
        ColInfo[1].iWidth = 30;
        ColInfo[1].fsStyleSet = fsBold;
        for (int k = 0; k < 13; ++k) {
            // Entry 1 is the title column, so number column k uses entry k + 2: 0 to 12 fill
            // entries 2 to 14.
            TOneColInfo &c = ColInfo[k + 2];
            c.sLongHeading = QString::fromLatin1(heads[k]);
            c.rPosInch = columnRight(k);
            c.iWidth = 12;
            c.pgJust = jCenter;
            c.fsStyleSet = fsBold;
        }
        for (int k = 2; k <= 14; ++k) {
            // Split only the numeric columns' long headings.
            const QString l = ColInfo[k].sLongHeading.trimmed();
            const int blank = static_cast<int>(l.indexOf(QLatin1Char(' ')));
            // The first blank divides the heading into two lines: "Group Average" becomes "Group"
            // above "Average". Without a blank, as in "10%", the upper line stays empty and the
            // text goes to the lower one.
            ColInfo[k].sHeading[0] = blank < 0 ? QString() : l.left(blank);
            QString rest = blank < 0 ? l : l.mid(blank + 1);
            ColInfo[k].sHeading[1] = rest.replace(QLatin1Char('_'), QLatin1Char(' '));
        }
        WriteColHeads(2, 14, false);
        MoveHorizLines(0.3);
        if (SpecialHeader)
            SpecialHeader();
        ThisManyPageLinesEnabled = true;
    }

    void writeRow(const SampleRow &r, const QLocale &locale)
    {
        const QString font = MainFont();
        // Keep a row whole: break the page before its boxes are drawn.
        if (!ThisManyPageLines(-1, 1))
            NewPageHeader(NoSpecialHeader);
        const int dpi = ActiveCanvasPixelsPerInch();
        // Read after the possible page break, because the header moves the position and the boxes
        // would otherwise land at the old height.
        const QPoint pen = GetCurrentPosition();
        // Two pixels less than the line, converted to inches: 17 pixels at 96 dpi give 15 / 96 =
        // 0.156.
        const double boxHeight = double(LineHeight() - 2) / dpi;
        for (int k = 0; k < 10; ++k) {
            // Left edge in pixels. For k = 0 it is 4.7 - 0.58 + 0.04 = 4.16 inches from the left
            // margin; a width of 0.56 then leaves 0.02 before the next box.
            const int x = leftMarginPx() + int((columnRight(k + 3) - kDecileWidth + 0.04) * dpi);
            // Boxes come before the text, as a fill drawn later would cover the numbers. Decile 3
            // turns the box with k = 2 yellow.
            FillBox(QPoint(x, pen.y()), kDecileWidth - 0.02, boxHeight, 2,
                    k + 1 == r.decile ? QColor(255, 255, 0) : QColor(255, 255, 255));
        }
        WriteOutput(false, font, 8, {}, jLeft, 0, -1, 0, NoSpecialHeader, r.title, QStringLiteral("<td>"),
                    QStringLiteral("</td>"));
        for (int k = 0; k < 13; ++k) {
            const double v = r.values[static_cast<size_t>(k)];
            // Column 2 is a count and loses its fraction; the others get two decimals in the style
            // of the locale.
            const QString text = k == 2 ? QString::number(int(v)) : locale.toString(v, 'f', 2);
            // Only the last column ends the line, so title and numbers share one. The 0.04 keeps
            // the digits clear of the box's right edge.
            WriteOutput(k == 12, font, 8, {}, jRight, columnRight(k) - 0.04, -1, 0, NoSpecialHeader, text,
                        QStringLiteral("<td align=right>"), QStringLiteral("</td>"));
        }
    }

    // The whole report to dest; answers whether it was written.
    bool writeReport(TReportDest dest)
    {
        setReportDest(dest);
        if (!OpenOutput(TPrinterOrientation::poLandscape))
            return false;
        // Reset for each run, so that a second report from the same object also begins with its
        // first page.
        setPageNum(0);
        NewPageHeader(NoSpecialHeader);
        const QLocale locale;
        // Starting from the first row's own section avoids a gap above it; with no rows the value
        // is not used.
        int section = m_rows.empty() ? 0 : m_rows.front().section;
        for (const SampleRow &r : m_rows) {
            if (r.section != section) {
                section = r.section;
                MoveHorizLines(0.5); // a gap between sections
            }
            writeRow(r, locale);
        }
        CloseOutput(false);
        return true;
    }

private:
    // A reference and not a copy: the caller's vector must outlive the report, so a temporary must
    // not be passed to the constructor.
    const std::vector<SampleRow> &m_rows;
};

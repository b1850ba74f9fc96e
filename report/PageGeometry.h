#pragma once

#include <QPoint>
#include <QSize>

// The pixel arithmetic of a report page: page size, margins, line height,
// the pen, and the fit rules. Pure values, so every rule is tested alone.
namespace PageMath {

// Trunc of a product, as the writer converts inches to pixels.
int inchToPx(double inch, int dpi);
// Letter paper in pixels (8.5 x 11 in, turned for landscape), rounded to
// the nearest integer with halves to even.
QSize letterPx(int dpi, bool landscape);

} // namespace PageMath

struct PageGeometry
{
    int dpi = 1;
    QSize page{1, 1};
    int top = 0, left = 0, bottom = 0, right = 0; // margins in pixels
    int lineHeight = 0;
    int linesPerPage = 60;
    QPoint pen;

    // Margins from inches (Trunc of resolution x inches) and the line
    // height: Trunc(pageHeightInch x dpi) div lines when pageHeightInch is
    // not 0, else (page height - top - bottom) div lines.
    void setUp(int dpi, QSize page, double topIn, double leftIn, double bottomIn, double rightIn,
               double pageHeightInch, int linesPerPage);

    void moveToTop() { pen = QPoint(left, top); }
    // True when `lines` more lines fit above the bottom margin.
    bool fits(int lines) const { return pen.y() + lineHeight * lines <= page.height() - bottom; }
    // A line height for `lines` more lines on the rest of this page: the
    // fitted height when it is at least 65 % of the normal one and not above
    // it, else the normal height. bottomInch is the inch bottom margin
    // (footer reserves do not count).
    int resetLineHeight(int lines, bool normal, double bottomInch) const;
    int reportWidthPx(double leftIn, double rightIn) const;
    int reportHeightPx(double topIn, double bottomIn) const;
};

/*
 * Turns inch measures into whole pixels for a report page and derives line heights from them.
 * setUp fills the state and puts the pen at the top left; resetLineHeight then weighs the space
 * left under the pen against the normal height.
 */
#include "PageGeometry.h"

#include <cmath>

namespace PageMath {

int inchToPx(double inch, int dpi)
{
    return static_cast<int>(std::trunc(inch * dpi));
}

// At 73 dpi the width 620.5 becomes 620, at 75 dpi 637.5 becomes 638.
QSize letterPx(int dpi, bool landscape)
{
    // nearbyint keeps the default rounding mode: halves go to even.
    const int w = static_cast<int>(std::nearbyint(8.5 * dpi));
    const int h = static_cast<int>(std::nearbyint(11.0 * dpi));
    return landscape ? QSize(h, w) : QSize(w, h);
}

} // namespace PageMath

void PageGeometry::setUp(int dpiIn, QSize pageIn, double topIn, double leftIn, double bottomIn,
                         double rightIn, double pageHeightInch, int lines)
{
    dpi = dpiIn;
    page = pageIn;
    linesPerPage = lines;
    top = PageMath::inchToPx(topIn, dpi);
    left = PageMath::inchToPx(leftIn, dpi);
    bottom = PageMath::inchToPx(bottomIn, dpi);
    right = PageMath::inchToPx(rightIn, dpi);
    // A given page height is used whole, without taking the margins off.
    const int usable =
        pageHeightInch != 0.0 ? PageMath::inchToPx(pageHeightInch, dpi) : page.height() - top - bottom;
    lineHeight = lines > 0 ? usable / lines : 0;
    moveToTop();
}

int PageGeometry::resetLineHeight(int lines, bool normalWanted, double bottomInch) const
{
    if (lines < 1)
        return lineHeight;
    const int usable = page.height() - top - PageMath::inchToPx(bottomInch, dpi);
    const int normal = linesPerPage > 0 ? usable / linesPerPage : 0;
    if (normalWanted)
        return normal;
    const int fitted = (page.height() - pen.y() - bottom) / lines;
    // The zero test also protects the division below.
    if (fitted > normal || normal == 0)
        return normal;
    // With a normal height of 16, a fitted 13 gives 0.81 and is used; 10 gives 0.625 and is
    // refused.
    if (static_cast<double>(fitted) / normal >= 0.65)
        return fitted;
    return normal;
}

int PageGeometry::reportWidthPx(double leftIn, double rightIn) const
{
    // The margins are summed before truncation: two of 0.33 in at 96 dpi take 63 pixels, not 31
    // twice.
    return page.width() - PageMath::inchToPx(leftIn + rightIn, dpi);
}

int PageGeometry::reportHeightPx(double topIn, double bottomIn) const
{
    return page.height() - PageMath::inchToPx(topIn + bottomIn, dpi);
}

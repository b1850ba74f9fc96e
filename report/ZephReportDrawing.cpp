// Rules, boxes, images, captioned rules and rich text of the report writer.
#include "ZephReportControl.h"

#include "PageSurface.h"
#include "RtfReader.h"
#include "TextSink.h"
#include "ZephUtils.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

namespace {

// Draws rules, boxes, images, captioned rules and rich text on the open canvas, turning inches
// into device pixels by truncating toward zero. The public methods return early once the report is
// cancelled. Canvas strokes share one stored pen, which setLinePen replaces and FillBox may reuse,
// so the order of calls can change an outline. What is drawn is also passed to noteDrawnExtent, so
// new drawing code must do the same. Without a canvas only plain and captioned rules have a text
// form; the other shapes draw nothing.
int truncInt(double v)
{
    return static_cast<int>(std::trunc(v));
}

} // namespace

// Rounds to the nearest pixel: at 96 dpi a pwidth of 5 gives 0.8 and so 1, while 2 gives 0.32 and
// so 0, which Qt still strokes as a one-pixel line.
int TZephReportControl::penPixels(int pwidth) const
{
    // Pen widths are 1/600 inch on every canvas, so a rule looks the same on
    // a 96-dpi PDF and a 1200-dpi printer.
    return static_cast<int>(std::nearbyint(resolution() / 600.0 * pwidth));
}

// Flat caps keep a rule from running past its end points, and mitred joins keep box corners
// square.
void TZephReportControl::setLinePen(int pwidth)
{
    m_canvasPen = QPen(Qt::black, penPixels(pwidth), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    canvas().setPen(m_canvasPen);
    canvas().setBrush(Qt::NoBrush);
}

// An xstart or ystart of -1 means the current pen position; xend has no such default and always
// counts from the left margin. With 96 dpi and a left margin of 48 pixels, an xend of 2.5 ends at
// 288. yup raises the rule only when ystart is -1, since an explicit ystart replaces that value.
void TZephReportControl::DrawLine(double xstart, double ystart, double xend, int yup, int pwidth)
{
    if (m_cancelPrint)
        return;
    if (hasCanvas()) {
        const int res = resolution();
        int x = m_geo.pen.x();
        int y = m_geo.pen.y() - yup;
        if (xstart != -1)
            x = m_geo.left + truncInt(xstart * res);
        if (ystart != -1)
            y = m_geo.top + truncInt(ystart * res);
        const int x2 = m_geo.left + truncInt(xend * res);
        setLinePen(pwidth);
        canvas().drawLine(x, y, x2, y);
        noteDrawnExtent(QRect(QPoint(qMin(x, x2), y), QPoint(qMax(x, x2), y)));
    } else if (m_dest == rdFile || m_dest == rdCSVFile) {
        // An empty item that ends its line stands in for the rule, so it still takes up a line in
        // the file.
        WriteOutput(true, m_mainFont, m_fontSize, {}, jLeft, -1, -1, 0, NoSpecialHeader, QString());
    }
}

void TZephReportControl::DrawVertLine(double xstart, double ystart, double yend,
                                      double OptionalVertLineHeight, int pwidth)
{
    if (m_cancelPrint || !hasCanvas())
        return;
    const int res = resolution();
    int x = m_geo.pen.x();
    int y1 = m_geo.pen.y();
    int y2 = y1;
    if (xstart != -1)
        x = m_geo.left + truncInt(xstart * res);
    if (ystart != -1)
        y1 = m_geo.top + truncInt(ystart * res);
    if (yend != -1)
        y2 = m_geo.top + truncInt(yend * res);
    // Checked last, so a given height wins over yend; with both at -1 the rule has no length.
    if (OptionalVertLineHeight != -1)
        y2 = y1 + truncInt(OptionalVertLineHeight * res);
    setLinePen(pwidth);
    canvas().drawLine(x, y1, x, y2);
    noteDrawnExtent(QRect(QPoint(x, qMin(y1, y2)), QPoint(x, qMax(y1, y2))));
}

void TZephReportControl::DrawBox(double xstart, double ystart, double xend, double yend, int pwidth)
{
    if (m_cancelPrint || !hasCanvas())
        return;
    const int res = resolution();
    int x = m_geo.pen.x();
    int y = m_geo.pen.y();
    if (xstart != -1)
        x = m_geo.left + truncInt(xstart * res);
    // The box's vertical inches count from the paper's top edge, not from the
    // top margin as the rules do; existing layouts rely on that.
    if (ystart != -1)
        y = truncInt(ystart * res);
    const int x2 = m_geo.left + truncInt(xend * res);
    // A negative yend is a height in text lines below the box's top: -2 with a line height of 16
    // pixels puts the bottom 32 pixels down. Here -1 therefore means one line, not the pen
    // position.
    const int y2 = yend >= 0 ? truncInt(yend * res) : y + truncInt(m_geo.lineHeight * std::abs(yend));
    DrawBox(QPoint(x, y), QPoint(x2, y2), pwidth);
}

void TZephReportControl::DrawBox(QPoint TopLeft, QPoint BottomRight, int pwidth)
{
    if (m_cancelPrint || !hasCanvas())
        return;
    setLinePen(pwidth);
    // A polyline does not close itself, so the first corner is repeated as the fifth point.
    const QPoint outline[] = {TopLeft, QPoint(BottomRight.x(), TopLeft.y()), BottomRight,
                              QPoint(TopLeft.x(), BottomRight.y()), TopLeft};
    canvas().drawPolyline(outline, 5);
    noteDrawnExtent(QRect(TopLeft, BottomRight).normalized());
}

void TZephReportControl::DrawBox(QPoint TopLeft, double Width, double Height, int PWidth)
{
    const int dpi = ActiveCanvasPixelsPerInch();
    DrawBox(TopLeft, TopLeft + QPoint(truncInt(dpi * Width), truncInt(dpi * Height)), PWidth);
}

// A BorderPWidth of 0 does not remove the outline; it is stroked with whatever pen the last rule
// or box stored.
void TZephReportControl::FillBox(QPoint TopLeft, double Width, double Height, int BorderPWidth,
                                 const QColor &FillColor)
{
    if (m_cancelPrint || !hasCanvas())
        return;
    const int dpi = resolution();
    const QPoint bottomRight = TopLeft + QPoint(truncInt(dpi * Width), truncInt(dpi * Height));
    // The border and the fill's own outline are the same stroke: with a
    // border the polygon is outlined with the border's pen, in one go.
    if (BorderPWidth > 0)
        setLinePen(BorderPWidth);
    QPainter &p = canvas();
    p.setPen(m_canvasPen);
    p.setBrush(FillColor);
    const QPoint corners[] = {TopLeft, QPoint(bottomRight.x(), TopLeft.y()), bottomRight,
                              QPoint(TopLeft.x(), bottomRight.y())};
    p.drawPolygon(corners, 4);
    // Clears the brush so that later shapes on this painter are not filled with this colour.
    p.setBrush(Qt::NoBrush);
    noteDrawnExtent(QRect(TopLeft, bottomRight).normalized());
}

void TZephReportControl::DrawImage(const QRect &PrintArea, const QImage &Image)
{
    // No event processing here: a report is never re-entered mid-page.
    if (m_cancelPrint || !hasCanvas() || Image.isNull())
        return;
    // The image is stretched to fill PrintArea, which is in canvas pixels with no margin added.
    canvas().drawImage(QRectF(PrintArea), Image);
    noteDrawnExtent(PrintArea);
}

// The canvas branch works in inches and ignores iStartCh and iColSpan; the text branch counts
// characters and ignores xstart and xend. The rule's height and pen width are fixed here, as those
// parameters are unnamed.
void TZephReportControl::DrawLineCenterText(double xstart, double, double xend, int, int, int iStartCh,
                                            int iColSpan, FontStyles fsStyle, const QString &sTemp)
{
    if (m_cancelPrint)
        return;
    const QString gap = sTemp.isEmpty() ? QString() : QStringLiteral(" ");
    const double pad = sTemp.isEmpty() ? 0.0 : 0.05;
    if (hasCanvas()) {
        // The pen's position counts from the paper's edge; the rule's from the margin.
        if (xstart == -1)
            xstart = GetHorizPosInch() - m_leftInch;
        // Measure the caption in the font it is written in.
        canvas().setFont(itemFont(m_mainFont, m_fontSize, fsStyle));
        const double w = GetStringWidthInch(sTemp);
        // m is where the left rule stops. From 0 to 4 inches with a caption 1 inch wide, m is
        // 1.45, the text starts at 1.5 and the right rule runs from 2.55 to 4, leaving 1.45 inches
        // of rule on both sides.
        const double m = xstart + (xend - xstart - w) / 2.0 - pad;
        DrawLine(xstart, GetVertPosInch() + 0.07 - m_topInch, m, 0, 5);
        WriteOutput(false, m_mainFont, m_fontSize, fsStyle, jLeft, pad + m, -1, 0, NoSpecialHeader, sTemp);
        DrawLine(m + 2 * pad + w, GetVertPosInch() + 0.07 - m_topInch, xend, 0, 5);
        return;
    }
    const int len = static_cast<int>(sTemp.length());
    const int gapLen = static_cast<int>(gap.length());
    const int count = (iColSpan - len) / 2 - gapLen;
    WriteOutput(false, m_mainFont, m_fontSize, fsStyle, jLeft, -1, -1, 0, NoSpecialHeader, Spaces(iStartCh));
    WriteOutput(false, m_mainFont, m_fontSize, fsStyle, jLeft, -1, -1, 0, NoSpecialHeader,
                QString(qMax(0, count), QLatin1Char('-')));
    WriteOutput(false, m_mainFont, m_fontSize, fsStyle, jLeft, -1, -1, 0, NoSpecialHeader, gap + sTemp + gap);
    // The right side takes what is left, so an odd dash lands there: a span of 20 with 5
    // characters gives 6 dashes, 7 for the spaced caption, then 7 dashes. A caption too long for
    // the span makes the counts negative, hence the clamps to 0.
    const int after = iColSpan - (count + len + 2 * gapLen);
    WriteOutput(false, m_mainFont, m_fontSize, fsStyle, jLeft, -1, -1, 0, NoSpecialHeader,
                QString(qMax(0, after), QLatin1Char('-')));
}

void TZephReportControl::PrintRTFText(const QByteArray &RTFText)
{
    if (m_cancelPrint || !hasCanvas())
        return;
    QTextDocument doc;
    // Set before any text is laid out, so that fonts are measured at the canvas's resolution and
    // not the screen's.
    doc.documentLayout()->setPaintDevice(m_surface->device());
    doc.setDefaultFont(itemFont(m_mainFont, m_fontSize, {}));
    RtfReader::Options options;
    // A twip is 1/1440 inch, so at 96 dpi an indent of 720 twips becomes 48 pixels.
    options.unitsPerTwip = resolution() / 1440.0;
    RtfReader::read(RTFText, doc, options);
    writeRtfDocument(doc);
}

void TZephReportControl::writeRtfDocument(QTextDocument &doc)
{
    const int res = resolution();
    // The report area, as the rich-edit rendering used it: from the inch
    // margins, the report's width and height.
    const int left = truncInt(m_leftInch * res);
    const int top = truncInt(m_topInch * res);
    const int width = truncInt(GetReportWidthInch() * res);
    const int height = truncInt((double(m_geo.page.height()) / res - m_topInch - m_bottomInch) * res);
    if (width <= 0 || height <= 0)
        return;
    doc.setDocumentMargin(0);
    // The page size makes the layout break the text into slices exactly as high as the report
    // area, which the offsets below depend on.
    doc.setPageSize(QSizeF(width, height));
    const int pages = doc.pageCount();
    for (int i = 0; i < pages && hasCanvas() && !m_cancelPrint; ++i) {
        if (i > 0)
            NextPage(); // text that does not fit goes on, never dropped
        // NextPage is virtual and may leave the report cancelled or without a canvas, so both are
        // checked again before painting.
        if (!hasCanvas() || m_cancelPrint)
            return;
        QPainter &p = canvas();
        p.save();
        // Shifts slice i up to the top margin: with a height of 960 and a top of 48, the second
        // slice moves by -912, so document row 960 lands on pixel 48. The clip is set after this
        // and is therefore in document coordinates.
        p.translate(left, top - i * height);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = QRectF(0, i * height, width, height);
        ctx.palette.setColor(QPalette::Text, Qt::black);
        p.setClipRect(ctx.clip);
        doc.documentLayout()->draw(&p, ctx);
        p.restore();
        noteDrawnExtent(QRect(left, top, width, height));
    }
}

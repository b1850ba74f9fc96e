/*
 * Records what a QPainter draws as a list of operations in device pixels, and can draw them again
 * later. The painter hands state changes and shapes to the engine, which remembers the current
 * pen, brush, font, transform and clip bounds, maps each shape to device pixels and passes it to
 * the surface's add(). There it gets the current page number and joins m_ops in drawing order.
 * Opening the device starts page 0 and each new page raises the number, so an operation belongs to
 * the page that was current when it was drawn. replayPage() picks one page out of the list and
 * replayOps() draws it.
 */
#include "RecordingSurface.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

// The paint engine behind RecordingSurface. The surface owns the engine and outlives it, so the
// plain back pointer stays valid as long as the engine exists.
class RecordingPaintEngine final : public QPaintEngine
{
public:
    explicit RecordingPaintEngine(RecordingSurface *surface)
        : QPaintEngine(QPaintEngine::AllFeatures), m_surface(surface)
    {}

    bool begin(QPaintDevice *) override
    {
        m_pen = QPen();
        m_brush = QBrush();
        m_transform = QTransform();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Qt passes only what changed since the last call, marked by the flags. A value without its
    // flag must stay as remembered, or the next recorded operation would carry the wrong pen, font
    // or position.
    void updateState(const QPaintEngineState &state) override
    {
        const auto flags = state.state();
        if (flags & DirtyPen)
            m_pen = state.pen();
        if (flags & DirtyBrush)
            m_brush = state.brush();
        if (flags & DirtyFont)
            m_font = state.font();
        if (flags & DirtyTransform)
            m_transform = state.transform();
        // Only the clip's bounds are kept: an operation wholly outside them
        // never reaches the page.
        if (flags & (DirtyClipPath | DirtyClipRegion)) {
            QRectF r = (flags & DirtyClipPath) ? state.clipPath().boundingRect()
                                               : QRectF(state.clipRegion().boundingRect());
            // The clip arrives in logical coordinates while recorded operations are in device
            // pixels, so it is mapped before the two are compared.
            r = state.transform().mapRect(r);
            switch (state.clipOperation()) {
            case Qt::NoClip: m_clip = QRectF(); break;
            case Qt::ReplaceClip: m_clip = r; break;
            case Qt::IntersectClip: m_clip = m_clip.isNull() ? r : m_clip.intersected(r); break;
            }
        }
        if (flags & DirtyClipEnabled)
            m_clipEnabled = state.isClipEnabled();
    }

    // Answers false while no clip is in force. Text, rectangles and images keep their bounds in
    // rect, the other kinds in points.
    bool clippedAway(const RecordedOp &op) const
    {
        if (!m_clipEnabled || m_clip.isNull())
            return false;
        QRectF bounds =
            op.kind == RecordedOp::Text || op.kind == RecordedOp::Rect || op.kind == RecordedOp::Image
                ? op.rect
                : op.points.boundingRect();
        // Example: a text rect from y 100 to 115 and a clip that ends at y 101. Trimmed by a
        // pixel, the text starts at 101, only touches the clip and counts as outside.
        if (op.kind == RecordedOp::Text) // the part of a line of text that holds its glyphs
            bounds.adjust(0, 1, 0, -1);
        // In Qt a rectangle of zero width or height intersects nothing, so the second test keeps
        // such bounds instead of taking them for clipped.
        return !bounds.intersects(m_clip) && !(bounds.width() == 0 || bounds.height() == 0);
    }

    void drawLines(const QLineF *lines, int lineCount) override
    {
        for (int i = 0; i < lineCount; ++i) {
            RecordedOp op = make(RecordedOp::Line);
            op.points << m_transform.map(lines[i].p1()) << m_transform.map(lines[i].p2());
            op.brush = QBrush();
            m_surface->add(std::move(op));
        }
    }
    void drawLines(const QLine *lines, int lineCount) override
    {
        for (int i = 0; i < lineCount; ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }
    // The transform is applied here, once. With a scale of 2 and a shift of 10, a rectangle at 5,5
    // sized 20 by 10 is stored at 20,20 sized 40 by 20.
    void drawRects(const QRectF *rects, int rectCount) override
    {
        for (int i = 0; i < rectCount; ++i) {
            RecordedOp op = make(RecordedOp::Rect);
            op.rect = m_transform.mapRect(rects[i]);
            m_surface->add(std::move(op));
        }
    }
    void drawRects(const QRect *rects, int rectCount) override
    {
        for (int i = 0; i < rectCount; ++i) {
            const QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }
    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override
    {
        RecordedOp op = make(mode == PolylineMode ? RecordedOp::Polyline : RecordedOp::Polygon);
        for (int i = 0; i < pointCount; ++i)
            op.points << m_transform.map(points[i]);
        if (mode == PolylineMode)
            op.brush = QBrush();
        m_surface->add(std::move(op));
    }
    void drawPolygon(const QPoint *points, int pointCount, PolygonDrawMode mode) override
    {
        QPolygonF poly;
        for (int i = 0; i < pointCount; ++i)
            poly << QPointF(points[i]);
        drawPolygon(poly.constData(), pointCount, mode);
    }
    // Each subpath becomes a polygon of its own. Passing the transform here flattens curves into
    // straight pieces at device size, so the points need no further mapping.
    void drawPath(const QPainterPath &path) override
    {
        const auto polys = path.toSubpathPolygons(m_transform);
        for (const QPolygonF &poly : polys) {
            RecordedOp op = make(RecordedOp::Polygon);
            op.points = poly;
            m_surface->add(std::move(op));
        }
    }
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr, Qt::ImageConversionFlags) override
    {
        RecordedOp op = make(RecordedOp::Image);
        op.rect = m_transform.mapRect(r);
        // The whole image is shared without copying its pixels; a partial source is cut out first.
        // For a 100 by 80 image and a source 50 wide, only those 50 columns are kept, and replay
        // stretches them over rect.
        op.image = sr.toRect() == image.rect() ? image : image.copy(sr.toRect());
        m_surface->add(std::move(op));
    }
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override
    {
        RecordedOp op = make(RecordedOp::Text);
        op.text = textItem.text();
        op.font = textItem.font();
        op.baseline = m_transform.map(p);
        // Whole-pixel ascent, as the writer places text cells with it.
        const QFontMetrics fm(op.font, m_surface);
        // The painter gives the baseline, but rect needs the top edge: with a baseline at y 200
        // and an ascent of 14 the top is 186. The metrics are taken for this surface, so they
        // follow its dpi.
        op.rect = QRectF(op.baseline.x(), op.baseline.y() - fm.ascent(), fm.horizontalAdvance(op.text),
                         fm.height());
        // Text takes its colour from the pen.
        op.brush = QBrush();
        if (!clippedAway(op))
            m_surface->add(std::move(op));
    }

private:
    // Copies the current state into the operation, so later pen or font changes leave it alone.
    // The page is still unset; add() fills it in.
    RecordedOp make(RecordedOp::Kind kind) const
    {
        RecordedOp op;
        op.kind = kind;
        op.pen = m_pen;
        op.brush = m_brush;
        op.font = m_font;
        return op;
    }

    RecordingSurface *m_surface;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    QTransform m_transform;
    QRectF m_clip;
    bool m_clipEnabled = false;
};

bool RecordedOp::isFilled() const
{
    return brush.style() != Qt::NoBrush && kind != Line && kind != Polyline && kind != Text;
}

// The engine only stores the pointer it gets here, so passing this before construction has
// finished is harmless.
RecordingSurface::RecordingSurface(int dpi, QSize pagePx)
    : m_dpi(dpi), m_size(pagePx), m_engine(std::make_unique<RecordingPaintEngine>(this))
{}

// The painter lives in the base class and would outlast m_engine, so it has to end here, while the
// engine and the device still exist.
RecordingSurface::~RecordingSurface()
{
    if (m_painter.isActive())
        m_painter.end();
}

QPaintEngine *RecordingSurface::paintEngine() const
{
    return m_engine.get();
}

int RecordingSurface::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    // Pixels to millimetres: 816 pixels at 96 dpi are 8.5 inches, 215.9 mm, rounded to 216.
    case PdmWidthMM: return qRound(m_size.width() * 25.4 / m_dpi);
    case PdmHeightMM: return qRound(m_size.height() * 25.4 / m_dpi);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return m_dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    }
    return 0;
}

// The first page is begun by opening, so the count starts at 1 while the page index starts at 0.
bool RecordingSurface::openDevice(QString *)
{
    m_page = 0;
    m_pageCount = 1;
    return true;
}

// After two calls the index is 2 and the count 3. Pages without operations are counted too.
bool RecordingSurface::startNewPage()
{
    ++m_page;
    ++m_pageCount;
    return true;
}

void RecordingSurface::add(RecordedOp op)
{
    op.page = m_page;
    m_ops.append(std::move(op));
}

QList<RecordedOp> RecordingSurface::textRuns() const
{
    QList<RecordedOp> out;
    for (const RecordedOp &op : m_ops)
        if (op.kind == RecordedOp::Text)
            out.append(op);
    return out;
}

void RecordingSurface::clear()
{
    m_ops.clear();
    m_page = 0;
    m_pageCount = 0;
}

void RecordingSurface::replayPage(QPainter &painter, int page) const
{
    QList<RecordedOp> ops;
    for (const RecordedOp &op : m_ops)
        if (op.page == page)
            ops.append(op);
    replayOps(painter, ops);
}

// The operations are already in device pixels, so the painter's own transform is switched off for
// the replay and the caller's state restored afterwards. Nothing is scaled: the target needs the
// recording's resolution for the same physical size.
void replayOps(QPainter &painter, const QList<RecordedOp> &ops)
{
    painter.save();
    painter.resetTransform();
    for (const RecordedOp &op : ops) {
        painter.setPen(op.pen);
        painter.setBrush(op.brush);
        switch (op.kind) {
        case RecordedOp::Text:
            painter.setFont(op.font);
            painter.drawText(op.baseline, op.text);
            break;
        case RecordedOp::Line: painter.drawLine(op.points.value(0), op.points.value(1)); break;
        case RecordedOp::Rect: painter.drawRect(op.rect); break;
        case RecordedOp::Polygon: painter.drawPolygon(op.points); break;
        case RecordedOp::Polyline: painter.drawPolyline(op.points); break;
        case RecordedOp::Image: painter.drawImage(op.rect, op.image); break;
        }
    }
    painter.restore();
}

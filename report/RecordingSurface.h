#pragma once

#include "PageSurface.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPaintDevice>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include <memory>

class RecordingPaintEngine;

// One drawing operation as it reached the device, in device pixels.
struct RecordedOp
{
    enum Kind { Text, Line, Rect, Polygon, Polyline, Image };
    Kind kind = Text;
    int page = 0; // 0-based
    QString text;
    QFont font;
    QPointF baseline; // text: where the run was drawn
    QRectF rect;      // text: x, top, advance width, height; Rect/Image: the rectangle
    QPolygonF points; // Line: two points; Polygon/Polyline: the corners
    QPen pen;
    QBrush brush;
    QImage image;

    // Whether the operation paints an area (a brush other than none).
    bool isFilled() const;
    QColor fillColor() const { return brush.color(); }
    QColor textColor() const { return pen.color(); }
};

// A paint device that keeps every text run, line, rectangle, polygon and
// image with its page and position instead of painting pixels. Tests read
// exact positions from it; the PDF file series replays recorded pages.
class RecordingSurface final : public PageSurface, public QPaintDevice
{
public:
    RecordingSurface(int dpi, QSize pagePx);
    ~RecordingSurface() override;

    // PageSurface
    QPaintDevice *device() override { return this; }
    int dpi() const override { return m_dpi; }
    QSize pagePx() const override { return m_size; }

    // QPaintDevice
    QPaintEngine *paintEngine() const override;

    const QList<RecordedOp> &ops() const { return m_ops; }
    QList<RecordedOp> textRuns() const;
    // Every page begun, including empty ones.
    int pageCount() const { return m_pageCount; }
    // Draws the recorded operations of one page onto painter (device pixels).
    void replayPage(QPainter &painter, int page) const;
    void clear();

protected:
    int metric(PaintDeviceMetric metric) const override;
    bool openDevice(QString *error) override;
    bool startNewPage() override;

private:
    friend class RecordingPaintEngine;
    void add(RecordedOp op);

    int m_dpi;
    QSize m_size;
    int m_page = 0;
    int m_pageCount = 0;
    QList<RecordedOp> m_ops;
    std::unique_ptr<RecordingPaintEngine> m_engine;
};

// Draws the given operations onto painter.
void replayOps(QPainter &painter, const QList<RecordedOp> &ops);

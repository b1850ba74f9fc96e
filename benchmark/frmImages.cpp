/*
 * Draws the toolbar and menu pictures with QPainter calls, so no image files are loaded.
 * TfrmImages::icon wraps an index in an icon engine; when Qt asks that engine for a pixmap, it
 * chooses the 24 or 16 pixel picture, draws it through TfrmImages::draw on first use, keeps it,
 * and shrinks it if the room is smaller. An index must be known to hasPicture as well as to the
 * switch in draw, or no picture appears.
 */
#include "frmImages.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

// Pictures are drawn on a 24-unit grid and scaled to the list's size.
void drawOpen(QPainter &p, const QColor &ink, const QColor &fill)
{
    QPainterPath back;
    back.moveTo(2, 6);
    back.lineTo(9, 6);
    back.lineTo(11, 8);
    back.lineTo(20, 8);
    back.lineTo(20, 19);
    back.lineTo(2, 19);
    back.closeSubpath();
    p.setPen(QPen(ink, 1.2));
    p.setBrush(fill.darker(115));
    p.drawPath(back);
    // The front flap comes last so that it covers the lower part of the darker back.
    QPainterPath front;
    front.moveTo(5, 11);
    front.lineTo(23, 11);
    front.lineTo(20, 19);
    front.lineTo(2, 19);
    front.closeSubpath();
    p.setBrush(fill);
    p.drawPath(front);
}

// The shapes overlap, so their order matters: the body hides the bottom of the upper sheet, and
// the lower sheet lies over the body. withLines tells the Print Options picture from the Print
// one.
void drawPrinter(QPainter &p, const QColor &ink, const QColor &fill, bool withLines)
{
    p.setPen(QPen(ink, 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 2, 12, 8));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2, 9, 20, 9), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 14, 12, 8));
    if (withLines) {
        p.drawLine(QPointF(8, 17), QPointF(16, 17));
        p.drawLine(QPointF(8, 19.5), QPointF(14, 19.5));
    }
}

void drawHelp(QPainter &p, const QColor &ink, const QColor &fill)
{
    p.setPen(QPen(ink, 1.2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    QFont font = p.font();
    // The size is in grid units because the painter is scaled: 15 comes out as 10 pixels in the
    // 16-pixel picture.
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
}

void drawCalculator(QPainter &p, const QColor &ink, const QColor &fill)
{
    p.setPen(QPen(ink, 1.2));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(4, 1.5, 16, 21), 2, 2);
    p.setBrush(QColor(0xE8, 0xF4, 0xE0));
    p.drawRect(QRectF(6.5, 4, 11, 4.5));
    p.setBrush(Qt::white);
    // Nine keys, 4 units apart: the columns start at 6.5, 10.5 and 14.5, so the last one ends at
    // 17, inside the body's right edge at 20.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            p.drawRect(QRectF(6.5 + col * 4, 10.5 + row * 4, 2.5, 2.5));
    }
}

} // namespace

TfrmImages::TfrmImages(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmImages"));
}

namespace {

// The pictures of one index at 24 and 16 pixels, normal and dimmed, each
// drawn when first asked for: at start-up only the toolbar's normal
// pictures are shown; the menus' and the dimmed ones may never be, and the
// Help picture's lettering loads a font of its own. Picks and scales the
// pictures as an icon built from the four pixmaps would.
class ImageListIconEngine : public QIconEngine
{
public:
    explicit ImageListIconEngine(int index) : m_index(index) {}

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        QPixmap pm = picture(listSize(size), mode);
        const QSize fitted = fit(pm.size(), size);
        if (fitted != pm.size())
            pm = pm.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return pm;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The pixmap is asked for in device pixels: a 12-pixel rect at a ratio of 2 requests 24
        // pixels and gets the larger picture unscaled.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        painter->drawPixmap(rect, pm);
    }

    // Must choose and fit as pixmap() does, so that the size reported is the size delivered; it
    // needs no drawing for that.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = listSize(size);
        return fit(QSize(side, side), size);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(24, 24), QSize(16, 16)}; }

    // The copy takes along the pictures drawn so far, which is cheap because QPixmap shares its
    // data.
    QIconEngine *clone() const override { return new ImageListIconEngine(*this); }
    QString key() const override { return QStringLiteral("TfrmImages"); }

private:
    // The smaller list when it is large enough for the area asked for, else the larger.
    static int listSize(const QSize &size)
    {
        // Areas are compared, not sides: 20 by 12 is 240 and takes the 16-pixel picture, 17 by 16
        // is 272 and takes the 24-pixel one.
        return qint64(size.width()) * size.height() <= 16 * 16 ? 16 : 24;
    }
    static QSize fit(QSize have, const QSize &room)
    {
        // Only shrinks, and stays square: 24 by 24 in a room of 20 by 30 becomes 20 by 20, while
        // in 32 by 32 it is left at 24.
        if (have.width() > room.width() || have.height() > room.height())
            have.scale(room, Qt::KeepAspectRatio);
        return have;
    }
    // Active and Selected show the normal picture.
    QPixmap picture(int side, QIcon::Mode mode)
    {
        const bool disabled = mode == QIcon::Disabled;
        // A dimmed 16-pixel picture lands in slot 2 + 1 = 3. The reference lets the drawing below
        // be stored for later calls.
        QPixmap &slot = m_drawn[(side == 16 ? 2 : 0) + (disabled ? 1 : 0)];
        if (slot.isNull())
            slot = TfrmImages::draw(m_index, side, disabled);
        return slot;
    }

    int m_index;
    std::array<QPixmap, 4> m_drawn; // 24, 24 dimmed, 16, 16 dimmed
};

} // namespace

QIcon TfrmImages::icon(int index) const
{
    if (!hasPicture(index))
        return QIcon();
    // QIcon takes ownership of the engine.
    return QIcon(new ImageListIconEngine(index));
}

bool TfrmImages::hasPicture(int index)
{
    switch (index) {
    case imgOpen:
    case imgPrint:
    case imgHelp:
    case imgCalculator:
    case imgPrintOptions: return true;
    default: return false;
    }
}

QPixmap TfrmImages::draw(int index, int size, bool disabled)
{
    if (!hasPicture(index))
        return {};
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    const QColor ink = disabled ? QColor(0x9A, 0x9A, 0x9A) : QColor(0x30, 0x3A, 0x48);
    switch (index) {
    case imgOpen: drawOpen(p, ink, disabled ? QColor(0xDD, 0xDD, 0xDD) : QColor(0xF2, 0xC1, 0x4E)); break;
    case imgPrint:
        drawPrinter(p, ink, disabled ? QColor(0xCC, 0xCC, 0xCC) : QColor(0x7A, 0x8C, 0xA6), false);
        break;
    case imgPrintOptions:
        drawPrinter(p, ink, disabled ? QColor(0xCC, 0xCC, 0xCC) : QColor(0x6E, 0xA0, 0x6E), true);
        break;
    case imgHelp: drawHelp(p, ink, disabled ? QColor(0xC0, 0xC0, 0xC0) : QColor(0x2F, 0x6F, 0xC0)); break;
    case imgCalculator:
        drawCalculator(p, ink, disabled ? QColor(0xD0, 0xD0, 0xD0) : QColor(0x8C, 0x9B, 0xAE));
        break;
    default: break;
    }
    return pixmap;
}

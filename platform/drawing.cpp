/*
 * Paints pictures on a 64-unit grid scaled to the requested pixel size. Icons are drawn at the
 * grid size itself, and two helpers supply closed polygons and film strips.
 */
#include "platform/drawing.h"

#include <QPixmap>

namespace platform {

QImage DrawImage(int side, const std::function<void(QPainter&)>& paint) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Scaling by side/64 lets `paint` always work in grid units; a side of 32 halves every
    // coordinate.
    p.scale(side / double(kDrawingGrid), side / double(kDrawingGrid));
    paint(p);
    p.end();
    return image;
}

QIcon DrawIcon(const std::function<void(QPainter&)>& paint) {
    return QIcon(QPixmap::fromImage(DrawImage(kDrawingGrid, paint)));
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first) {
            path.moveTo(pt);
            first = false;
        } else {
            path.lineTo(pt);
        }
    }
    path.closeSubpath();
    return path;
}

void FilmStrip(QPainter& p, const QRectF& r, const QColor& colour, double holeShare) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(r, 4, 4);
    p.setBrush(Qt::white);
    const double hole = r.height() * holeShare;
    // Holes start 4 units in and are spaced two hole-widths apart. For example, a strip 20 high
    // with holeShare 0.2 gets 4-unit holes at left+4, left+12 and so on, each 3 units in from the
    // top and bottom edges.
    for (double x = r.left() + 4; x + hole < r.right() - 2; x += hole * 2) {
        p.drawRect(QRectF(x, r.top() + 3, hole, hole));
        p.drawRect(QRectF(x, r.bottom() - 3 - hole, hole, hole));
    }
}

}  // namespace platform

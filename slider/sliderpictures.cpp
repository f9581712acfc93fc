/*
 * Draws the slider's track, band, end markers and thumb faces with QPainter into RGB32 images
 * sized for one device pixel ratio. The SliderPictures constructor picks one of three builders by
 * PictureSet, and each builder fills the public image members from shared helpers: Blank, Track,
 * Band, Triangle and the thumb painters. Only the timeline set builds a mask and a pressed face;
 * its faces are blacked out wherever that mask is white. The simple and flat sets paint their
 * thumbs opaque on the background colour. ThumbPixelSize and TrackPixelSize report the same
 * designed sizes that the builders pass in.
 */
#include "slider/sliderpictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <cmath>

namespace slider {

namespace {

// Every picture is filled with one of these; the RGB32 images carry no transparency, so this
// background is part of each picture.
const QColor kTimelineBack(241, 241, 241);
const QColor kSimpleBack(240, 240, 240);

// A blank picture of `size` designed pixels for the given ratio.
QImage Blank(QSize size, qreal dpr, const QColor& fill) {
    // Rounded up so a fractional ratio never loses a device pixel; e.g. 409 pixels at 1.25 gives
    // 512 (from 511.25).
    const QSize device(static_cast<int>(std::ceil(size.width() * dpr)),
                       static_cast<int>(std::ceil(size.height() * dpr)));
    QImage image(device, QImage::Format_RGB32);
    // With the ratio set, QPainter coordinates are designed pixels, which is why every drawing
    // call in this file uses designed sizes.
    image.setDevicePixelRatio(dpr);
    image.fill(fill);
    return image;
}

QLinearGradient Vertical(qreal top, qreal bottom, const QColor& a, const QColor& b) {
    // The gradient runs along y only, from the top row to the bottom row, so every column shades
    // alike.
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// A track of `size` with a groove in rows [rowTop, rowTop + rows) whose straight part
// covers [straightLeft, straightRight) and whose ends are rounded by `radius`.
QImage Track(QSize size, qreal dpr, const QColor& back, int rowTop, int rows, qreal straightLeft,
             qreal straightRight, qreal radius, const QColor& top, const QColor& bottom) {
    QImage image = Blank(size, dpr, back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Vertical(rowTop, rowTop + rows, top, bottom));
    // Widened by radius on each side so the rounded ends lie outside the straight span; e.g.
    // timeline 6 to 403 with radius 2.5 spans x 3.5 to 405.5.
    const QRectF groove(straightLeft - radius, rowTop, straightRight - straightLeft + 2 * radius,
                        rows);
    p.drawRoundedRect(groove, radius, radius);
    return image;
}

// A band picture: the background with a stripe over rows [rowTop, rowTop + rows).
QImage Band(QSize size, qreal dpr, const QColor& back, int rowTop, int rows, const QColor& top,
            const QColor& bottom) {
    QImage image = Blank(size, dpr, back);
    QPainter p(&image);
    // No antialiasing is set here; the stripe covers whole rows across the full width.
    p.fillRect(QRectF(0, rowTop, size.width(), rows), Vertical(rowTop, rowTop + rows, top, bottom));
    return image;
}

QImage Triangle(QSize size, qreal dpr, const QColor& back, const QColor& fill, bool uprightRight) {
    QImage image = Blank(size, dpr, back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    const qreal w = size.width();
    const qreal h = size.height();
    QPolygonF tri;
    // Both triangles share the top edge; the flag picks whether the vertical edge is on the right
    // or the left.
    if (uprightRight) {
        tri << QPointF(0, 0) << QPointF(w, 0) << QPointF(w, h);
    } else {
        tri << QPointF(0, 0) << QPointF(w, 0) << QPointF(0, h);
    }
    p.drawPolygon(tri);
    return image;
}

// The timeline thumb's outline: a rectangle with cut upper corners above a point
// aiming down, in the 11 x 13 pixel box.
QPolygonF ShieldShape() {
    return QPolygonF() << QPointF(1, 0) << QPointF(10, 0) << QPointF(11, 1) << QPointF(11, 8)
                       << QPointF(5.5, 13) << QPointF(0, 8) << QPointF(0, 1);
}

QPolygonF ShieldInner() {
    return QPolygonF() << QPointF(1.7, 1) << QPointF(9.3, 1) << QPointF(10, 1.7) << QPointF(10, 7.6)
                       << QPointF(5.5, 11.6) << QPointF(1, 7.6) << QPointF(1, 1.7);
}

// The mask: black inside the shape, white outside; no partial pixels.
QImage ShieldMask(qreal dpr) {
    // Drawn without antialiasing so each pixel is pure black or pure white, which the per-pixel
    // test in ShieldFace relies on.
    QImage image = Blank(QSize(11, 13), dpr, Qt::white);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPolygon(ShieldShape());
    return image;
}

// A face: the shape filled with its outline colour and a shaded inside, then made
// black wherever the mask is white, so that OR leaves the track alone there.
QImage ShieldFace(qreal dpr, const QImage& mask, const QColor& outline, const QColor& top,
                  const QColor& bottom, const QColor& shine) {
    // Starting from the outline colour leaves a rim wherever ShieldInner, inset from ShieldShape,
    // does not cover.
    QImage image = Blank(QSize(11, 13), dpr, outline);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Vertical(1, 12, top, bottom));
        p.drawPolygon(ShieldInner());
        p.setBrush(shine);
        // A one-pixel highlight along the top inside row.
        p.drawRect(QRectF(2, 1, 7, 1));
    }
    // Walks device pixels, so the mask and the image must have the same device size; both come
    // from Blank with 11 x 13 at the same ratio.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Any non-black RGB in the mask counts as outside; the alpha byte is masked off.
            if ((m[x] & 0x00FFFFFFu) != 0) {
                // Opaque black, with every RGB bit zero.
                row[x] = 0xFF000000u;
            }
        }
    }
    return image;
}

// The simple slider's round thumb on its own background.
QImage Ball(qreal dpr, const QColor& back, const QColor& outline, const QColor& light,
            const QColor& dark, const QColor& shine) {
    QImage image = Blank(QSize(12, 15), dpr, back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Centre of the 12 x 15 box; the radius is reduced by 0.4 so that the 0.8-wide pen stays
    // inside it.
    const QPointF centre(6, 7.5);
    const qreal r = 5.5;
    // The focal point up and left of centre puts the light side at the top left.
    QRadialGradient g(QPointF(4.8, 5.8), 6.5);
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    p.setPen(QPen(outline, 0.8));
    p.setBrush(g);
    p.drawEllipse(centre, r - 0.4, r - 0.4);
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    // A small highlight spot, drawn after the body so that it sits on top.
    p.drawEllipse(QPointF(4.6, 5.2), 1.6, 1.1);
    return image;
}

// The flat slider's thumb: a rounded bar on its own background.
QImage Bar(qreal dpr, const QColor& back, const QColor& fill, const QColor& edge) {
    QImage image = Blank(QSize(16, 11), dpr, back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    // Offset by half a pixel so the 1-pixel pen lands on whole pixels of the 16 x 11 box.
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 10), 3, 3);
    return image;
}

}  // namespace

QSize ThumbPixelSize(PictureSet set) {
    switch (set) {
        case PictureSet::Timeline:
            return {11, 13};
        case PictureSet::Simple:
            return {12, 15};
        case PictureSet::Flat:
            return {16, 11};
    }
    // Reached only for a value outside the enum, which gets the timeline size.
    return {11, 13};
}

QSize TrackPixelSize(PictureSet set) {
    switch (set) {
        case PictureSet::Timeline:
            return {409, 24};
        case PictureSet::Simple:
            return {67, 15};
        case PictureSet::Flat:
            return {409, 11};
    }
    return {409, 24};
}

// A ratio of zero, below zero or NaN becomes 1 before any drawing, since Blank multiplies every
// size by it.
SliderPictures::SliderPictures(PictureSet set, qreal dpr) : set_(set), dpr_(dpr > 0 ? dpr : 1) {
    switch (set_) {
        case PictureSet::Timeline:
            MakeTimeline();
            break;
        case PictureSet::Simple:
            MakeSimple();
            break;
        case PictureSet::Flat:
            MakeFlat();
            break;
    }
}

QSize SliderPictures::DesignedSize(const QImage& image) const {
    // Rounded to the nearest pixel; e.g. 614 device pixels at 1.5 give 409.33, and so 409.
    return QSize(static_cast<int>(std::lround(image.width() / dpr_)),
                 static_cast<int>(std::lround(image.height() / dpr_)));
}

void SliderPictures::MakeTimeline() {
    // Groove rows 4 to 8, straight from pixel 6 to 402, rounded ends outside that.
    track = Track({409, 24}, dpr_, kTimelineBack, 4, 5, 6, 403, 2.5, QColor(168, 168, 168),
                  QColor(210, 210, 210));
    // The band is as tall as the track, and its stripe covers the groove's rows 4 to 8.
    band = Band({16, 24}, dpr_, kTimelineBack, 4, 5, QColor(255, 178, 72), QColor(236, 116, 0));
    startMarker = Triangle({8, 8}, dpr_, kTimelineBack, QColor(80, 80, 80), true);
    endMarker = Triangle({8, 8}, dpr_, kTimelineBack, QColor(80, 80, 80), false);
    // The mask is made first because each ShieldFace call blacks out the pixels that the mask
    // marks as outside.
    mask = ShieldMask(dpr_);
    face = ShieldFace(dpr_, mask, QColor(26, 72, 156), QColor(112, 168, 240), QColor(44, 108, 206),
                      QColor(176, 212, 255));
    pressedFace = ShieldFace(dpr_, mask, QColor(14, 42, 104), QColor(58, 110, 196),
                             QColor(22, 62, 150), QColor(110, 156, 222));
    disabledFace = ShieldFace(dpr_, mask, QColor(128, 128, 128), QColor(214, 214, 214),
                              QColor(170, 170, 170), QColor(236, 236, 236));
}

void SliderPictures::MakeSimple() {
    // Groove rows 6 to 8, band stripe rows 5 to 8.
    track = Track({67, 15}, dpr_, kSimpleBack, 6, 3, 6, 61, 1.5, QColor(170, 170, 170),
                  QColor(206, 206, 206));
    // The stripe starts one row above the groove, so the band covers the groove and one row more.
    band = Band({12, 15}, dpr_, kSimpleBack, 5, 4, QColor(96, 156, 234), QColor(36, 98, 198));
    startMarker = Triangle({3, 5}, dpr_, kSimpleBack, QColor(80, 80, 80), true);
    endMarker = Triangle({3, 5}, dpr_, kSimpleBack, QColor(80, 80, 80), false);
    // This set builds no mask and no pressed face; those members stay null images.
    face = Ball(dpr_, kSimpleBack, QColor(22, 66, 150), QColor(126, 180, 250), QColor(28, 84, 186),
                QColor(236, 246, 255));
    disabledFace = Ball(dpr_, kSimpleBack, QColor(120, 120, 120), QColor(222, 222, 222),
                        QColor(160, 160, 160), QColor(248, 248, 248));
}

void SliderPictures::MakeFlat() {
    // Groove rows 2 to 7, band stripe rows 4 to 6.
    track = Track({409, 11}, dpr_, kSimpleBack, 2, 6, 3, 406, 1, QColor(204, 204, 204),
                  QColor(204, 204, 204));
    // Equal gradient colours make the flat band a solid stripe.
    band = Band({16, 11}, dpr_, kSimpleBack, 4, 3, QColor(0, 120, 215), QColor(0, 120, 215));
    startMarker = Triangle({3, 5}, dpr_, kSimpleBack, QColor(80, 80, 80), true);
    endMarker = Triangle({3, 5}, dpr_, kSimpleBack, QColor(80, 80, 80), false);
    // As in the simple set, no mask or pressed face is built.
    face = Bar(dpr_, kSimpleBack, QColor(0, 120, 215), QColor(0, 96, 180));
    disabledFace = Bar(dpr_, kSimpleBack, QColor(170, 170, 170), QColor(140, 140, 140));
}

}  // namespace slider

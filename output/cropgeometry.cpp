/*
 * Widget-free geometry for the crop dialog. It covers hit testing of the eight handles, the anchor
 * and rubber-band corner of a drag, the normalised selection after release, and the conversion
 * between stored-picture margins and shown-picture coordinates. It also places the window and
 * draws inverted outlines on an RGB32 snapshot. A drag runs through CropHitTest on press,
 * CropAnchor for the fixed point, CropBandCorner while moving and CropRelease on release, with all
 * positions as doubles on pixel edges.
 */
#include "output/cropgeometry.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "output/outputrules.h"

namespace output {

namespace {

// The comparisons are strict: for a handle at x = 10, the point x = 13 lies exactly at the reach
// and is outside.
bool Near(QPointF p, double x, double y) {
    return x - kCropHandleReach < p.x() && p.x() < x + kCropHandleReach &&
           y - kCropHandleReach < p.y() && p.y() < y + kCropHandleReach;
}

// Stored pixels to shown pixels and back, multiplying first so that whole
// sizes map exactly; identity when a size is unknown.
double ToPicture(double v, int source, int picture) {
    return source > 0 && picture > 0 ? v * picture / source : v;
}

double ToStored(double v, int source, int picture) {
    return source > 0 && picture > 0 ? v * source / picture : v;
}

// nearbyint rounds ties to even under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int WholePixels(double v) {
    return static_cast<int>(std::nearbyint(v));
}

void InvertPixel(QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return;
    }
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // XOR with the low 24 bits flips red, green and blue and leaves the top byte, so applying it
    // twice restores the pixel.
    line[x] ^= 0x00ffffffu;
}

}  // namespace

int CropHitTest(const CropSelection& s, QPointF p) {
    const double midX = (s.left + s.right) / 2;
    const double midY = (s.top + s.bottom) / 2;
    // Listed in handle-number order, so index + 1 equals the hit mode and the first match wins.
    const struct {
        double x, y;
    } centres[] = {
        {s.left, s.top},      // 1
        {s.right, s.bottom},  // 2
        {s.right, s.top},     // 3
        {s.left, s.bottom},   // 4
        {midX, s.top},        // 5
        {midX, s.bottom},     // 6
        {s.right, midY},      // 7
        {s.left, midY},       // 8
    };
    for (int i = 0; i < 8; ++i) {
        if (Near(p, centres[i].x, centres[i].y)) {
            return i + 1;
        }
    }
    return kCropNewRect;
}

Qt::CursorShape CropHitCursor(int hitMode) {
    switch (hitMode) {
        case kCropTopLeft:
        case kCropBottomRight:
            return Qt::SizeFDiagCursor;
        case kCropTopRight:
        case kCropBottomLeft:
            return Qt::SizeBDiagCursor;
        case kCropTopEdge:
        case kCropBottomEdge:
            return Qt::SizeVerCursor;
        case kCropRightEdge:
        case kCropLeftEdge:
            return Qt::SizeHorCursor;
        default:
            return Qt::CrossCursor;
    }
}

// The anchor is the corner opposite the grabbed one; for an edge it is a corner on the opposite
// edge. Example: dragging the top edge of (10,20)-(50,60) anchors at (10,60), and CropBandCorner
// runs the band to (50, pointer y).
QPointF CropAnchor(int hitMode, const CropSelection& s, QPointF press) {
    switch (hitMode) {
        case kCropTopLeft:
            return {s.right, s.bottom};
        case kCropBottomRight:
            return {s.left, s.top};
        case kCropTopRight:
            return {s.left, s.bottom};
        case kCropBottomLeft:
            return {s.right, s.top};
        case kCropTopEdge:
            return {s.left, s.bottom};
        case kCropBottomEdge:
            return {s.left, s.top};
        case kCropRightEdge:
            return {s.left, s.top};
        case kCropLeftEdge:
            return {s.right, s.top};
        default:
            return press;
    }
}

QPointF CropBandCorner(int hitMode, const CropSelection& s, QPointF p) {
    switch (hitMode) {
        case kCropTopEdge:
        case kCropBottomEdge:
            return {s.right, p.y()};
        case kCropRightEdge:
        case kCropLeftEdge:
            return {p.x(), s.bottom};
        default:
            return p;
    }
}

QPointF ClampToPicture(QPointF p, QSize size) {
    return {std::clamp<double>(p.x(), 0, std::max(size.width(), 0)),
            std::clamp<double>(p.y(), 0, std::max(size.height(), 0))};
}

CropSelection CropRelease(int hitMode, const CropSelection& before, QPointF start, QPointF end) {
    CropSelection s = before;
    // A top or bottom edge drag keeps left and right from before, and a left or right edge drag
    // keeps top and bottom. min and max normalise a drag made in either direction.
    if (hitMode != kCropTopEdge && hitMode != kCropBottomEdge) {
        s.left = std::min(start.x(), end.x());
        s.right = std::max(start.x(), end.x());
    }
    if (hitMode != kCropRightEdge && hitMode != kCropLeftEdge) {
        s.top = std::min(start.y(), end.y());
        s.bottom = std::max(start.y(), end.y());
    }
    return s;
}

// Order: four corners, then the left and right midpoints, then the top and bottom midpoints; note
// that the parameters run right, left, top, bottom.
std::array<QPointF, 8> CropHandleCentres(double sr, double sl, double st, double sb) {
    return {QPointF(sl, st),
            QPointF(sr, st),
            QPointF(sl, sb),
            QPointF(sr, sb),
            QPointF(sl, (st + sb) / 2),
            QPointF(sr, (st + sb) / 2),
            QPointF((sl + sr) / 2, st),
            QPointF((sl + sr) / 2, sb)};
}

std::optional<CropSelection> SelectionFromMargins(const QString& left, const QString& top,
                                                  const QString& right, const QString& bottom,
                                                  QSize source, QSize picture) {
    const double l = std::nearbyint(LeadingNumber(left));
    const double t = std::nearbyint(LeadingNumber(top));
    // Right and bottom margins count from the far edges: width 720 with a right margin of "20"
    // gives r = 700.
    const double r = source.width() - std::nearbyint(LeadingNumber(right));
    const double b = source.height() - std::nearbyint(LeadingNumber(bottom));
    // The tests are negated so that a NaN difference also gives nullopt.
    if (!(r - l >= 1) || !(b - t >= 1)) {
        return std::nullopt;
    }
    const int sw = source.width();
    const int sh = source.height();
    return CropSelection{ToPicture(l, sw, picture.width()), ToPicture(t, sh, picture.height()),
                         ToPicture(r, sw, picture.width()), ToPicture(b, sh, picture.height())};
}

CropMargins MarginsFromSelection(const CropSelection& s, QSize source, QSize picture) {
    // A selection of 2 pixels or less on either axis, or one with a NaN edge, gives all-zero
    // margins.
    if (!(std::abs(s.right - s.left) > 2) || !(std::abs(s.bottom - s.top) > 2)) {
        return {};
    }
    const int sw = source.width();
    const int sh = source.height();
    CropMargins m;
    // Example: a source 1440 wide shown 720 wide maps a left edge of 100.4 to 200.8 stored pixels,
    // rounded to 201.
    m.left = WholePixels(ToStored(s.left, sw, picture.width()));
    m.top = WholePixels(ToStored(s.top, sh, picture.height()));
    m.right = sw - WholePixels(ToStored(s.right, sw, picture.width()));
    m.bottom = sh - WholePixels(ToStored(s.bottom, sh, picture.height()));
    return m;
}

QRect CropWindowPlace(QSize outer, QRect screen, QRect available) {
    // boundedTo keeps the window within the available area, which also keeps each clamp's high
    // bound at or above its low bound; right() + 1 is used because QRect's right edge is
    // inclusive.
    const QSize size = outer.boundedTo(available.size());
    QRect place(QPoint(screen.x() + (screen.width() - size.width()) / 2,
                       screen.y() + (screen.height() - size.height()) / 2),
                size);
    place.moveLeft(
        std::clamp(place.left(), available.left(), available.right() + 1 - size.width()));
    place.moveTop(std::clamp(place.top(), available.top(), available.bottom() + 1 - size.height()));
    return place;
}

void InvertRectOutline(QImage& image, QPointF a, QPointF b) {
    const int ax = qRound(a.x());
    const int ay = qRound(a.y());
    const int bx = qRound(b.x());
    const int by = qRound(b.y());
    const int l = std::min(ax, bx);
    const int r = std::max(ax, bx);
    const int t = std::min(ay, by);
    const int bt = std::max(ay, by);
    // Each pixel of the outline once, corners included, also when the
    // rectangle is a line or a point.
    for (int x = l; x <= r; ++x) {
        InvertPixel(image, x, t);
        if (bt != t) {
            InvertPixel(image, x, bt);
        }
    }
    // The side columns skip the top and bottom rows already drawn, so no corner is inverted twice.
    for (int y = t + 1; y < bt; ++y) {
        InvertPixel(image, l, y);
        if (r != l) {
            InvertPixel(image, r, y);
        }
    }
}

void InvertHandles(QImage& image, double sr, double sl, double st, double sb) {
    // Each handle is a square outline reaching 3 on each side of its centre: a centre at 10 covers
    // pixels 7 to 13.
    for (const QPointF& c : CropHandleCentres(sr, sl, st, sb)) {
        InvertRectOutline(image, c - QPointF(kCropHandleReach, kCropHandleReach),
                          c + QPointF(kCropHandleReach, kCropHandleReach));
    }
}

}  // namespace output

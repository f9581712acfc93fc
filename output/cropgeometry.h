#pragma once

// Geometry of the crop dialog, kept free of widgets: the handles of a
// selection and which one the pointer is over, where a drag is anchored and
// how its rubber band runs, the normalised selection a drag leaves, the
// mapping between the margins (pixels of the stored picture) and the shown
// snapshot, and the inverting figures drawn on the snapshot.
//
// Positions are edges between pixels: 0 to the picture's width or height.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <Qt>
#include <array>
#include <optional>

class QString;

namespace output {

// A selection: `left` not above `right`, `top` not above `bottom`.
struct CropSelection {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool operator==(const CropSelection&) const = default;
};

// What a press of the left button does, from the handle under the pointer.
enum CropHitMode : int {
    kCropNewRect = 0,
    kCropTopLeft = 1,
    kCropBottomRight = 2,
    kCropTopRight = 3,
    kCropBottomLeft = 4,
    kCropTopEdge = 5,
    kCropBottomEdge = 6,
    kCropRightEdge = 7,
    kCropLeftEdge = 8,
};

// Half the side of a handle's hot zone and of its drawn square, in pixels.
inline constexpr double kCropHandleReach = 3;

// The handle whose hot zone (strictly within 3 pixels on both axes) holds `p`,
// tested from 1 to 8 so that a corner beats an edge; 0 when none does.
int CropHitTest(const CropSelection& sel, QPointF p);

// The pointer shown over a handle (the cross-hair for 0).
Qt::CursorShape CropHitCursor(int hitMode);

// The fixed corner of a drag that starts at `press` in `hitMode`.
QPointF CropAnchor(int hitMode, const CropSelection& sel, QPointF press);

// The moving corner of the rubber band for the pointer at `p`: edge handles
// keep the coordinate at right angles to their edge.
QPointF CropBandCorner(int hitMode, const CropSelection& sel, QPointF p);

// `p` held inside a picture of `size` (0 to its width and height).
QPointF ClampToPicture(QPointF p, QSize size);

// The selection a drag from `start` (the anchor) released at `end` leaves:
// normalised, and for an edge handle the two edges at right angles unchanged.
CropSelection CropRelease(int hitMode, const CropSelection& before, QPointF start, QPointF end);

// Centres of the eight handle squares, in drawing order.
std::array<QPointF, 8> CropHandleCentres(double sr, double sl, double st, double sb);

// The selection the dialog opens with, in pixels of the shown picture, from
// the four margin texts (their leading numbers, rounded). None when the
// margins leave less than a pixel: then the whole picture is selected.
// Margins are pixels of the stored picture of `source`; a picture of another
// size is mapped by the ratio of the two sizes.
std::optional<CropSelection> SelectionFromMargins(const QString& left, const QString& top,
                                                  const QString& right, const QString& bottom,
                                                  QSize source, QSize picture);

struct CropMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const CropMargins&) const = default;
};

// The margins OK writes for a selection in pixels of the shown picture:
// whole pixels of the stored picture of `source`; all 0 when the selection is
// 2 pixels or less wide or high.
CropMargins MarginsFromSelection(const CropSelection& sel, QSize source, QSize picture);

// Where the dialog's window of `outer` size (frame included) opens: centred on
// `screen`, and never beyond the `available` area of that screen: a larger
// window is cut to the area and moved into it, so that all of it, buttons
// included, can be seen; the snapshot then scrolls inside it.
QRect CropWindowPlace(QSize outer, QRect screen, QRect available);

// Inverting figures: every pixel of the figure is inverted once, so drawing
// the same figure twice restores the picture. Points are rounded to pixels;
// parts outside the image are left out. `image` must be Format_RGB32.
void InvertRectOutline(QImage& image, QPointF a, QPointF b);
// The eight handle squares of a selection with those edges.
void InvertHandles(QImage& image, double sr, double sl, double st, double sb);

}  // namespace output

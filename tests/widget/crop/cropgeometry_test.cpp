// The crop dialog's geometry: handles, drags, margins and inverting figures.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "output/cropgeometry.h"

using namespace output;

// CropHitTest returns 0 for no handle, 1 to 4 for the corners (top-left, bottom-right, top-right,
// bottom-left) and 5 to 8 for the edges (top, bottom, right, left), as the rows below show.
TEST(CropGeometry, HotZonesAreStrictAndTestedInOrder) {
    const CropSelection big{10, 20, 290, 200};
    struct Case {
        CropSelection sel;
        QPointF p;
        int mode;
    };
    // The zones are strict: a point 3 from the corner on either axis, such as (13, 20) or (7, 20),
    // misses, while 2.99 away still hits; (152.9, 110) lies inside the selection, far from every
    // edge.
    const Case cases[] = {
        {big, {10, 20}, 1},
        {big, {12.99, 22.99}, 1},
        {big, {13, 20}, 0},
        {big, {7, 20}, 0},
        {big, {7.01, 17.01}, 1},
        {big, {290, 200}, 2},
        {big, {290, 20}, 3},
        {big, {10, 200}, 4},
        {big, {150, 20}, 5},
        {big, {150, 200}, 6},
        {big, {290, 110}, 7},
        {big, {10, 110}, 8},
        {big, {100, 100}, 0},
        {big, {152.9, 110}, 0},
        // A small selection: the corner wins over the edge whose zone overlaps it.
        {{10, 10, 14, 14}, {11, 11}, 1},
        {{10, 10, 14, 14}, {13, 13}, 2},
        {{10, 10, 14, 14}, {12, 9}, 1},
        {{10, 10, 14, 14}, {13, 9}, 3},
        // A point selection: every handle is there, the first one wins.
        {{50, 50, 50, 50}, {50, 50}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1,%2").arg(c.p.x()).arg(c.p.y()).toStdString());
        EXPECT_EQ(CropHitTest(c.sel, c.p), c.mode);
    }
}

// CropAnchor is the fixed point of a drag and CropBandCorner is the moving corner; mode 0 uses the
// pointer for both, and an edge handle takes only its own axis from the pointer, e.g. top (5)
// gives corner (290, 50), with x from the selection and y from p.
TEST(CropGeometry, AnchorsAndBandsOfEachHandle) {
    const CropSelection s{10, 20, 290, 200};
    const QPointF p(100, 50);
    struct Case {
        int mode;
        QPointF anchor;
        QPointF corner;
    };
    const Case cases[] = {
        {0, {100, 50}, {100, 50}}, {1, {290, 200}, {100, 50}}, {2, {10, 20}, {100, 50}},
        {3, {10, 200}, {100, 50}}, {4, {290, 20}, {100, 50}},  {5, {10, 200}, {290, 50}},
        {6, {10, 20}, {290, 50}},  {7, {10, 20}, {100, 200}},  {8, {290, 20}, {100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(CropAnchor(c.mode, s, p), c.anchor);
        EXPECT_EQ(CropBandCorner(c.mode, s, p), c.corner);
    }
}

// A selection narrower or lower than 3 pixels gives all-zero margins, while 13 - 10 = 3 still
// counts.
TEST(CropGeometry, MarginsOfASelection) {
    struct Case {
        CropSelection sel;
        QSize source, picture;
        CropMargins margins;
    };
    const Case cases[] = {
        {{0, 0, 320, 240}, {320, 240}, {320, 240}, {0, 0, 0, 0}},
        {{10, 20, 290, 200}, {320, 240}, {320, 240}, {10, 20, 30, 40}},
        {{10, 20, 13, 23}, {320, 240}, {320, 240}, {10, 20, 307, 217}},
        {{10, 20, 12, 200}, {320, 240}, {320, 240}, {0, 0, 0, 0}},
        {{10, 20, 290, 22}, {320, 240}, {320, 240}, {0, 0, 0, 0}},
        // Shown larger (16:9 of 720 x 576) or smaller (half size).
        {{512, 0, 1024, 576}, {720, 576}, {1024, 576}, {360, 0, 0, 0}},
        {{100, 10, 200, 100}, {720, 576}, {360, 288}, {200, 20, 320, 376}},
    };
    // Coordinates are scaled from picture to source: a 360 x 288 picture of a 720 x 576 source
    // doubles them, so left 100 becomes 200 and right 720 - 2 * 200 = 320.
    for (const Case& c : cases) {
        EXPECT_EQ(MarginsFromSelection(c.sel, c.source, c.picture), c.margins);
    }
}

namespace {

// A uniform picture whose colour, XOR 0xffffff, is the inverted colour that InvertedCount looks
// for.
QImage Grey(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(100, 110, 120));
    return image;
}

// Fails the test on any pixel that is neither the grey nor its inverse.
int InvertedCount(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(155, 145, 135)) {
                ++n;
            } else {
                EXPECT_EQ(image.pixel(x, y), qRgb(100, 110, 120)) << x << "," << y;
            }
        }
    }
    return n;
}

}  // namespace

// Inverting twice must restore the picture, so each outline pixel flips only once; (2, 3) to (7,
// 6) has 2 * 6 + 2 * 2 = 16 pixels, and clipping keeps only the sides inside the 20-pixel picture.
TEST(CropGeometry, OutlinesInvertEachPixelOnce) {
    struct Case {
        const char* name;
        QPointF a, b;
        int pixels;
    };
    const Case cases[] = {
        {"rectangle", {2, 3}, {7, 6}, 2 * 6 + 2 * 2},
        {"drawn backwards", {7, 6}, {2, 3}, 2 * 6 + 2 * 2},
        {"rounded", {1.6, 2.6}, {6.6, 5.6}, 2 * 6 + 2 * 2},
        {"line", {2, 3}, {2, 9}, 7},
        {"point", {4, 4}, {4, 4}, 1},
        {"clipped at the border", {15, 15}, {25, 25}, 5 + 5 - 1},
        {"edge at the picture's width", {0, 0}, {20, 20}, 20 + 20 - 1},
        {"outside", {30, 30}, {40, 40}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image = Grey(20, 20);
        InvertRectOutline(image, c.a, c.b);
        EXPECT_EQ(InvertedCount(image), c.pixels);
        InvertRectOutline(image, c.a, c.b);
        EXPECT_EQ(image, Grey(20, 20));
    }
}

// Each handle is the outline of a 7 x 7 square (24 pixels) centred on a corner or edge midpoint;
// (7, 17) is a corner of the handle at (10, 20).
TEST(CropGeometry, HandlesAreEightSquaresOfSevenPixels) {
    QImage image = Grey(100, 100);
    InvertHandles(image, 80, 10, 70, 20);  // far apart: 8 x 24 pixels
    EXPECT_EQ(InvertedCount(image), 8 * 24);
    EXPECT_EQ(image.pixel(7, 17), qRgb(155, 145, 135));   // around (10, 20)
    EXPECT_EQ(image.pixel(48, 73), qRgb(155, 145, 135));  // around (45, 70)
    // The two y values may come in either order, so this call erases the first one.
    InvertHandles(image, 80, 10, 20, 70);
    EXPECT_EQ(image, Grey(100, 100));
    // All at one point: drawn an even number of times, nothing shows.
    InvertHandles(image, 50, 50, 50, 50);
    EXPECT_EQ(image, Grey(100, 100));
}

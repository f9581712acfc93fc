/*
 * Draws Marrowin's program icon, tool bar icons and About picture in code with QPainter, using
 * coordinates within 0 to 64. Small helpers each draw one shape: the film strips of the join sign,
 * a page, a round badge and an arrow. The public functions combine those helpers into QIcons
 * through platform::DrawIcon, or into an image through DrawImage. The join sign is drawn twice:
 * once on a light rounded square for the program image, and once bare for the Join tool button.
 */
#include "marrowin/artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "marrowin/marrowinlogic.h"
#include "platform/drawing.h"
#include "platform/formflash.h"

namespace marrowin::artwork {

namespace {

// The shared palette: green marks adding and playing, red marks removing, blue the arrows and one
// strip, teal the other strip and the About picture, and dark the lines.
const QColor kTeal(22, 150, 136);
const QColor kBlue(38, 110, 196);
const QColor kGreen(46, 160, 67);
const QColor kRed(208, 52, 44);
const QColor kDark(60, 66, 76);

using platform::DrawImage;
using platform::Polygon;

// A strip of film with the holes of the joining program's pictures.
void FilmStrip(QPainter& p, const QRectF& r, const QColor& colour) {
    platform::FilmStrip(p, r, colour, 0.16);
}

// Two strips meeting in one: the joining program's sign.
void JoinSign(QPainter& p) {
    // The upper strip spans y 6 to 28, so its middle is y 17, where the first curve starts; the
    // lower strip spans y 36 to 58, with its middle at y 47.
    FilmStrip(p, QRectF(2, 6, 34, 22), kBlue);
    FilmStrip(p, QRectF(2, 36, 34, 22), kTeal);
    p.setPen(QPen(kDark, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Both curves end at (52, 32), halfway between 17 and 47, and the arrowhead's back edge at x
    // 50 covers that joint.
    QPainterPath merge;
    merge.moveTo(36, 17);
    merge.cubicTo(46, 17, 44, 32, 52, 32);
    merge.moveTo(36, 47);
    merge.cubicTo(46, 47, 44, 32, 52, 32);
    p.drawPath(merge);
    // The pen is turned off so the arrowhead is only filled, without the 5-wide outline of the
    // curves.
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawPath(Polygon({{50, 24}, {62, 32}, {50, 40}}));
}

void Page(QPainter& p) {
    p.setPen(QPen(kDark, 3));
    p.setBrush(Qt::white);
    // A page whose top right corner is cut off from (40, 4) to (52, 16).
    p.drawPath(Polygon({{10, 4}, {40, 4}, {52, 16}, {52, 60}, {10, 60}}));
}

// A circle from 30 to 62 in the bottom right, with a white 20 by 6 bar centred on (46, 46); with
// plus set, a 6 by 20 bar crosses it at the same centre.
void Badge(QPainter& p, const QColor& colour, bool plus) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(30, 30, 32, 32));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(36, 43, 20, 6));
    if (plus) {
        p.drawRect(QRectF(43, 36, 6, 20));
    }
}

// The shaft runs from x 22 to 42 and the head spans x 4 to 60; the down arrow mirrors every y of
// the up arrow as 64 - y, so 4 becomes 60 and 34 becomes 30.
void Arrow(QPainter& p, bool up) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    if (up) {
        p.drawPath(Polygon({{32, 4}, {60, 34}, {42, 34}, {42, 60}, {22, 60}, {22, 34}, {4, 34}}));
    } else {
        p.drawPath(Polygon({{32, 60}, {60, 30}, {42, 30}, {42, 4}, {22, 4}, {22, 30}, {4, 30}}));
    }
}

}  // namespace

// A light rounded square with corner radius 10 fills the whole 64 square, and the join sign is
// drawn over it.
QImage ProgramImage(int side) {
    return DrawImage(side, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(238, 243, 250));
        p.drawRoundedRect(QRectF(0, 0, 64, 64), 10, 10);
        JoinSign(p);
    });
}

// The icon holds five pixmaps, from 16 to 128 pixels, so that QIcon can pick the one closest to
// the size asked for.
QIcon ProgramIcon() {
    QIcon icon;
    for (int side : {16, 32, 48, 64, 128}) {
        icon.addPixmap(QPixmap::fromImage(ProgramImage(side)));
    }
    return icon;
}

QIcon AddPicture() {
    return platform::DrawIcon([](QPainter& p) {
        Page(p);
        Badge(p, kGreen, true);
    });
}

QIcon RemovePicture() {
    return platform::DrawIcon([](QPainter& p) {
        Page(p);
        Badge(p, kRed, false);
    });
}

QIcon PlayPicture() {
    return platform::DrawIcon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(2, 2, 60, 60));
        p.setBrush(Qt::white);
        p.drawPath(Polygon({{24, 16}, {48, 32}, {24, 48}}));
    });
}

QIcon UpPicture() {
    return platform::DrawIcon([](QPainter& p) { Arrow(p, true); });
}

QIcon DownPicture() {
    return platform::DrawIcon([](QPainter& p) { Arrow(p, false); });
}

// The bare join sign, without the rounded background of ProgramImage.
QIcon JoinPicture() {
    return platform::DrawIcon(JoinSign);
}

QPixmap AboutPicture() {
    return DrawAboutPicture(kProgramTitle, kTeal);
}

}  // namespace marrowin::artwork

/*
 * Draws the cutting program's icon and its button pictures in code. Each function hands
 * platform::DrawIcon a painting routine that fills and strokes simple shapes, with later shapes
 * painted over earlier ones. Three shared colours keep the set consistent, and two helpers give
 * the film strip and the lettered circle used by several pictures.
 */
#include "fendrel/artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "platform/drawing.h"

namespace fendrel::artwork {

namespace {

const QColor kBlue(38, 110, 196);
const QColor kOrange(236, 128, 30);
const QColor kDark(60, 66, 76);

// A strip of film with the holes of the cutting program's pictures.
void FilmStrip(QPainter& p, const QRectF& r, const QColor& colour) {
    // Fixes the strip drawing's last argument for all of this program's strips, so the program
    // icon and the Join picture match.
    platform::FilmStrip(p, r, colour, 0.14);
}

// The pen is cleared before the disc so it has no outline, then set to white for the letter, which
// is centred in the same square as the disc; the 40-pixel bold font fills most of the 56-unit
// circle.
void Circled(QPainter& p, const QColor& colour, const QString& letter) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(4, 4, 56, 56));
    QFont font("Tahoma");
    font.setPixelSize(40);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 4, 56, 56), Qt::AlignCenter, letter);
}

}  // namespace

QIcon ProgramIcon() {
    return platform::DrawIcon([](QPainter& p) {
        // The strip comes first so the white triangle and the orange stroke lie on top of it; the
        // round cap softens the stroke's ends.
        FilmStrip(p, QRectF(2, 10, 60, 44), kBlue);
        p.setBrush(Qt::white);
        p.drawPath(platform::Polygon({{24, 22}, {42, 32}, {24, 42}}));
        p.setPen(QPen(kOrange, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(50, 4), QPointF(50, 60));
    });
}

QIcon OpenPicture() {
    return platform::DrawIcon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 160, 40));
        // The small tab and the back of the folder share one colour; the lighter slanted front
        // path then covers their lower part, and the blue triangle sits on the front.
        p.drawRoundedRect(QRectF(4, 12, 26, 12), 3, 3);
        p.drawRoundedRect(QRectF(4, 18, 56, 38), 4, 4);
        p.setBrush(QColor(246, 200, 80));
        QPainterPath front;
        front.moveTo(10, 28);
        front.lineTo(62, 28);
        front.lineTo(56, 56);
        front.lineTo(4, 56);
        front.closeSubpath();
        p.drawPath(front);
        p.setBrush(kBlue);
        p.drawPath(platform::Polygon({{28, 34}, {42, 42}, {28, 50}}));
    });
}

QIcon CutPicture() {
    return platform::DrawIcon([](QPainter& p) {
        p.setPen(QPen(kDark, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(14, 6), QPointF(42, 46));
        p.drawLine(QPointF(50, 6), QPointF(22, 46));
        p.setPen(QPen(QColor(200, 40, 40), 5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(8, 42, 16, 16));
        p.drawEllipse(QRectF(40, 42, 16, 16));
    });
}

QIcon JoinPicture() {
    return platform::DrawIcon([](QPainter& p) {
        // The two strips overlap between x 28 and 36; the short white stroke marks the join at
        // their seam.
        FilmStrip(p, QRectF(2, 6, 34, 30), kBlue);
        FilmStrip(p, QRectF(28, 28, 34, 30), kOrange);
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(QPointF(32, 30), QPointF(32, 34));
    });
}

QIcon SetStartPicture() {
    return platform::DrawIcon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kDark);
        p.drawRect(QRectF(30, 8, 6, 48));
        p.setBrush(kOrange);
        // Set-start and set-end are mirror images: the bar is the mark, the orange block shows the
        // segment's side and the triangle points at the bar.
        p.drawRect(QRectF(36, 26, 24, 12));
        p.setBrush(kBlue);
        p.drawPath(platform::Polygon({{6, 18}, {26, 32}, {6, 46}}));
    });
}

QIcon SetEndPicture() {
    return platform::DrawIcon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kDark);
        p.drawRect(QRectF(28, 8, 6, 48));
        p.setBrush(kOrange);
        p.drawRect(QRectF(4, 26, 24, 12));
        p.setBrush(kBlue);
        p.drawPath(platform::Polygon({{58, 18}, {38, 32}, {58, 46}}));
    });
}

QIcon GoStartPicture() {
    return platform::DrawIcon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kDark);
        p.drawRect(QRectF(10, 12, 7, 40));
        p.setBrush(kBlue);
        p.drawPath(platform::Polygon({{52, 12}, {20, 32}, {52, 52}}));
    });
}

QIcon GoEndPicture() {
    return platform::DrawIcon([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kDark);
        p.drawRect(QRectF(47, 12, 7, 40));
        p.setBrush(kBlue);
        p.drawPath(platform::Polygon({{12, 12}, {44, 32}, {12, 52}}));
    });
}

QIcon HelpPicture() {
    return platform::DrawIcon([](QPainter& p) { Circled(p, kBlue, "?"); });
}

QIcon AboutPicture() {
    return platform::DrawIcon([](QPainter& p) { Circled(p, QColor(70, 150, 80), "i"); });
}

}  // namespace fendrel::artwork

#pragma once

// Drawing the programs' pictures in code: each is painted on a 64 x 64 grid and
// scaled to the size asked for.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <functional>
#include <initializer_list>

namespace platform {

constexpr int kDrawingGrid = 64;

// A transparent square image of `side` pixels with `paint` drawn on the grid, antialiased.
QImage DrawImage(int side, const std::function<void(QPainter&)>& paint);

// An icon of `paint` drawn at the grid's own size.
QIcon DrawIcon(const std::function<void(QPainter&)>& paint);

// The closed path through `points`.
QPainterPath Polygon(std::initializer_list<QPointF> points);

// A rounded strip of film in `colour` with white sprocket holes along its top and
// bottom edges, each hole `holeShare` of the strip's height.
void FilmStrip(QPainter& p, const QRectF& r, const QColor& colour, double holeShare);

}  // namespace platform

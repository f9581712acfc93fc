#pragma once

// Measures and the font of the windows as they were designed: positions and
// sizes are twips, 15 to the pixel, and the text face is Tahoma.

#include <QFont>
#include <QRect>

namespace platform {

inline constexpr int kTwipsPerPixel = 15;

// A designed measure in pixels, rounded to the nearest.
int TwipsToPixels(double twips);

// A designed rectangle (left, top, width and height in twips) in pixels, each
// measure rounded on its own.
QRect TwipsRect(int left, int top, int width, int height);

// Tahoma at the given size, or a face of like width where it is not installed.
QFont TahomaFont(double points, bool bold = false);

}  // namespace platform

/*
 * Turns designed twip measures into pixels by dividing by 15 and rounding to the nearest pixel,
 * and builds the Tahoma text font with fallback faces.
 */
#include "platform/design.h"

#include <QStringList>
#include <cmath>

namespace platform {

int TwipsToPixels(double twips) {
    // lround rounds halves away from zero: 7 twips gives 0.47, which becomes 0, and 8 twips gives
    // 0.53, which becomes 1.
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
                 TwipsToPixels(height));
}

QFont TahomaFont(double points, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("Nimbus Sans")});
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace platform

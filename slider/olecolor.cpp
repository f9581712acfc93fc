#include "slider/olecolor.h"

#include <array>

namespace slider {

namespace {

// The classic desktop scheme's system colours, by index.
constexpr std::array<uint32_t, 31> kSystemColors = {
    OleRgb(200, 200, 200),  //  0 scroll bar
    OleRgb(0, 0, 0),        //  1 desktop
    OleRgb(153, 180, 209),  //  2 active caption
    OleRgb(191, 205, 219),  //  3 inactive caption
    OleRgb(240, 240, 240),  //  4 menu
    OleRgb(255, 255, 255),  //  5 window
    OleRgb(100, 100, 100),  //  6 window frame
    OleRgb(0, 0, 0),        //  7 menu text
    OleRgb(0, 0, 0),        //  8 window text
    OleRgb(0, 0, 0),        //  9 caption text
    OleRgb(180, 180, 180),  // 10 active border
    OleRgb(244, 247, 252),  // 11 inactive border
    OleRgb(171, 171, 171),  // 12 application workspace
    OleRgb(0, 120, 215),    // 13 highlight
    OleRgb(255, 255, 255),  // 14 highlight text
    OleRgb(240, 240, 240),  // 15 button face
    OleRgb(160, 160, 160),  // 16 button shadow
    OleRgb(109, 109, 109),  // 17 grey text
    OleRgb(0, 0, 0),        // 18 button text
    OleRgb(0, 0, 0),        // 19 inactive caption text
    OleRgb(255, 255, 255),  // 20 button highlight
    OleRgb(105, 105, 105),  // 21 3D dark shadow
    OleRgb(227, 227, 227),  // 22 3D light
    OleRgb(0, 0, 0),        // 23 tooltip text
    OleRgb(255, 255, 225),  // 24 tooltip background
    OleRgb(0, 0, 0),        // 25 (unused)
    OleRgb(0, 102, 204),    // 26 hot-tracked item
    OleRgb(185, 209, 234),  // 27 gradient active caption
    OleRgb(215, 228, 242),  // 28 gradient inactive caption
    OleRgb(51, 153, 255),   // 29 menu highlight
    OleRgb(240, 240, 240),  // 30 menu bar
};

QColor FromBgr(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

}  // namespace

QColor OleColorToColor(uint32_t oleColor) {
    if (oleColor & kSystemColorFlag) {
        const uint32_t index = oleColor & 0x00FFFFFFu;
        return index < kSystemColors.size() ? FromBgr(kSystemColors[index]) : QColor(0, 0, 0);
    }
    return FromBgr(oleColor & 0x00FFFFFFu);
}

}  // namespace slider

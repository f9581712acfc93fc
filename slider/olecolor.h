#pragma once

// OLE colours as the designed forms store them: &H00BBGGRR for a plain colour,
// &H80000000 + n for system colour n.

#include <QColor>
#include <cstdint>

namespace slider {

inline constexpr uint32_t kSystemColorFlag = 0x80000000u;

// The colour for an OLE colour value; system colours take the classic desktop
// scheme's values (button face 240,240,240; button text black ...). An unknown
// system colour index gives black.
QColor OleColorToColor(uint32_t oleColor);

// RGB(r, g, b) as an OLE colour value.
constexpr uint32_t OleRgb(int r, int g, int b) {
    return static_cast<uint32_t>(r & 0xFF) | (static_cast<uint32_t>(g & 0xFF) << 8) |
           (static_cast<uint32_t>(b & 0xFF) << 16);
}

}  // namespace slider

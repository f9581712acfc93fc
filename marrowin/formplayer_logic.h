#pragma once

// The arithmetic of Marrowin's preview window, free of any widget: the position
// slider's units (tenths of a second in steps of 10), the value at a slider's
// release point, the seek target and the bottom bar's layout.

#include <QRect>
#include <QSize>
#include <cstdint>
#include <optional>

#include "common/int64pair.h"

namespace marrowin {

// Whole seconds of a count of microseconds, rounded to the nearest (halves to the
// even one); nothing when it does not fit 32 bits.
std::optional<int32_t> WholeSeconds(const Int64Pair& microseconds);

// The position slider's Max for a duration: its whole seconds times 10; nothing when
// that does not fit 32 bits.
std::optional<int32_t> PositionSliderMax(const Int64Pair& duration);

// Where a release of the position slider seeks: duration * value / max, rounded
// to the microsecond; the start (0) when that cannot be worked out (max 0).
Int64Pair SliderSeekTarget(const Int64Pair& duration, int32_t value, int32_t max);

// The window's layout after a resize, in the window's pixels. The bar is aligned
// to the bottom; the time text, the mute picture and the pause button lie in it
// (their lefts are the bar's own coordinates); the two sliders lie over it.
struct PlayerLayoutInput {
    QSize client;     // the window's client area
    int barHeight;    // the bottom bar
    int labelWidth;   // the time text, sized to its text
    int volumeWidth;  // the volume slider
    int muteWidth;    // the mute picture
    int pauseRight;   // the pause button's left + width in the bar
};
struct PlayerLayout {
    QRect picPlayer;
    QRect bar;
    int labelLeft = 0;   // in the bar
    QPoint volumePos;    // in the window
    int muteLeft = 0;    // in the bar
    QPoint positionPos;  // the position slider's top left in the window
    // The position slider's width; nothing when it would be negative (the slider
    // then keeps its width and the layout ends there).
    std::optional<int> positionWidth;
};
PlayerLayout LayOutPlayer(const PlayerLayoutInput& in);

}  // namespace marrowin

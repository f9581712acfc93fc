#include "marrowin/formplayer_logic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/design.h"

namespace marrowin {

namespace {

std::optional<int32_t> ToInt32(double v) {
    if (!(v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<int32_t>(v);
}

}  // namespace

std::optional<int32_t> WholeSeconds(const Int64Pair& microseconds) {
    return ToInt32(std::nearbyint(Int64ToSeconds(microseconds)));
}

std::optional<int32_t> PositionSliderMax(const Int64Pair& duration) {
    const auto seconds = WholeSeconds(duration);
    if (!seconds) {
        return std::nullopt;
    }
    return ToInt32(static_cast<double>(*seconds) * 10);
}

Int64Pair SliderSeekTarget(const Int64Pair& duration, int32_t value, int32_t max) {
    return SeekPosition(duration, value, max).value_or(Int64Pair{});
}

PlayerLayout LayOutPlayer(const PlayerLayoutInput& in) {
    PlayerLayout out;
    const int barTop = in.client.height() - in.barHeight;
    out.bar = QRect(0, barTop, in.client.width(), in.barHeight);
    out.picPlayer = QRect(0, 0, in.client.width(), std::max(barTop, 0));
    // The time text ends 10 pixels before the bar's right edge, the volume slider
    // 10 pixels before the text, the mute picture 5 pixels before the volume slider.
    out.labelLeft = in.client.width() - in.labelWidth - 10;
    out.volumePos = QPoint(out.labelLeft - in.volumeWidth - 10, barTop + 9);
    out.muteLeft = out.labelLeft - in.muteWidth - in.volumeWidth - 15;
    // The position slider runs from 10 pixels after the pause button to 10 pixels
    // before the mute picture.
    out.positionPos = QPoint(in.pauseRight + 10, barTop + 11);
    const int width = out.muteLeft - out.positionPos.x() - 10;
    if (width >= 0) {
        out.positionWidth = width;
    }
    return out;
}

}  // namespace marrowin

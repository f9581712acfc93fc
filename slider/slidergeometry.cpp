/*
 * Turns slider values into track positions and back, using a SliderGeometry of two integer twip
 * measures that ComputeGeometry builds from the surface and thumb widths. Values from the mouse
 * pass through LimitMouseValue, which keeps them in [min, max] and rounds them half to even with
 * RoundEven. ThumbLeft and TickPositions place the thumb and the ticks from the same geometry.
 * ValueAfterKey and ClampValue keep key-driven and written values in range; ValueAfterKey widens
 * to 64 bits before adding or subtracting a step.
 */
#include "slider/slidergeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "slider/virtualkeys.h"

namespace slider {

namespace {

// Bounds held as doubles so RoundEven can clamp the rounded double before casting, since
// converting an out-of-range double straight to int32_t is undefined.
constexpr double kInt32Min = std::numeric_limits<int32_t>::min();
constexpr double kInt32Max = std::numeric_limits<int32_t>::max();

// The value a mouse position gives: not above min gives min, at least max gives
// max, anything between is rounded.
int32_t LimitMouseValue(double v, int32_t min, int32_t max) {
    // Written as a negated comparison so that a NaN v fails v > min and yields min.
    if (!(v > min)) {
        return min;
    }
    if (v >= max) {
        return max;
    }
    // Here min < v < max, so the result stays inside the range; e.g. 12.5 gives 12 and 13.5 gives
    // 14.
    return RoundEven(v);
}

// Tick x is built in 64 bits; this narrows it back, saturating at the int32 bounds.
int32_t ClampToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t RoundEven(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    // Under the default rounding mode nearbyint rounds half to even (2.5 gives 2, 3.5 gives 4);
    // infinities are then clamped to the int32 bounds.
    const double r = std::nearbyint(v);
    return static_cast<int32_t>(std::clamp(r, kInt32Min, kInt32Max));
}

SliderGeometry ComputeGeometry(double widthTwips, double thumbWidthTwips) {
    SliderGeometry g;
    // E.g. a 1200-twip surface with a 165-twip thumb: halfThumb = RoundEven(82.5) = 82 and
    // trackLength = 1035.
    g.halfThumb = RoundEven(thumbWidthTwips / 2.0);
    g.trackLength = RoundEven(widthTwips - thumbWidthTwips);
    return g;
}

std::optional<double> TrackPoint(const SliderGeometry& g, double v, int32_t max) {
    if (max == 0) {
        return std::nullopt;
    }
    // Not clamped: a v outside [0, max] or a negative max gives a point off the track.
    return g.halfThumb + v / max * g.trackLength;
}

int32_t ValueFromDrag(const SliderGeometry& g, double x, int32_t min, int32_t max) {
    double v = 0.0;
    if (g.trackLength != 0) {
        // With halfThumb 82, trackLength 1035 and max 100, x = 600 gives 518 * 100 / 1035 ≈ 50.05,
        // which rounds to 50.
        v = (x - g.halfThumb) * (static_cast<double>(max) / g.trackLength);
    }
    return LimitMouseValue(v, min, max);
}

int32_t ValueFromClick(const SliderGeometry& g, int32_t clickX, int32_t min, int32_t max) {
    double v = 0.0;
    if (g.trackLength != 0) {
        // The division comes first here, and clickX is an integer pixel-free twip position.
        v = static_cast<double>(max) / g.trackLength * (static_cast<double>(clickX) - g.halfThumb);
    }
    return LimitMouseValue(v, min, max);
}

int32_t ThumbLeft(const SliderGeometry& g, int32_t value, int32_t min, int32_t max,
                  int32_t previous) {
    // The range ends are tested first, so the extreme values pin the thumb to 0 or trackLength
    // even when max is 0.
    if (value <= min) {
        return 0;
    }
    if (value >= max) {
        return g.trackLength;
    }
    if (max == 0) {
        return previous;
    }
    // The thumb sits at value / max of the track; e.g. value 50, max 100, trackLength 1035 gives
    // 517.5, which rounds to 518.
    return RoundEven(static_cast<double>(value) / max * g.trackLength);
}

std::vector<int32_t> TickPositions(const SliderGeometry& g, int32_t tickNumber,
                                   int32_t surfaceWidth) {
    std::vector<int32_t> ticks;
    // Spacing is kept in 64 bits so halfThumb + i * spacing cannot overflow; e.g. trackLength 1035
    // with tickNumber 10 gives RoundEven(103.5) = 104.
    const int64_t spacing =
        tickNumber > 0 ? RoundEven(static_cast<double>(g.trackLength) / tickNumber) : 0;
    const int64_t count = std::max<int64_t>(tickNumber, 0);
    for (int64_t i = 0; i <= count; ++i) {
        const int64_t x = g.halfThumb + i * spacing;
        // The first tick is always kept; the loop stops at the first later tick that would fall on
        // the same place or off the surface, and since spacing is fixed every tick after it would
        // too.
        if (i > 0 && (spacing == 0 || x > surfaceWidth || x < 0)) {
            break;
        }
        ticks.push_back(ClampToInt32(x));
    }
    return ticks;
}

int32_t ClampValue(int32_t v, int32_t min, int32_t max) {
    if (v > max) {
        v = max;
    }
    if (v < min) {
        v = min;
    }
    return v;
}

int32_t ValueAfterKey(int keyCode, int32_t value, int32_t min, int32_t max, int32_t smallChange,
                      int32_t largeChange) {
    // 64-bit arithmetic keeps value plus or minus a change near the int32 limits exact until
    // clamped.
    int64_t next = value;
    switch (keyCode) {
        case vk::kPrior:
            next = static_cast<int64_t>(value) - largeChange;
            // Each arm pins to the end it moves toward; a negative change moves the other way, and
            // the clamping below catches that.
            next = next <= min ? min : next;
            break;
        case vk::kNext:
            next = static_cast<int64_t>(value) + largeChange;
            next = next >= max ? max : next;
            break;
        case vk::kLeft:
            next = static_cast<int64_t>(value) - smallChange;
            next = next <= min ? min : next;
            break;
        case vk::kRight:
            next = static_cast<int64_t>(value) + smallChange;
            next = next >= max ? max : next;
            break;
        // Any other key, including Up, Down, Home and End, leaves the value unchanged.
        default:
            return value;
    }
    // The value write's clamping, done before narrowing so that nothing overflows.
    if (next > max) {
        next = max;
    }
    if (next < min) {
        next = min;
    }
    return static_cast<int32_t>(next);
}

}  // namespace slider

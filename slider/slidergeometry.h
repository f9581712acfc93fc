#pragma once

// The slider's arithmetic, free of any widget: where a value stands on the track,
// which value a mouse position gives, where the thumb and the ticks go. All
// positions are twips of the control's surface (15 to the pixel).

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/design.h"

namespace slider {

using platform::kTwipsPerPixel;

// Rounded to the nearest integer, a half going to the even one.
int32_t RoundEven(double v);

struct SliderGeometry {
    int32_t halfThumb = 0;    // half the thumb's width; the left end of the track
    int32_t trackLength = 0;  // the thumb's travel: surface width less the thumb's width
};

// Geometry for a surface `widthTwips` wide and a thumb `thumbWidthTwips` wide.
SliderGeometry ComputeGeometry(double widthTwips, double thumbWidthTwips);

// The track point of value v: halfThumb + v / max * trackLength. Nothing when max is 0.
std::optional<double> TrackPoint(const SliderGeometry& g, double v, int32_t max);

// The value for a drag to x: (x - halfThumb) * (max / trackLength), limited to
// [min, max] and rounded; a trackLength of 0 takes v = 0.
int32_t ValueFromDrag(const SliderGeometry& g, double x, int32_t min, int32_t max);

// The value for a click at clickX: max / trackLength * (clickX - halfThumb), limited
// and rounded as above.
int32_t ValueFromClick(const SliderGeometry& g, int32_t clickX, int32_t min, int32_t max);

// The thumb's left edge for `value`; `previous` is kept when it cannot be computed
// (max 0 with min < value < 0).
int32_t ThumbLeft(const SliderGeometry& g, int32_t value, int32_t min, int32_t max,
                  int32_t previous);

// The x of every tick, left to right: tickNumber + 1 ticks spaced
// trackLength / tickNumber (rounded) apart from halfThumb; a single tick at halfThumb
// when tickNumber is 0 or negative. Ticks that would coincide or lie right of
// `surfaceWidth` are left out, as drawing them changes nothing.
std::vector<int32_t> TickPositions(const SliderGeometry& g, int32_t tickNumber,
                                   int32_t surfaceWidth);

// The new value for a key (virtual-key code) going down; the value itself for any
// key that moves nothing. Computed without overflow.
int32_t ValueAfterKey(int keyCode, int32_t value, int32_t min, int32_t max, int32_t smallChange,
                      int32_t largeChange);

// The value write's clamping: above max gives max, then below min gives min.
int32_t ClampValue(int32_t v, int32_t min, int32_t max);

}  // namespace slider

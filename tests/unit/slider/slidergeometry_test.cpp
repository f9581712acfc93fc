#include "slider/slidergeometry.h"

#include <gtest/gtest.h>

#include <limits>

#include "slider/virtualkeys.h"

namespace slider {
namespace {

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

TEST(SliderRounding, HalvesGoToEven) {
    const struct {
        double in;
        int32_t out;
    } cases[] = {{82.5, 82}, {83.5, 84}, {2.5, 2},        {-0.5, 0},       {-1.5, -2},
                 {0.49, 0},  {7.51, 8},  {1e12, kIntMax}, {-1e12, kIntMin}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundEven(c.in), c.out) << c.in;
    }
}

TEST(SliderGeometry, HalfThumbAndTrackLengthPerThumb) {
    // 11-pixel timeline thumb, 12-pixel ball, 16-pixel flat bar.
    const struct {
        int thumbTwips;
        int width;
        int32_t half;
        int32_t track;
    } cases[] = {{165, 8805, 82, 8640},
                 {180, 1080, 90, 900},
                 {240, 3525, 120, 3285},
                 {165, 165, 82, 0},
                 {165, 0, 82, -165}};
    for (const auto& c : cases) {
        const SliderGeometry g = ComputeGeometry(c.width, c.thumbTwips);
        EXPECT_EQ(g.halfThumb, c.half) << c.thumbTwips;
        EXPECT_EQ(g.trackLength, c.track) << c.thumbTwips << " " << c.width;
    }
}

TEST(SliderGeometry, TrackPointStartsAtHalfThumbAndIgnoresMin) {
    const SliderGeometry g{82, 1000};
    EXPECT_DOUBLE_EQ(*TrackPoint(g, 0, 1000), 82.0);
    EXPECT_DOUBLE_EQ(*TrackPoint(g, 1000, 1000), 1082.0);
    EXPECT_DOUBLE_EQ(*TrackPoint(g, 11, 1000), 93.0);
    EXPECT_FALSE(TrackPoint(g, 5, 0).has_value());
}

TEST(SliderGeometry, ValueFromMousePositions) {
    const SliderGeometry g{82, 1000};
    const struct {
        double x;
        int32_t min;
        int32_t max;
        int32_t value;
    } cases[] = {
        {0, 0, 1000, 0},        // left of the track: Min
        {40, 5, 1000, 5},       // ... also when Min is above 0
        {82, 0, 1000, 0},       // the track's start
        {582, 0, 1000, 500},    // middle
        {1082, 0, 1000, 1000},  // the track's end
        {5000, 0, 1000, 1000},  // right of the track: Max
        {5000, 10, 5, 5},       // Max when v is not below Max (the write then makes it Min)
        {84.5, 0, 1000, 2},     // 2.5 rounds to the even 2
        {85.5, 0, 1000, 4},     // 3.5 rounds to 4
        {582, 0, 0, 0},         // Max 0: v = 0
        {582, -100, 10, 5},     // scale 10/1000
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueFromDrag(g, c.x, c.min, c.max), c.value) << c.x << " " << c.min;
        if (c.x == static_cast<int32_t>(c.x)) {  // the click rounds its x first
            EXPECT_EQ(ValueFromClick(g, static_cast<int32_t>(c.x), c.min, c.max), c.value);
        }
    }
    EXPECT_EQ(ValueFromClick(g, 0, 0, 1000), 0);
    EXPECT_EQ(ValueFromClick(g, 582, 0, 1000), 500);
    EXPECT_EQ(ValueFromClick(g, 99999, 0, 1000), 1000);
    EXPECT_EQ(ValueFromClick(g, 87, -1000, 1000), 5);
}

TEST(SliderGeometry, ZeroTrackLengthTakesZero) {
    const SliderGeometry g{82, 0};
    EXPECT_EQ(ValueFromDrag(g, 500, -10, 1000), 0);
    EXPECT_EQ(ValueFromClick(g, 500, -10, 1000), 0);
    EXPECT_EQ(ValueFromDrag(g, 500, 20, 1000), 20);
}

TEST(SliderGeometry, ThumbLeftEdge) {
    const SliderGeometry g{82, 8640};
    EXPECT_EQ(ThumbLeft(g, 10, 10, 1000, 77), 0);      // at Min: left end
    EXPECT_EQ(ThumbLeft(g, 11, 10, 1000, 77), 95);     // 95.04
    EXPECT_EQ(ThumbLeft(g, 1000, 0, 1000, 77), 8640);  // at Max: right end
    EXPECT_EQ(ThumbLeft(g, 1500, 0, 1000, 77), 8640);
    EXPECT_EQ(ThumbLeft(g, 500, 0, 1000, 77), 4320);
    // Max 0: placed without division where possible, else left where it was.
    EXPECT_EQ(ThumbLeft(g, 0, 0, 0, 77), 0);
    EXPECT_EQ(ThumbLeft(g, 3, 0, 0, 77), 8640);
    EXPECT_EQ(ThumbLeft(g, -3, -10, 0, 77), 77);
}

TEST(SliderGeometry, TickPositions) {
    const SliderGeometry g{82, 1000};
    EXPECT_EQ(TickPositions(g, 3, 1165), (std::vector<int32_t>{82, 415, 748, 1081}));
    EXPECT_EQ(TickPositions(g, 10, 1165).size(), 11u);
    EXPECT_EQ(TickPositions(g, 10, 1165).back(), 1082);
    EXPECT_EQ(TickPositions(g, 0, 1165), (std::vector<int32_t>{82}));
    EXPECT_EQ(TickPositions(g, -4, 1165), (std::vector<int32_t>{82}));
    // Many ticks: coinciding lines drawn once, and no endless loop.
    EXPECT_EQ(TickPositions(g, kIntMax, 1165), (std::vector<int32_t>{82}));
    EXPECT_EQ(TickPositions(g, 400, 1165).size(), 401u);  // spacing 2 (2.5 to even)
}

TEST(SliderClamp, MaxFirstThenMin) {
    EXPECT_EQ(ClampValue(1005, 0, 1000), 1000);
    EXPECT_EQ(ClampValue(-5, 0, 1000), 0);
    EXPECT_EQ(ClampValue(500, 0, 1000), 500);
    for (int32_t v : {-100, 0, 5, 7, 10, 11, 1000}) {
        EXPECT_EQ(ClampValue(v, 10, 5), 10) << v;
    }
}

TEST(SliderKeys, NewValues) {
    const struct {
        int key;
        int32_t value, min, max, small, large, expected;
    } cases[] = {
        {vk::kRight, 0, 0, 1000, 1, 10, 1},
        {vk::kLeft, 5, 0, 1000, 1, 10, 4},
        {vk::kLeft, 0, 0, 1000, 1, 10, 0},
        {vk::kNext, 0, 0, 1000, 1, 10, 10},
        {vk::kPrior, 5, 0, 1000, 1, 10, 0},
        {vk::kNext, 995, 0, 1000, 1, 10, 1000},
        {vk::kRight, 500, 0, 1000, 0, 0, 500},  // changes of 0 move nothing
        {vk::kNext, 500, 0, 1000, 0, 0, 500},
        {vk::kHome, 500, 0, 1000, 1, 10, 500},  // not a listed key
        {vk::kUp, 500, 0, 1000, 1, 10, 500},
        // No overflow at the ends of the range.
        {vk::kNext, kIntMax - 1, 0, kIntMax, 1, kIntMax, kIntMax},
        {vk::kPrior, kIntMin + 1, kIntMin, 0, 1, kIntMax, kIntMin},
        {vk::kRight, 0, 0, kIntMax, kIntMin, 10, 0},
        {vk::kNext, 0, -5, kIntMax, 1, kIntMin, -5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueAfterKey(c.key, c.value, c.min, c.max, c.small, c.large), c.expected)
            << c.key << " from " << c.value;
    }
}

}  // namespace
}  // namespace slider

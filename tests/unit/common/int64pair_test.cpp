/*
 * Checks the helpers that treat two 32-bit halves, low first and high second, as one signed 64-bit
 * count. The cases cover the count's text, its sign, its value as seconds counted in microseconds,
 * its round trip through a Currency count, and a seek position scaled from a duration. Pairs are
 * built from two halves or with Int64Pair::FromInt64, and read back with ToInt64.
 */
#include "common/int64pair.h"

#include <gtest/gtest.h>

namespace {

// Text is given only when the high half is zero and the low half is not negative, so the largest
// value shown is 2147483647.
TEST(Int64Pair, TextIsNotAvailableOutsideThirtyOneBits) {
    EXPECT_EQ(PairToText(0, 1), "N/A");
    EXPECT_EQ(PairToText(-1, -1), "N/A");
    EXPECT_EQ(PairToText(-5, 0), "N/A");
    EXPECT_EQ(PairToText(2147483647, 0), "2147483647");
    EXPECT_EQ(PairToText(0, 0), "0");
}

// The low half is read as unsigned and only the high half carries the sign. So {-1, 0} is
// positive, and any negative high half makes the pair negative.
TEST(Int64Pair, SignTests) {
    const struct {
        int32_t low, high;
        bool positive, negative;
    } cases[] = {{0, 0, false, false},
                 {5, -1, false, true},
                 {0, 1, true, false},
                 {-1, 0, true, false},  // the low half counts as 4294967295
                 {1, 0, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(PairIsPositive(c.low, c.high), c.positive) << c.low << "," << c.high;
        EXPECT_EQ(Int64IsPositive({c.low, c.high}), c.positive);
        EXPECT_EQ(PairIsNegative(c.low, c.high), c.negative);
    }
}

TEST(Int64Pair, SecondsAndCurrency) {
    EXPECT_DOUBLE_EQ(PairToSeconds(1500000, 0), 1.5);
    // The pair (0, 1) is 2^32 microseconds, which gives 4294.967296 seconds.
    EXPECT_DOUBLE_EQ(PairToSeconds(0, 1), 4294.967296);
    EXPECT_DOUBLE_EQ(Int64ToSeconds({-1, -1}), -0.000001);
    EXPECT_EQ(PairToCur(1500000, 0).count, 1500000);
    Int64Pair pair;
    CurToInt64(pair, Currency{(int64_t{7} << 32) + 9});
    EXPECT_EQ(pair, (Int64Pair{9, 7}));
    EXPECT_EQ(Int64ToCur(pair).count, (int64_t{7} << 32) + 9);
}

TEST(Int64Pair, CurrencyFromDoubleRoundsTiesToEven) {
    EXPECT_EQ(CurFromDouble(0.00005)->count, 0);  // 0.5 ten-thousandths
    EXPECT_EQ(CurFromDouble(-1.25)->count, -12500);
    EXPECT_FALSE(CurFromDouble(1e300));
}

TEST(SeekPosition, IsDurationTimesValueOverMax) {
    const struct {
        int64_t duration;
        int32_t value, max;
        int64_t expected;
    } cases[] = {{10000000, 333, 1000, 3330000},
                 {10000000, 1, 3, 3333333},
                 {10000000, 2, 3, 6666667},
                 {90250000, 902, 902, 90250000},
                 {5, 1, 2, 2},  // 2.5 µs, tie to even
                 {7, 1, 2, 4},  // 3.5 µs, tie to even
                 {10000000, 0, 1000, 0}};
    // The product is rounded half to even. For example, 10000000 × 1 / 3 = 3333333.33 gives
    // 3333333, 2 / 3 gives 6666666.67 and so 6666667, 5 × 1 / 2 = 2.5 gives 2, and 7 × 1 / 2 = 3.5
    // gives 4.
    for (const auto& c : cases) {
        const auto pos = SeekPosition(Int64Pair::FromInt64(c.duration), c.value, c.max);
        ASSERT_TRUE(pos);
        EXPECT_EQ(pos->ToInt64(), c.expected) << c.duration << "*" << c.value << "/" << c.max;
    }
}

TEST(SeekPosition, FailsWhenTheProductLeavesTheRange) {
    const Int64Pair huge = Int64Pair::FromInt64(int64_t{1} << 62);
    // (1 << 62) × 4 is past the int64 range, and a zero max leaves no quotient; both give an empty
    // result.
    EXPECT_FALSE(SeekPosition(huge, 4, 10));
    EXPECT_FALSE(SeekPosition(Int64Pair::FromInt64(1000), 1, 0));
}

}  // namespace

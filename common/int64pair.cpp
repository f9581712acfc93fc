#include "common/int64pair.h"

#include <cfenv>
#include <cmath>
#include <limits>

bool PairIsNegative(int32_t /*low*/, int32_t high) {
    return high < 0;
}

bool PairIsPositive(int32_t low, int32_t high) {
    return (low != 0 || high != 0) && high >= 0;
}

bool Int64IsPositive(const Int64Pair& pair) {
    return PairIsPositive(pair.low, pair.high);
}

Currency PairToCur(int32_t low, int32_t high) {
    return {Int64Pair{low, high}.ToInt64()};
}

Currency Int64ToCur(const Int64Pair& pair) {
    return {pair.ToInt64()};
}

void CurToInt64(Int64Pair& pair, const Currency& cur) {
    pair = Int64Pair::FromInt64(cur.count);
}

double PairToSeconds(int32_t low, int32_t high) {
    return PairToCur(low, high).ToDouble() / 100.0;
}

double Int64ToSeconds(const Int64Pair& pair) {
    return PairToSeconds(pair.low, pair.high);
}

QString PairToText(int32_t low, int32_t high) {
    if (high != 0 || low < 0) {
        return QStringLiteral("N/A");
    }
    return QString::number(low);
}

std::optional<Currency> CurFromDouble(double value) {
    const double scaled = value * 10000.0;
    // 2^63 is exactly representable; anything at or beyond it leaves the range.
    constexpr double kLimit = 9223372036854775808.0;
    if (!std::isfinite(scaled) || scaled >= kLimit || scaled < -kLimit) {
        return std::nullopt;
    }
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(scaled);
    std::fesetround(saved);
    if (rounded >= kLimit) {
        return std::nullopt;
    }
    return Currency{static_cast<int64_t>(rounded)};
}

std::optional<Int64Pair> SeekPosition(const Int64Pair& duration, int32_t value, int32_t max) {
    if (max == 0) {
        return std::nullopt;
    }
    // The product of two currency values: duration count * value, exact in 64 bits
    // or a failure when it leaves the range.
    int64_t product = 0;
    if (__builtin_mul_overflow(duration.ToInt64(), static_cast<int64_t>(value), &product)) {
        return std::nullopt;
    }
    // The product is a count of ten-thousandths; as a currency value it is
    // product / 10000. Divided by max and turned back into a currency value.
    const double quotient = (static_cast<double>(product) / 10000.0) / max;
    const auto cur = CurFromDouble(quotient);
    if (!cur) {
        return std::nullopt;
    }
    // The currency value now holds the microseconds as its value: its count is
    // microseconds * 10000; the stored pair takes the count's 8 bytes.
    Int64Pair pair;
    CurToInt64(pair, *cur);
    return pair;
}

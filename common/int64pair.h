#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// A signed 64-bit count carried as two 32-bit halves, low then high, as the
// media component hands durations and positions (microseconds) and byte counts.
// The value is high * 2^32 + low, with low read as unsigned.
struct Int64Pair {
    int32_t low = 0;
    int32_t high = 0;

    static Int64Pair FromInt64(int64_t v) {
        const auto u = static_cast<uint64_t>(v);
        return {static_cast<int32_t>(static_cast<uint32_t>(u & 0xFFFFFFFFu)),
                static_cast<int32_t>(static_cast<uint32_t>(u >> 32))};
    }
    int64_t ToInt64() const {
        return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                    static_cast<uint32_t>(low));
    }
    friend bool operator==(const Int64Pair&, const Int64Pair&) = default;
};

// The same 8 bytes read as a currency value: a signed count of ten-thousandths.
struct Currency {
    int64_t count = 0;  // value * 10000
    double ToDouble() const { return static_cast<double>(count) / 10000.0; }
    friend bool operator==(const Currency&, const Currency&) = default;
};

bool PairIsNegative(int32_t low, int32_t high);
bool PairIsPositive(int32_t low, int32_t high);
bool Int64IsPositive(const Int64Pair& pair);
Currency PairToCur(int32_t low, int32_t high);
Currency Int64ToCur(const Int64Pair& pair);
void CurToInt64(Int64Pair& pair, const Currency& cur);
double PairToSeconds(int32_t low, int32_t high);
double Int64ToSeconds(const Int64Pair& pair);
QString PairToText(int32_t low, int32_t high);

// A double turned into a currency value: rounded to the nearest ten-thousandth,
// ties to even; nothing when it leaves the currency range.
std::optional<Currency> CurFromDouble(double value);

// Position for a timeline value: duration * value / max in microseconds,
// rounded to a whole microsecond, ties to even. Nothing when the product
// leaves the currency range or max is 0; the caller then skips its seek.
std::optional<Int64Pair> SeekPosition(const Int64Pair& duration, int32_t value, int32_t max);

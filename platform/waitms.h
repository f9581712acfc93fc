#pragma once

// The millisecond clock and the wait that lets window events run meanwhile.

#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds of a steady clock, modulo 2^32 (it wraps after about 49.7 days).
uint32_t MillisecondClock();

// Milliseconds from `start` to `now` on the wrapping clock.
inline uint32_t ElapsedMs(uint32_t start, uint32_t now) {
    return now - start;
}

// Processes pending window events until `ms` milliseconds have passed on `clock`.
// A wrap of the clock in between does not end or lengthen the wait.
void WaitMs(int32_t ms, const std::function<uint32_t()>& clock = MillisecondClock);

}  // namespace platform

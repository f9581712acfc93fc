/*
 * Provides the wrapping millisecond clock and a wait that keeps processing events. WaitMs measures
 * elapsed time with ElapsedMs, whose unsigned subtraction stays right across a wrap.
 */
#include "platform/waitms.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>

namespace platform {

uint32_t MillisecondClock() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void WaitMs(int32_t ms, const std::function<uint32_t()>& clock) {
    const uint32_t start = clock();
    // Because this is a do-while loop, events are processed at least once even when ms is zero or
    // negative.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    } while (ms > 0 && ElapsedMs(start, clock()) < static_cast<uint32_t>(ms));
}

}  // namespace platform

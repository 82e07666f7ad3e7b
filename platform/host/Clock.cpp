/*
 * Reads the system's wall time, steady time and zone offset; monotonic time counts from the
 * clock's construction.
 */
#include "platform/host/Clock.h"

#include <chrono>
#include <ctime>

namespace platform::host {

namespace {
std::int64_t steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

SystemClock::SystemClock() : startNs_(steadyNs()) {}

std::int64_t SystemClock::wallMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t SystemClock::monotonicMs() const {
    // Division drops the partial millisecond: 1,999,999 ns elapsed gives 1.
    return (steadyNs() - startNs_) / 1000000;
}

int SystemClock::zoneOffsetMinutes() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return 0;
    // tm_gmtoff is in seconds east of UTC, so 7200 gives 120.
    return static_cast<int>(local.tm_gmtoff / 60);
}

} // namespace platform::host

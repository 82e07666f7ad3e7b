/*
 * Reads the time from the browser through small JavaScript calls, with monotonic time counted from
 * the construction of the clock.
 */
#include "platform/backends/web/BrowserClock.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

// clang-format off
EM_JS(double, qm_clock_wall, (), { return Date.now(); });
// clang-format on
// clang-format off
EM_JS(int, qm_clock_zone, (), { return -new Date().getTimezoneOffset(); });
// clang-format on

namespace platform::backends::web {

BrowserClock::BrowserClock() : start_(emscripten_get_now()) {}

std::int64_t BrowserClock::wallMs() const {
    return std::int64_t(qm_clock_wall());
}

std::int64_t BrowserClock::monotonicMs() const {
    // Clamped at 0, then rounded down: a start of 100.6 and a reading of 103.2 give 2.
    return std::int64_t(std::floor(std::max(emscripten_get_now() - start_, 0.0)));
}

int BrowserClock::zoneOffsetMinutes() const {
    return qm_clock_zone();
}

} // namespace platform::backends::web

#pragma once
// The browser's clocks: Date.now() for the wall clock, performance.now() for the monotonic one
// (from when the clock was made), and the zone offset of the browser's local time now
// (-Date.prototype.getTimezoneOffset(), so it follows daylight saving).

#include "platform/host/Clock.h"

namespace platform::backends::web {

class BrowserClock final : public host::Clock {
public:
    BrowserClock();
    [[nodiscard]] std::int64_t wallMs() const override;
    [[nodiscard]] std::int64_t monotonicMs() const override;
    [[nodiscard]] int zoneOffsetMinutes() const override;

private:
    double start_;
};

} // namespace platform::backends::web

#pragma once
// Time as the host gives it: the wall clock, a monotonic counter and the local zone offset.
//
// Everything that reads time asks a Clock, never the system directly, so that tests drive time by
// hand (ManualClock). The animation clock (the juggler) is separate: it advances by the seconds of
// each frame and is not read from here.

#include <cstdint>

namespace platform::host {

class Clock {
public:
    virtual ~Clock() = default;

    /// Milliseconds since 1970-01-01T00:00:00Z (may jump when the user changes the system time).
    [[nodiscard]] virtual std::int64_t wallMs() const = 0;
    /// Milliseconds since the program (or the clock) started; never goes back.
    [[nodiscard]] virtual std::int64_t monotonicMs() const = 0;
    /// Minutes to add to UTC to get local time now (Madrid in summer: +120). Follows daylight saving.
    [[nodiscard]] virtual int zoneOffsetMinutes() const = 0;
};

/// The machine's clocks (std::chrono, the C library's local time).
class SystemClock final : public Clock {
public:
    SystemClock();
    [[nodiscard]] std::int64_t wallMs() const override;
    [[nodiscard]] std::int64_t monotonicMs() const override;
    [[nodiscard]] int zoneOffsetMinutes() const override;

private:
    std::int64_t startNs_;
};

/// A clock that moves only when told: advance() moves the wall and monotonic time together.
/// Starts at the given wall time (default 2024-01-01T12:00:00Z), monotonic 0, zone offset 0.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t startWallMs = 1704110400000) : wallMs_(startWallMs) {}

    [[nodiscard]] std::int64_t wallMs() const override { return wallMs_; }
    [[nodiscard]] std::int64_t monotonicMs() const override { return monotonicMs_; }
    [[nodiscard]] int zoneOffsetMinutes() const override { return zoneOffset_; }

    /// Moves both clocks forward; a negative step is ignored (time never goes back here).
    void advance(std::int64_t ms) {
        if (ms <= 0) return;
        wallMs_ += ms;
        monotonicMs_ += ms;
    }
    /// Sets the wall clock alone (as a user changing the system time would).
    void setWallMs(std::int64_t ms) { wallMs_ = ms; }
    void setZoneOffsetMinutes(int minutes) { zoneOffset_ = minutes; }

private:
    std::int64_t wallMs_;
    std::int64_t monotonicMs_ = 0;
    int zoneOffset_ = 0;
};

} // namespace platform::host

#pragma once

#include <chrono>
#include <memory>

namespace game::core::utils {

/// A moment as the game handles dates: milliseconds on the UTC time line.
using Date = std::chrono::sys_time<std::chrono::milliseconds>;

/// Where the current time comes from, so that tests can set it by hand.
class WallClock {
public:
    virtual ~WallClock() = default;
    /// The current moment.
    [[nodiscard]] virtual Date now() const = 0;
};

/// The device's clock.
class SystemWallClock final : public WallClock {
public:
    [[nodiscard]] Date now() const override {
        return std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    }
};

/// A clock that stands still until it is set or advanced (tests).
class ManualWallClock final : public WallClock {
public:
    explicit ManualWallClock(Date start = Date{}) : now_(start) {}
    [[nodiscard]] Date now() const override { return now_; }
    void set(Date moment) { now_ = moment; }
    void advance(std::chrono::milliseconds by) { now_ += by; }

private:
    Date now_;
};

} // namespace game::core::utils

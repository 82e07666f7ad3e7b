#pragma once

#include "platform/host/Clock.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

namespace game::core::utils {

/// A moment as the game handles dates: milliseconds on the UTC time line.
using Date = std::chrono::sys_time<std::chrono::milliseconds>;

/// Date operations on the backend's time stamps, used to decide whether a waiting period (the 18
/// hours between two energy gifts to the same friend) is over.
///
/// Backend stamps are UTC. Both the stamps and "now" are handled on the UTC time line, so every
/// time left is independent of the device's time zone, across daylight-saving changes too.
class Utils {
public:
    /// Reads an ISO 8601 stamp of the backend ("2015-06-01T12:34:56.789Z"): every letter becomes
    /// a space, everything from the first "." is cut (the fraction of a second), every "-"
    /// becomes "/", and the rest, "year/month/day hours:minutes:seconds", is read as UTC wall-clock
    /// time (the time may be left out, or given without seconds). Null, with a logged warning, for
    /// a text that does not read as a valid date.
    [[nodiscard]] static std::optional<Date> dateFormatter(std::string_view isoDate);

    /// The end of a waiting period of `limitHours` (x 3,600,000 ms, cut to whole milliseconds)
    /// that began at `initialDate`: null when at least that long has passed since then (the
    /// period is over), else `initialDate` + the limit. A stamp in the future gives an end more
    /// than the limit ahead. A limit that is not a finite number counts as over.
    [[nodiscard]] static std::optional<Date> checkDateInterval(Date initialDate, double limitHours);

    /// The current moment, from the clock's wall time (by default the device's clock).
    [[nodiscard]] static Date currentDate();
    /// What is left until `end` (negative once it has passed): what callers show as hours and
    /// minutes after `checkDateInterval` answered a date.
    [[nodiscard]] static std::chrono::milliseconds timeLeft(Date end);

    /// Replaces the clock (null restores the device's clock). Only its wall time is read.
    static void setClock(std::shared_ptr<const platform::host::Clock> clock);
    [[nodiscard]] static const platform::host::Clock& clock();
};

} // namespace game::core::utils

/*
 * Turns backend time stamps into moments and measures waiting periods against one replaceable
 * clock. A stamp is first rewritten with plain separators, then read by a small cursor that
 * refuses leftover text and impossible dates. The clock sits in a single static slot; the interval
 * and time-left calculations reach it through currentDate, so replacing it moves them together.
 */
#include "core/utils/Utils.h"

#include "platform/host/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace game::core::utils {

namespace {

// Built on first use, so it works whatever the order of static initialisation. The slot is not
// null: setClock puts the system clock in place of a null one.
std::shared_ptr<const platform::host::Clock>& clockSlot() {
    static std::shared_ptr<const platform::host::Clock> clock =
        std::make_shared<platform::host::SystemClock>();
    return clock;
}

// A cursor over the normalised stamp "YYYY/MM/DD hh:mm:ss".
struct Reader {
    std::string_view text;
    std::size_t at = 0;

    void skipSpaces() {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    }
    bool number(int& out) {
        const char* first = text.data() + at;
        const char* last = text.data() + text.size();
        // from_chars would accept a minus sign for an int; asking for a digit first keeps negative
        // fields out, so the range check later needs upper bounds alone.
        if (first == last || !std::isdigit(static_cast<unsigned char>(*first))) return false;
        auto [ptr, ec] = std::from_chars(first, last, out);
        if (ec != std::errc()) return false;
        at += static_cast<std::size_t>(ptr - first);
        return true;
    }
    bool expect(char c) {
        if (at < text.size() && text[at] == c) {
            ++at;
            return true;
        }
        return false;
    }
    [[nodiscard]] bool atEnd() const { return at == text.size(); }
};

std::optional<Date> readNormalised(std::string_view text) {
    Reader r{text};
    int year = 0, month = 0, day = 0, hours = 0, minutes = 0, seconds = 0;
    r.skipSpaces();
    if (!r.number(year) || !r.expect('/') || !r.number(month) || !r.expect('/') || !r.number(day))
        return std::nullopt;
    r.skipSpaces();
    if (!r.atEnd()) {
        if (!r.number(hours) || !r.expect(':') || !r.number(minutes)) return std::nullopt;
        // Seconds may be missing, but a colon promises them: "12:34" reads as 12:34:00, while
        // "12:34:" is refused.
        if (r.expect(':') && !r.number(seconds)) return std::nullopt;
        r.skipSpaces();
        if (!r.atEnd()) return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    return time_point_cast<milliseconds>(sys_days{date} + std::chrono::hours{hours} +
                                         std::chrono::minutes{minutes} + std::chrono::seconds{seconds});
}

} // namespace

std::optional<Date> Utils::dateFormatter(std::string_view isoDate) {
    std::string text;
    text.reserve(isoDate.size());
    for (char c : isoDate) {
        if (c == '.') break; // the fraction of a second, and anything after it
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        text.push_back(letter ? ' ' : c == '-' ? '/' : c);
    }
    auto date = readNormalised(text);
    if (!date)
        platform::host::log::warn("utils", "not a readable time stamp: \"" + std::string(isoDate) + "\"");
    return date;
}

std::optional<Date> Utils::checkDateInterval(Date initialDate, double limitHours) {
    // For 18 hours this is 64,800,000 ms. The finiteness test comes after the product, so it also
    // catches a huge limit that overflowed to infinity.
    double limitMs = std::trunc(limitHours * 3'600'000.0);
    if (!std::isfinite(limitMs)) return std::nullopt;
    // About 285,000 years: far beyond any waiting period, and safe from overflow below.
    constexpr double longest = 9.0e15;
    limitMs = std::clamp(limitMs, -longest, longest);
    const std::chrono::milliseconds limit{static_cast<long long>(limitMs)};
    const auto elapsed = currentDate() - initialDate;
    // Reaching the limit exactly counts as over, so a limit of 0 that begins now gives null.
    if (elapsed >= limit) return std::nullopt;
    return initialDate + limit;
}

Date Utils::currentDate() {
    return Date{std::chrono::milliseconds{clock().wallMs()}};
}

std::chrono::milliseconds Utils::timeLeft(Date end) {
    return end - currentDate();
}

void Utils::setClock(std::shared_ptr<const platform::host::Clock> clock) {
    clockSlot() = clock ? std::move(clock) : std::make_shared<platform::host::SystemClock>();
}

const platform::host::Clock& Utils::clock() {
    // The reference lasts until setClock replaces the clock, unless someone else still shares
    // ownership of it.
    return *clockSlot();
}

} // namespace game::core::utils

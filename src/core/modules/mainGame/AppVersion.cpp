/*
 * Orders dotted version texts by turning each into a list of whole numbers and comparing the lists
 * from the left. The minimum check reduces a numeric minimum to text first, so both kinds of
 * minimum go through the same comparison.
 */
#include "core/modules/mainGame/AppVersion.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <sstream>
#include <vector>

namespace game::core::modules::mainGame {

namespace {

// The parts of `text`, each the whole number its leading digits make (0 without any); very long
// runs of digits saturate rather than overflow.
std::vector<std::uint64_t> partsOf(const std::string& text) {
    std::vector<std::uint64_t> parts;
    std::uint64_t value = 0;
    // Cleared by the first non-digit and set again at each dot, so digits after a letter are
    // ignored: "1.0And2.3" gives 1, 0, 3.
    bool inDigits = true;
    for (const char c : text) {
        if (c == '.') {
            parts.push_back(value);
            value = 0;
            inDigits = true;
        } else if (inDigits && std::isdigit(static_cast<unsigned char>(c))) {
            constexpr std::uint64_t limit = 1'000'000'000'000ULL;
            // The cap keeps value * 10 + 9 far inside 64 bits; two parts beyond the cap compare as
            // equal.
            value = std::min(limit, value * 10 + std::uint64_t(c - '0'));
        } else {
            inDigits = false;
        }
    }
    // The last part has no dot after it, so an empty text still yields one part, 0.
    parts.push_back(value);
    return parts;
}

bool hasDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

int AppVersion::compare(const std::string& a, const std::string& b) {
    const auto pa = partsOf(a);
    const auto pb = partsOf(b);
    const std::size_t n = std::max(pa.size(), pb.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t x = i < pa.size() ? pa[i] : 0;
        const std::uint64_t y = i < pb.size() ? pb[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool AppVersion::isBelowMinimum(const std::string& version, const platform::Object& minVersion) {
    if (minVersion.is_string()) return compare(version, minVersion.get<std::string>()) < 0;
    if (minVersion.is_number()) {
        if (!hasDigit(version)) return false;
        std::ostringstream text;
        // The number 3 becomes "3" and 2.6 becomes "2.6".
        text << minVersion.get<double>();
        return compare(version, text.str()) < 0;
    }
    return false;
}

} // namespace game::core::modules::mainGame

/*
 * Turns a loosely typed catalogue entry into a `Card` and answers questions about its tags. The
 * tag text is split first because it decides whether the entry is a card; then the other fields
 * are read, with a missing or wrongly typed one falling back to empty text or 0.
 */
#include "core/services/backend/Card.h"

#include <algorithm>
// GCC 12 reports false "maybe uninitialized" warnings inside <regex> under the sanitizers (clang
// has no such warning and would warn about the unknown name instead).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

namespace game::core::services {

namespace {

// Empty pieces are kept: "card,,x" gives "card", "" and "x", and an empty text gives one empty
// piece, so the result is never empty.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return pieces;
        start = comma + 1;
    }
}

std::string textOf(const platform::Object& entry, const char* key) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double numberOf(const platform::Object& entry, const char* key) {
    const auto it = entry.find(key);
    return it != entry.end() && it->is_number() ? it->get<double>() : 0.0;
}

} // namespace

bool Card::hasTag(const std::string& tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

std::string Card::hasTagRegExp(const std::string& pattern) const {
    try {
        // The expression is compiled on each call; a malformed pattern throws here and ends in the
        // empty result below.
        const std::regex expression(pattern);
        for (const auto& tag : tags)
            if (std::regex_search(tag, expression)) return tag;
    } catch (const std::regex_error&) {
    }
    return {};
}

std::optional<Card> Card::fromCatalogueEntry(const platform::Object& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto tags = splitAtCommas(textOf(entry, "tags"));
    if (std::find(tags.begin(), tags.end(), "card") == tags.end()) return std::nullopt;
    // `quantity` and the two display flags keep their defaults, as the entry is not asked for
    // them.
    Card card;
    card.name = textOf(entry, "name");
    card.shortCode = textOf(entry, "shortCode");
    card.description = textOf(entry, "description");
    card.energyAdd = numberOf(entry, "currency1Cost");
    card.dollarsCost = numberOf(entry, "currency2Cost");
    card.tags = std::move(tags);
    return card;
}

} // namespace game::core::services

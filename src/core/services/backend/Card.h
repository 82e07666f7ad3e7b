#pragma once

#include "platform/host/Object.h"

#include <optional>
#include <string>
#include <vector>

namespace game::core::services {

/// A card or booster the game shows or the player owns, made from a catalogue entry.
struct Card {
    std::string name;
    int quantity = 0; ///< owned count, set for the player's cards
    std::string shortCode;
    double energyAdd = 0;   ///< the entry's currency1Cost
    double dollarsCost = 0; ///< the entry's currency2Cost
    std::vector<std::string> tags;
    std::string description;
    bool usableInGameplay = true;
    bool filtered = true; ///< display flag of the boosters selection

    /// True when one of the tags is exactly `tag`.
    [[nodiscard]] bool hasTag(const std::string& tag) const;
    /// The first tag the regular expression matches somewhere in it ("style_[0-9]+" finds
    /// "main_style_2"); empty when none does or the pattern is not a valid expression.
    [[nodiscard]] std::string hasTagRegExp(const std::string& pattern) const;

    /// The card of a catalogue entry, when its comma-separated tags hold exactly "card" (no
    /// trimming: " card" is not the tag). Null otherwise.
    [[nodiscard]] static std::optional<Card> fromCatalogueEntry(const platform::Object& entry);
};

} // namespace game::core::services

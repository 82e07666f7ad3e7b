#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform::animation {
class Juggler;
}
namespace platform::display {
class TextureAtlas;
}
namespace game::core::services {
class GameState;
}

namespace game::theme::components {

class ChapterItem;

/// What `makeChapterCards` needs besides the game progress.
struct ChapterCardsOptions {
    /// A chapter's shown name from its record's "name" key (empty: the key as it is).
    std::function<std::string(const std::string&)> translate = {};
    /// The chapters whose unlock animation already played this run; the ones that play now are
    /// added (null: every chapter just opened plays it).
    std::set<std::string>* unlockAnimated = nullptr;
    std::shared_ptr<platform::display::TextureAtlas> atlas = nullptr;
    std::shared_ptr<platform::animation::Juggler> juggler = nullptr;
};

/// The carousel's cards from the game progress, one per chapter in order: its id, its name, the
/// player's stars in it out of five per level ("7/30"), the cover named with the id. A chapter
/// with a playable level is open and answers taps (`LOAD_CHAPTER`); one that has just opened
/// (one playable level, its first level without a score, not animated yet this run) plays its
/// unlock animation. No chapter list: no cards.
[[nodiscard]] std::vector<std::shared_ptr<ChapterItem>>
makeChapterCards(const core::services::GameState& progress, const ChapterCardsOptions& options = {});

/// The event an open chapter card sends when tapped (bubbling; data: the chapter id).
inline constexpr char LOAD_CHAPTER[] = "modules.map.events.load_chapter";

/// Makes `card` send `LOAD_CHAPTER` when a touch that began on it ends on it.
void listenToChapterTaps(const std::shared_ptr<ChapterItem>& card);

} // namespace game::theme::components

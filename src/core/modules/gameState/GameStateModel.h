#pragma once

#include "platform/host/Object.h"

#include <limits>
#include <map>
#include <memory>
#include <string>

namespace game::core::modules::gameState {

/// The plain record of the game progress: the player's progress as the backend keeps it, the
/// chapters of the configuration document, the catalogue cache and the three server variables.
///
/// Every field is public but the shared-levels map, which changes only through
/// `markLevelShared` and `replaceSharedLevels`.
class GameStateModel {
public:
    /// Map of a tutorial, special object or level id to "done".
    using Flags = std::map<std::string, bool>;
    /// Map of a level id to its accumulated score.
    using Scores = std::map<std::string, double>;

    /// Stars a level can reach.
    static constexpr int MAX_STARS = 5;

    /// The tutorial ids; a tutorial reports its end with "Tutorial Finish" and its id.
    static constexpr char GAME_PLAY_TUROTIAL_1[] = "game_play_1";
    static constexpr char GAME_PLAY_TUTORIAL_2[] = "game_play_2";
    static constexpr char GAME_PLAY_TUTORIAL_3[] = "game_play_3";
    static constexpr char MAIN_MENU_TUTORIAL_1[] = "main_menu_1";
    static constexpr char MAIN_MENU_THIRD_SCENE_TUTORIAL_1[] = "main_menu_third_scene_1";
    static constexpr char SHOP_TUTORIAL[] = "shop_1";
    static constexpr char BOOSTERS_TUTORIAL[] = "boosters_1";
    static constexpr char SCOOPS_TUTORIAL[] = "scoops_1";
    static constexpr char CHALLENGES_TUTORIAL[] = "challenges_1";

    /// Level id to the level's accumulated score.
    Scores levelsScore;
    /// The backend's virtual-goods catalogue, cached here by the shop; the entries are the
    /// shop's own objects. Null until the shop stores one.
    std::shared_ptr<platform::Object> virtualGoods;
    /// The configuration document's chapter list (an array; empty until it has loaded).
    platform::Object chapters = platform::Object::array();
    /// Server variable "challenges" (null until received).
    platform::Object challenges;
    /// Tutorial id to done.
    Flags tutorials;
    /// Special-object id (level id, "_", the item's name) to found.
    Flags specialObjectsFound;
    /// Server variables, NaN until received.
    double timeAttackDuration = std::numeric_limits<double>::quiet_NaN();
    double hintTime = std::numeric_limits<double>::quiet_NaN();

    /// Whether the level was already shared to the social feed.
    [[nodiscard]] bool isLevelShared(const std::string& id) const {
        auto it = sharedLevels_.find(id);
        return it != sharedLevels_.end() && it->second;
    }
    /// Marks the level shared (an existing entry stays).
    void markLevelShared(const std::string& id) { sharedLevels_[id] = true; }
    /// Takes the backend's shared-levels map whole.
    void replaceSharedLevels(Flags levels) { sharedLevels_ = std::move(levels); }

private:
    Flags sharedLevels_;
};

} // namespace game::core::modules::gameState

/*
 * Binds the level type texts to the mode controllers that play them, and looks up a type's
 * boosters in that same table. Types match exactly, including case.
 */
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectController.h"
#include "core/modules/gameplay/hiddenStars/HiddenStarsController.h"
#include "core/modules/gameplay/puzzle/PuzzleController.h"
#include "core/modules/gameplay/sevenDiff/SevenDiffController.h"

namespace game::core::modules::gameplay {

// Every game mode the levels can name, by level type.
GameplayTypeTable GameLevelController::GAMEPLAY_TYPES = {
    {"puzzle", GameplayType::of<PuzzleController>()},
    {"7Diff", GameplayType::of<SevenDiffController>()},
    {"ho", GameplayType::of<HiddenObjectController>()},
    {"hstars", GameplayType::of<HiddenStarsController>()},
};

// Returns a reference, so the empty fallback is a static that outlives the call; a local one would
// dangle.
const AcceptedBoosters& GameLevelController::acceptedBoostersOf(std::string_view type) {
    static const AcceptedBoosters none;
    const auto found = GAMEPLAY_TYPES.find(type);
    return found == GAMEPLAY_TYPES.end() ? none : found->second.acceptedBoosters;
}

} // namespace game::core::modules::gameplay

#pragma once

#include "core/modules/gameplay/GameplayTypes.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"

namespace game::core::modules::gameplay {

class PuzzleModel;
class PuzzleView;

/// The tile-swap puzzle, the game mode of level type "puzzle": the level's background picture cut
/// into a grid of tiles, some of them shuffled, put back in place by dragging a tile onto another
/// to swap the two. Made through `GameplayController::create<PuzzleController>`.
class PuzzleController : public GameplayController {
public:
    /// The booster cards that may be chosen before a puzzle level. Inline, so that it is made
    /// before the table of game types that copies it.
    static inline const AcceptedBoosters acceptedBoosters = {
        {"BOOSTER_HINT_4", true},           {"BOOSTER_HINT_2", true},
        {"BOOSTER_COMBO_FIXED_2", true},    {"BOOSTER_COMBO_FIXED_3", true},
        {"BOOSTER_SLOW_COMBO", true},       {"BOOSTER_MAX_COMBO", true},
        {"BOOSTER_FREEZE_COMBO_8_1", true}, {"BOOSTER_FREEZE_COMBO_12_1", true},
        {"BOOSTER_MIN_COMBO_2", true},      {"BOOSTER_MIN_COMBO_3", true},
        {"BOOSTER_STOP_TIME_10_1", true},   {"BOOSTER_STOP_TIME_10_2", true},
        {"BOOSTER_STOP_TIME_10_4", true},   {"BOOSTER_STOP_TIME_5_1", true},
        {"BOOSTER_STOP_TIME_5_2", true},    {"BOOSTER_STOP_TIME_5_4", true},
        {"BOOSTER_HINT_TIME_1", true},      {"BOOSTER_ZERO_TIME", true},
        {"BOOSTER_ANTIPENALTY_10_1", true}, {"BOOSTER_ANTIPENALTY_5_2", true},
    };
    /// The chain length at which the chain bonus stops growing.
    static constexpr int MAX_CHAIN_CLICKS_FOR_REWARD = 3;

    explicit PuzzleController(PassKey key) : GameplayController(key) {}

    /// A tile reached its home place at {x, y}: to the current state.
    void pieceOrdered(const platform::Object& data);

    /// The model and view of this mode (null after `dispose`).
    [[nodiscard]] PuzzleModel* puzzleModel() const;
    [[nodiscard]] PuzzleView* puzzleView() const;

protected:
    /// A `PuzzleModel` from the start record, a `PuzzleView`, a `PuzzleViewController`; then the
    /// special event is asked for.
    void initializeMVC(const ModeStartData& data) override;
    /// The base boosters, with the puzzle's own "hint" and "AntiPenalty".
    void initializeBoosterClasses() override;
    /// A `PuzzleSetUpState`.
    std::shared_ptr<GameplayState> makeSetUpState() override;
};

} // namespace game::core::modules::gameplay

#pragma once

#include "core/modules/gameplay/genericGameplay/boosters/EffectBoosters.h"

namespace game::core::modules::gameplay {

/// The puzzle's "hint": the use sound, then the hint pair glows (the first tile in index order
/// that is not right and the tile that belongs where it sits). No cooldown, no hint sound, the
/// hint button is left alone and the use does not count as a hint, so the no-hint bonus stays.
/// With every tile right nothing glows and the use is spent all the same.
class PuzzleHintBooster : public HintBooster {
public:
    using HintBooster::HintBooster;
    void execute() override;
};

/// The puzzle's "AntiPenalty": for `time` seconds (1 when the card has none) a bad move breaks no
/// combo and plays no sound (it still resets the chain); at the end the wrong-tap count clears and
/// bad moves count again. The penalty switch is left alone; the message is the puzzle's own.
class PuzzleAntiPenaltyBooster : public AntiPenaltyBooster {
public:
    using AntiPenaltyBooster::AntiPenaltyBooster;
    void execute() override;
};

} // namespace game::core::modules::gameplay

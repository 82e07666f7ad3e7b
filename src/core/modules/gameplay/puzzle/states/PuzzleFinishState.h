#pragma once

#include "core/modules/gameplay/genericGameplay/states/FinishState.h"

namespace game::core::modules::gameplay {

/// The puzzle's finish: the tiles' points count into the result and the results screen's item
/// points. A tile put right after the finish scores nothing (the state has no `pieceOrdered`).
class PuzzleFinishState : public FinishState {
public:
    using FinishState::FinishState;

protected:
    /// The model's `puzzlePiecesPoints`, as a whole number.
    double getCustomPoints() override;
    /// `itemPoints` = the tiles' points.
    void addExtraDataForView(platform::Object& pointsData) override;
};

} // namespace game::core::modules::gameplay

#pragma once

#include "core/modules/gameplay/genericGameplay/GameplayViewController.h"

namespace game::core::modules::gameplay {

/// The generic view events, and the board's two: PIECE_ORDERED to the controller's
/// `pieceOrdered` with the event's {x, y}, BAD_MOVEMENT to the generic wrong-tap call.
class PuzzleViewController : public GameplayViewController {
public:
    explicit PuzzleViewController(GameplayController& controller);

protected:
    void setUpListeners() override;
};

} // namespace game::core::modules::gameplay

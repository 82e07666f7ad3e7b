/*
 * Adds the puzzle's two listeners to the generic ones, so that a board event ends as a call on the
 * controller.
 */
#include "core/modules/gameplay/puzzle/PuzzleViewController.h"

#include "core/modules/gameplay/puzzle/PuzzleController.h"
#include "core/modules/gameplay/puzzle/events/PuzzleEvent.h"

#include <any>

namespace game::core::modules::gameplay {

PuzzleViewController::PuzzleViewController(GameplayController& controller)
    : GameplayViewController(controller) {
    // While the base constructor runs, a virtual call cannot reach this override, so the puzzle's
    // listeners need their own call here.
    PuzzleViewController::setUpListeners();
}

void PuzzleViewController::setUpListeners() {
    // The base listeners are already in place (the base constructor added them).
    listenOnView(PuzzleEvent::PIECE_ORDERED, [](GameplayController& c, platform::events::Event& e) {
        // The pointer form of any_cast gives null for another payload type instead of throwing; an
        // empty object is then passed on.
        const auto* data = std::any_cast<platform::Object>(&e.data());
        if (auto* puzzle = dynamic_cast<PuzzleController*>(&c))
            puzzle->pieceOrdered(data ? *data : platform::Object());
    });
    listenOnView(PuzzleEvent::BAD_MOVEMENT,
                 [](GameplayController& c, platform::events::Event&) { c.badClick(); });
}

} // namespace game::core::modules::gameplay

#pragma once

#include "core/controller/Controller.h"

namespace game::core::modules::gameState {

/// The game progress module's controller: chapters and levels, scores, stars, unlocks and
/// tutorials. Start-up makes it and hands it to the "gameState" service.
///
/// Still minimal: it holds no state and listens to nothing yet (the configuration document and
/// the backend's game state come with the progress module).
class GameStateController : public controller::Controller {
public:
    GameStateController() = default;
};

} // namespace game::core::modules::gameState

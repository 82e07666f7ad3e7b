#pragma once

#include "core/di/Service.h"

#include <memory>

namespace game::core::modules::gameState {
class GameStateController;
}

namespace game::core::services {

/// Holds the game progress: chapters, levels, scores and tutorials done (service "gameState"):
/// a facade over the progress controller.
///
/// Still minimal: start-up hands it the controller, which it keeps. It takes no constructor
/// argument.
class GameState : public di::Service {
public:
    GameState() = default;

    /// Keeps the controller start-up made.
    virtual void setGameStateController(std::shared_ptr<modules::gameState::GameStateController> controller) {
        gameStateController_ = std::move(controller);
    }
    [[nodiscard]] const std::shared_ptr<modules::gameState::GameStateController>&
    getGameStateController() const {
        return gameStateController_;
    }

private:
    std::shared_ptr<modules::gameState::GameStateController> gameStateController_;
};

} // namespace game::core::services

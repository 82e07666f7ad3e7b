#pragma once

#include "core/di/Service.h"

#include <memory>

namespace game::core::modules::player {
class PlayerController;
}

namespace game::core::services {

/// Mirrors the player's balances, goods and cards (service "player"): a facade through which
/// every module reaches the player's controller.
///
/// Still minimal: start-up hands it the controller, which it keeps. It takes no constructor
/// argument.
class Player : public di::Service {
public:
    Player() = default;

    /// Keeps the controller start-up made.
    virtual void setPlayerController(std::shared_ptr<modules::player::PlayerController> controller) {
        playerController_ = std::move(controller);
    }
    [[nodiscard]] const std::shared_ptr<modules::player::PlayerController>& getPlayerController() const {
        return playerController_;
    }

private:
    std::shared_ptr<modules::player::PlayerController> playerController_;
};

} // namespace game::core::services

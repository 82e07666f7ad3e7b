#pragma once

#include "core/di/Service.h"

#include <memory>

namespace game::core::services {

/// Holds the game progress: chapters, levels, scores and tutorials done.
///
/// So far only its construction by the container exists (service id "gameState"). It takes no constructor
/// argument. Its operations come with the service's own implementation.
class GameState : public di::Service {
public:
    GameState() = default;
};

} // namespace game::core::services

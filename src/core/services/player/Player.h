#pragma once

#include "core/di/Service.h"

#include <memory>

namespace game::core::services {

/// Mirrors the player's balances, goods and cards.
///
/// So far only its construction by the container exists (service id "player"). It takes no constructor
/// argument. Its operations come with the service's own implementation.
class Player : public di::Service {
public:
    Player() = default;
};

} // namespace game::core::services

#pragma once

#include "core/services/player/Player.h"

namespace game::core::modules::boostersSelection {

/// The player's booster cards that the level's mode accepts: the player state's own records, in
/// the player's order.
struct BoostersSelectionModel {
    services::Player::CardList cards;
};

} // namespace game::core::modules::boostersSelection

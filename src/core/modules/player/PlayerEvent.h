#pragma once

#include "core/events/BusEvents.h"
#include "platform/events/Event.h"

#include <any>
#include <string>
#include <utility>

namespace game::core::modules::player {

/// The player state's events, all dispatched on the event bus, bubbling:
/// - LEADERBOARD_GENERATED: the leaderboard of a finished level (`platform::Object`, the
///   leaderboard reply with the player's own entry filled in); the results screen.
/// - UPDATED_PLAYER_DATA: a currency was read or changed (`platform::Object`, one entry per
///   currency reported, keyed "energy", "dollars", "coins", "experience" or "credits", each
///   {total} and, after a single gain or spend, {amount}); the map's top bar, the results
///   screen, the main menu.
/// - UPDATED_PLAYER_VIRTUAL_GOODS: the owned goods were refreshed; no data; the shop.
class PlayerEvent : public platform::events::Event {
public:
    static constexpr const char* LEADERBOARD_GENERATED = events::BusEvents::PLAYER_LEADERBOARD;
    static constexpr const char* UPDATED_PLAYER_DATA = events::BusEvents::PLAYER_UPDATED_ENERGY;
    static constexpr const char* UPDATED_PLAYER_VIRTUAL_GOODS =
        events::BusEvents::PLAYER_UPDATE_VIRTUAL_GOODS;

    explicit PlayerEvent(std::string type, bool bubbles = false, std::any data = {})
        : Event(std::move(type), bubbles, std::move(data)) {}
};

} // namespace game::core::modules::player

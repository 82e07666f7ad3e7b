#pragma once

#include "core/events/BusEvents.h"

namespace game::core::modules::gameplay {

/// The level run's event names.
struct GamePlayEvent {
    /// Another play of the level: the finish state sends it on its mode controller (data: the
    /// level class); the level run sends it on the event bus, without data, once the energy of
    /// the replay is there, and the player module charges it.
    static constexpr const char* REPLAY_GAME = events::BusEvents::GAMEPLAY_REPLAY_GAME;
    /// The finish state asks for the closing cinematic (on its mode controller).
    static constexpr char SHOW_POST_CINEMATIC[] = "modules.gameplay.events.event.show_post_cinematic";
    /// A level run's first play begins (on the event bus; data: the run's `levelInfoAndBoosters`).
    /// Sent only by a run that charges its first play: the player module takes the energy then,
    /// so a level that never starts costs nothing.
    static constexpr const char* LEVEL_STARTED = events::BusEvents::GAMEPLAY_LEVEL_STARTED;
};

} // namespace game::core::modules::gameplay

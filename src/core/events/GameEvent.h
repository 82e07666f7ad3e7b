#pragma once

#include "platform/events/Event.h"

#include <any>
#include <string>
#include <utility>

namespace game::core::events {

/// The main game events, most of them sent on the event bus. Senders and listeners per name:
/// - LOAD_LEVEL: data `levelInfoAndBoosters` (the level entry with its chosen boosters, or a
///   challenge's level); sent by the map's stand-by state and the active challenges state; heard
///   by the main flow (starts the level run) and the player state (takes the energy unless it is
///   a challenge).
/// - LOAD_MAP: no data; sent by the level's playing, finish and game-over states; heard by the
///   main flow (back to the map).
/// - POINTS_EARNED: the level result {level, score, extra {coins, vGoods}, isChallenge}; sent by
///   the finish states; heard by the player state, the progress state and the challenges.
/// - TOOGLE_FULL_SCREEN: no data; heard on the bus by the start-up wiring (display service,
///   no effect).
/// - SET_FULL_SCREEN: a flag; heard on the bus by the start-up wiring (display service, no effect).
/// - TOOGLE_MUSIC_ON: no data; the view controllers pass it on to the bus, where the start-up
///   wiring calls the sound service's toggle (no effect).
/// - TUTORIAL_FINISH: the tutorial's id, bubbling; heard by the progress state.
/// - SPECIAL_OBJ_FOUND: the special object's id; heard by the progress state.
/// - NEW_CONTROLLER_IN_CHARGE: no data; the hand-over broadcast (see `Controller`).
/// - SCOOP_ACHIEVED: no data; heard by the map's view controller (scoops badge).
class GameEvent : public platform::events::Event {
public:
    static constexpr char LOAD_LEVEL[] = "Load level";
    static constexpr char LOAD_MAP[] = "Load Map";
    static constexpr char POINTS_EARNED[] = "Earned Points";
    static constexpr char TOOGLE_FULL_SCREEN[] = "Enter Full Screen";
    static constexpr char SET_FULL_SCREEN[] = "Set Full Screen";
    static constexpr char TOOGLE_MUSIC_ON[] = "Toggle Music on";
    static constexpr char TUTORIAL_FINISH[] = "Tutorial Finish";
    static constexpr char SPECIAL_OBJ_FOUND[] = "Special ObjectFound";
    static constexpr char NEW_CONTROLLER_IN_CHARGE[] = "New Controller In Charge";
    static constexpr char SCOOP_ACHIEVED[] = "Scoop_achieved";

    explicit GameEvent(std::string type, bool bubbles = false, std::any data = {})
        : Event(std::move(type), bubbles, std::move(data)) {}
};

} // namespace game::core::events

#pragma once

#include "platform/events/Event.h"

#include <any>
#include <string>
#include <utility>

namespace game::core::modules::gameplay {

/// The events of a play that every game mode shares. Every name begins with
/// "modules.gameplay.hiddenObject.events.event.", whatever the mode. Who sends and hears each:
/// - START_GAME: the start popup's PLAY, passed on by the view; the view controller starts play.
/// - SHOW_START_POPUP (popup view), SHOW_CLOSE_POPUP (popup view): the view; the view controller.
/// - OBJECT_FOUND {index, x, y, name}, BAD_CLICK: the hidden-object scene.
/// - REPLAY: the results screen's again button; GO_TO_MAP: the view after CLOSE and the results
///   screen's back buttons; CLOSE: the close popup's quit button, heard by the view.
/// - SHARE_SCENE_ENDED {scene, chapter}, SHARE_CHALLENGE_SCENE_ENDED: the results screens.
/// - SHOW_HINT: the bottom bar's hint button; HINT_DONE: the view when a hint starts its cooldown.
/// - COMBO_MULTIPLIER_ENDED, TIME_ATTACK_LAST_SECONDS (seconds left), TIME_ATTACK_ENDED: the top bar.
/// - POINTS_ANIMATION_ENDED: the results' first step, to itself.
/// - INVITE_FRIENDS, SEND_ENERGY (the friend's social id): the leaderboard rows.
/// - RESTART_TIMER: the puzzle board after its shuffle; BOOSTER_USED: a booster at each use.
/// - GOTO_FINISH_STATE: the base play area's placeholder touch.
class GameplayEvent : public platform::events::Event {
public:
    static constexpr char START_GAME[] = "modules.gameplay.hiddenObject.events.event.start_game";
    static constexpr char SHOW_START_POPUP[] = "modules.gameplay.hiddenObject.events.event.show_start_popup";
    static constexpr char SHOW_CLOSE_POPUP[] = "modules.gameplay.hiddenObject.events.event.show_close_popup";
    static constexpr char OBJECT_FOUND[] = "modules.gameplay.hiddenObject.events.event.object_found";
    static constexpr char REPLAY[] = "modules.gameplay.hiddenObject.events.event.replay";
    static constexpr char CLOSE[] = "modules.gameplay.hiddenObject.events.event.close";
    static constexpr char GO_TO_MAP[] = "modules.gameplay.hiddenObject.events.event.go_to_map";
    static constexpr char SHARE_SCENE_ENDED[] =
        "modules.gameplay.hiddenObject.events.event.share_scene_ended";
    static constexpr char SHARE_CHALLENGE_SCENE_ENDED[] =
        "modules.gameplay.hiddenObject.events.event.share_challenge_scene_ended";
    static constexpr char BAD_CLICK[] = "modules.gameplay.hiddenObject.events.event.bad_click";
    static constexpr char SHOW_HINT[] = "modules.gameplay.hiddenObject.events.event.show_hint";
    static constexpr char HINT_DONE[] = "modules.gameplay.hiddenObject.events.event.hint_done";
    static constexpr char COMBO_MULTIPLIER_ENDED[] =
        "modules.gameplay.hiddenObject.events.event.combo_multiplier_ended";
    static constexpr char POINTS_ANIMATION_ENDED[] =
        "modules.gameplay.hiddenObject.events.event.points_animation_ended";
    static constexpr char TIME_ATTACK_LAST_SECONDS[] =
        "modules.gameplay.hiddenObject.events.event.time_attack_last_seconds";
    static constexpr char TIME_ATTACK_ENDED[] =
        "modules.gameplay.hiddenObject.events.event.time_attack_ended";
    static constexpr char INVITE_FRIENDS[] = "modules.gameplay.hiddenObject.events.event.invite_friends";
    static constexpr char SEND_ENERGY[] = "modules.gameplay.hiddenObject.events.event.send_energy";
    static constexpr char RESTART_TIMER[] = "modules.gameplay.hiddenObject.events.event.restar_timer";
    static constexpr char BOOSTER_USED[] = "modules.gameplay.hiddenObject.events.event.booster_used";
    static constexpr char GOTO_FINISH_STATE[] =
        "modules.gameplay.hiddenObject.events.event.goto_finish_state";

    explicit GameplayEvent(std::string type, bool bubbles = false, std::any data = {})
        : Event(std::move(type), bubbles, std::move(data)) {}
};

} // namespace game::core::modules::gameplay

#pragma once

#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"

namespace game::core::modules::gameplay {

/// The hidden-object mode's event names. The scene sends only OBJECT_FOUND (bubbling, {index: the
/// label's slot or -1, x, y: the picture's top-left corner in scene units, name}) and BAD_CLICK
/// (bubbling, no data); both are the shared names of `GameplayEvent`, and the others repeat shared
/// names too.
struct HiddenObjectEvent {
    static constexpr const char* OBJECT_FOUND = GameplayEvent::OBJECT_FOUND;
    static constexpr const char* BAD_CLICK = GameplayEvent::BAD_CLICK;
    static constexpr char START_GAME[] = "modules.gameplay.hiddenObject.events.event.start_game";
    static constexpr char SHOW_START_POPUP[] = "modules.gameplay.hiddenObject.events.event.show_start_popup";
    static constexpr char REPLAY[] = "modules.gameplay.hiddenObject.events.event.replay";
    static constexpr char GO_TO_MAP[] = "modules.gameplay.hiddenObject.events.event.go_to_map";
    static constexpr char SHARE_SCENE_ENDED[] =
        "modules.gameplay.hiddenObject.events.event.share_scene_ended";
    static constexpr char SHOW_HINT[] = "modules.gameplay.hiddenObject.events.event.show_hint";
    static constexpr char OBJECT_REVEALED[] = "modules.gameplay.hiddenObject.events.event.object_revealed";
    static constexpr char COMBO_MULTIPLIER_ENDED[] =
        "modules.gameplay.hiddenObject.events.event.combo_multiplier_ended";
    static constexpr char ITEMS_POINTS_CALCULATION_ENDED[] =
        "modules.gameplay.hiddenObject.events.event.items_points_calculation_ended";
    static constexpr char TIME_POINTS_CALCULATION_ENDED[] =
        "modules.gameplay.hiddenObject.events.event.time_points_calculation_ended";
    static constexpr char HINT_POINTS_CALCULATION_ENDED[] =
        "modules.gameplay.hiddenObject.events.event.hint_points_calculation_ended";
};

} // namespace game::core::modules::gameplay

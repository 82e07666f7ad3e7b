#pragma once

#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"

namespace game::core::modules::gameplay {

/// The seven-differences mode's own events, sent by its play area on the mode view.
/// - BAD_CLICK: a tap that met no item (not bubbling, no data).
/// - OBJECT_FOUND: a tap that met at least one item (bubbling); data: the candidate list, a JSON
///   array of {name, background (0 left, 1 right), x, y, globalX}, the item under the tapped
///   point first, then the item under its mirror point in the other picture.
/// - OBJECT_REVEALED: named for completeness; nothing sends it.
class SevenDiffEvent : public GameplayEvent {
public:
    static constexpr char BAD_CLICK[] = "modules.gameplay.sevendiff.events.event.bad_click";
    static constexpr char OBJECT_FOUND[] = "modules.gameplay.sevendiff.events.event.object_found";
    static constexpr char OBJECT_REVEALED[] = "modules.gameplay.sevendiff.events.event.object_revealed";

    using GameplayEvent::GameplayEvent;
};

} // namespace game::core::modules::gameplay

#pragma once

#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"

namespace game::core::modules::gameplay {

/// The puzzle's own events, sent by the board on itself, bubbling up to the mode view:
/// - PIECE_ORDERED {x, y}: a tile reached its home place; the floating points start at (x, y),
///   where it lands.
/// - BAD_MOVEMENT: a swap that put no tile right. Its name differs from the generic BAD_CLICK; the
///   puzzle's view controller turns it into the generic wrong-tap call.
class PuzzleEvent : public GameplayEvent {
public:
    static constexpr char PIECE_ORDERED[] = "modules.gameplay.puzzle.events.event.piece_ordered";
    static constexpr char BAD_MOVEMENT[] = "modules.gameplay.puzzle.events.event.bad_click";

    using GameplayEvent::GameplayEvent;
};

} // namespace game::core::modules::gameplay

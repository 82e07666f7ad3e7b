#pragma once

#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"

namespace game::core::modules::gameplay {

/// The hidden-star mode's own event, sent by its play area on the mode view.
/// - OBJECT_MOVED: an object the player held was let go (not bubbling); data: the object's name
///   (`std::string`). A touch that begins and ends on an object without moving counts too.
class HiddenStarsEvent : public GameplayEvent {
public:
    static constexpr char OBJECT_MOVED[] = "modules.gameplay.hiddenStars.events.event.objectd_moved";

    using GameplayEvent::GameplayEvent;
};

} // namespace game::core::modules::gameplay

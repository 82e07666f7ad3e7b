#pragma once

#include "platform/events/Event.h"

#include <any>
#include <string>
#include <utility>

namespace game::core::modules::gameplay {

/// Events of the cinematic player:
/// - CINEMATIC_END: no data; a showing is over. Sent bubbling on the `CinematicView` when its
///   movie has gone, and not bubbling on the `CinematicController` once its view is gone too.
class CinematicEvent : public platform::events::Event {
public:
    static constexpr char CINEMATIC_END[] = "modules.gameplay.cinematics.end";

    explicit CinematicEvent(std::string type, bool bubbles = false, std::any data = {})
        : Event(std::move(type), bubbles, std::move(data)) {}
};

} // namespace game::core::modules::gameplay

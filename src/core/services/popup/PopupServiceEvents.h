#pragma once

#include "platform/events/Event.h"

#include <any>
#include <string>
#include <utility>

namespace game::core::services {

/// Where a popup's content rests while a showing or closing animation starts (the data of
/// `POPUP_ANIMATION_STARTED`).
struct PopupAnimationStart {
    double finalX = 0;
    double finalY = 0;
};

/// Events of the popup service:
/// - POPUP_AREA_LOADED: a screen, on the popup service, when it is shown; data: the queue name
///   ("map_queue" or "gameplay_queue").
/// - POPUP_ANIMATION_STARTED: the service, to the content, when a showing or closing animation
///   starts; not bubbling; data: `PopupAnimationStart`.
/// - POPUP_CONTENT_PAINTED: for content views; the service never sends it.
class PopupServiceEvents : public platform::events::Event {
public:
    static constexpr char POPUP_AREA_LOADED[] = "popup_area_loaded";
    static constexpr char POPUP_ANIMATION_STARTED[] = "popup_animation_started";
    static constexpr char POPUP_CONTENT_PAINTED[] = "popup_content_painted";

    explicit PopupServiceEvents(std::string type, bool bubbles = false, std::any data = {})
        : Event(std::move(type), bubbles, std::move(data)) {}
};

} // namespace game::core::services

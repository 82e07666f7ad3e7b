#pragma once

#include "platform/events/Event.h"

#include <any>
#include <string>
#include <utility>

namespace game::core::events {

/// Events of the views, sent on views (most of them bubbling) and some on the bus:
/// - CLOSE_POPUP: no data; bubbling from popup content that asks to be closed (heard by the popup
///   service), and not bubbling from the popup service to the content it has just closed.
/// - MAIN_MENU_FIRST_TIME: no data; sent on the bus by the main-menu state when no map tutorial is
///   due; heard by the start-up wiring (promotions first, then the social network's first invite).
/// - ANIMATION_END: no data; a panel or view has finished its animation.
/// - VIEW_ON_STAGE: no data, bubbling; a popup view has finished drawing itself. Owning
///   controllers pass it on to the bus, where the map's view controller unlocks the map.
class ViewEvent : public platform::events::Event {
public:
    static constexpr char CLOSE_POPUP[] = "events.view_event.close_popup";
    static constexpr char MAIN_MENU_FIRST_TIME[] = "events.view_event.main_menu_first_time";
    static constexpr char ANIMATION_END[] = "events.view_event.animation_end";
    static constexpr char VIEW_ON_STAGE[] = "events.view_event.view_on_stage";

    explicit ViewEvent(std::string type, bool bubbles = false, std::any data = {})
        : Event(std::move(type), bubbles, std::move(data)) {}
};

} // namespace game::core::events

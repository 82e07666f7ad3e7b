#pragma once

#include "core/di/Service.h"
#include "platform/events/EventDispatcher.h"

namespace game::core::services {

/// The global event bus (service "event_manager"): a plain event dispatcher, one for the run.
///
/// Modules talk to each other through it. Listeners run at once, in the order they subscribed,
/// over the list as it stood when the delivery began; the flow relies on that order (start-up
/// subscribes the player and progress states before the main flow). The bus has no parent, so
/// a bubbling event behaves on it exactly like one that does not bubble. The event names that
/// travel on it are `GameEvent`'s, `ViewEvent`'s and those of `BusEvents`.
class EventManager : public platform::events::EventDispatcher, public di::Service {
public:
    EventManager() = default;
};

} // namespace game::core::services

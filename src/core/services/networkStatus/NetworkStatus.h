#pragma once

#include "core/di/Service.h"
#include "platform/events/EventDispatcher.h"

#include <memory>

namespace game::core::services {

/// Tells whether the device is online and defers networked work while it is not.
///
/// So far only its construction by the container exists (service id "networkStatus"). It takes no constructor
/// argument. It dispatches its own events. Its operations come with the service's own implementation.
class NetworkStatus : public platform::events::EventDispatcher, public di::Service {
public:
    NetworkStatus() = default;
};

} // namespace game::core::services

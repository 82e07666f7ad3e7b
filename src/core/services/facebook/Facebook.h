#pragma once

#include "core/di/Service.h"
#include "platform/events/EventDispatcher.h"

#include <memory>

namespace game::core::services {

/// Talks to the social network in both builds.
///
/// So far only its construction by the container exists (service id "facebook"). It takes no constructor
/// argument. It dispatches its own events. Its operations come with the service's own implementation.
class Facebook : public platform::events::EventDispatcher, public di::Service {
public:
    Facebook() = default;
};

} // namespace game::core::services

#pragma once

#include "core/di/Service.h"
#include "core/services/networkStatus/NetworkStatus.h"
#include "platform/events/EventDispatcher.h"

#include <memory>
#include <utility>

namespace game::core::services {

/// Connects to the backend, logs the player in and sends every request.
///
/// So far only its construction by the container exists (service id "backend"). It receives `NetworkStatus`.
/// It dispatches its own events. Its operations come with the service's own implementation.
class Backend : public platform::events::EventDispatcher, public di::Service {
public:
    explicit Backend(std::shared_ptr<NetworkStatus> networkStatus)
        : networkStatus_(std::move(networkStatus)) {}

    [[nodiscard]] const std::shared_ptr<NetworkStatus>& getNetworkStatus() const { return networkStatus_; }

private:
    std::shared_ptr<NetworkStatus> networkStatus_;
};

} // namespace game::core::services

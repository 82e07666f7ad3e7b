#pragma once

#include "core/di/Service.h"
#include "core/services/networkStatus/NetworkStatus.h"

#include <memory>
#include <utility>

namespace game::core::services {

/// Reports design and error events to the analytics service.
///
/// So far only its construction by the container exists (service id "analytics"). It receives
/// `NetworkStatus`. Its operations come with the service's own implementation.
class Analytics : public di::Service {
public:
    explicit Analytics(std::shared_ptr<NetworkStatus> networkStatus)
        : networkStatus_(std::move(networkStatus)) {}

    [[nodiscard]] const std::shared_ptr<NetworkStatus>& getNetworkStatus() const { return networkStatus_; }

private:
    std::shared_ptr<NetworkStatus> networkStatus_;
};

} // namespace game::core::services

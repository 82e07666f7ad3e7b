#pragma once

#include "core/services/networkStatus/NetworkStatus.h"

#include <functional>
#include <memory>

namespace game::core::services {

/// The network guard of networked operations (analytics uses it): when the device is offline,
/// `replay` is stored in the network-status service (made again, in order, when the network
/// returns; dropped when `owner` is gone by then) and true is returned, so the caller does
/// nothing now. Online, or without a network-status service, false.
inline bool deferWhileOffline(NetworkStatus* network, std::function<void()> replay) {
    return network && !network->makeNetworkCall(std::move(replay));
}
inline bool deferWhileOffline(NetworkStatus* network, std::function<void()> replay,
                              const std::weak_ptr<const void>& owner) {
    return network && !network->makeNetworkCall(std::move(replay), owner);
}

} // namespace game::core::services

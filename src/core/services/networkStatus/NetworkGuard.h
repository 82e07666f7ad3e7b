#pragma once

#include "core/services/networkStatus/NetworkStatus.h"
#include "platform/events/Owner.h"

#include <functional>
#include <memory>

namespace game::core::services {

/// The network guard of networked operations (analytics uses it): when the device is offline,
/// `replay` is stored in the network-status service (made again, in order, when the network
/// returns; dropped when `owner` is gone by then) and true is returned, so the caller does
/// nothing now. Online, or without a network-status service, false.
inline bool deferWhileOffline(NetworkStatus* network, std::function<void()> replay,
                              const platform::events::Owner& owner) {
    return network && !network->makeNetworkCall(std::move(replay), owner);
}

} // namespace game::core::services

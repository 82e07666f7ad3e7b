#pragma once

#include "core/services/networkStatus/NetworkStatus.h"

#include <functional>

namespace game::core::services {

/// The network guard of networked operations: when the device is offline, `replay` is queued in
/// the network-status service (replayed in order when the network returns) and true is returned,
/// so the caller does nothing now. Online, or without a network-status service, false.
inline bool deferWhileOffline(NetworkStatus* network, std::function<void()> replay)
{
    // The network-status service does not yet ask the host or keep a queue: until it does, the
    // device counts as online and the call goes ahead.
    (void)network;
    (void)replay;
    return false;
}

} // namespace game::core::services

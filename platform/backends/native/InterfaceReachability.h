#pragma once
// Reachability from the machine's network interfaces (getifaddrs): connected when any interface
// other than loopback is up and running with an IPv4 or IPv6 address. Asked afresh at every
// isConnected(); the host's pump() calls poll() every couple of seconds, which dispatches CHANGE
// when the answer differs from the last one seen.
//
// `countLoopback` makes the loopback interface count too: for a set-up whose only servers are on
// this machine (the local backend), where "no network" would be wrong.

#include "platform/host/Reachability.h"

namespace platform::backends::native {

class InterfaceReachability final : public host::Reachability {
public:
    explicit InterfaceReachability(bool countLoopback = false);

    [[nodiscard]] bool isConnected() override;
    void poll() override;

    /// The look itself, without the event (exposed for tests).
    [[nodiscard]] static bool anyInterfaceUp(bool countLoopback);

private:
    bool countLoopback_;
    bool lastSeen_;
};

} // namespace platform::backends::native

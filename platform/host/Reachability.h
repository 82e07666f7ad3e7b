#pragma once
// Network reachability: "is there a network at all", asked afresh at each call, and an event when
// the answer changes.
//
// isConnected() looks again every time (natively: the machine's network interfaces). CHANGE is
// dispatched on the frame thread, inside the host's pump, when the answer differs from the last
// one seen; its data is the new answer as a bool. Natively the host looks every couple of seconds.

#include "platform/events/EventDispatcher.h"

namespace platform::host {

class Reachability : public events::EventDispatcher {
public:
    static constexpr const char* CHANGE = "networkChange";

    [[nodiscard]] virtual bool isConnected() = 0;
    /// Looks now and dispatches CHANGE when the answer differs from the last one seen.
    virtual void poll() = 0;
};

/// The answer is set by hand (tests, or a build that has no way to look).
class FixedReachability final : public Reachability {
public:
    explicit FixedReachability(bool connected = true) : connected_(connected), lastSeen_(connected) {}

    [[nodiscard]] bool isConnected() override { return connected_; }
    /// Changes the answer; CHANGE follows at the next poll().
    void setConnected(bool connected) { connected_ = connected; }
    void poll() override {
        if (connected_ == lastSeen_) return;
        lastSeen_ = connected_;
        dispatchEventWith(CHANGE, false, connected_);
    }

private:
    bool connected_;
    bool lastSeen_;
};

} // namespace platform::host

#pragma once
// Reachability in the browser: navigator.onLine, and the window's "online" / "offline" events.
//
// isConnected() reads navigator.onLine afresh. The events are queued by the page as they happen
// (the listener only records them) and poll(), which the host runs from its pump, dispatches
// CHANGE for each queued answer that differs from the last one seen (the first one seen is
// navigator.onLine when the object was made). So the game hears of every switch on the frame
// thread, in order; the browser changes navigator.onLine only together with these events. navigator.onLine
// only knows whether the browser has a network at all, not whether our servers answer, which is what the
// interface asks too.

#include "platform/host/Reachability.h"

namespace platform::backends::web {

class BrowserReachability final : public host::Reachability {
public:
    BrowserReachability();
    ~BrowserReachability() override;
    BrowserReachability(const BrowserReachability&) = delete;
    BrowserReachability& operator=(const BrowserReachability&) = delete;

    [[nodiscard]] bool isConnected() override;
    void poll() override;

private:
    int id_;
    bool lastSeen_;
};

} // namespace platform::backends::web

#pragma once
// The application's lifecycle as the game hears it: activated (the window got focus or was
// restored) and deactivated (lost focus, minimised, the page hidden). The host dispatches each
// only when the state changes, on the frame thread.

#include "platform/events/EventDispatcher.h"

namespace platform::host {

class Lifecycle : public events::EventDispatcher {
public:
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";

    [[nodiscard]] bool isActive() const { return active_; }

    /// Backends call this; a repeated state dispatches nothing.
    void setActive(bool active) {
        if (active == active_) return;
        active_ = active;
        dispatchEventWith(active ? ACTIVATE : DEACTIVATE);
    }

private:
    bool active_ = true;
};

} // namespace platform::host

#pragma once

#include "core/di/Service.h"
#include "platform/events/Event.h"
#include "platform/events/EventDispatcher.h"

#include <memory>
#include <utility>

namespace game::core::services {

class Display;
class NetworkStatus;

/// Talks to the social network in both builds (service "facebook").
///
/// Still minimal: start-up hands it the display and network-status services, which it keeps,
/// and wires its first-time chain. The chain runs only when a phone social-network session was
/// open when the application started; no session can be open before the social network is
/// built, so it does nothing yet. It takes no constructor argument and dispatches its own events.
class Facebook : public platform::events::EventDispatcher, public di::Service {
public:
    Facebook() = default;

    virtual void setDisplayService(std::shared_ptr<Display> display) { display_ = std::move(display); }
    virtual void setNetworkStatusService(std::shared_ptr<NetworkStatus> networkStatus) {
        networkStatus_ = std::move(networkStatus);
    }
    [[nodiscard]] const std::shared_ptr<Display>& getDisplayService() const { return display_; }
    [[nodiscard]] const std::shared_ptr<NetworkStatus>& getNetworkStatusService() const {
        return networkStatus_;
    }

    /// The first-time chain, on "events.view_event.main_menu_first_time" (see above).
    virtual void showFirstInvitePopUp(platform::events::Event& event) {}

private:
    std::shared_ptr<Display> display_;
    std::shared_ptr<NetworkStatus> networkStatus_;
};

} // namespace game::core::services

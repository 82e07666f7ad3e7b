#pragma once

#include "core/di/Service.h"
#include "core/services/display/Display.h"
#include "platform/events/EventDispatcher.h"

#include <memory>
#include <utility>

namespace game::core::services {

/// Shows queued popups above the current screen.
///
/// So far only its construction by the container exists (service id "popup"). It receives `Display`. It
/// dispatches its own events. Its operations come with the service's own implementation.
class Popup : public platform::events::EventDispatcher, public di::Service {
public:
    explicit Popup(std::shared_ptr<Display> display) : display_(std::move(display)) {}

    [[nodiscard]] const std::shared_ptr<Display>& getDisplay() const { return display_; }

private:
    std::shared_ptr<Display> display_;
};

} // namespace game::core::services

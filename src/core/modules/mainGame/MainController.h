#pragma once

#include "core/controller/Controller.h"

namespace game::core::modules::mainGame {

/// The main flow: the top-level state machine from the version check and the login choice to
/// the first level or the map. Start-up makes it last and calls `start` at once.
///
/// Still minimal: `start` records that it ran and logs that the flow is not there yet, so the
/// splash stays on show (the phone splash is hidden by the flow's "Hide_splash_event").
class MainController : public controller::Controller {
public:
    MainController() = default;

    /// Starts the flow.
    virtual void start();
    [[nodiscard]] bool isStarted() const { return started_; }

private:
    bool started_ = false;
};

} // namespace game::core::modules::mainGame

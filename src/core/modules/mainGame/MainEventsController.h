#pragma once

#include "platform/events/Trackable.h"

namespace game::core::modules::mainGame {

class MainController;

/// Turns the bus's and the backend service's events into the main flow's operations, once per
/// run and for the whole run:
///
/// | source  | event                      | operation                                  |
/// |---------|----------------------------|--------------------------------------------|
/// | bus     | "Load level"               | `loadLevel` with the event's data          |
/// | bus     | "Load Map"                 | `loadMap`                                  |
/// | backend | "backend_message_received" | `messageReceived` with the event's data    |
/// | backend | "backend_loaded"           | `registerUser`                             |
/// | backend | "backend_user_logged"      | `userLogged` with the account details      |
/// | bus     | "daily_bonus_ended"        | `showHeldMessages`                         |
///
/// Data that is not an object (a "Load level" or a message of another kind) is logged and
/// dropped.
class MainEventsController : public platform::events::Trackable {
public:
    explicit MainEventsController(MainController& mainController) : main_(mainController) {}

    /// Subscribes the table above; a second call changes nothing.
    void regiterEvents();

private:
    MainController& main_;
    bool registered_ = false;
};

} // namespace game::core::modules::mainGame

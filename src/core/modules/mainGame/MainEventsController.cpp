/*
 * Connects the event bus and the backend service to the main controller's operations. Each handler
 * is a small closure subscribed under its own key with this object as the owner. Events that carry
 * data go through one check first, so an operation that takes an object is not called with
 * anything else; the others call straight through. Which state then acts is the controller's
 * matter.
 */
#include "core/modules/mainGame/MainEventsController.h"

#include "core/controller/Controller.h"
#include "core/events/BusEvents.h"
#include "core/events/GameEvent.h"
#include "core/modules/mainGame/MainController.h"
#include "core/services/backend/Backend.h"
#include "core/services/events/EventManager.h"
#include "platform/host/Log.h"

#include <any>

namespace game::core::modules::mainGame {

namespace {
constexpr char TAG[] = "main";

// The event's data as an object; null (logged) for anything else.
const platform::Object* objectData(const std::any& data, const char* what) {
    // The pointer form of any_cast gives null for a foreign type instead of throwing. An Object
    // that holds an array, a number or null passes the cast but fails is_object, so it is dropped
    // as well.
    const auto* object = std::any_cast<platform::Object>(&data);
    if (object && object->is_object()) return object;
    platform::host::log::warn(TAG, std::string(what) + " without an object as data: dropped");
    return nullptr;
}
} // namespace

void MainEventsController::regiterEvents() {
    if (registered_) return;
    auto& sc = controller::Controller::sc;
    if (!sc) {
        platform::host::log::error(TAG, "the main flow has no service container: its events are not wired");
        return;
    }
    // Set only once a container exists, so a call made too early can be repeated. From here on
    // later calls return at once, so the bus and the backend must already be in the container.
    registered_ = true;
    using services::BackendServiceEvent;
    if (auto bus = sc->getAs<services::EventManager>("event_manager")) {
        bus->addEventListener(events::GameEvent::LOAD_LEVEL, *this, "loadLevel",
                              [this](platform::events::Event&, const std::any& data) {
                                  // The pointer leads into the event's own data, so it is good for
                                  // the length of this call only.
                                  if (const auto* level = objectData(data, "\"Load level\""))
                                      main_.loadLevel(*level);
                              });
        bus->addEventListener(events::GameEvent::LOAD_MAP, *this, "loadMap", [this] { main_.loadMap(); });
        bus->addEventListener(events::BusEvents::DAILY_BONUS_ENDED, *this, "dailyBonusEnded",
                              [this] { main_.showHeldMessages(); });
    }
    if (auto backend = sc->getAs<services::Backend>("backend")) {
        backend->addEventListener(BackendServiceEvent::MESSAGE_RECEIVED, *this, "message",
                                  [this](platform::events::Event&, const std::any& data) {
                                      if (const auto* message = objectData(data, "a pushed message"))
                                          main_.messageReceived(*message);
                                  });
        backend->addEventListener(BackendServiceEvent::BACKEND_LOADED, *this, "loaded",
                                  [this] { main_.registerUser(); });
        backend->addEventListener(BackendServiceEvent::BACKEND_USER_LOGGED, *this, "logged",
                                  [this](platform::events::Event&, const std::any& data) {
                                      if (const auto* user = objectData(data, "an account"))
                                          main_.userLogged(*user);
                                  });
    }
}

} // namespace game::core::modules::mainGame

/*
 * Gives controllers their services, the hand-over broadcast and a process-wide list that owns
 * those nobody else holds. Opting in registers a handler on the event bus, and both `dispose` and
 * the destructor take it off again. `dispose` also removes the controller from the list, which may
 * destroy it. The runtime scope empties and refills that list around a run.
 */
#include "core/controller/Controller.h"

#include "core/events/GameEvent.h"
#include "core/services/events/EventManager.h"
#include "platform/host/Log.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace game::core::controller {

namespace {
constexpr char HAND_OVER_TAG[] = "newControllerInCharge";
constexpr char EVENT_MANAGER_ID[] = "event_manager";

std::vector<std::shared_ptr<Controller>>& keptControllers() {
    static std::vector<std::shared_ptr<Controller>> kept;
    return kept;
}
} // namespace

// The handler captures a plain `this`, so it must be off the bus before the object goes.
Controller::~Controller() {
    stopListeningForNewControllerInCharge();
}

void Controller::setServiceContainer(std::shared_ptr<di::ServiceContainerBuilder> container) {
    sc = std::move(container);
}

std::shared_ptr<di::Service> Controller::getService(const std::string& id) const {
    return sc ? sc->get(id) : nullptr;
}

void Controller::listenForNewControllerInCharge() {
    if (killMeOnNewControllerInCharge_) return;
    // When the bus is missing the flag stays false, so a later call can try again.
    auto bus = getServiceAs<services::EventManager>(EVENT_MANAGER_ID);
    if (!bus) {
        platform::host::log::error("controller", "no event bus to hear the hand-over broadcast on");
        return;
    }
    bus->addEventListener(events::GameEvent::NEW_CONTROLLER_IN_CHARGE, *this, HAND_OVER_TAG, [this] {
        // Keep this controller alive for the whole hook: the hook may dispose it and drop the
        // last reference to it.
        auto self = weak_from_this().lock();
        newControllerInCharge();
    });
    // Held weakly so that the registration does not keep the bus alive; if the bus has gone, there
    // is nothing to remove.
    handOverBus_ = bus;
    killMeOnNewControllerInCharge_ = true;
}

void Controller::stopListeningForNewControllerInCharge() {
    if (!killMeOnNewControllerInCharge_) return;
    if (auto bus = handOverBus_.lock())
        bus->removeEventListener(events::GameEvent::NEW_CONTROLLER_IN_CHARGE, *this, HAND_OVER_TAG);
    handOverBus_.reset();
    killMeOnNewControllerInCharge_ = false;
}

void Controller::dispose() {
    stopListeningForNewControllerInCharge();
    auto& kept = keptControllers();
    auto it = std::find_if(kept.begin(), kept.end(), [this](const auto& c) { return c.get() == this; });
    if (it != kept.end()) {
        // Moved out first so that the list is consistent when the controller goes.
        auto last = std::move(*it);
        // `last` may hold the final reference and lets go at the end of this block, so no member
        // may be touched after it.
        kept.erase(it);
    }
}

void Controller::keepUntilDisposed() {
    // Null when no shared_ptr owns the controller yet, as inside its constructor.
    auto self = std::dynamic_pointer_cast<Controller>(weak_from_this().lock());
    if (!self) {
        platform::host::log::error("controller",
                                   "keepUntilDisposed needs a controller owned by a shared_ptr");
        return;
    }
    auto& kept = keptControllers();
    // A second entry would outlast `dispose`, which erases just one.
    if (std::find(kept.begin(), kept.end(), self) == kept.end()) kept.push_back(std::move(self));
}

std::size_t Controller::keptControllerCount() {
    return keptControllers().size();
}

std::vector<std::shared_ptr<Controller>> Controller::takeKeptControllers() {
    // The static list is already empty when the caller drops the result, so a destructor that
    // looks at it finds a consistent list.
    return std::exchange(keptControllers(), {});
}

void Controller::restoreKeptControllers(std::vector<std::shared_ptr<Controller>> controllers) {
    // Replaces the list, letting go of whatever it still held; the runtime scope takes those out
    // beforehand.
    keptControllers() = std::move(controllers);
}

} // namespace game::core::controller

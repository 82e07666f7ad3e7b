#pragma once

#include "core/di/ServiceContainerBuilder.h"
#include "platform/events/EventDispatcher.h"

#include <memory>
#include <string>
#include <vector>

namespace game::core::controller {

/// The base of every module controller. It is itself an event dispatcher: a module sends its own
/// events on its controller.
///
/// Services are reached by id through the container that start-up hands over once, before any
/// controller exists (`setServiceContainer`, through `bootstrap::RuntimeScope::publishContainer`;
/// the runtime scope takes it back when the run ends).
///
/// Hand-over of the screen: a controller that must not outlive the screen it owns (the level
/// run) calls `listenForNewControllerInCharge()`. When the main menu hands the screen to the map
/// or to a new level run, it dispatches GameEvent::NEW_CONTROLLER_IN_CHARGE on the bus; every
/// opted-in controller's `newControllerInCharge()` then runs, and an override that disposes the
/// controller removes the registration through `Controller::dispose`. The controller is held
/// alive for the whole of its hook, so the hook may release the last reference to it.
///
/// A controller that nobody keeps (the caller of the level run keeps no reference) calls
/// `keepUntilDisposed()`: it then lives until its `dispose()` returns.
class Controller : public platform::events::EventDispatcher {
public:
    /// The service container, set once at start-up. Code without a controller at hand calls
    /// `get` on it directly.
    inline static std::shared_ptr<di::ServiceContainerBuilder> sc;

    Controller() = default;
    ~Controller() override;

    /// Stores `container` in `sc`.
    static void setServiceContainer(std::shared_ptr<di::ServiceContainerBuilder> container);

    /// The service for `id`, created on first request; null for an id the services document does
    /// not name, or before the container is set.
    [[nodiscard]] std::shared_ptr<di::Service> getService(const std::string& id) const;
    /// `getService(id)` as a T; null when there is none or it is of another class.
    template <class T> [[nodiscard]] std::shared_ptr<T> getServiceAs(const std::string& id) const {
        return std::dynamic_pointer_cast<T>(getService(id));
    }

    /// Opts in to the hand-over broadcast: registers the hook on the bus ("event_manager") for
    /// GameEvent::NEW_CONTROLLER_IN_CHARGE and sets `killMeOnNewControllerInCharge()`. Calling it
    /// again changes nothing.
    void listenForNewControllerInCharge();
    [[nodiscard]] bool killMeOnNewControllerInCharge() const { return killMeOnNewControllerInCharge_; }

    /// Releases the controller. Here: removes the hand-over registration when it opted in, and
    /// lets go of the controller when it was kept by `keepUntilDisposed()` (the memory goes once
    /// the caller's own references are gone, at the latest when this call returns). Subclasses
    /// release their views, view controllers and listeners and end their override with this call.
    virtual void dispose();

    /// Keeps this controller (owned by a shared_ptr) alive until its `dispose()`.
    void keepUntilDisposed();
    /// How many controllers `keepUntilDisposed()` is keeping now.
    [[nodiscard]] static std::size_t keptControllerCount();
    /// Takes every kept controller out, leaving none kept (the runtime scope, when a run starts
    /// or ends; the returned list then owns them).
    [[nodiscard]] static std::vector<std::shared_ptr<Controller>> takeKeptControllers();
    /// Makes `controllers` the kept ones (the runtime scope, when a run ends).
    static void restoreKeptControllers(std::vector<std::shared_ptr<Controller>> controllers);

protected:
    /// The hook of the hand-over broadcast; empty here.
    virtual void newControllerInCharge() {}

private:
    void stopListeningForNewControllerInCharge();

    bool killMeOnNewControllerInCharge_ = false;
    std::weak_ptr<platform::events::EventDispatcher> handOverBus_;
};

} // namespace game::core::controller

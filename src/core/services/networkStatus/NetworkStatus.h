#pragma once

#include "core/di/Service.h"
#include "core/services/networkStatus/NoNetworkView.h"
#include "platform/events/EventDispatcher.h"

#include <deque>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace platform::host {
class Reachability;
}
namespace platform::display {
class Stage;
}

namespace game::core::services {

/// One networked call kept for later: the operation with its arguments already bound, and the
/// object it is called on.
///
/// `call()` runs it and discards any result. When the call was stored for an object that has
/// been destroyed since, it does nothing: there is no one left to do the work.
class CallLaterData {
public:
    CallLaterData(std::function<void()> func, platform::events::Owner funcThis)
        : func_(std::move(func)), funcThis_(std::move(funcThis)) {}

    void call() const;

private:
    std::function<void()> func_;
    platform::events::Owner funcThis_;
};

/// Lets networked operations wait while the device is offline instead of failing (service
/// "networkStatus", no constructor argument).
///
/// An operation asks first and returns at once when told to wait:
///
///     void Backend::start() {
///         if (!networkStatus_->makeNetworkCall(shared_from_this(), &Backend::start)) return;
///         ... // connected: do the work
///     }
///
/// Offline, the call is stored, the "No internet" screen goes on the overlay layer and the service
/// listens for the host's reachability change. When a change finds the device connected again
/// the screen goes first, then every call stored up to that moment runs once, in the order it
/// was made. A replayed operation starts from its beginning and asks again; if the device is
/// offline once more it is stored again and waits for the next return (never lost, never run
/// twice in one pass). Nothing times out and the list has no limit. A call made while connected
/// runs at once, even when older calls are still waiting.
///
/// The machine comes from `bootstrap::Runtime::current()` at construction: the host's
/// reachability, and the overlay layer the screen is shown on. Without a runtime the device
/// counts as connected (logged once): nothing could ever tell it the network came back.
/// Frame thread only; the replay runs inside the reachability callback, before it returns.
class NetworkStatus : public platform::events::EventDispatcher, public di::Service {
public:
    NetworkStatus();
    ~NetworkStatus() override;

    /// True: connected, nothing is stored, the caller does its work now. False: offline; `func`
    /// has been stored (a missing `func` stores nothing but still starts the waiting) and the
    /// caller must return without doing its work. The stored call belongs to nobody.
    bool makeNetworkCall(std::function<void()> func = {}) {
        return makeNetworkCall(std::move(func), platform::events::Owner::none());
    }
    /// The same for an operation of `funcThis`; the stored call is dropped when `funcThis` is gone
    /// by the time the network returns.
    bool makeNetworkCall(std::function<void()> func, const platform::events::Owner& funcThis);
    /// `funcThis->*method(args...)`, the arguments copied now.
    template <class Owner, class Method, class... Args>
    requires std::is_member_function_pointer_v<Method>
    bool makeNetworkCall(const std::shared_ptr<Owner>& funcThis, Method method, Args&&... args) {
        std::weak_ptr<Owner> weak = funcThis;
        return makeNetworkCall(
            [weak, method, tuple = std::make_tuple(std::forward<Args>(args)...)]() mutable {
                if (auto self = weak.lock())
                    std::apply([&](auto&... a) { std::invoke(method, self.get(), a...); }, tuple);
            },
            funcThis);
    }

    /// The host's answer to "is the device connected", asked afresh on every call.
    [[nodiscard]] bool checkNetworkStatus() const;

    /// True from the first stored call until the network is back.
    [[nodiscard]] bool isWaitingForNetwork() const { return waitingForNetwork_; }
    /// How many calls wait for the network.
    [[nodiscard]] std::size_t pendingCalls() const { return calledLater_.size(); }
    /// The "No internet" screen on show; null when none is.
    [[nodiscard]] const std::shared_ptr<NoNetworkView>& getNoNetworkView() const { return noNetworkView_; }

private:
    void startWaiting();
    void onNetworkChange();
    void hideView();

    platform::host::Reachability* reachability_ = nullptr;
    std::weak_ptr<platform::display::Stage> overlay_;
    std::deque<CallLaterData> calledLater_;
    bool waitingForNetwork_ = false;
    bool subscribed_ = false;
    std::shared_ptr<NoNetworkView> noNetworkView_;
};

} // namespace game::core::services

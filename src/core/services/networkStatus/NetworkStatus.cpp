#include "core/services/networkStatus/NetworkStatus.h"

#include "core/bootstrap/Runtime.h"
#include "platform/display/Stage.h"
#include "platform/host/Host.h"
#include "platform/host/Log.h"
#include "platform/host/Reachability.h"

namespace game::core::services {

namespace {
constexpr char TAG[] = "networkStatus";
}

void CallLaterData::call() const {
    if (!func_) return;
    if (funcThis_.expired()) return;
    func_();
}

NetworkStatus::NetworkStatus() {
    if (auto* runtime = bootstrap::Runtime::current()) {
        reachability_ = &runtime->host().reachability();
        overlay_ = runtime->overlay();
    } else {
        platform::host::log::error(TAG, "no runtime: the device counts as connected and no call ever waits");
    }
}

NetworkStatus::~NetworkStatus() {
    // The host outlives every service (it outlives the runtime, which outlives the start-up).
    if (subscribed_ && reachability_)
        reachability_->removeEventListener(platform::host::Reachability::CHANGE, this,
                                           &NetworkStatus::onNetworkChange);
    hideView();
}

bool NetworkStatus::checkNetworkStatus() const {
    return !reachability_ || reachability_->isConnected();
}

bool NetworkStatus::makeNetworkCall(std::function<void()> func, const platform::events::Owner& funcThis) {
    if (checkNetworkStatus()) return true;
    if (func) calledLater_.emplace_back(std::move(func), funcThis);
    startWaiting();
    return false;
}

void NetworkStatus::startWaiting() {
    // One screen and one subscription however many calls wait.
    if (waitingForNetwork_) return;
    waitingForNetwork_ = true;
    platform::host::log::info(TAG, "offline: networked work waits for the network");
    if (!subscribed_) {
        reachability_->addEventListener(platform::host::Reachability::CHANGE, this,
                                        &NetworkStatus::onNetworkChange);
        subscribed_ = true;
    }
    noNetworkView_ = NoNetworkView::create();
    noNetworkView_->setPosition(0, 0);
    if (auto overlay = overlay_.lock())
        overlay->addChild(noNetworkView_);
    else
        platform::host::log::warn(TAG, "no overlay layer: the \"No internet\" screen cannot be shown");
}

void NetworkStatus::onNetworkChange() {
    if (!checkNetworkStatus()) return; // still offline: screen and subscription stay
    reachability_->removeEventListener(platform::host::Reachability::CHANGE, this,
                                       &NetworkStatus::onNetworkChange);
    subscribed_ = false;
    hideView();
    waitingForNetwork_ = false;

    // Only the calls stored up to now: one that finds the device offline again during this pass
    // is stored anew behind them and waits for the next return of the network.
    auto self = weak_from_this().lock(); // a replayed call may release the last other owner
    const std::size_t count = calledLater_.size();
    platform::host::log::info(TAG, "online again: replaying " + std::to_string(count) + " call(s)");
    for (std::size_t i = 0; i < count && !calledLater_.empty(); ++i) {
        CallLaterData call = std::move(calledLater_.front());
        calledLater_.pop_front();
        call.call();
    }
}

void NetworkStatus::hideView() {
    if (!noNetworkView_) return;
    // Other parts may have emptied the whole overlay layer already.
    if (noNetworkView_->parent()) noNetworkView_->removeFromParent();
    noNetworkView_->dispose();
    noNetworkView_.reset();
}

} // namespace game::core::services

#include "platform/controls/ValidationQueue.h"

#include "platform/controls/Control.h"
#include "platform/display/Stage.h"
#include "platform/host/Log.h"

#include <algorithm>

namespace platform::controls {

ValidationQueue& ValidationQueue::of(display::Stage& stage) {
    return stage.attachment<ValidationQueue>();
}

ValidationQueue::~ValidationQueue() {
    // The controls still queued here may outlive their stage: none keeps pointing at this queue.
    for (auto& weak : queue_)
        if (auto c = weak.lock(); c && c->queuedIn_ == this) c->queuedIn_ = nullptr;
}

void ValidationQueue::add(Control& control) {
    if (control.queuedIn_ == this) return;
    control.queuedIn_ = this;
    queue_.push_back(std::static_pointer_cast<Control>(control.sharedFromThis()));
}

void ValidationQueue::validateNow() {
    if (validating_) return;
    validating_ = true;
    // Layouts may invalidate other controls; those are validated in a further round of the same
    // pass. The bound only stops a pair of controls that keep invalidating each other.
    constexpr int kMaxRounds = 100;
    int round = 0;
    for (; round < kMaxRounds && !queue_.empty(); ++round) {
        std::vector<std::pair<int, std::shared_ptr<Control>>> batch;
        batch.reserve(queue_.size());
        for (auto& weak : queue_) {
            auto c = weak.lock();
            if (c && c->queuedIn_ == this) {
                c->queuedIn_ = nullptr;
                batch.emplace_back(c->depth(), std::move(c));
            }
        }
        queue_.clear();
        std::stable_sort(batch.begin(), batch.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& [depth, control] : batch) {
            if (control->isDisposed() || control->stage() == nullptr) continue;
            control->validate();
        }
    }
    validating_ = false;
    lastRounds_ = round;
    if (!queue_.empty())
        host::log::warn("controls", "validation did not settle: controls keep invalidating each other");
}

} // namespace platform::controls

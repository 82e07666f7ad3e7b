#pragma once

#include <memory>
#include <vector>

namespace platform::display {
class Stage;
}

namespace platform::controls {

class Control;

/// The controls of one stage waiting to validate, validated together once a frame before
/// rendering. The stage owns its queue.
///
/// A control on a stage that is invalidated queues itself in that stage's queue; the frame runner
/// calls `ValidationQueue::of(stage).validateNow()` for each of its stages after advancing the
/// animations and before drawing (DESIGN: pump → juggler → validate → render). Tests call it
/// instead of rendering.
///
/// Order: parents before children (by depth in the tree), so a container that measures its
/// children validates first and its children have nothing left to do. A control invalidated while
/// the queue runs (by another control's layout) is validated in the same pass. Controls that left
/// the stage or were destroyed are skipped.
class ValidationQueue {
public:
    /// The queue of the controls on `stage`, made with it on first use.
    [[nodiscard]] static ValidationQueue& of(display::Stage& stage);

    ValidationQueue() = default;
    ~ValidationQueue();
    ValidationQueue(const ValidationQueue&) = delete;
    ValidationQueue& operator=(const ValidationQueue&) = delete;

    /// Queues `control` (held weakly); queuing twice keeps one entry.
    void add(Control& control);
    /// Validates every queued control.
    void validateNow();
    [[nodiscard]] bool empty() const { return queue_.empty(); }
    /// Rounds the last `validateNow` needed (1 when nothing invalidated anything during it). A pass
    /// that hits the bound of 100 rounds logs a warning: controls keep invalidating each other.
    [[nodiscard]] int lastPassRounds() const { return lastRounds_; }
    [[nodiscard]] bool isValidating() const { return validating_; }

private:
    std::vector<std::weak_ptr<Control>> queue_;
    bool validating_ = false;
    int lastRounds_ = 0;
};

} // namespace platform::controls

/*
 * Accumulates the seconds passed to `advanceTime` and runs the stored function each time the total
 * reaches the delay. The state decides whether an advance does anything: outside `Pending` it only
 * asks the juggler to drop the object. `reset` and `end` both bump a generation number, which is
 * how an advance still on the stack notices that the function it just ran rearmed or ended this
 * call.
 */
#include "platform/animation/DelayedCall.h"

#include <algorithm>
#include <cmath>

namespace platform::animation {

namespace {

// Bounds the calls of one advance (a tiny interval must not stall a frame); later ones are dropped.
constexpr int kMaxCallsPerAdvance = 1000;

// NaN fails the comparison, so it becomes 0 like negative and infinite input.
double nonNegative(double seconds) {
    return seconds > 0 && std::isfinite(seconds) ? seconds : 0.0;
}

} // namespace

DelayedCall::DelayedCall(std::function<void()> call, double delay, events::Owner owner)
    : call_(std::make_shared<std::function<void()>>(std::move(call))), owner_(std::move(owner)),
      totalTime_(nonNegative(delay)) {}

DelayedCall::~DelayedCall() = default;

DelayedCall& DelayedCall::reset(std::function<void()> call, double delay) {
    return reset(std::move(call), delay, owner_);
}

DelayedCall& DelayedCall::reset(std::function<void()> call, double delay, events::Owner owner) {
    call_ = std::make_shared<std::function<void()>>(std::move(call));
    owner_ = std::move(owner);
    return reset(delay);
}

DelayedCall& DelayedCall::reset(double delay) {
    ++generation_;
    totalTime_ = nonNegative(delay);
    currentTime_ = 0;
    repeatsLeft_ = 1;
    state_ = State::Pending;
    return *this;
}

DelayedCall& DelayedCall::setRepeatCount(int count) {
    repeatsLeft_ = std::max(0, count);
    return *this;
}

void DelayedCall::end() {
    ++generation_;
    state_ = State::Cancelled;
    call_.reset();
    dispatchEventWith(REMOVE_FROM_JUGGLER);
}

void DelayedCall::cancel() {
    if (state_ == State::Pending) {
        end();
        return;
    }
    call_.reset(); // completed: keeps that state, but will never call again
    dispatchEventWith(REMOVE_FROM_JUGGLER);
}

void DelayedCall::advanceTime(double seconds) {
    if (state_ != State::Pending) {
        dispatchEventWith(REMOVE_FROM_JUGGLER);
        return;
    }
    const auto self = weak_from_this().lock(); // the call may drop the last reference to us
    const unsigned generation = generation_;
    currentTime_ += nonNegative(seconds);

    for (int calls = 0; currentTime_ >= totalTime_;) {
        if (owner_.expired()) {
            end();
            return;
        }
        const auto call = call_; // survives a reset from inside the call
        if (repeatsLeft_ == 1) {
            currentTime_ = totalTime_;
            state_ = State::Complete;
            // Listeners run here, before the last call; if one resets or cancels, the generation
            // differs and the function is skipped.
            dispatchEventWith(REMOVE_FROM_JUGGLER);
            if (generation_ == generation && !owner_.expired() && call && *call) (*call)();
            return;
        }
        // A count of 1 was handled above, so this never reaches 0, which would mean forever.
        if (repeatsLeft_ > 1) --repeatsLeft_;
        // With interval 0.5, an advance of 1.2 calls at 1.2 and 0.7, then keeps 0.2 for the next
        // one.
        currentTime_ -= totalTime_;
        if (call && *call) (*call)();
        if (generation_ != generation || state_ != State::Pending) return;
        // Without this exit a zero interval would loop endlessly.
        if (totalTime_ <= 0 || ++calls >= kMaxCallsPerAdvance) {
            currentTime_ = 0;
            return;
        }
    }
}

} // namespace platform::animation

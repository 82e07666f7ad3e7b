#pragma once

#include "platform/animation/Animatable.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Owner.h"

#include <functional>
#include <memory>

namespace platform::animation {

/// Calls a function after a delay on the juggler's clock, once, N times or forever.
///
/// Lifetime rules:
/// - The owner is held weakly; once it is gone the function is never called again, the call ends
///   (released, taken off its juggler) and `isCancelled()` becomes true.
/// - `cancel()` ends it the same way, from anywhere, the function included.
/// - On its last call it first asks the juggler to drop it (`REMOVE_FROM_JUGGLER`), then calls
///   the function; so the function may `reset` it and add it again, and it runs on the next
///   advance. After completion the function is kept, for `reset(delay)`.
/// - A completed or cancelled call that is added again leaves the juggler on its next advance.
///
/// Timing: a call falls due when its accumulated time reaches the delay; a repeating call carries
/// the time beyond that into the next interval, so it keeps its rhythm whatever the frame length
/// (several calls may fall in one long advance). A delay of 0 calls on the first advance, and a
/// repeating call with an interval of 0 calls once per advance.
class DelayedCall : public Animatable, public events::EventDispatcher {
public:
    /// `owner`: who `call` belongs to (`events::Owner::none()` if it truly belongs to no one).
    DelayedCall(std::function<void()> call, double delay, events::Owner owner);
    ~DelayedCall() override;

    void advanceTime(double seconds) override;

    /// Never calls again: releases the function and asks every juggler to drop it (a completed call
    /// stays complete).
    void cancel();

    /// Ready again for one call after `delay` seconds (repeat count back to 1), with a new function,
    /// owner kept or replaced. Add it to a juggler again if it had left.
    DelayedCall& reset(std::function<void()> call, double delay);
    DelayedCall& reset(std::function<void()> call, double delay, events::Owner owner);
    /// The same, keeping the function (a cancelled call has none left, and stays silent).
    DelayedCall& reset(double delay);

    /// Calls in all, counting from now; 0 = forever.
    DelayedCall& setRepeatCount(int count);
    /// Calls still to come (0 = forever).
    [[nodiscard]] int repeatCount() const { return repeatsLeft_; }

    /// Made its last call.
    [[nodiscard]] bool isComplete() const { return state_ == State::Complete; }
    /// Ended by `cancel` or by the owner going away.
    [[nodiscard]] bool isCancelled() const { return state_ == State::Cancelled; }

    [[nodiscard]] double totalTime() const { return totalTime_; }
    [[nodiscard]] double currentTime() const { return currentTime_; }
    [[nodiscard]] const events::Owner& owner() const { return owner_; }

private:
    enum class State { Pending, Complete, Cancelled };

    void end();

    std::shared_ptr<std::function<void()>> call_; // shared: the call may replace itself while it runs
    events::Owner owner_;
    double totalTime_ = 0;
    double currentTime_ = 0;
    int repeatsLeft_ = 1;
    State state_ = State::Pending;
    unsigned generation_ = 0;
};

} // namespace platform::animation

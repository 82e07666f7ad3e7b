#pragma once

#include "platform/animation/Animatable.h"
#include "platform/animation/Transition.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Owner.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::animation {

class Tween;

/// What a tween does besides moving its properties; every field has a sensible default, so write
/// only what differs: `{.transition = "easeOut", .delay = 0.1, .repeatCount = 2, .reverse = true}`.
struct TweenOptions {
    Transition transition{};
    /// Seconds before the first pass starts (start values are read when it starts).
    double delay = 0;
    /// Passes in all; 0 = repeat forever.
    int repeatCount = 1;
    /// Seconds between two passes.
    double repeatDelay = 0;
    /// Every second pass runs backwards (yo-yo); without it each pass restarts from the start values.
    bool reverse = false;
    /// Besides the target, who the callbacks belong to: once it is gone the tween ends silently.
    /// Also the key of `Juggler::removeByOwner` (a popup owning the tweens of its children).
    events::Owner owner = events::Owner::none();
    /// Once, when the first pass starts (after the delay), after the start values are read.
    std::function<void()> onStart{};
    /// After the properties have been set, every advance in which the tween runs.
    std::function<void()> onUpdate{};
    /// When a pass has ended and another one follows.
    std::function<void()> onRepeat{};
    /// When the last pass has ended, after the tween asked the juggler to drop it.
    std::function<void()> onComplete{};
    /// Added to the juggler that held this tween when it completes (not when it ends early).
    std::shared_ptr<Tween> nextTween{};
};

/// Moves numeric properties of a target from their values at the start to given end values over a
/// time, along a transition. Made through `TweenOf<T>` (TweenOf.h) or `Juggler::tween`; held as
/// `std::shared_ptr<Tween>` by the juggler and by whoever wants to stop it later.
///
/// Lifetime rules:
/// - The target is held weakly. Each advance (and each callback or property write within it)
///   first checks the target and the owner; when either is gone the tween ends silently: no
///   further callback, no next tween, and it releases its target, accessors and callbacks.
/// - While it runs, a target held by `shared_ptr` is kept alive for the length of the advance.
/// - When the tween completes or ends it dispatches `Animatable::REMOVE_FROM_JUGGLER` on itself,
///   so the juggler drops it (and, on completion, adds `nextTween`).
/// - A callback may stop, reset or drop the last reference to its own tween: the advance notices
///   and stops there.
///
/// Timing: time comes only from `advanceTime`. The first pass starts when the delay has passed;
/// each pass lasts `totalTime` and ends exactly on its end values (start values on a reversed
/// pass); time left over at the end of a pass carries into the repeat delay and the next pass. A
/// tween of zero duration reaches its end values on the first advance after its delay (an advance
/// of 0 seconds included).
class Tween : public Animatable, public events::EventDispatcher {
public:
    ~Tween() override;

    void advanceTime(double seconds) override;

    /// Ends the tween now, silently (no callback, no next tween), releases the target and asks every
    /// juggler to drop it. Nothing happens to a tween that has completed or already ended.
    void stop();

    /// Ran its last pass to the end (a stopped tween never completes).
    [[nodiscard]] bool isComplete() const { return state_ == State::Complete; }
    /// Ended early: stopped, or its target or owner went away.
    [[nodiscard]] bool isStopped() const { return state_ == State::Stopped; }
    /// The first pass has started (it stays true once complete).
    [[nodiscard]] bool isStarted() const { return state_ != State::Waiting; }

    /// Seconds of one pass.
    [[nodiscard]] double totalTime() const { return totalTime_; }
    /// Seconds into the current pass; negative while a delay or repeat delay runs.
    [[nodiscard]] double currentTime() const { return currentTime_; }
    [[nodiscard]] double delay() const { return delay_; }
    /// Passes still to run, this one included; 0 = forever.
    [[nodiscard]] int repeatCount() const { return repeatsLeft_; }
    [[nodiscard]] double repeatDelay() const { return repeatDelay_; }
    [[nodiscard]] bool isReverse() const { return reverse_; }
    /// Passes begun so far, minus one (0 during the first pass).
    [[nodiscard]] int currentPass() const { return pass_; }
    [[nodiscard]] const Transition& transition() const { return transition_; }
    /// The eased fraction last applied: 0 = start values, 1 = end values (may overshoot).
    /// An onUpdate that tweens a value of its own reads it here.
    [[nodiscard]] float progress() const { return progress_; }

    [[nodiscard]] const events::Owner& owner() const { return owner_; }
    /// Whether `target` is this tween's target.
    [[nodiscard]] bool isTweening(const events::Owner& target) const {
        return target.id() != nullptr && target.id() == target_.id;
    }

    [[nodiscard]] const std::shared_ptr<Tween>& nextTween() const { return next_; }
    void setNextTween(std::shared_ptr<Tween> next) { next_ = std::move(next); }

protected:
    /// The target as the typed tween hands it over: a weak lifetime and an identity. `keepsAlive`
    /// says whether locking `life` keeps the object itself alive (a shared_ptr target) or only
    /// watches a liveness token (a Trackable held by reference).
    struct Target {
        std::weak_ptr<const void> life;
        bool keepsAlive = false;
        const void* id = nullptr;
    };

    Tween(Target target, double time, TweenOptions options);

    /// Starts over with a new target, time and options; properties must be added again.
    void resetTween(Target target, double time, TweenOptions options);

    /// Adds a property: `get` and `set` may capture the raw target, since they run only while it
    /// lives. Added after the tween started, its start value is read at once.
    void addChannel(std::function<double()> get, std::function<void(double)> set, double end);

private:
    enum class State { Waiting, Running, Complete, Stopped };

    struct Channel {
        std::function<double()> get;
        std::function<void(double)> set;
        double start = 0;
        double end = 0;
    };
    // Everything that runs user code, shared so that a callback replacing it (reset, stop) does not
    // destroy the function that is running.
    struct Setup {
        std::vector<Channel> channels;
        std::function<void()> onStart, onUpdate, onRepeat, onComplete;
    };

    void configure(Target target, double time, TweenOptions&& options);
    [[nodiscard]] bool alive() const;
    void endSilently();

    Target target_;
    events::Owner owner_ = events::Owner::none();
    Transition transition_;
    std::shared_ptr<Setup> setup_;
    std::shared_ptr<Tween> next_;
    double totalTime_ = 0;
    double currentTime_ = 0;
    double delay_ = 0;
    double repeatDelay_ = 0;
    int repeatsLeft_ = 1;
    int pass_ = 0;
    bool reverse_ = false;
    float progress_ = 0;
    State state_ = State::Waiting;
    unsigned generation_ = 0; // bumped by reset and stop, so a running advance knows to stop
};

} // namespace platform::animation

#pragma once

#include "platform/animation/Animatable.h"
#include "platform/animation/DelayedCall.h"
#include "platform/animation/TweenOf.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Owner.h"

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform::animation {

/// Advances animatables (tweens, delayed calls, clips, particle systems, other jugglers) by the
/// frame's seconds. Time comes only from `advanceTime`: nothing here reads a clock.
///
/// Rules:
/// - The juggler shares ownership of what it holds; adding an object twice has no effect.
/// - An object added during an advance first moves on the next advance; one removed during an
///   advance is not advanced again, even later in the same advance.
/// - An object that is an `events::EventDispatcher` leaves by dispatching
///   `Animatable::REMOVE_FROM_JUGGLER` on itself (tweens and delayed calls do so when they end).
///   A completed tween's `nextTween` then takes its place, from the next advance.
/// - Removal takes an object off this juggler only; it does not stop a tween or cancel a call
///   (`Tween::stop`, `DelayedCall::cancel` do, on every juggler).
/// - A juggler is itself an animatable, so jugglers nest (a popup's own juggler inside the stage's).
///
///     juggler.tween(sprite, 0.3, {{X, 200.0}, {ALPHA, 1.0}}, {.transition = "easeOutBounce"});
///     auto close = juggler.delayedCall([this] { close(); }, 1.0, *this);
///     juggler.advanceTime(1.0 / 60);
class Juggler : public Animatable, public events::EventDispatcher {
public:
    Juggler() = default;
    ~Juggler() override;

    void advanceTime(double seconds) override;

    /// Starts advancing `object` (from the next advance when called during one). Null and the
    /// juggler itself are ignored.
    void add(std::shared_ptr<Animatable> object);
    /// Stops advancing `object`; nothing happens if it is not here.
    void remove(const Animatable* object);
    void remove(const std::shared_ptr<Animatable>& object) { remove(object.get()); }
    [[nodiscard]] bool contains(const Animatable* object) const;
    [[nodiscard]] bool contains(const std::shared_ptr<Animatable>& object) const {
        return contains(object.get());
    }
    /// Removes everything.
    void purge();

    /// Removes every tween of `target`; returns how many.
    std::size_t removeTweens(const events::Owner& target);
    [[nodiscard]] bool containsTweens(const events::Owner& target) const;
    /// Removes every tween and delayed call whose owner is `owner`; returns how many.
    std::size_t removeByOwner(const events::Owner& owner);

    /// Objects held (those removed during the current advance not counted).
    [[nodiscard]] std::size_t size() const;
    /// Seconds advanced since the juggler was made.
    [[nodiscard]] double elapsedTime() const { return elapsed_; }

    /// Makes a tween of `target`, adds it and returns it.
    template <class T>
    std::shared_ptr<TweenOf<T>> tween(const std::shared_ptr<T>& target, double time,
                                      TweenOptions options = {}) {
        return added(std::make_shared<TweenOf<T>>(target, time, std::move(options)));
    }
    template <class T>
    std::shared_ptr<TweenOf<T>> tween(const std::shared_ptr<T>& target, double time,
                                      typename TweenOf<T>::Goals goals, TweenOptions options = {}) {
        return added(std::make_shared<TweenOf<T>>(target, time, goals, std::move(options)));
    }
    template <class T>
    requires std::derived_from<T, events::Trackable> std::shared_ptr<TweenOf<T>>
    tween(T& target, double time, TweenOptions options = {}) {
        return added(std::make_shared<TweenOf<T>>(target, time, std::move(options)));
    }
    template <class T>
    requires std::derived_from<T, events::Trackable> std::shared_ptr<TweenOf<T>>
    tween(T& target, double time, typename TweenOf<T>::Goals goals, TweenOptions options = {}) {
        return added(std::make_shared<TweenOf<T>>(target, time, goals, std::move(options)));
    }

    /// Calls `call` once after `delay` seconds, while `owner` lives.
    std::shared_ptr<DelayedCall> delayedCall(std::function<void()> call, double delay, events::Owner owner);
    /// Calls `call` every `interval` seconds, `repeatCount` times (0 = until cancelled), while
    /// `owner` lives. The first call comes after one interval.
    std::shared_ptr<DelayedCall> repeatCall(std::function<void()> call, double interval, int repeatCount,
                                            events::Owner owner);
    /// Calls `call` once on every advance while `owner` lives, until cancelled: the per-frame work
    /// of a service (a client's timers, a pump) belongs here, not in an animatable of its own.
    std::shared_ptr<DelayedCall> everyFrame(std::function<void()> call, events::Owner owner) {
        return repeatCall(std::move(call), 0, 0, std::move(owner));
    }

private:
    struct Entry {
        std::shared_ptr<Animatable> object; // null once removed during an advance
        events::EventDispatcher* dispatcher = nullptr;
    };

    template <class A> std::shared_ptr<A> added(std::shared_ptr<A> object) {
        add(object);
        return object;
    }

    void onRemoveRequest(events::Event& event);
    // Takes the entry at `index` out; returns the object so the caller drops it last.
    std::shared_ptr<Animatable> take(std::size_t index);
    template <class Pred> std::size_t removeIf(Pred pred);

    std::vector<Entry> entries_;
    double elapsed_ = 0;
    int advancing_ = 0; // depth of advanceTime calls running now
};

} // namespace platform::animation

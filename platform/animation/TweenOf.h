#pragma once

#include "platform/animation/Property.h"
#include "platform/animation/Tween.h"

#include <concepts>
#include <initializer_list>
#include <memory>
#include <type_traits>

namespace platform::animation {

/// A tween of a `T`: the typed face of `Tween`, which knows how to reach the target's properties.
///
/// The target is a `std::shared_ptr<T>` (held weakly, kept alive during each advance) or, for a
/// `Trackable` object not owned by a shared_ptr, a reference (watched through its liveness token).
/// A null target ends the tween on its first advance.
///
///     auto fade = std::make_shared<TweenOf<Sprite>>(sprite, 0.5, TweenOptions{.transition = "easeOut"});
///     fade->animate(ALPHA, 0.0).animate(Y, 100.0);
///     juggler.add(fade);
template <class T> class TweenOf final : public Tween {
public:
    using Goals = std::initializer_list<PropertyGoal<T>>;

    TweenOf(const std::shared_ptr<T>& target, double time, TweenOptions options = {})
        : Tween(targetOf(target), time, std::move(options)), raw_(target.get()) {}
    TweenOf(const std::shared_ptr<T>& target, double time, Goals goals, TweenOptions options = {})
        : TweenOf(target, time, std::move(options)) {
        animateAll(goals);
    }

    TweenOf(T& target, double time,
            TweenOptions options = {}) requires std::derived_from<T, events::Trackable>
        : Tween(targetOf(target), time, std::move(options)), raw_(&target) {}
    TweenOf(T& target, double time, Goals goals,
            TweenOptions options = {}) requires std::derived_from<T, events::Trackable>
        : TweenOf(target, time, std::move(options)) {
        animateAll(goals);
    }

    /// Takes `property` from its value when the tween starts to `end`.
    TweenOf& animate(const Property<T>& property, double end) {
        if (!property.isValid()) {
            addChannel(nullptr, nullptr, end); // reported there
            return *this;
        }
        T* raw = raw_;
        addChannel([raw, get = property.get] { return get(*raw); },
                   [raw, set = property.set](double v) { set(*raw, v); }, end);
        return *this;
    }

    /// Starts over for reuse: a new target, time and options, and no properties until added again.
    /// If this tween is still on a juggler it runs on with the new set-up; a completed one must be
    /// added again.
    TweenOf& reset(const std::shared_ptr<T>& target, double time, TweenOptions options = {}) {
        raw_ = target.get();
        resetTween(targetOf(target), time, std::move(options));
        return *this;
    }
    TweenOf& reset(T& target, double time,
                   TweenOptions options = {}) requires std::derived_from<T, events::Trackable> {
        raw_ = &target;
        resetTween(targetOf(target), time, std::move(options));
        return *this;
    }

private:
    static Target targetOf(const std::shared_ptr<T>& target) {
        return {std::weak_ptr<const void>(target), true, events::Owner::identityOf(target.get())};
    }
    static Target targetOf(T& target) {
        return {target.lifetime(), false, events::Owner::identityOf(&target)};
    }

    void animateAll(Goals goals) {
        for (const auto& g : goals)
            animate(g.property, g.end);
    }

    T* raw_ = nullptr; // reached only while the target lives
};

} // namespace platform::animation

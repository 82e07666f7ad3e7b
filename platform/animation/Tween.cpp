#include "platform/animation/Tween.h"

#include "platform/animation/detail/Report.h"

#include <algorithm>
#include <cmath>

namespace platform::animation {

namespace {

// Bounds the passes one advance may run, so that a tiny pass length cannot stall a frame; the time
// beyond that is dropped.
constexpr int kMaxPassesPerAdvance = 1000;

double nonNegative(double seconds) {
    return seconds > 0 && std::isfinite(seconds) ? seconds : 0.0;
}

} // namespace

Tween::Tween(Target target, double time, TweenOptions options) {
    configure(std::move(target), time, std::move(options));
}

Tween::~Tween() = default;

void Tween::resetTween(Target target, double time, TweenOptions options) {
    ++generation_;
    configure(std::move(target), time, std::move(options));
}

void Tween::configure(Target target, double time, TweenOptions&& options) {
    target_ = std::move(target);
    owner_ = std::move(options.owner);
    transition_ = std::move(options.transition);
    next_ = std::move(options.nextTween);
    totalTime_ = nonNegative(time);
    delay_ = nonNegative(options.delay);
    repeatDelay_ = nonNegative(options.repeatDelay);
    repeatsLeft_ = std::max(0, options.repeatCount);
    reverse_ = options.reverse;
    currentTime_ = -delay_;
    pass_ = 0;
    progress_ = 0;
    state_ = State::Waiting;
    auto setup = std::make_shared<Setup>();
    setup->onStart = std::move(options.onStart);
    setup->onUpdate = std::move(options.onUpdate);
    setup->onRepeat = std::move(options.onRepeat);
    setup->onComplete = std::move(options.onComplete);
    setup_ = std::move(setup);
}

void Tween::addChannel(std::function<double()> get, std::function<void(double)> set, double end) {
    if (!get || !set) {
        detail::report("tween property without a getter or setter ignored");
        return;
    }
    if (state_ == State::Stopped || state_ == State::Complete) return;
    Channel channel{std::move(get), std::move(set), 0, end};
    if (state_ == State::Running && alive()) channel.start = channel.get();
    setup_->channels.push_back(std::move(channel));
}

bool Tween::alive() const {
    return !target_.life.expired() && !owner_.expired();
}

void Tween::endSilently() {
    if (state_ == State::Stopped) return;
    ++generation_;
    state_ = State::Stopped;
    target_ = {};
    owner_ = events::Owner::none();
    next_.reset();
    setup_ = std::make_shared<Setup>(); // a running advance still holds the old one
    dispatchEventWith(REMOVE_FROM_JUGGLER);
}

void Tween::stop() {
    if (state_ == State::Waiting || state_ == State::Running) endSilently();
}

void Tween::advanceTime(double seconds) {
    if (state_ == State::Complete || state_ == State::Stopped) {
        // Finished and added again: nothing to run, just leave.
        dispatchEventWith(REMOVE_FROM_JUGGLER);
        return;
    }
    seconds = nonNegative(seconds);

    // Held for the whole advance: a callback may release the tween, its target or its setup.
    const auto self = weak_from_this().lock();
    const auto heldTarget = target_.keepsAlive ? target_.life.lock() : nullptr;
    const auto setup = setup_;
    const unsigned generation = generation_;
    const auto interrupted = [&] { return generation_ != generation; };
    // Checks liveness, then runs a callback; false when the advance must stop here.
    const auto call = [&](const std::function<void()>& fn) {
        if (!alive()) {
            endSilently();
            return false;
        }
        if (fn) fn();
        return !interrupted();
    };

    if (!alive()) {
        endSilently();
        return;
    }
    currentTime_ += seconds;

    for (int passes = 0;;) {
        if (currentTime_ < 0) return; // in the delay or a repeat delay

        if (state_ == State::Waiting) {
            state_ = State::Running;
            for (auto& c : setup->channels) {
                if (!alive()) {
                    endSilently();
                    return;
                }
                c.start = c.get();
                if (interrupted()) return;
            }
            if (!call(setup->onStart)) return;
        }

        float ratio = totalTime_ > 0 ? static_cast<float>(std::min(currentTime_ / totalTime_, 1.0)) : 1.0f;
        if (reverse_ && pass_ % 2 == 1) ratio = 1.0f - ratio;
        progress_ = transition_(ratio);
        for (auto& c : setup->channels) {
            if (!alive()) {
                endSilently();
                return;
            }
            c.set(c.start + (c.end - c.start) * static_cast<double>(progress_));
            if (interrupted()) return;
        }
        if (!call(setup->onUpdate)) return;

        if (currentTime_ < totalTime_) return; // this pass goes on

        if (!alive()) { // gone during this pass's last update: no completion
            endSilently();
            return;
        }
        if (repeatsLeft_ == 1) {
            state_ = State::Complete;
            dispatchEventWith(REMOVE_FROM_JUGGLER);
            if (interrupted()) return;
            call(setup->onComplete);
            return;
        }

        if (repeatsLeft_ > 1) --repeatsLeft_;
        ++pass_;
        const double carry = currentTime_ - totalTime_;
        currentTime_ = carry - repeatDelay_;
        if (!call(setup->onRepeat)) return;
        // The next pass moves the properties in this advance only if time is left over for it; on
        // an exact boundary this frame shows the end of the pass.
        if (currentTime_ <= 0) return;

        // A pass of no length runs once per advance; otherwise bound the work of one advance.
        if (totalTime_ + repeatDelay_ <= 0) {
            currentTime_ = 0;
            return;
        }
        if (++passes >= kMaxPassesPerAdvance) {
            currentTime_ = -repeatDelay_;
            return;
        }
    }
}

} // namespace platform::animation

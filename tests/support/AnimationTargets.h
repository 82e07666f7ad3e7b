#pragma once

#include "platform/animation/Animatable.h"
#include "platform/animation/Property.h"
#include "platform/events/EventDispatcher.h"
#include "platform/events/Trackable.h"

#include <functional>
#include <string>
#include <vector>

namespace test_support {

/// A tween target with a few properties, as a display object has.
struct Box : platform::events::Trackable {
    double x = 0;
    double y = 0;
    float alpha = 1;
    [[nodiscard]] float getAlpha() const { return alpha; }
    void setAlpha(float a) { alpha = a; }
};

inline const platform::animation::Property<Box> X{&Box::x};
inline const platform::animation::Property<Box> Y{&Box::y};
inline const platform::animation::Property<Box> ALPHA{&Box::getAlpha, &Box::setAlpha};

/// Something a callback belongs to.
struct Owner : platform::events::Trackable {};

/// An animatable that counts its advances and can run code in them.
struct Counter : platform::animation::Animatable {
    int calls = 0;
    double total = 0;
    std::function<void()> onAdvance;
    void advanceTime(double seconds) override {
        ++calls;
        total += seconds;
        if (onAdvance) onAdvance();
    }
};

/// An animatable dispatcher that asks to leave after a number of advances, like a finished clip.
class Clip : public platform::animation::Animatable, public platform::events::EventDispatcher {
public:
    explicit Clip(int advancesBeforeLeaving) : left_(advancesBeforeLeaving) {}
    int calls = 0;
    EventDispatcher* parent = nullptr;
    void advanceTime(double) override {
        ++calls;
        if (--left_ == 0) dispatchEventWith(REMOVE_FROM_JUGGLER);
    }

protected:
    EventDispatcher* bubbleParent() const override { return parent; }

private:
    int left_;
};

} // namespace test_support

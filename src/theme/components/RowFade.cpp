/*
 * Runs one fade at a time: start() sets `fading_`, and completion or cancel() clears it.
 */
#include "theme/components/RowFade.h"

#include "core/bootstrap/Runtime.h"
#include "platform/animation/Property.h"
#include "platform/animation/TweenOf.h"
#include "platform/display/DisplayObject.h"

namespace game::theme::components {

using platform::display::DisplayObject;

namespace {

const platform::animation::Property<DisplayObject> kAlpha{&DisplayObject::alpha, &DisplayObject::setAlpha};

} // namespace

bool RowFade::start(DisplayObject& row, double seconds, std::function<void()> done) {
    if (fading_) return false;
    fading_ = true;
    // A juggler found here is kept for later fades; one given through setJuggler() takes
    // precedence.
    if (!juggler_)
        if (auto* runtime = core::bootstrap::Runtime::current()) juggler_ = runtime->jugglerPtr();
    auto finish = [this, done = std::move(done)] {
        tween_.reset();
        // Cleared before `done` runs, so `done` itself may start another fade.
        fading_ = false;
        if (done) done();
    };
    // `done` has already run when this branch returns true.
    if (!juggler_) {
        row.setAlpha(0);
        finish();
        return true;
    }
    tween_ = juggler_->tween(row, seconds, {{kAlpha, 0.0}},
                             {.transition = "linear", .owner = row, .onComplete = std::move(finish)});
    return true;
}

void RowFade::cancel() {
    if (tween_) tween_->stop();
    tween_.reset();
    fading_ = false;
}

} // namespace game::theme::components

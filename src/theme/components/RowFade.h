#pragma once

#include "platform/animation/Juggler.h"

#include <functional>
#include <memory>

namespace platform::display {
class DisplayObject;
}

namespace game::theme::components {

/// The fade-out of a list row before the row tells its list what the player chose (a declined
/// challenge, a discarded message): the row goes transparent over a few seconds on the frame-loop
/// scheduler, then `done` runs. One fade at a time; a row disposed or reused meanwhile `cancel`s it,
/// and `done` never runs.
class RowFade {
public:
    /// The frame-loop scheduler to fade on (null: the current runtime's, found at the first fade).
    void setJuggler(std::shared_ptr<platform::animation::Juggler> juggler) { juggler_ = std::move(juggler); }
    [[nodiscard]] const std::shared_ptr<platform::animation::Juggler>& juggler() const { return juggler_; }

    /// Fades `row` to transparent over `seconds`, then calls `done` (the fade counts as over just
    /// before). While a fade is under way nothing happens and it returns false. Without any
    /// scheduler the row goes transparent and `done` runs at once.
    bool start(platform::display::DisplayObject& row, double seconds, std::function<void()> done);
    /// Stops a fade under way (its `done` never runs); the row keeps the alpha it reached.
    void cancel();
    /// Whether a fade is under way.
    [[nodiscard]] bool fading() const { return fading_; }

private:
    std::shared_ptr<platform::animation::Juggler> juggler_;
    std::shared_ptr<platform::animation::Tween> tween_;
    bool fading_ = false;
};

} // namespace game::theme::components

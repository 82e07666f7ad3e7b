#pragma once

namespace platform::animation {

/// Anything the juggler advances once a frame.
///
/// An animatable that is also an `events::EventDispatcher` may ask to be taken off every juggler
/// holding it by dispatching `REMOVE_FROM_JUGGLER` on itself (a finished clip, an ended donut).
class Animatable {
public:
    static constexpr const char* REMOVE_FROM_JUGGLER = "removeFromJuggler";

    virtual ~Animatable() = default;
    /// Moves the object on by `seconds` (>= 0) of animation time.
    virtual void advanceTime(double seconds) = 0;
};

} // namespace platform::animation

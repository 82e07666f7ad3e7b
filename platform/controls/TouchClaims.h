#pragma once

#include "platform/events/Trackable.h"

#include <memory>
#include <unordered_map>

namespace platform::display {
class Stage;
}

namespace platform::controls {

/// Which control has taken a touch of one stage over: a scroller that starts dragging claims the
/// touch, so that the button or row where the touch began no longer counts it as a tap. The stage
/// owns its claims.
///
/// One claim per touch id. The claimant releases it when the touch ends (it hears the end after
/// every control beneath it, since touch events bubble upwards), when it leaves the stage, or by
/// being destroyed.
///
///     if (auto* stage = this->stage()) TouchClaims::of(*stage).claim(touchId, *this);
class TouchClaims {
public:
    /// The claims of the touches on `stage`, made with it on first use.
    [[nodiscard]] static TouchClaims& of(display::Stage& stage);

    void claim(int touchId, const events::Trackable& claimant);
    /// Ends `claimant`'s claim of the touch; another's claim stays.
    void release(int touchId, const events::Trackable& claimant);
    [[nodiscard]] bool isClaimed(int touchId);
    /// Claimed by a living claimant other than `self`.
    [[nodiscard]] bool isClaimedByOther(int touchId, const events::Trackable* self);

private:
    struct Claim {
        const events::Trackable* claimant;
        std::weak_ptr<const void> life;
    };
    const Claim* find(int touchId);

    std::unordered_map<int, Claim> claims_;
};

} // namespace platform::controls

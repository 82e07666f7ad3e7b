#pragma once

#include "platform/events/Trackable.h"

namespace platform::controls {

/// Which control has taken a touch over: a scroller that starts dragging claims the touch, so that
/// the button or row where the touch began no longer counts it as a tap.
///
/// One claim per touch id. The claimant releases it when the touch ends (it hears the end after
/// every control beneath it, since touch events bubble upwards), when it leaves the stage, or by
/// being destroyed.
struct TouchClaims {
    static void claim(int touchId, const events::Trackable& claimant);
    static void release(int touchId, const events::Trackable& claimant);
    [[nodiscard]] static bool isClaimed(int touchId);
    /// Claimed by a living claimant other than `self`.
    [[nodiscard]] static bool isClaimedByOther(int touchId, const events::Trackable* self);
};

} // namespace platform::controls

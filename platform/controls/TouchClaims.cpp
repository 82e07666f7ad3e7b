/*
 * Records per touch id which object has taken the touch, and drops a claim whose claimant has died
 * when it is next looked up.
 */
#include "platform/controls/TouchClaims.h"

#include "platform/display/Stage.h"

namespace platform::controls {

TouchClaims& TouchClaims::of(display::Stage& stage) {
    return stage.attachment<TouchClaims>();
}

const TouchClaims::Claim* TouchClaims::find(int touchId) {
    auto it = claims_.find(touchId);
    if (it == claims_.end()) return nullptr;
    // A dead claimant's address may be reused by a new object, so the lifetime decides, not the
    // pointer.
    if (it->second.life.expired()) {
        claims_.erase(it);
        return nullptr;
    }
    return &it->second;
}

void TouchClaims::claim(int touchId, const events::Trackable& claimant) {
    // A later claim replaces an earlier one, whoever held it.
    claims_[touchId] = {&claimant, claimant.lifetime()};
}

void TouchClaims::release(int touchId, const events::Trackable& claimant) {
    auto it = claims_.find(touchId);
    if (it != claims_.end() && it->second.claimant == &claimant) claims_.erase(it);
}

bool TouchClaims::isClaimed(int touchId) {
    return find(touchId) != nullptr;
}

bool TouchClaims::isClaimedByOther(int touchId, const events::Trackable* self) {
    const Claim* c = find(touchId);
    return c != nullptr && c->claimant != self;
}

} // namespace platform::controls

#include "platform/controls/TouchClaims.h"

#include <memory>
#include <unordered_map>

namespace platform::controls {

namespace {
struct Claim {
    const events::Trackable* claimant;
    std::weak_ptr<const void> life;
};
std::unordered_map<int, Claim>& claims() {
    static std::unordered_map<int, Claim> map;
    return map;
}
const Claim* find(int id) {
    auto it = claims().find(id);
    if (it == claims().end()) return nullptr;
    if (it->second.life.expired()) {
        claims().erase(it);
        return nullptr;
    }
    return &it->second;
}
} // namespace

void TouchClaims::claim(int touchId, const events::Trackable& claimant) {
    claims()[touchId] = {&claimant, claimant.lifetime()};
}

void TouchClaims::release(int touchId, const events::Trackable& claimant) {
    auto it = claims().find(touchId);
    if (it != claims().end() && it->second.claimant == &claimant) claims().erase(it);
}

bool TouchClaims::isClaimed(int touchId) {
    return find(touchId) != nullptr;
}

bool TouchClaims::isClaimedByOther(int touchId, const events::Trackable* self) {
    const Claim* c = find(touchId);
    return c != nullptr && c->claimant != self;
}

} // namespace platform::controls

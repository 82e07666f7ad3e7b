#pragma once

#include <memory>

namespace platform::events {

/// Gives an object a liveness token that callbacks can watch.
///
/// Every listener, tween and asynchronous callback names an owner; the owner derives from
/// `Trackable`, and the callback runs only while `lifetime()` has not expired. The token exists
/// from the start of construction, so an owner may subscribe inside its own constructor.
///
///     struct Hud : platform::events::Trackable { void onTick(); };
///     bus.addEventListener("tick", hud, &Hud::onTick);   // never called once hud is gone
class Trackable {
public:
    Trackable() : token_(std::make_shared<char>(0)) {}
    /// A copy is a new owner with its own token: listeners of the original do not follow it.
    Trackable(const Trackable&) : token_(std::make_shared<char>(0)) {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;

    /// Expires when this object is destroyed (or when it called `endLifetime()`).
    [[nodiscard]] std::weak_ptr<const void> lifetime() const { return token_; }

protected:
    /// Expires the token now, for a destructor that must silence its callbacks before its own
    /// members go (a member's destructor may otherwise call back into a half-destroyed owner).
    void endLifetime() { token_.reset(); }

private:
    std::shared_ptr<char> token_;
};

} // namespace platform::events

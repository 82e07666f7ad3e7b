#pragma once

#include "platform/events/Trackable.h"

#include <memory>
#include <type_traits>

namespace platform::events {

/// Names who an asynchronous callback belongs to: every entry point that calls back later (URL
/// loads, frame hooks, tweens and delayed calls, WebSocket callbacks, audio completions) takes
/// one, and drops the callback once the owner is gone.
///
/// It never keeps the object alive. Made implicitly from a `std::shared_ptr`, a `std::weak_ptr`, a
/// `Trackable&` or a `Trackable*` (so `this`, `*this` and `shared_from_this()` all work), and two
/// owners naming the same object compare equal whichever way they were made: identity is the
/// address of the most derived object. A null pointer gives an owner that has already expired.
/// `Owner::none()` names no object at all and never expires: write it where a callback truly
/// belongs to nobody, so that the call site says so.
///
///     loader.load(url, *this, [this](UrlResponse r) { use(r); });    // dropped once *this is gone
///     loader.load(url, Owner::none(), [](UrlResponse r) { log(r); }); // always delivered
///
/// An object can also watch itself: `const Owner self(*this);` before a call that may destroy
/// it, then `if (self.expired()) return;` after.
class Owner {
public:
    template <class T>
    Owner(const std::shared_ptr<T>& object) // NOLINT(google-explicit-constructor)
        : life_(object), id_(identityOf(object.get())) {}

    template <class T>
    Owner(const std::weak_ptr<T>& object) // NOLINT(google-explicit-constructor)
        : Owner(object.lock()) {}

    Owner(const Trackable& object) // NOLINT(google-explicit-constructor)
        : life_(object.lifetime()), id_(identityOf(&object)) {}

    Owner(const Trackable* object) // NOLINT(google-explicit-constructor)
        : life_(object != nullptr ? object->lifetime() : std::weak_ptr<const void>{}),
          id_(identityOf(object)) {}

    /// Belongs to nobody: never expires, matches no other owner.
    [[nodiscard]] static Owner none() {
        Owner r;
        r.none_ = true;
        return r;
    }

    /// True once the object is gone (or when made from null); never for `none()`.
    [[nodiscard]] bool expired() const { return !none_ && life_.expired(); }
    [[nodiscard]] bool isNone() const { return none_; }
    /// The address of the object (null for `none()` and for null pointers).
    [[nodiscard]] const void* id() const { return id_; }

    /// Same object (two `none()` never match, nor two null owners).
    [[nodiscard]] bool refersTo(const Owner& other) const { return id_ != nullptr && id_ == other.id_; }

    /// The address of the most derived object, so that a base and a derived pointer match.
    template <class T> [[nodiscard]] static const void* identityOf(const T* object) {
        if (object == nullptr) return nullptr;
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void*>(object);
        else
            return static_cast<const void*>(object);
    }

private:
    Owner() = default;

    std::weak_ptr<const void> life_;
    const void* id_ = nullptr;
    bool none_ = false;
};

} // namespace platform::events

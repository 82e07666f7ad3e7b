#pragma once

#include "platform/events/Trackable.h"

#include <memory>
#include <type_traits>

namespace platform::animation {

/// A weak reference to an object that a tween or delayed call belongs to or works on: whether the
/// object still lives, and which object it is.
///
/// It never keeps the object alive. Made implicitly from a `std::shared_ptr`, a `std::weak_ptr`, a
/// `Trackable&` or a `Trackable*` (so `this`, `*this` and `shared_from_this()` all work), and two
/// references to the same object compare equal whichever way they were made: identity is the
/// address of the most derived object. A null pointer gives a reference that has already expired.
/// `WeakRef::none()` names no object at all and never expires (for callbacks that truly belong to
/// nobody).
class WeakRef {
public:
    template <class T>
    WeakRef(const std::shared_ptr<T>& object) // NOLINT(google-explicit-constructor)
        : life_(object), id_(identityOf(object.get())) {}

    template <class T>
    WeakRef(const std::weak_ptr<T>& object) // NOLINT(google-explicit-constructor)
        : WeakRef(object.lock()) {}

    WeakRef(const events::Trackable& object) // NOLINT(google-explicit-constructor)
        : life_(object.lifetime()), id_(identityOf(&object)) {}

    WeakRef(const events::Trackable* object) // NOLINT(google-explicit-constructor)
        : life_(object != nullptr ? object->lifetime() : std::weak_ptr<const void>{}),
          id_(identityOf(object)) {}

    /// No object: never expires, matches no other reference.
    [[nodiscard]] static WeakRef none() {
        WeakRef r;
        r.none_ = true;
        return r;
    }

    /// True once the object is gone (or when made from null); never for `none()`.
    [[nodiscard]] bool expired() const { return !none_ && life_.expired(); }
    [[nodiscard]] bool isNone() const { return none_; }
    /// The address of the referred object (null for `none()` and for null pointers).
    [[nodiscard]] const void* id() const { return id_; }

    /// Same object (two `none()` never match, nor two null references).
    [[nodiscard]] bool refersTo(const WeakRef& other) const { return id_ != nullptr && id_ == other.id_; }

    /// The address of the most derived object, so that a base and a derived pointer match.
    template <class T> [[nodiscard]] static const void* identityOf(const T* object) {
        if (object == nullptr) return nullptr;
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<const void*>(object);
        else
            return static_cast<const void*>(object);
    }

private:
    WeakRef() = default;

    std::weak_ptr<const void> life_;
    const void* id_ = nullptr;
    bool none_ = false;
};

} // namespace platform::animation

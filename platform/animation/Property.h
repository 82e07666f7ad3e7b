#pragma once

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace platform::animation {

/// How a tween reads and writes one numeric property of a `T`.
///
/// The accessors receive the target for each call and must not capture it: the tween holds its
/// target weakly and calls them only while the target lives. Make one from a getter/setter pair
/// (member functions of any numeric type, or callables), or from a plain numeric data member:
///
///     const Property<DisplayObject> X{&DisplayObject::x, &DisplayObject::setX};
///     const Property<GlowSettings> BLUR{&GlowSettings::blur};
///     const Property<Channel> VOLUME{[](const Channel& c) { return c.volume(); },
///                                    [](Channel& c, double v) { c.setVolume(float(v)); }};
///
/// A `Property<Base>` converts to a `Property<Derived>`, so a property of display objects tweens a
/// sprite. The accessors must not add properties to, reset or stop the tween that calls them.
template <class T> struct Property {
    std::function<double(const T&)> get;
    std::function<void(T&, double)> set;

    Property() = default;

    template <class Getter, class Setter>
    requires std::is_invocable_v<const Getter&, const T&> && std::is_invocable_v<const Setter&, T&, double>
    Property(Getter getter, Setter setter) : get(std::move(getter)), set(std::move(setter)) {}

    /// A numeric data member, read and written directly.
    template <class Owner, class Value>
    requires std::derived_from<T, Owner> && std::is_arithmetic_v<Value>
    explicit Property(Value Owner::*member)
        : get([member](const T& t) { return static_cast<double>(t.*member); }),
          set([member](T& t, double v) { t.*member = static_cast<Value>(v); }) {}

    /// The same property seen from a derived class.
    template <class Base>
    requires std::derived_from<T, Base> &&
        (!std::same_as<T, Base>)Property(const Property<Base>& base) // NOLINT(google-explicit-constructor)
        : get(base.get ? std::function<double(const T&)>(base.get) : nullptr),
          set(base.set ? std::function<void(T&, double)>(base.set) : nullptr) {}

    /// Both accessors present.
    [[nodiscard]] bool isValid() const { return get && set; }
};

/// One property and the value a tween takes it to.
template <class T> struct PropertyGoal {
    Property<T> property;
    double end = 0;
};

} // namespace platform::animation

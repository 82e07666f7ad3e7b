#pragma once

#include "platform/animation/Transitions.h"

#include <string>
#include <string_view>

namespace platform::animation {

/// An easing curve chosen for a tween, resolved once from its name when it is made.
///
/// Made implicitly from a name, so options read `{.transition = "easeOut"}` and a name carried as
/// text (popup settings) can be passed as it is. An unknown name gives linear (reported once per
/// name by `Transitions`); `name()` is then "linear". The default is linear.
class Transition {
public:
    Transition() : name_(Transitions::LINEAR), function_(Transitions::linear) {}
    Transition(const char* name) : Transition(std::string_view(name != nullptr ? name : "")) {} // NOLINT
    Transition(const std::string& name) : Transition(std::string_view(name)) {}                 // NOLINT
    Transition(std::string_view name);                                                          // NOLINT
    /// A curve of one's own, not registered; an empty function means linear.
    Transition(std::string name, TransitionFunction function);

    /// The eased fraction for a linear progress `ratio` in [0, 1].
    [[nodiscard]] float operator()(float ratio) const { return function_(ratio); }
    [[nodiscard]] const std::string& name() const { return name_; }

private:
    std::string name_;
    TransitionFunction function_;
};

} // namespace platform::animation

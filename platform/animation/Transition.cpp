/*
 * Turns a name or a caller's own function into a stored, callable curve; both constructors fall
 * back to linear, so neither leaves `function_` empty.
 */
#include "platform/animation/Transition.h"

#include <utility>

namespace platform::animation {

Transition::Transition(std::string_view name) {
    if (auto found = Transitions::find(name)) {
        name_ = std::string(name);
        function_ = std::move(*found);
    } else {
        (void)Transitions::get(name); // reports the unknown name once
        name_ = Transitions::LINEAR;
        function_ = Transitions::linear;
    }
}

Transition::Transition(std::string name, TransitionFunction function)
    : name_(std::move(name)), function_(std::move(function)) {
    // Calling an empty std::function throws, so linear stands in; the given name is kept.
    if (!function_) function_ = Transitions::linear;
}

} // namespace platform::animation

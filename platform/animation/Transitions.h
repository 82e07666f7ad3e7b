#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::animation {

/// An easing curve: maps the linear progress of a tween pass (0 at its start, 1 at its end) to the
/// fraction of the way from the start values to the end values. f(0) = 0 and f(1) = 1; in between
/// it may leave [0, 1] (the Back and Elastic curves overshoot). It must be pure: same input, same
/// output, no side effects.
using TransitionFunction = std::function<float(float)>;

/// The registry of easing curves by name.
///
/// Built in: "linear"; "easeIn", "easeOut", "easeInOut", "easeOutIn" (cubic); and the "Back",
/// "Elastic" and "Bounce" families in the same four forms ("easeInBack" ... "easeOutInBounce").
/// "In" starts slowly, "Out" ends slowly, "InOut" is In for the first half and Out for the second,
/// "OutIn" the other way round. Back overshoots by about 10 %, Elastic swings around the end (Out)
/// or start (In) with a period of 0.3, Bounce bounces off the end value.
///
/// Names come from outside (popup settings carry them as text), so lookups never fail: `find`
/// says whether a name is known, and `Transition` (Transition.h) falls back to linear for an
/// unknown one and reports it once per name.
class Transitions {
public:
    static constexpr const char* LINEAR = "linear";
    static constexpr const char* EASE_IN = "easeIn";
    static constexpr const char* EASE_OUT = "easeOut";
    static constexpr const char* EASE_IN_OUT = "easeInOut";
    static constexpr const char* EASE_OUT_IN = "easeOutIn";
    static constexpr const char* EASE_IN_BACK = "easeInBack";
    static constexpr const char* EASE_OUT_BACK = "easeOutBack";
    static constexpr const char* EASE_IN_OUT_BACK = "easeInOutBack";
    static constexpr const char* EASE_OUT_IN_BACK = "easeOutInBack";
    static constexpr const char* EASE_IN_ELASTIC = "easeInElastic";
    static constexpr const char* EASE_OUT_ELASTIC = "easeOutElastic";
    static constexpr const char* EASE_IN_OUT_ELASTIC = "easeInOutElastic";
    static constexpr const char* EASE_OUT_IN_ELASTIC = "easeOutInElastic";
    static constexpr const char* EASE_IN_BOUNCE = "easeInBounce";
    static constexpr const char* EASE_OUT_BOUNCE = "easeOutBounce";
    static constexpr const char* EASE_IN_OUT_BOUNCE = "easeInOutBounce";
    static constexpr const char* EASE_OUT_IN_BOUNCE = "easeOutInBounce";

    Transitions() = delete;

    /// The curve of that name, or nothing when no curve has that name.
    [[nodiscard]] static std::optional<TransitionFunction> find(std::string_view name);

    /// The curve of that name; an unknown name gives linear and logs one line the first time that
    /// name is asked for.
    [[nodiscard]] static TransitionFunction get(std::string_view name);

    /// Adds a named curve, or replaces the one of that name (built-ins included). Tweens already
    /// made keep the curve they resolved. An empty name or an empty function is refused (logged).
    static void registerTransition(const std::string& name, TransitionFunction function);

    /// Every registered name, built-ins first in the order above, then custom ones by name.
    [[nodiscard]] static std::vector<std::string> names();

    /// The built-in curves themselves, for code that wants them without a lookup.
    static float linear(float ratio);
    static float easeIn(float ratio);
    static float easeOut(float ratio);
    static float easeInBack(float ratio);
    static float easeOutBack(float ratio);
    static float easeInElastic(float ratio);
    static float easeOutElastic(float ratio);
    static float easeInBounce(float ratio);
    static float easeOutBounce(float ratio);
};

} // namespace platform::animation

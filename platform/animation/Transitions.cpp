/*
 * Computes the easing curves and keeps them in one shared table from name to function. The table
 * is filled from `kBuiltIns` on first use; registration then adds to it or overwrites entries, and
 * lookups hand out copies. The plain In and Out curves have their own formulas, while the mixed
 * forms are joined from them by `combine`.
 */
#include "platform/animation/Transitions.h"

#include "platform/animation/detail/Report.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <unordered_map>

namespace platform::animation {

namespace {

constexpr float kBackOvershoot = 1.70158f; // about 10 % beyond the end
constexpr float kElasticPeriod = 0.3f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// First half `first`, second half `second`, each squeezed into its half of time and value.
float combine(float (*first)(float), float (*second)(float), float ratio) {
    // With easeIn then easeOut, 0.25 gives 0.5 * 0.125 = 0.0625 and 0.75 gives 0.5 * 0.875 + 0.5 =
    // 0.9375. The halves meet at 0.5 because each curve runs from 0 to 1.
    if (ratio < 0.5f) return 0.5f * first(ratio * 2.0f);
    return 0.5f * second(ratio * 2.0f - 1.0f) + 0.5f;
}

float easeInOut(float r) {
    return combine(Transitions::easeIn, Transitions::easeOut, r);
}
float easeOutIn(float r) {
    return combine(Transitions::easeOut, Transitions::easeIn, r);
}
float easeInOutBack(float r) {
    return combine(Transitions::easeInBack, Transitions::easeOutBack, r);
}
float easeOutInBack(float r) {
    return combine(Transitions::easeOutBack, Transitions::easeInBack, r);
}
float easeInOutElastic(float r) {
    return combine(Transitions::easeInElastic, Transitions::easeOutElastic, r);
}
float easeOutInElastic(float r) {
    return combine(Transitions::easeOutElastic, Transitions::easeInElastic, r);
}
float easeInOutBounce(float r) {
    return combine(Transitions::easeInBounce, Transitions::easeOutBounce, r);
}
float easeOutInBounce(float r) {
    return combine(Transitions::easeOutBounce, Transitions::easeInBounce, r);
}

struct BuiltIn {
    const char* name;
    float (*function)(float);
};

// `names()` lists the built-ins in this order, and a curve left out here cannot be found by name
// until it is registered.
constexpr BuiltIn kBuiltIns[] = {
    {Transitions::LINEAR, Transitions::linear},
    {Transitions::EASE_IN, Transitions::easeIn},
    {Transitions::EASE_OUT, Transitions::easeOut},
    {Transitions::EASE_IN_OUT, easeInOut},
    {Transitions::EASE_OUT_IN, easeOutIn},
    {Transitions::EASE_IN_BACK, Transitions::easeInBack},
    {Transitions::EASE_OUT_BACK, Transitions::easeOutBack},
    {Transitions::EASE_IN_OUT_BACK, easeInOutBack},
    {Transitions::EASE_OUT_IN_BACK, easeOutInBack},
    {Transitions::EASE_IN_ELASTIC, Transitions::easeInElastic},
    {Transitions::EASE_OUT_ELASTIC, Transitions::easeOutElastic},
    {Transitions::EASE_IN_OUT_ELASTIC, easeInOutElastic},
    {Transitions::EASE_OUT_IN_ELASTIC, easeOutInElastic},
    {Transitions::EASE_IN_BOUNCE, Transitions::easeInBounce},
    {Transitions::EASE_OUT_BOUNCE, Transitions::easeOutBounce},
    {Transitions::EASE_IN_OUT_BOUNCE, easeInOutBounce},
    {Transitions::EASE_OUT_IN_BOUNCE, easeOutInBounce},
};

struct Registry {
    std::unordered_map<std::string, TransitionFunction> byName;
    // The transparent comparator lets `get` search with a string_view without building a string.
    std::set<std::string, std::less<>> reportedUnknown;

    Registry() {
        for (const auto& b : kBuiltIns)
            byName.emplace(b.name, b.function);
    }
};

// Built on first use, so that tweens made during static initialisation still find the curves.
Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

float Transitions::linear(float ratio) {
    return ratio;
}

float Transitions::easeIn(float ratio) {
    return ratio * ratio * ratio;
}

float Transitions::easeOut(float ratio) {
    // This is easeIn mirrored in time and value: at 0.5, `inv` is -0.5 and the result is 1 - 0.125
    // = 0.875.
    const float inv = ratio - 1.0f;
    return inv * inv * inv + 1.0f;
}

float Transitions::easeInBack(float ratio) {
    // The bracket is negative below a ratio of about 0.63, so the value first dips to about -0.1
    // near 0.42; at 1 the bracket is 1.
    return ratio * ratio * ((kBackOvershoot + 1.0f) * ratio - kBackOvershoot);
}

float Transitions::easeOutBack(float ratio) {
    const float inv = ratio - 1.0f;
    return inv * inv * ((kBackOvershoot + 1.0f) * inv + kBackOvershoot) + 1.0f;
}

float Transitions::easeInElastic(float ratio) {
    // The ends are returned as they are because the formula misses 0 at the start, giving about
    // -0.0005.
    if (ratio <= 0.0f || ratio >= 1.0f) return ratio;
    // A quarter period of shift puts the sine at -1 when `inv` is 0, so the negated product
    // arrives at 1.
    const float shift = kElasticPeriod / 4.0f;
    const float inv = ratio - 1.0f;
    return -std::pow(2.0f, 10.0f * inv) * std::sin((inv - shift) * kTwoPi / kElasticPeriod);
}

float Transitions::easeOutElastic(float ratio) {
    // Here it is the end that needs pinning: at 1 the formula would give about 1.0005.
    if (ratio <= 0.0f || ratio >= 1.0f) return ratio;
    const float shift = kElasticPeriod / 4.0f;
    return std::pow(2.0f, -10.0f * ratio) * std::sin((ratio - shift) * kTwoPi / kElasticPeriod) + 1.0f;
}

float Transitions::easeInBounce(float ratio) {
    return 1.0f - easeOutBounce(1.0f - ratio);
}

float Transitions::easeOutBounce(float ratio) {
    // Four parabolas, each bounce lower than the one before; the last one lands on 1.
    constexpr float k = 7.5625f;
    // `k` is `w` squared, so the first parabola reaches exactly 1 at 1 / w, and the following ones
    // also meet at 1.
    constexpr float w = 2.75f;
    if (ratio < 1.0f / w) return k * ratio * ratio;
    if (ratio < 2.0f / w) {
        // Centres the parabola on its lowest point: a ratio of 1.5 / 2.75 becomes 0 and gives
        // 0.75.
        ratio -= 1.5f / w;
        return k * ratio * ratio + 0.75f;
    }
    if (ratio < 2.5f / w) {
        ratio -= 2.25f / w;
        return k * ratio * ratio + 0.9375f;
    }
    ratio -= 2.625f / w;
    return k * ratio * ratio + 0.984375f;
}

std::optional<TransitionFunction> Transitions::find(std::string_view name) {
    auto& r = registry();
    auto it = r.byName.find(std::string(name));
    if (it == r.byName.end()) return std::nullopt;
    return it->second;
}

TransitionFunction Transitions::get(std::string_view name) {
    if (auto found = find(name)) return *found;
    auto& r = registry();
    if (r.reportedUnknown.find(name) == r.reportedUnknown.end()) {
        r.reportedUnknown.emplace(name);
        detail::report("unknown transition \"" + std::string(name) + "\", using \"linear\"");
    }
    return linear;
}

void Transitions::registerTransition(const std::string& name, TransitionFunction function) {
    // Refusing empty functions here means that whatever `find` returns can be called.
    if (name.empty() || !function) {
        detail::report("transition \"" + name + "\" not registered: it needs a name and a function");
        return;
    }
    // Assignment replaces an existing curve, where `emplace` would keep the old one.
    registry().byName[name] = std::move(function);
}

std::vector<std::string> Transitions::names() {
    std::vector<std::string> out;
    // Starts with all names and loses the built-in ones below, so a replaced built-in is listed
    // once, in its usual place; the set keeps the rest sorted.
    std::set<std::string> custom;
    for (const auto& [name, fn] : registry().byName)
        custom.insert(name);
    for (const auto& b : kBuiltIns) {
        out.emplace_back(b.name);
        custom.erase(b.name);
    }
    out.insert(out.end(), custom.begin(), custom.end());
    return out;
}

} // namespace platform::animation

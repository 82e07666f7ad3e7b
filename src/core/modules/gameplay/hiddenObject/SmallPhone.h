#pragma once

#include <string>

namespace game::core::modules::gameplay {

/// The small-phone rule of the hidden-object mode: a device whose system text does not name an
/// "iPad" and whose screen diagonal, in inches rounded to two decimals, is below 5. Such a phone
/// shows 3 labels in one row on its own paper and lets the player pan and pinch-zoom the scene.
struct SmallPhone {
    /// Below this diagonal (inches) a phone is small.
    static constexpr double MAX_INCHES = 5;
    /// The diagonal of a `width` x `height` pixel screen at `dpi`, rounded to two decimals; 0 for
    /// a density that is not positive.
    [[nodiscard]] static double screenInches(double width, double height, double dpi);
    /// The rule itself.
    [[nodiscard]] static bool isSmallPhone(const std::string& osText, double width, double height,
                                           double dpi);
    /// The rule on the current runtime's device; false without a runtime.
    [[nodiscard]] static bool current();
};

} // namespace game::core::modules::gameplay

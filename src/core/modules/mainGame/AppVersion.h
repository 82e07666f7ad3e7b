#pragma once

#include "platform/host/Object.h"

#include <string>

namespace game::core::modules::mainGame {

/// Version texts of the build ("2.6", "1.0And", "1.0And.b") and of the minimum-version document.
///
/// Versions compare by their dot-separated parts, each read as a whole number from its leading
/// digits ("0And" is 0, "b" is 0), part by part from the left; a missing part counts as 0. So
/// "1.10" is above "1.9", "2.6.1" is not below "2.6", and "2.6" equals "2.6.0".
class AppVersion {
public:
    AppVersion() = delete;

    /// -1, 0 or 1 as `a` is below, equal to or above `b`.
    [[nodiscard]] static int compare(const std::string& a, const std::string& b);

    /// Whether the build's `version` is below the document's "minVersion" value. A text compares
    /// as above; a number is first written as text ("2.6"); a version that holds no digit at all
    /// is never below a number; anything else (missing, null, an object) sets no minimum.
    [[nodiscard]] static bool isBelowMinimum(const std::string& version, const platform::Object& minVersion);
};

} // namespace game::core::modules::mainGame

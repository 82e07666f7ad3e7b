#pragma once

#include "tools/contentgen/Canvas.h"

#include <optional>
#include <string>
#include <vector>

namespace contentgen {

/// The base atlas regions of the top-bar pills and the chapter carousel (pill icons, the
/// padlock, the carousel's background and seasonal decoration, the chapter frame and star badge).
[[nodiscard]] const std::vector<std::string>& componentRegions();
/// The picture of one of `componentRegions()`; none for another name.
[[nodiscard]] std::optional<Canvas> componentRegion(const std::string& name);

} // namespace contentgen

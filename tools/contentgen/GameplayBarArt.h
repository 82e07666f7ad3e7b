#pragma once

#include "tools/contentgen/Canvas.h"

#include <optional>
#include <string>

namespace contentgen {

/// The gameplay atlas regions of the level's bottom bar that need a picture of their own: the
/// heroine's portrait ("icons/mujer_barra") and her speech balloon ("icons/balloon", wide enough
/// for a sentence); none for another name.
[[nodiscard]] std::optional<Canvas> gameplayBarRegion(const std::string& name);

} // namespace contentgen

#pragma once

#include "tools/contentgen/Atlas.h"

#include <string>
#include <vector>

namespace contentgen {

/// The picture of a UI region, drawn from its name ("Buttons/Big/sc3_btn_green", "icons/coins").
[[nodiscard]] Canvas uiRegion(const std::string& name);
/// Region names of the base theme atlas (`BaseUiAtlas`), the extra UI and the gameplay atlases.
[[nodiscard]] const std::vector<std::string>& baseUiRegions();
[[nodiscard]] const std::vector<std::string>& extraUiRegions();
[[nodiscard]] const std::vector<std::string>& gameplayRegions();
/// An atlas of the named UI regions, built.
[[nodiscard]] AtlasBuilder uiAtlas(const std::vector<std::string>& names);

} // namespace contentgen

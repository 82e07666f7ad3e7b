#pragma once

#include "tools/contentgen/Canvas.h"

#include <optional>
#include <string>
#include <vector>

namespace contentgen {

class Output;

/// The base atlas regions of the map: the bottom bar's module buttons, the strips' mode badges,
/// the pre-play and level-up pictures.
[[nodiscard]] const std::vector<std::string>& mapRegions();
/// The extra UI atlas regions of the boosters selection.
[[nodiscard]] const std::vector<std::string>& boostersSelectionRegions();
/// The picture of one of those regions; none for another name.
[[nodiscard]] std::optional<Canvas> mapRegion(const std::string& name);
/// Each chapter's strip atlas ("levels/<id>/atlas/SelectionLevel.jpg" and ".xml"): one strip per
/// piece of the chapter's layout, named "1", "2", ... in reading order, sized to its piece.
void writeChapterStrips(Output& out);

} // namespace contentgen

#pragma once

#include "tools/contentgen/Generator.h"

namespace contentgen {

/// The documents, as values (tests compare them; `writeDocuments` writes them).
[[nodiscard]] Json configuration();
[[nodiscard]] Json uiTranslations();
[[nodiscard]] Json shareTexts(bool spanish);
[[nodiscard]] Json loadingTranslations();
[[nodiscard]] Json itemsTranslation(const MoviePlan& movie);
[[nodiscard]] Json cinematicTexts(const LevelPlan& level, const CinematicPlan& cinematic, bool spanish);

} // namespace contentgen

#pragma once

#include "tools/contentgen/Canvas.h"

namespace contentgen {

/// The hidden-object labels paper of a small phone (embedded "texture_ObjectLabelsContainerBgMovil"):
/// one row of three wide label places on cream paper, for the phone's larger label text.
[[nodiscard]] Canvas smallPhoneLabelsPaper();

} // namespace contentgen

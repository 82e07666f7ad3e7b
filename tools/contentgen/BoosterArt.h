#pragma once
// The booster cards' thumbnails: the picture of a picked booster in the gameplay top bar's
// booster row (shown 1.15 times as large there), the results screen's rewards and the card
// lists. One look per booster type (icon and colour), with the card's number (seconds, uses or
// multiplier) in the top corner.

#include "tools/contentgen/Canvas.h"

#include <string>

namespace contentgen {

/// Size of a booster card's thumbnail, in pixels.
inline constexpr int BOOSTER_THUMB_WIDTH = 36;
inline constexpr int BOOSTER_THUMB_HEIGHT = 38;

/// The thumbnail of the booster card `code` ("BOOSTER_STOP_TIME_10_2", ...).
[[nodiscard]] Canvas boosterThumb(const std::string& code);

} // namespace contentgen

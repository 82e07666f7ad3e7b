#pragma once
// What the gameplay bars share while they are empty: their size from the gameplay atlas and an
// invisible extent that gives an empty bar that size.

#include "core/services/assets/AssetsManager.h"
#include "core/view/DefaultView.h"
#include "platform/display/Quad.h"
#include "platform/display/Texture.h"

#include <memory>

namespace game::core::modules::gameplay::bars {

inline constexpr double DESIGN_WIDTH = 1500;
inline constexpr double DESIGN_HEIGHT = 844;
inline constexpr char GAMEPLAY_ATLAS[] = "ui.theme.extensiongameplay_extension";

/// The height of a picture of the gameplay atlas, or `fallback` while the atlas is not loaded.
inline double pictureHeight(const char* name, double fallback) {
    const auto& assets = core::view::DefaultView::_assetManager;
    if (!assets) return fallback;
    const auto texture = assets->getTextureFromAtlas(GAMEPLAY_ATLAS, name);
    return texture ? texture->height() : fallback;
}

/// An invisible, untouchable quad of that size.
inline std::shared_ptr<platform::display::Quad> extent(double width, double height) {
    auto q = platform::display::Quad::create(width, height, 0x000000);
    q->setAlpha(0);
    q->setTouchable(false);
    return q;
}

} // namespace game::core::modules::gameplay::bars

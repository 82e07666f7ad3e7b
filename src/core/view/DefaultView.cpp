/*
 * Gives a new view its own references to the shared services, and on disposal releases four of
 * them before the sprite goes.
 */
#include "core/view/DefaultView.h"

namespace game::core::view {

DefaultView::DefaultView()
    : assetsManager(_assetManager), localizationService(_localizationService), theme(_theme),
      loaderService(_loaderService), soundService(_soundService) {}

void DefaultView::dispose() {
    assetsManager.reset();
    localizationService.reset();
    theme.reset();
    loaderService.reset();
    Sprite::dispose();
}

} // namespace game::core::view

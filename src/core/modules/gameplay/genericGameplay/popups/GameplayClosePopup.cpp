#include "core/modules/gameplay/genericGameplay/popups/GameplayClosePopup.h"

#include "platform/display/Quad.h"

namespace game::core::modules::gameplay {

GameplayClosePopup::GameplayClosePopup() {
    auto box = addChild(platform::display::Quad::create(POPUP_WIDTH, POPUP_HEIGHT, 0x000000));
    box->setAlpha(0);
}

void GameplayClosePopup::dispose() {
    removeChildren(platform::display::Removal::Dispose);
    GenericView::dispose();
}

} // namespace game::core::modules::gameplay

#include "core/modules/gameplay/genericGameplay/popups/GameplayStartPopupView.h"

#include "platform/display/Quad.h"

namespace game::core::modules::gameplay {

GameplayStartPopupView::GameplayStartPopupView(bool alreadyFullScreen)
    : alreadyFullScreen(alreadyFullScreen) {
    auto box = addChild(platform::display::Quad::create(POPUP_WIDTH, POPUP_HEIGHT, 0x000000));
    box->setAlpha(0);
}

void GameplayStartPopupView::dispose() {
    removeChildren(platform::display::Removal::Dispose);
    GenericView::dispose();
}

} // namespace game::core::modules::gameplay

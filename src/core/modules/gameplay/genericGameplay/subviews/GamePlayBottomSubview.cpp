#include "core/modules/gameplay/genericGameplay/subviews/GamePlayBottomSubview.h"

#include "core/modules/gameplay/genericGameplay/subviews/BarExtent.h"

namespace game::core::modules::gameplay {

GamePlayBottomSubview::GamePlayBottomSubview(GameplayView* view) : mainView(view) {
    width_ = bars::DESIGN_WIDTH;
    height_ = bars::pictureHeight("Panels/sc3_barra_inf", GAMEPLAY_DOWN_UI_HEIGHT);
    setY(bars::DESIGN_HEIGHT - height_);
    addChild(bars::extent(width_, height_));
}

void GamePlayBottomSubview::dispose() {
    mainView = nullptr;
    removeChildren(platform::display::Removal::Dispose);
    GenericView::dispose();
}

} // namespace game::core::modules::gameplay

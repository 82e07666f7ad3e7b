#include "core/modules/gameplay/genericGameplay/subviews/GamePlayTopSubview.h"

#include "core/modules/gameplay/genericGameplay/subviews/BarExtent.h"
#include "core/view/GenericView.h"

#include <utility>

namespace game::core::modules::gameplay {

GamePlayTopSubview::GamePlayTopSubview(GameplayView* view, std::string scoreTranslated,
                                       std::string timeTranslated)
    : mainView(view), scoreTranslated_(std::move(scoreTranslated)),
      timeTranslated_(std::move(timeTranslated)) {
    width_ = bars::DESIGN_WIDTH * WIDTH_SHARE;
    height_ = bars::pictureHeight("Panels/sc3_barra_sup", core::view::GenericView::GAMEPLAY_TOP_UI_HEIGHT);
    setX((bars::DESIGN_WIDTH - width_) / 2);
    addChild(bars::extent(width_, height_));
}

void GamePlayTopSubview::dispose() {
    mainView = nullptr;
    removeChildren(platform::display::Removal::Dispose);
    Sprite::dispose();
}

} // namespace game::core::modules::gameplay

#include "core/modules/gameplay/genericGameplay/subviews/BreakDownSubview.h"

#include "platform/display/DisplayObject.h"

namespace game::core::modules::gameplay {

BreakDownSubview::BreakDownSubview(GameplayView* view) : mainView(view) {
    setVisible(false);
}

void BreakDownSubview::dispose() {
    mainView = nullptr;
    removeChildren(platform::display::Removal::Dispose);
    GenericView::dispose();
}

} // namespace game::core::modules::gameplay

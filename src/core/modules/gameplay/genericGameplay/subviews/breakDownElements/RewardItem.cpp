/*
 * Lays out an optional picture and a value label in a row that ignores touches, all in the
 * constructor.
 */
#include "core/modules/gameplay/genericGameplay/subviews/breakDownElements/RewardItem.h"

#include "platform/controls/Label.h"
#include "platform/controls/LinearLayout.h"

namespace game::core::modules::gameplay {

RewardItem::RewardItem(std::shared_ptr<platform::display::DisplayObject> img, const std::string& value,
                       const std::string& fontSize)
    : img_(std::move(img)) {
    auto layout = std::make_shared<platform::controls::HorizontalLayout>();
    layout->setGap(10);
    layout->setVerticalAlign(platform::controls::VerticalAlign::Middle);
    setLayout(layout);
    if (img_) addChild(img_);
    label_ = std::make_shared<platform::controls::Label>(value);
    label_->setStyleName("params-" + fontSize + "-white");
    label_->setTouchable(false);
    addChild(label_);
    setTouchable(false);
}

// The picture is disposed through its own reference first, so it is freed even if it was taken out
// of this group; the remaining children follow.
void RewardItem::dispose() {
    if (img_) img_->dispose();
    img_.reset();
    label_.reset();
    removeChildren(platform::display::Removal::Dispose);
    LayoutGroup::dispose();
}

} // namespace game::core::modules::gameplay

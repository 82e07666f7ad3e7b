#pragma once

#include "platform/controls/LayoutGroup.h"

#include <memory>
#include <string>

namespace platform::controls {
class Label;
}

namespace game::core::modules::gameplay {

/// A reward of the results screen: a picture with its value to the right ("+12"), centred on
/// the picture's height, 10 apart. The value's label style is "params-" + `fontSize` + "-white".
class RewardItem : public platform::controls::LayoutGroup {
public:
    /// `img` may be null (the value alone).
    RewardItem(std::shared_ptr<platform::display::DisplayObject> img, const std::string& value,
               const std::string& fontSize = "pre_big");

    [[nodiscard]] const std::shared_ptr<platform::display::DisplayObject>& image() const { return img_; }
    [[nodiscard]] const std::shared_ptr<platform::controls::Label>& valueLabel() const { return label_; }

    /// Frees the picture and all children.
    void dispose() override;

private:
    std::shared_ptr<platform::display::DisplayObject> img_;
    std::shared_ptr<platform::controls::Label> label_;
};

} // namespace game::core::modules::gameplay

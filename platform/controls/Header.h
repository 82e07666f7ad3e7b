#pragma once

#include "platform/controls/Control.h"
#include "platform/controls/TextFieldTextRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::controls {

/// A bar with items on its left, in its centre and on its right, and an optional title.
///
/// Left items run from the left padding rightwards, right items from the right padding leftwards,
/// centre items are centred on the whole bar; `gap` separates neighbours. Items are aligned
/// across the bar by `verticalAlign` inside the top and bottom paddings. The title (made by
/// `titleFactory`, else the default text renderer) is centred on the bar when there are no centre
/// items. The background skin is sized to the bar; the bar measures the larger of the skin's own
/// size and its content.
class Header : public Control {
public:
    using Items = std::vector<std::shared_ptr<display::DisplayObject>>;

    Header() = default;

    [[nodiscard]] const std::string& title() const { return title_; }
    void setTitle(std::string title);
    void setTitleFactory(TextRendererFactory f);
    [[nodiscard]] const std::shared_ptr<TextFieldTextRenderer>& titleRenderer() const {
        return titleRenderer_;
    }

    [[nodiscard]] const Items& leftItems() const { return left_; }
    [[nodiscard]] const Items& centerItems() const { return center_; }
    [[nodiscard]] const Items& rightItems() const { return right_; }
    void setLeftItems(Items items);
    void setCenterItems(Items items);
    void setRightItems(Items items);

    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& backgroundSkin() const {
        return backgroundSkin_;
    }
    void setBackgroundSkin(std::shared_ptr<display::DisplayObject> skin);

    [[nodiscard]] double gap() const { return gap_; }
    void setGap(double v);
    /// Space inside the edges.
    [[nodiscard]] const display::Padding& padding() const { return padding_; }
    void setPadding(const display::Padding& padding);
    /// The same space on all four sides.
    void setPadding(double all) { setPadding(display::Padding::all(all)); }
    [[nodiscard]] VerticalAlign verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VerticalAlign a);

    void dispose() override;

protected:
    void initialize() override;
    void draw() override;

private:
    void replaceItems(Items& slot, Items items);

    std::string title_;
    TextRendererFactory titleFactory_;
    std::shared_ptr<TextFieldTextRenderer> titleRenderer_;
    Items left_, center_, right_;
    std::shared_ptr<display::DisplayObject> backgroundSkin_;
    display::Rectangle skinNatural_;
    double gap_ = 0;
    display::Padding padding_;
    VerticalAlign verticalAlign_ = VerticalAlign::Middle;
};

} // namespace platform::controls

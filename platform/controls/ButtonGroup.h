#pragma once

#include "platform/controls/Button.h"
#include "platform/controls/ListCollection.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::controls {

/// A record for a ButtonGroup (and Alert): the button's text and what pressing it does.
struct ButtonGroupItem {
    std::string label;
    std::function<void()> triggered; //!< may be empty
    bool isEnabled = true;
};

/// A row (or column) of buttons made from records.
///
/// One button per record of the data provider, made by `firstButtonFactory` for the first,
/// `lastButtonFactory` for the last (when there are two or more) and `buttonFactory` for the others
/// (each falls back to `buttonFactory`, then to a plain Button); each gets
/// `customButtonStyleName` when set, and the record's label. Pressing one runs the record's
/// `triggered` (for a `ButtonGroupItem`) and then dispatches `TRIGGERED` on the group with the
/// record as data. With `distributeButtonSizes` (default) the buttons share the group's length
/// equally; otherwise each keeps its measured size, and the run is placed by the alignments.
class ButtonGroup : public Control {
public:
    static constexpr const char* TRIGGERED = "triggered";
    using ButtonFactory = std::function<std::shared_ptr<Button>()>;

    ButtonGroup() = default;

    [[nodiscard]] const std::shared_ptr<ListCollection>& dataProvider() const { return data_; }
    void setDataProvider(std::shared_ptr<ListCollection> data);
    void setButtonFactory(ButtonFactory f);
    void setFirstButtonFactory(ButtonFactory f);
    void setLastButtonFactory(ButtonFactory f);
    void setCustomButtonStyleName(std::string name);

    [[nodiscard]] Direction direction() const { return direction_; }
    void setDirection(Direction d);
    [[nodiscard]] double gap() const { return gap_; }
    void setGap(double v);
    [[nodiscard]] bool distributeButtonSizes() const { return distribute_; }
    void setDistributeButtonSizes(bool v);
    [[nodiscard]] HorizontalAlign horizontalAlign() const { return horizontalAlign_; }
    void setHorizontalAlign(HorizontalAlign a);
    [[nodiscard]] VerticalAlign verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VerticalAlign a);
    /// Space inside the edges.
    [[nodiscard]] const display::Padding& padding() const { return padding_; }
    void setPadding(const display::Padding& padding);
    /// The same space on all four sides.
    void setPadding(double all) { setPadding(display::Padding::all(all)); }

    /// The buttons, in record order (after the last validation).
    [[nodiscard]] const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    void dispose() override;

protected:
    void draw() override;

private:
    void rebuild();
    void onDataChange() { rebuildNeeded_ = true, invalidate(INVALIDATION_DATA); }

    std::shared_ptr<ListCollection> data_;
    ButtonFactory factory_, firstFactory_, lastFactory_;
    std::string customStyleName_;
    Direction direction_ = Direction::Horizontal;
    double gap_ = 0;
    bool distribute_ = true;
    HorizontalAlign horizontalAlign_ = HorizontalAlign::Center;
    VerticalAlign verticalAlign_ = VerticalAlign::Middle;
    display::Padding padding_;
    std::vector<std::shared_ptr<Button>> buttons_;
    bool rebuildNeeded_ = true;
};

/// Arranges measured items in a row or column: shared by ButtonGroup and TabBar. `sizes` holds
/// each item's measured (width, height); the result is each item's rectangle.
struct RunLayout {
    Direction direction = Direction::Horizontal;
    double gap = 0;
    bool distribute = false;
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    display::Padding padding;

    /// Lays out within a box of `width` x `height` (NaN: measure); returns the box size used.
    display::Rectangle arrange(std::vector<display::Rectangle>& items, double width, double height) const;
};

} // namespace platform::controls

#pragma once

#include "platform/controls/Layout.h"

namespace platform::controls {

/// Items one after another along a direction, with a gap between neighbours and paddings around.
///
/// Along the direction, when the content is shorter than an explicit size, `horizontalAlign`
/// (for a row) or `verticalAlign` (for a column) shifts the whole run; across it, each item is
/// aligned in the cross size (the explicit size minus paddings, else the largest item), and
/// `Justify` stretches the item to that size. A negative gap makes neighbours overlap.
///
///     auto row = std::make_shared<HorizontalLayout>();
///     row->setGap(20);
///     row->setHorizontalAlign(HorizontalAlign::Center);
class LinearLayout : public Layout {
public:
    [[nodiscard]] double gap() const { return gap_; }
    void setGap(double v) { set(gap_, v); }

    /// Space inside the edges.
    [[nodiscard]] const display::Padding& padding() const { return padding_; }
    void setPadding(const display::Padding& padding) { set(padding_, padding); }
    /// The same space on all four sides.
    void setPadding(double all) { setPadding(display::Padding::all(all)); }

    [[nodiscard]] HorizontalAlign horizontalAlign() const { return horizontalAlign_; }
    void setHorizontalAlign(HorizontalAlign v) { set(horizontalAlign_, v); }
    [[nodiscard]] VerticalAlign verticalAlign() const { return verticalAlign_; }
    void setVerticalAlign(VerticalAlign v) { set(verticalAlign_, v); }

    [[nodiscard]] LayoutResult layout(std::span<LayoutItem> items, const LayoutBounds& bounds) const override;

protected:
    explicit LinearLayout(Direction d) : direction_(d) {}

private:
    Direction direction_;
    double gap_ = 0;
    display::Padding padding_;
    HorizontalAlign horizontalAlign_ = HorizontalAlign::Left;
    VerticalAlign verticalAlign_ = VerticalAlign::Top;
};

/// A row: items left to right.
class HorizontalLayout : public LinearLayout {
public:
    HorizontalLayout() : LinearLayout(Direction::Horizontal) {}
};

/// A column: items top to bottom.
class VerticalLayout : public LinearLayout {
public:
    VerticalLayout() : LinearLayout(Direction::Vertical) {}
};

} // namespace platform::controls

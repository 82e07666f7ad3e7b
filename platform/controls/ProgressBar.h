#pragma once

#include "platform/animation/Property.h"
#include "platform/controls/Control.h"

#include <memory>

namespace platform::controls {

/// A bar filled in proportion to `value` between `minimum` and `maximum`.
///
/// The background skin is sized to the whole bar; the fill skin starts at the left padding (top
/// padding for a vertical bar) and grows to the far padding as the value goes from minimum to
/// maximum, across the bar's height (width) minus the cross paddings. At the minimum the fill is
/// hidden. Disabled, the disabled skins show where set. The bar measures itself from its
/// background skin. `value` is clamped into [minimum, maximum].
///
/// `value` is tweenable: `juggler.tween(bar, 2, {{ProgressBar::VALUE, 50}}, {.transition = "linear"})`.
class ProgressBar : public Control {
public:
    /// The `value` property, for tweens.
    static const animation::Property<ProgressBar> VALUE;

    ProgressBar() = default;

    [[nodiscard]] Direction direction() const { return direction_; }
    void setDirection(Direction d);

    [[nodiscard]] double minimum() const { return minimum_; }
    void setMinimum(double v);
    [[nodiscard]] double maximum() const { return maximum_; }
    void setMaximum(double v);
    [[nodiscard]] double value() const { return value_; }
    void setValue(double v);
    /// (value - minimum) / (maximum - minimum), 0 when the range is empty.
    [[nodiscard]] double ratio() const;

    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& backgroundSkin() const {
        return backgroundSkin_;
    }
    void setBackgroundSkin(std::shared_ptr<display::DisplayObject> skin);
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& backgroundDisabledSkin() const {
        return backgroundDisabledSkin_;
    }
    void setBackgroundDisabledSkin(std::shared_ptr<display::DisplayObject> skin);
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& fillSkin() const { return fillSkin_; }
    void setFillSkin(std::shared_ptr<display::DisplayObject> skin);
    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& fillDisabledSkin() const {
        return fillDisabledSkin_;
    }
    void setFillDisabledSkin(std::shared_ptr<display::DisplayObject> skin);

    /// Space inside the edges.
    [[nodiscard]] const display::Padding& padding() const { return padding_; }
    void setPadding(const display::Padding& padding);
    /// The same space on all four sides.
    void setPadding(double all) { setPadding(display::Padding::all(all)); }

    void dispose() override;

protected:
    void draw() override;

private:
    void replaceSkin(std::shared_ptr<display::DisplayObject>& slot,
                     std::shared_ptr<display::DisplayObject> skin);

    Direction direction_ = Direction::Horizontal;
    double minimum_ = 0, maximum_ = 1, value_ = 0;
    display::Padding padding_;
    std::shared_ptr<display::DisplayObject> backgroundSkin_, backgroundDisabledSkin_, fillSkin_,
        fillDisabledSkin_;
};

} // namespace platform::controls

/*
 * Turns a value within a range into the length of a fill skin laid over a background skin. Setters
 * only store and invalidate; draw() then picks the skins for the enabled state, measures the bar
 * from the background and sizes the fill by ratio(). All four skins are held by the bar, but just
 * the chosen pair are its children, which matters to replaceSkin() and dispose().
 */
#include "platform/controls/ProgressBar.h"

#include <algorithm>

namespace platform::controls {

// Tweens write through setValue(), so a transition that overshoots is clamped at the ends.
const animation::Property<ProgressBar> ProgressBar::VALUE{&ProgressBar::value, &ProgressBar::setValue};

void ProgressBar::setDirection(Direction d) {
    setAndInvalidate(direction_, d, INVALIDATION_LAYOUT);
}

void ProgressBar::setMinimum(double v) {
    if (minimum_ == v) return;
    minimum_ = v;
    // The value is pushed up by a higher minimum but otherwise stays, so the ratio shifts: 50 in
    // 0..100 is 0.5, and with a minimum of 25 it becomes 25 / 75.
    if (value_ < minimum_) value_ = minimum_;
    invalidate(INVALIDATION_DATA);
}

void ProgressBar::setMaximum(double v) {
    if (maximum_ == v) return;
    maximum_ = v;
    if (value_ > maximum_) value_ = maximum_;
    invalidate(INVALIDATION_DATA);
}

void ProgressBar::setValue(double v) {
    // std::clamp needs its low bound not above its high one. The inner max ensures that while the
    // minimum exceeds the maximum; the value then becomes the minimum.
    v = std::clamp(v, minimum_, std::max(minimum_, maximum_));
    setAndInvalidate(value_, v, INVALIDATION_DATA);
}

double ProgressBar::ratio() const {
    const double range = maximum_ - minimum_;
    return range > 0 ? (value_ - minimum_) / range : 0;
}

void ProgressBar::replaceSkin(std::shared_ptr<display::DisplayObject>& slot,
                              std::shared_ptr<display::DisplayObject> skin) {
    if (slot == skin) return;
    // The old skin is detached but not disposed, so a caller that still holds it can use it again.
    if (slot && slot->parent() == this) removeChild(slot.get());
    slot = std::move(skin);
    invalidate(INVALIDATION_SKIN);
}

void ProgressBar::setBackgroundSkin(std::shared_ptr<display::DisplayObject> skin) {
    replaceSkin(backgroundSkin_, std::move(skin));
}
void ProgressBar::setBackgroundDisabledSkin(std::shared_ptr<display::DisplayObject> skin) {
    replaceSkin(backgroundDisabledSkin_, std::move(skin));
}
void ProgressBar::setFillSkin(std::shared_ptr<display::DisplayObject> skin) {
    replaceSkin(fillSkin_, std::move(skin));
}
void ProgressBar::setFillDisabledSkin(std::shared_ptr<display::DisplayObject> skin) {
    replaceSkin(fillDisabledSkin_, std::move(skin));
}

void ProgressBar::setPadding(const display::Padding& padding) {
    setAndInvalidate(padding_, padding, INVALIDATION_LAYOUT);
}

void ProgressBar::draw() {
    // Pick the skins for the state; only the current two are children.
    auto background = !isEnabled() && backgroundDisabledSkin_ ? backgroundDisabledSkin_ : backgroundSkin_;
    auto fill = !isEnabled() && fillDisabledSkin_ ? fillDisabledSkin_ : fillSkin_;
    // Detaches skins left over from the other state before the current ones are added.
    for (auto* skin : {&backgroundSkin_, &backgroundDisabledSkin_, &fillSkin_, &fillDisabledSkin_})
        if (*skin && *skin != background && *skin != fill && (*skin)->parent() == this)
            removeChild(skin->get());
    if (background && background->parent() != this) addChildAt(background, 0);
    // The fill goes right above the background, or to the bottom when there is none.
    if (fill && fill->parent() != this) addChildAt(fill, background ? 1 : 0);

    double w = 0, h = 0;
    if (background) {
        validateIfControl(background.get());
        w = background->width();
        h = background->height();
    }
    if (needsWidth() || needsHeight()) {
        // Before the skin is first resized its own size is the natural one; afterwards it has the
        // bar's size, so measuring again gives the same answer.
        saveMeasurements(w, h);
    } else {
        saveMeasurements(explicitWidth(), explicitHeight());
    }

    if (background) {
        background->setPosition(0, 0);
        setObjectSize(*background, actualWidth(), actualHeight());
    }
    if (fill) {
        const double r = ratio();
        // At ratio 0 the fill is hidden and keeps its last size, as sizing is skipped below.
        fill->setVisible(r > 0);
        if (direction_ == Direction::Horizontal) {
            // A 200 wide bar with 5 of padding on each side has a span of 190; at ratio 0.25 the
            // fill is 47.5 wide.
            const double span = std::max(0.0, actualWidth() - padding_.left - padding_.right);
            fill->setPosition(padding_.left, padding_.top);
            if (r > 0)
                setObjectSize(*fill, span * r,
                              std::max(0.0, actualHeight() - padding_.top - padding_.bottom));
        } else {
            const double span = std::max(0.0, actualHeight() - padding_.top - padding_.bottom);
            const double length = span * r;
            // A vertical bar fills upward from the bottom padding. With height 100, paddings of 10
            // and ratio 0.25 the length is 20 and y is 100 - 10 - 20 = 70.
            fill->setPosition(padding_.left, actualHeight() - padding_.bottom - length);
            if (r > 0)
                setObjectSize(*fill, std::max(0.0, actualWidth() - padding_.left - padding_.right), length);
        }
    }
}

void ProgressBar::dispose() {
    if (isDisposed()) return;
    for (auto* skin : {&backgroundSkin_, &backgroundDisabledSkin_, &fillSkin_, &fillDisabledSkin_}) {
        // Skins outside the display list are disposed by hand; those still attached are left to
        // Control::dispose().
        if (*skin && (*skin)->parent() != this) (*skin)->dispose();
        skin->reset();
    }
    Control::dispose();
}

} // namespace platform::controls

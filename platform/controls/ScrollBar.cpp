/*
 * Shows a value in a range as a thumb on a track, with a button at either end, and lets the user
 * change it. Thumb drags, track taps and the step buttons all end in setValue(), which clamps,
 * invalidates and dispatches CHANGE. draw() then places the parts and stores thumbLength_, which
 * the drag code needs to turn distance into value. The parts are made in initialize(), and the
 * geometry helpers depend on them.
 */
#include "platform/controls/ScrollBar.h"

#include "platform/display/EventType.h"
#include "platform/display/Quad.h"
#include "platform/display/TouchEvent.h"

#include <algorithm>

namespace platform::controls {

void ScrollBar::setDirection(Direction d) {
    setAndInvalidate(direction_, d, INVALIDATION_LAYOUT);
}

void ScrollBar::setMinimum(double v) {
    setAndInvalidate(minimum_, v, INVALIDATION_DATA);
}

void ScrollBar::setMaximum(double v) {
    setAndInvalidate(maximum_, v, INVALIDATION_DATA);
}

void ScrollBar::setValue(double v) {
    v = std::clamp(v, minimum_, std::max(minimum_, maximum_));
    // Stopping on an equal value means a listener that writes the same value back does not start a
    // loop of CHANGE events.
    if (value_ == v) return;
    value_ = v;
    invalidate(INVALIDATION_DATA);
    dispatchEventWith(CHANGE);
}

void ScrollBar::setPage(double v) {
    setAndInvalidate(page_, v, INVALIDATION_DATA);
}

void ScrollBar::setPadding(const display::Padding& padding) {
    setAndInvalidate(padding_, padding, INVALIDATION_LAYOUT);
}

void ScrollBar::initialize() {
    auto make = [this](const ButtonFactory& f, const char* styleName) {
        std::shared_ptr<Button> b = f ? f() : nullptr;
        // Covers both a missing factory and one that returns null, so the four parts are never
        // null after initialize().
        if (!b) b = std::make_shared<Button>();
        b->setHasLabelTextRenderer(false);
        b->styleNameList().add(styleName);
        addChild(b);
        return b;
    };
    track_ = make(trackFactory_, DEFAULT_CHILD_STYLE_NAME_MINIMUM_TRACK);
    decrement_ = make(decrementFactory_, DEFAULT_CHILD_STYLE_NAME_DECREMENT_BUTTON);
    increment_ = make(incrementFactory_, DEFAULT_CHILD_STYLE_NAME_INCREMENT_BUTTON);
    // The thumb is added last so that it lies above the track.
    thumb_ = make(thumbFactory_, DEFAULT_CHILD_STYLE_NAME_THUMB);
    thumb_->addEventListener(display::EventType::TOUCH, this, &ScrollBar::onThumbTouch);
    track_->addEventListener(display::EventType::TOUCH, this, &ScrollBar::onTrackTouch);
    // Both buttons rely on the clamp in setValue() to stop at the ends of the range.
    decrement_->addEventListener(Button::TRIGGERED, *this, "step", [this] { setValue(value_ - step_); });
    increment_->addEventListener(Button::TRIGGERED, *this, "step", [this] { setValue(value_ + step_); });
}

// Reads the decrement button's size, so that button must be validated first, as draw() does.
double ScrollBar::trackStart() const {
    return direction_ == Direction::Vertical ? padding_.top + decrement_->height()
                                             : padding_.left + decrement_->width();
}

// What the paddings and both buttons leave over. A vertical bar 200 high with paddings of 5 and
// buttons of 20 has its track start at 25 and a length of 200 - 10 - 40 = 150.
double ScrollBar::trackLength() const {
    if (direction_ == Direction::Vertical)
        return std::max(0.0, actualHeight() - padding_.top - padding_.bottom - decrement_->height() -
                                 increment_->height());
    return std::max(0.0, actualWidth() - padding_.left - padding_.right - decrement_->width() -
                             increment_->width());
}

void ScrollBar::draw() {
    // Parts without a skin from the theme get a plain look, so the bar is never invisible.
    if (!thumb_->defaultSkin()) thumb_->setDefaultSkin(display::Quad::create(10, 30, 0x9A9A9A));
    if (!track_->defaultSkin()) {
        auto q = display::Quad::create(10, 30, 0x303030);
        q->setAlpha(0.5);
        track_->setDefaultSkin(q);
    }
    const bool vertical = direction_ == Direction::Vertical;
    // Natural sizes of the parts.
    for (auto* b : {&thumb_, &track_, &decrement_, &increment_}) {
        (*b)->setSize(kNaN, kNaN);
        (*b)->validate();
    }
    // The loop above cleared the sizes set by the previous draw; otherwise the stretched length
    // would be read here as the natural one and the thumb could not shrink again.
    const double thumbNatural = vertical ? thumb_->height() : thumb_->width();
    double cross = 0, along = 0;
    for (auto* b : {&thumb_, &track_, &decrement_, &increment_})
        cross = std::max(cross, vertical ? (*b)->width() : (*b)->height());
    // The thumb is left out because it lies on the track and adds no length.
    along = (vertical ? decrement_->height() + increment_->height() + track_->height()
                      : decrement_->width() + increment_->width() + track_->width());
    if (vertical)
        saveMeasurements(cross + padding_.left + padding_.right, along + padding_.top + padding_.bottom);
    else
        saveMeasurements(along + padding_.left + padding_.right, cross + padding_.top + padding_.bottom);

    const double start = trackStart(), length = trackLength();
    const double range = maximum_ - minimum_;
    // The thumb takes the page's share of range plus page, but not less than its natural length.
    // With a track of 150, range 300 and page 100 that is 150 * 100 / 400 = 37.5.
    thumbLength_ = range > 0 ? std::max(thumbNatural, length * page_ / (range + page_)) : length;
    // The track's length wins over the natural length, so on a very short bar the thumb still
    // fits.
    thumbLength_ = std::min(thumbLength_, length);
    // Only the track length not covered by the thumb is travel. Continuing the example with a
    // start of 25 and the value halfway: 25 + 0.5 * (150 - 37.5) = 81.25.
    const double thumbPos = start + (range > 0 ? (value_ - minimum_) / range * (length - thumbLength_) : 0);
    thumb_->setVisible(range > 0);

    if (vertical) {
        const double w = actualWidth() - padding_.left - padding_.right;
        decrement_->setPosition(padding_.left, padding_.top);
        increment_->setPosition(padding_.left, actualHeight() - padding_.bottom - increment_->height());
        track_->setSize(w, length);
        track_->setPosition(padding_.left, start);
        thumb_->setSize(w, thumbLength_);
        thumb_->setPosition(padding_.left, thumbPos);
    } else {
        const double h = actualHeight() - padding_.top - padding_.bottom;
        decrement_->setPosition(padding_.left, padding_.top);
        increment_->setPosition(actualWidth() - padding_.right - increment_->width(), padding_.top);
        track_->setSize(length, h);
        track_->setPosition(start, padding_.top);
        thumb_->setSize(thumbLength_, h);
        thumb_->setPosition(thumbPos, padding_.top);
    }
    // Applies the sizes just assigned within this same pass.
    for (auto* b : {&thumb_, &track_, &decrement_, &increment_})
        (*b)->validate();
}

void ScrollBar::onThumbTouch(display::TouchEvent& e) {
    if (!isEnabled()) return;
    const bool vertical = direction_ == Direction::Vertical;
    // A negative id means no drag is running. Once one starts, only that touch is followed, so a
    // second finger on the thumb does not disturb it.
    if (thumbTouch_ < 0) {
        if (auto* t = e.getTouch(thumb_.get(), display::TouchPhase::Began)) {
            thumbTouch_ = t->id();
            // Measured in the bar's space, since the thumb itself moves during the drag.
            const auto p = t->getLocation(this);
            dragStartPoint_ = vertical ? p.y : p.x;
            dragStartValue_ = value_;
        }
        return;
    }
    auto* t = e.getTouch(thumb_.get(), std::nullopt, thumbTouch_);
    if (t == nullptr) return;
    if (t->phase() == display::TouchPhase::Moved) {
        const auto p = t->getLocation(this);
        const double travel = trackLength() - thumbLength_;
        // Skips the division when the thumb fills the track. The value is worked out from the
        // drag's start rather than the last event, so clamping at an end does not build up an
        // offset. With a travel of 112.5 and a range of 300, moving 22.5 adds 60.
        if (travel > 0)
            setValue(dragStartValue_ +
                     ((vertical ? p.y : p.x) - dragStartPoint_) / travel * (maximum_ - minimum_));
    } else if (t->phase() == display::TouchPhase::Ended) {
        thumbTouch_ = -1;
    }
}

void ScrollBar::onTrackTouch(display::TouchEvent& e) {
    if (!isEnabled()) return;
    auto* t = e.getTouch(track_.get(), display::TouchPhase::Ended);
    if (t == nullptr) return;
    const auto p = t->getLocation(this);
    const double at = direction_ == Direction::Vertical ? p.y : p.x;
    const double thumbAt = direction_ == Direction::Vertical ? thumb_->y() : thumb_->x();
    // Pages toward the tap, comparing it with the thumb's leading edge only. With the thumb at
    // 81.25, value 150 and page 100, a tap at 40 gives 50 and a tap at 140 gives 250.
    setValue(at < thumbAt ? value_ - page_ : value_ + page_);
}

} // namespace platform::controls

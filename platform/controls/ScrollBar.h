#pragma once

#include "platform/controls/Button.h"
#include "platform/controls/Control.h"

#include <functional>
#include <memory>

namespace platform::display {
class TouchEvent;
}

namespace platform::controls {

/// A bar with a draggable thumb over a track, between a decrement and an increment button.
///
/// Its four parts are Buttons without labels that carry the constant style names below, so a
/// theme can skin them through the Button initializers for those names. The thumb's length is
/// the track's share that `page` takes of the whole range (never below the thumb's own measured
/// length); its place follows `value` between `minimum` and `maximum`. Dragging the thumb, tapping
/// the track (a page towards the tap) and the two buttons (a `step`) change the value and dispatch
/// `CHANGE`; so does setting `value` from code. Without skins from a theme the thumb and track
/// get plain grey quads; the two buttons stay empty (zero size).
class ScrollBar : public Control {
public:
    static constexpr const char* CHANGE = "change";
    static constexpr const char* DEFAULT_CHILD_STYLE_NAME_THUMB = "scroll-bar-thumb";
    static constexpr const char* DEFAULT_CHILD_STYLE_NAME_MINIMUM_TRACK = "scroll-bar-minimum-track";
    static constexpr const char* DEFAULT_CHILD_STYLE_NAME_DECREMENT_BUTTON = "scroll-bar-decrement-button";
    static constexpr const char* DEFAULT_CHILD_STYLE_NAME_INCREMENT_BUTTON = "scroll-bar-increment-button";

    using ButtonFactory = std::function<std::shared_ptr<Button>()>;

    ScrollBar() = default;

    [[nodiscard]] Direction direction() const { return direction_; }
    void setDirection(Direction d);
    [[nodiscard]] double minimum() const { return minimum_; }
    void setMinimum(double v);
    [[nodiscard]] double maximum() const { return maximum_; }
    void setMaximum(double v);
    [[nodiscard]] double value() const { return value_; }
    /// Clamped into [minimum, maximum].
    void setValue(double v);
    /// The part of the range one view shows (sets the thumb's length).
    [[nodiscard]] double page() const { return page_; }
    void setPage(double v);
    [[nodiscard]] double step() const { return step_; }
    void setStep(double v) { step_ = v; }

    /// Space inside the edges.
    [[nodiscard]] const display::Padding& padding() const { return padding_; }
    void setPadding(const display::Padding& padding);
    /// The same space on all four sides.
    void setPadding(double all) { setPadding(display::Padding::all(all)); }

    /// Set before the children are created.
    void setThumbFactory(ButtonFactory f) { thumbFactory_ = std::move(f); }
    void setMinimumTrackFactory(ButtonFactory f) { trackFactory_ = std::move(f); }
    void setDecrementButtonFactory(ButtonFactory f) { decrementFactory_ = std::move(f); }
    void setIncrementButtonFactory(ButtonFactory f) { incrementFactory_ = std::move(f); }
    [[nodiscard]] const std::shared_ptr<Button>& thumb() const { return thumb_; }
    [[nodiscard]] const std::shared_ptr<Button>& minimumTrack() const { return track_; }
    [[nodiscard]] const std::shared_ptr<Button>& decrementButton() const { return decrement_; }
    [[nodiscard]] const std::shared_ptr<Button>& incrementButton() const { return increment_; }

protected:
    void initialize() override;
    void draw() override;

private:
    void onThumbTouch(display::TouchEvent& e);
    void onTrackTouch(display::TouchEvent& e);
    [[nodiscard]] double trackStart() const;
    [[nodiscard]] double trackLength() const;

    Direction direction_ = Direction::Horizontal;
    double minimum_ = 0, maximum_ = 0, value_ = 0, page_ = 0, step_ = 0;
    display::Padding padding_;
    ButtonFactory thumbFactory_, trackFactory_, decrementFactory_, incrementFactory_;
    std::shared_ptr<Button> thumb_, track_, decrement_, increment_;
    double thumbLength_ = 0;
    int thumbTouch_ = -1;
    double dragStartValue_ = 0, dragStartPoint_ = 0;
};

} // namespace platform::controls

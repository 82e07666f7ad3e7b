#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"

#include <memory>

namespace platform::display {

/// The stages of a touch. A mouse without a button down makes `Hover` touches.
enum class TouchPhase {
    Hover,      ///< a pointer over an object, not pressed (mouse only)
    Began,      ///< the finger or button went down
    Moved,      ///< it moved while down
    Stationary, ///< it is down and did not move in this batch (reported with other touches' changes)
    Ended,      ///< it was lifted
};

/// One finger (or the mouse, id 0) as the display list sees it.
///
/// Positions are global: in the coordinates of the stage the touch belongs to (native pixels for
/// the overlay). The target is the object hit where the touch began (hover: where it is now) and
/// stays so until the touch ends, wherever the finger goes; it is held alive meanwhile.
class Touch {
public:
    explicit Touch(int id) : id_(id) {}

    [[nodiscard]] int id() const { return id_; }
    [[nodiscard]] TouchPhase phase() const { return phase_; }
    [[nodiscard]] double globalX() const { return globalX_; }
    [[nodiscard]] double globalY() const { return globalY_; }
    [[nodiscard]] double previousGlobalX() const { return previousX_; }
    [[nodiscard]] double previousGlobalY() const { return previousY_; }
    /// 1 for a single tap, 2 for a double tap, ...
    [[nodiscard]] int tapCount() const { return tapCount_; }
    /// Seconds on the processor's clock when the touch last changed.
    [[nodiscard]] double timestamp() const { return timestamp_; }
    [[nodiscard]] DisplayObject* target() const { return target_.get(); }

    /// The position in `space`'s coordinates (null: global).
    [[nodiscard]] Point getLocation(const DisplayObject* space) const;
    [[nodiscard]] Point getPreviousLocation(const DisplayObject* space) const;
    /// Current minus previous position, in `space`.
    [[nodiscard]] Point getMovement(const DisplayObject* space) const;
    /// True when `object` is the target or one of its ancestors.
    [[nodiscard]] bool isTouching(const DisplayObject* object) const;

private:
    friend class TouchProcessor;

    int id_;
    TouchPhase phase_ = TouchPhase::Hover;
    double globalX_ = 0, globalY_ = 0, previousX_ = 0, previousY_ = 0;
    int tapCount_ = 0;
    double timestamp_ = 0;
    std::shared_ptr<DisplayObject> target_;
    std::shared_ptr<DisplayObject> root_; // the stage (or overlay) the touch belongs to
};

} // namespace platform::display

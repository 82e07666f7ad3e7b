/*
 * Gives a control its lazy creation, its sizes and its batched redraw. Setters store a value and
 * raise flags through invalidate, which queues an initialized control on a stage with that stage's
 * ValidationQueue. validate then runs the subclass's draw once for the flags gathered so far, and
 * draw reports its measured size through saveMeasurements. The flags initialized_, initializing_
 * and validating_ order these steps and stop them from re-entering one another.
 */
#include "platform/controls/Control.h"

#include "platform/controls/ValidationQueue.h"
#include "platform/display/EventType.h"
#include "platform/display/Stage.h"

namespace platform::controls {

Control::Control() {
    // The first listener of the control: it creates the children before any other added-to-stage
    // listener (the subclass's or the user's) can run. The theme ran just before, from the stage's
    // watch.
    addEventListener(display::EventType::ADDED_TO_STAGE, this, &Control::onAddedToStage);
}

Control::~Control() = default;

void Control::onAddedToStage() {
    if (!initialized_) initializeNow();
    // Flags raised before this point could not queue the control, since invalidate needs both an
    // initialized control and a stage.
    if (invalid_ != 0 && stage() != nullptr) ValidationQueue::of(*stage()).add(*this);
}

// initializing_ blocks a nested call while initialize() runs. initialized_ is set before
// INITIALIZE goes out, so its listeners can validate the control or queue it by invalidating.
void Control::initializeNow() {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    initialize();
    initializing_ = false;
    initialized_ = true;
    dispatchEventWith(INITIALIZE);
}

double Control::width() const {
    return actualWidth_ * std::abs(scaleX());
}
double Control::height() const {
    return actualHeight_ * std::abs(scaleY());
}

void Control::setWidth(double value) {
    // Converts from the parent's units to the control's own: with scaleX 2, setWidth(100) stores
    // 50, and width() gives back 50 * 2 = 100 if the limits allow it. A zero scale skips the
    // division.
    if (!std::isnan(value) && scaleX() != 0) value /= std::abs(scaleX());
    // NaN never equals itself, so clearing a width that is already unset needs its own test.
    if (explicitWidth_ == value || (std::isnan(explicitWidth_) && std::isnan(value))) return;
    explicitWidth_ = value;
    // Applies the new width at once, so a reader need not wait for the next validation. The
    // current height is passed as the measured one and so stays as it is within its limits. With
    // NaN the old size stays until draw() measures again.
    if (!std::isnan(value)) saveMeasurements(actualWidth_, actualHeight_, actualMinWidth_, actualMinHeight_);
    invalidate(INVALIDATION_SIZE);
}

void Control::setHeight(double value) {
    if (!std::isnan(value) && scaleY() != 0) value /= std::abs(scaleY());
    if (explicitHeight_ == value || (std::isnan(explicitHeight_) && std::isnan(value))) return;
    explicitHeight_ = value;
    if (!std::isnan(value)) saveMeasurements(actualWidth_, actualHeight_, actualMinWidth_, actualMinHeight_);
    invalidate(INVALIDATION_SIZE);
}

void Control::setMinWidth(double value) {
    setAndInvalidate(explicitMinWidth_, value, INVALIDATION_SIZE);
}

void Control::setMinHeight(double value) {
    setAndInvalidate(explicitMinHeight_, value, INVALIDATION_SIZE);
}

void Control::setMaxWidth(double value) {
    setAndInvalidate(maxWidth_, value, INVALIDATION_SIZE);
}

void Control::setMaxHeight(double value) {
    setAndInvalidate(maxHeight_, value, INVALIDATION_SIZE);
}

void Control::setIsEnabled(bool value) {
    setAndInvalidate(isEnabled_, value, INVALIDATION_STATE);
}

// An explicit value replaces the measured one for each dimension, and the limits apply to either.
// For example, a measured width of 80 with an explicit minimum of 100 and no explicit width
// becomes 100.
bool Control::saveMeasurements(double width, double height, double minWidth, double minHeight) {
    actualMinWidth_ = std::isnan(explicitMinWidth_) ? minWidth : explicitMinWidth_;
    actualMinHeight_ = std::isnan(explicitMinHeight_) ? minHeight : explicitMinHeight_;
    double w = std::isnan(explicitWidth_) ? width : explicitWidth_;
    double h = std::isnan(explicitHeight_) ? height : explicitHeight_;
    w = clampSize(std::isnan(w) ? 0 : w, actualMinWidth_, maxWidth_);
    h = clampSize(std::isnan(h) ? 0 : h, actualMinHeight_, maxHeight_);
    // Returning early on an unchanged size avoids a needless RESIZE, which would make a listening
    // container lay out again.
    if (w == actualWidth_ && h == actualHeight_) return false;
    actualWidth_ = w;
    actualHeight_ = h;
    setRequiresRedraw();
    // Measured inside draw(): the control is laying itself out already.
    if (!validating_) invalidate(INVALIDATION_SIZE);
    dispatchEventWith(RESIZE);
    return true;
}

void Control::invalidate(std::uint32_t flags) {
    if (isDisposed()) return;
    if (validating_) {
        // draw() is still working from invalid_, so new flags are held apart until validate()
        // picks them up for the next pass.
        delayedInvalid_ |= flags;
        return;
    }
    invalid_ |= flags;
    if (initialized_ && stage() != nullptr) ValidationQueue::of(*stage()).add(*this);
}

void Control::validate() {
    if (isDisposed() || validating_) return;
    if (!initialized_) {
        if (initializing_) return; // validate() from inside initialize(): it draws once done
        initializeNow();
    }
    if (invalid_ == 0) return;
    // Keep the control alive for the pass: draw() may run listeners that drop the last reference.
    auto self = sharedFromThis();
    validating_ = true;
    draw();
    validating_ = false;
    // The flags of this pass are dropped only now, because draw() reads them through isInvalid.
    // Those raised meanwhile take their place, and the control is queued again if there are any.
    invalid_ = delayedInvalid_;
    delayedInvalid_ = 0;
    if (invalid_ != 0 && stage() != nullptr) ValidationQueue::of(*stage()).add(*this);
}

// Counts the ancestors: 0 without a parent, 2 for a grandchild of the root.
int Control::depth() const {
    int d = 0;
    for (auto* p = parent(); p != nullptr; p = p->parent())
        ++d;
    return d;
}

display::Rectangle Control::getBounds(const display::DisplayObject* targetSpace) const {
    const display::Rectangle own{0, 0, actualWidth_, actualHeight_};
    if (targetSpace == this) return own;
    return getTransformationMatrix(targetSpace).transformBounds(own);
}

display::DisplayObject* Control::hitTest(display::Point localPoint) {
    if (!visible() || !touchable()) return nullptr;
    // Children come first; the control's own rectangle only catches what they miss, and only when
    // hitsOwnArea_ is set and the point lies inside any clip rectangle.
    if (auto* hit = Sprite::hitTest(localPoint)) return hit;
    if (!hitsOwnArea_) return nullptr;
    if (clipRect() && !clipRect()->contains(localPoint)) return nullptr;
    const display::Rectangle own{0, 0, actualWidth_, actualHeight_};
    return own.contains(localPoint) ? this : nullptr;
}

void Control::dispose() {
    if (isDisposed()) return;
    Sprite::dispose();
}

// A control takes the size as explicit, to be kept within its limits at its next measurement.
// Other objects are only touched when the size differs.
void setObjectSize(display::DisplayObject& object, double width, double height) {
    if (auto* control = dynamic_cast<Control*>(&object)) {
        control->setSize(width, height);
        return;
    }
    if (object.width() != width) object.setWidth(width);
    if (object.height() != height) object.setHeight(height);
}

void validateIfControl(display::DisplayObject* object) {
    if (auto* control = dynamic_cast<Control*>(object)) control->validate();
}

void Control::layoutOnChildAdded(events::Event& e) {
    auto* child = dynamic_cast<display::DisplayObject*>(e.target());
    // Ignores events whose target is not a direct child, such as a deeper descendant.
    if (child == nullptr || child->parent() != this) return;
    if (dynamic_cast<Control*>(child) != nullptr)
        child->addEventListener(Control::RESIZE, *this, "layout",
                                [this] { invalidate(INVALIDATION_LAYOUT); });
    invalidate(INVALIDATION_LAYOUT);
}

void Control::layoutOnChildRemoved(events::Event& e) {
    auto* child = dynamic_cast<display::DisplayObject*>(e.target());
    if (child == nullptr || child->parent() != this) return;
    // The owner and the "layout" key must match those used in layoutOnChildAdded, or the listener
    // would stay on the child after it has left.
    child->removeEventListener(Control::RESIZE, *this, "layout");
    invalidate(INVALIDATION_LAYOUT);
}

} // namespace platform::controls

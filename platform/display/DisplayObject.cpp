/*
 * Implements the state and geometry shared by all nodes of the display tree. Setters that alter
 * the look stamp the object and its ancestors with a global epoch, and those that move it also
 * mark its cached matrix stale. Bounds and coordinate conversion combine these matrices along the
 * parent chain, computing each one when it is first needed. By itself an object draws nothing and
 * measures as a single point, so subclasses supply the content and its bounds.
 */
#include "platform/display/DisplayObject.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/FragmentFilter.h"
#include "platform/display/Painter.h"
#include "platform/display/Stage.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace platform::display {

namespace {
// See DisplayObject::setRequiresRedraw: changes made after a cache snapshot get a larger number.
std::uint64_t g_redrawEpoch = 1;
} // namespace

std::uint64_t DisplayObject::redrawEpoch() {
    return g_redrawEpoch;
}
void DisplayObject::advanceRedrawEpoch() {
    ++g_redrawEpoch;
}

// A new object already carries the current epoch, so its own setRequiresRedraw() stops at once
// until the epoch advances.
DisplayObject::DisplayObject() : changeStamp_(g_redrawEpoch) {}

DisplayObject::~DisplayObject() = default;

void DisplayObject::invalidateTransform() {
    matrixDirty_ = true;
    setRequiresRedraw();
}

void DisplayObject::setRequiresRedraw() {
    // Every ancestor of an object stamped with the current epoch carries it too (adding a child
    // stamps the new parent's chain), so the walk can stop at the first one already stamped.
    const std::uint64_t epoch = g_redrawEpoch;
    // If a cache took its snapshot at epoch 5 and advanced to 6, the first change writes 6 up to
    // the root; further changes to the same object end at the first comparison.
    for (DisplayObject* o = this; o != nullptr && o->changeStamp_ != epoch; o = o->parent_)
        o->changeStamp_ = epoch;
}

void DisplayObject::setX(double value) {
    if (x_ == value) return;
    x_ = value;
    invalidateTransform();
}
void DisplayObject::setY(double value) {
    if (y_ == value) return;
    y_ = value;
    invalidateTransform();
}
void DisplayObject::setPosition(double x, double y) {
    setX(x);
    setY(y);
}
void DisplayObject::setPivotX(double value) {
    if (pivotX_ == value) return;
    pivotX_ = value;
    invalidateTransform();
}
void DisplayObject::setPivotY(double value) {
    if (pivotY_ == value) return;
    pivotY_ = value;
    invalidateTransform();
}
void DisplayObject::setScaleX(double value) {
    if (scaleX_ == value) return;
    scaleX_ = value;
    invalidateTransform();
}
void DisplayObject::setScaleY(double value) {
    if (scaleY_ == value) return;
    scaleY_ = value;
    invalidateTransform();
}
void DisplayObject::setScale(double value) {
    setScaleX(value);
    setScaleY(value);
}
void DisplayObject::setRotation(double radians) {
    constexpr double pi = std::numbers::pi;
    if (!std::isfinite(radians)) radians = 0;
    // fmod leaves a value strictly between -2 pi and 2 pi, so a single correction is enough: 3/2
    // pi becomes -pi/2, and -pi becomes pi. Wrapping comes before the comparison so that it sees
    // the stored form.
    radians = std::fmod(radians, 2 * pi);
    if (radians > pi) radians -= 2 * pi;
    if (radians <= -pi) radians += 2 * pi;
    if (rotation_ == radians) return;
    rotation_ = radians;
    invalidateTransform();
}

void DisplayObject::setAlpha(double value) {
    // std::clamp would let NaN through, hence the separate check.
    value = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    if (alpha_ == value) return;
    alpha_ = value;
    setRequiresRedraw();
}
void DisplayObject::setVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    setRequiresRedraw();
}
void DisplayObject::setTouchable(bool value) {
    // No redraw is requested, as this affects hit testing and not pixels.
    touchable_ = value;
}
void DisplayObject::setBlendMode(BlendMode mode) {
    if (blendMode_ == mode) return;
    blendMode_ = mode;
    setRequiresRedraw();
}

double DisplayObject::width() const {
    return getBounds(parent_ ? static_cast<const DisplayObject*>(parent_) : nullptr).width;
}
double DisplayObject::height() const {
    return getBounds(parent_ ? static_cast<const DisplayObject*>(parent_) : nullptr).height;
}

void DisplayObject::setWidth(double value) {
    // Measure at scale 1 so that a later width of 0 can be grown again.
    const double previous = scaleX_;
    setScaleX(1);
    const double actual = width();
    if (actual != 0)
        setScaleX(value / actual);
    else
        setScaleX(previous);
}
// Works like setWidth(): content 40 high at scale 1 and a value of 100 give a scale of 2.5. With a
// height of 0 there is nothing to divide by, so the old scale returns.
void DisplayObject::setHeight(double value) {
    const double previous = scaleY_;
    setScaleY(1);
    const double actual = height();
    if (actual != 0)
        setScaleY(value / actual);
    else
        setScaleY(previous);
}

Stage* DisplayObject::stage() const {
    // The cast yields null when the topmost ancestor is not a stage, which is how a detached tree
    // is recognised.
    return dynamic_cast<Stage*>(root());
}

DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_ != nullptr)
        o = o->parent_;
    return const_cast<DisplayObject*>(o);
}

void DisplayObject::removeFromParent(Removal how) {
    if (parent_ != nullptr)
        parent_->removeChild(this, how);
    else if (how == Removal::Dispose)
        dispose();
}

std::shared_ptr<DisplayObject> DisplayObject::sharedFromThis() {
    return std::static_pointer_cast<DisplayObject>(shared_from_this());
}
std::shared_ptr<const DisplayObject> DisplayObject::sharedFromThis() const {
    return std::static_pointer_cast<const DisplayObject>(shared_from_this());
}

const Matrix& DisplayObject::transformationMatrix() const {
    if (matrixDirty_) {
        matrixDirty_ = false;
        if (rotation_ == 0) {
            // Without rotation the sine and cosine are not needed. The offsets put the pivot at
            // (x, y): with x 100, pivot 10 and scale 2 the offset is 80, and 10 * 2 + 80 = 100.
            matrix_ = {scaleX_, 0, 0, scaleY_, x_ - pivotX_ * scaleX_, y_ - pivotY_ * scaleY_};
        } else {
            const double cs = std::cos(rotation_), sn = std::sin(rotation_);
            const double a = scaleX_ * cs, b = scaleX_ * sn, c = -scaleY_ * sn, d = scaleY_ * cs;
            matrix_ = {a, b, c, d, x_ - pivotX_ * a - pivotY_ * c, y_ - pivotX_ * b - pivotY_ * d};
        }
    }
    return matrix_;
}

namespace {
// Object space to `ancestor`'s space (ancestor null: to the space above the root).
Matrix matrixUpTo(const DisplayObject* from, const DisplayObject* ancestor) {
    // Matrices are appended from the object upwards, so its own transform applies first. The
    // ancestor's own matrix is left out; with a null ancestor the root's matrix is included.
    Matrix m;
    for (const DisplayObject* o = from; o != nullptr && o != ancestor; o = o->parent())
        m = m.then(o->transformationMatrix());
    return m;
}
} // namespace

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    // The order of these checks matters: null is handled before the parent comparison, which a
    // parentless object would otherwise match, and before `targetSpace` is dereferenced.
    if (targetSpace == this) return {};
    if (targetSpace == nullptr) return matrixUpTo(this, nullptr);
    if (targetSpace == parent_) return transformationMatrix();
    if (targetSpace->parent_ == this) return targetSpace->transformationMatrix().inverted();

    // Find the closest common ancestor; objects of two separate trees meet above their roots.
    std::vector<const DisplayObject*> mine;
    for (const DisplayObject* o = this; o != nullptr; o = o->parent_)
        mine.push_back(o);
    const DisplayObject* common = nullptr;
    // Walking up from the target makes the first hit the closest common ancestor. Without a hit
    // `common` stays null and both paths run through their roots.
    for (const DisplayObject* o = targetSpace; o != nullptr && common == nullptr; o = o->parent_)
        if (std::find(mine.begin(), mine.end(), o) != mine.end()) common = o;
    // Up to the common ancestor, then down into the target: for siblings at x 10 and x 30, the
    // first one's origin lies at 10 - 30 = -20 in the second.
    return matrixUpTo(this, common).then(matrixUpTo(targetSpace, common).inverted());
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    const Point p = getTransformationMatrix(targetSpace).transform({0, 0});
    return {p.x, p.y, 0, 0};
}

Point DisplayObject::localToGlobal(Point local) const {
    return getTransformationMatrix(nullptr).transform(local);
}
Point DisplayObject::globalToLocal(Point global) const {
    return getTransformationMatrix(nullptr).inverted().transform(global);
}

// Expects the point in this object's own space. The box comes from the virtual getBounds(), so a
// subclass that overrides only its bounds gets a matching hit area.
DisplayObject* DisplayObject::hitTest(Point localPoint) {
    if (!visible_ || !touchable_) return nullptr;
    return getBounds(this).contains(localPoint) ? this : nullptr;
}

void DisplayObject::render(Painter&) {}

void DisplayObject::setFilter(std::shared_ptr<FragmentFilter> filter) {
    if (filter_ == filter) return;
    filter_ = std::move(filter);
    setRequiresRedraw();
}

void DisplayObject::dispose() {
    if (disposed_) return;
    // Set before anything else, so that a nested dispose() during the removal below returns at
    // once.
    disposed_ = true;
    // The parent may hold the last reference, and removal would then destroy the object in the
    // middle of this method. Locking the weak pointer gives null instead of throwing when no
    // shared_ptr owns the object.
    auto keepAlive = weak_from_this().lock();
    // Uses the default `Removal::Keep`, since disposal is already under way here.
    removeFromParent();
    if (filter_) {
        filter_->dispose();
        filter_.reset();
    }
    // Listeners go last, so they are still registered while the object leaves its parent.
    removeEventListeners();
}

events::EventDispatcher* DisplayObject::bubbleParent() const {
    return parent_;
}

} // namespace platform::display

#pragma once

#include "platform/display/EventType.h"
#include "platform/display/Geometry.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::display {

class DisplayObjectContainer;
class FragmentFilter;
class Painter;
class Stage;

/// How an object's pixels combine with what is already drawn. `Auto` takes the parent's mode.
/// Colours are premultiplied throughout, so each mode is one GL blend function.
enum class BlendMode {
    Auto,     ///< inherit from the parent (the stage renders with Normal)
    Normal,   ///< src + dst * (1 - srcAlpha)
    Add,      ///< src + dst
    Multiply, ///< src * dst + dst * (1 - srcAlpha)
    Screen,   ///< src + dst * (1 - src)
    Erase,    ///< dst * (1 - srcAlpha)
    None,     ///< src (replaces the destination)
};

/// What becomes of an object taken off the display list: `Keep` leaves it usable (it may be added
/// again), `Dispose` also disposes it.
///
///     child->removeFromParent(Removal::Dispose);
enum class Removal { Keep, Dispose };

/// The base of everything on the display list: a transform relative to its parent, alpha,
/// visibility, touchability, a name, bounds, coordinate conversion, hit testing, an optional
/// filter and a virtual `render(Painter&)`.
///
/// Always held by `std::shared_ptr` (create with `std::make_shared` or the classes' `create`).
/// A container owns its children. `dispose()` releases resources, removes every listener and
/// detaches the object; its memory goes with the last reference, so an object may dispose itself
/// inside its own event handler.
///
/// Transform: a point p of this object's space maps into its parent's space as
/// `translate(x, y) * rotate(rotation) * scale(scaleX, scaleY) * translate(-pivotX, -pivotY) * p`.
/// The matrix is cached and recomputed only after a setter changed one of these values.
///
/// Events are those of `EventType`; bubbling events go up through `parent()`.
class DisplayObject : public events::EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    // -- transform ------------------------------------------------------------------------
    [[nodiscard]] double x() const { return x_; }
    void setX(double value);
    [[nodiscard]] double y() const { return y_; }
    void setY(double value);
    void setPosition(double x, double y);
    /// The point of the object's own space that sits at (x, y) of the parent and around which it
    /// rotates and scales.
    [[nodiscard]] double pivotX() const { return pivotX_; }
    void setPivotX(double value);
    [[nodiscard]] double pivotY() const { return pivotY_; }
    void setPivotY(double value);
    [[nodiscard]] double scaleX() const { return scaleX_; }
    void setScaleX(double value);
    [[nodiscard]] double scaleY() const { return scaleY_; }
    void setScaleY(double value);
    /// scaleX (read) and both scales (write).
    [[nodiscard]] double scale() const { return scaleX_; }
    void setScale(double value);
    /// In radians, kept within (-pi, pi].
    [[nodiscard]] double rotation() const { return rotation_; }
    void setRotation(double radians);

    // -- appearance and input ---------------------------------------------------------------
    /// 0..1 (clamped); multiplies with the parents' alpha. An object at alpha 0 is not drawn but
    /// still takes touches.
    [[nodiscard]] double alpha() const { return alpha_; }
    void setAlpha(double value);
    /// An invisible object is neither drawn nor hit.
    [[nodiscard]] bool visible() const { return visible_; }
    void setVisible(bool value);
    /// An untouchable object (with its whole subtree) lets touches through to what lies beneath.
    [[nodiscard]] bool touchable() const { return touchable_; }
    void setTouchable(bool value);
    [[nodiscard]] BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode mode);
    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// A hint for pointer hosts: show a hand cursor while hovering this object (or a descendant).
    [[nodiscard]] bool useHandCursor() const { return useHandCursor_; }
    void setUseHandCursor(bool value) { useHandCursor_ = value; }

    // -- size -------------------------------------------------------------------------------
    /// The width of the bounds in the parent's space.
    [[nodiscard]] virtual double width() const;
    /// Scales the object so that `width()` becomes `value` (ignored while the width is 0).
    virtual void setWidth(double value);
    [[nodiscard]] virtual double height() const;
    virtual void setHeight(double value);

    // -- hierarchy --------------------------------------------------------------------------
    [[nodiscard]] DisplayObjectContainer* parent() const { return parent_; }
    /// The stage this object is connected to, or null.
    [[nodiscard]] Stage* stage() const;
    /// The topmost ancestor (this object when it has no parent).
    [[nodiscard]] DisplayObject* root() const;
    /// Removes this object from its parent (no effect without one); `Removal::Dispose` also
    /// disposes it (with or without a parent).
    void removeFromParent(Removal how = Removal::Keep);
    /// This object as a shared_ptr (the object must be owned by one).
    [[nodiscard]] std::shared_ptr<DisplayObject> sharedFromThis();
    [[nodiscard]] std::shared_ptr<const DisplayObject> sharedFromThis() const;

    // -- geometry ---------------------------------------------------------------------------
    /// Maps this object's space into its parent's (cached).
    [[nodiscard]] const Matrix& transformationMatrix() const;
    /// Maps this object's space into `targetSpace`; null means global space: the space the root
    /// lives in (the stage's space when on a stage, since a stage is never transformed).
    [[nodiscard]] Matrix getTransformationMatrix(const DisplayObject* targetSpace) const;
    /// The axis-aligned box around this object in `targetSpace` (null: global space). Pass
    /// `this` for local bounds. Counts invisible and transparent parts too.
    [[nodiscard]] virtual Rectangle getBounds(const DisplayObject* targetSpace) const;
    [[nodiscard]] Point localToGlobal(Point local) const;
    [[nodiscard]] Point globalToLocal(Point global) const;
    /// The object (this or a descendant) under `localPoint`, or null. Skips invisible and
    /// untouchable objects; transparent ones still hit.
    [[nodiscard]] virtual DisplayObject* hitTest(Point localPoint);

    // -- rendering --------------------------------------------------------------------------
    /// Draws the object in its own space (the painter already holds its transform, alpha and
    /// blend mode). Containers draw their children with `painter.drawChild`.
    virtual void render(Painter& painter);
    /// Marks this object (and so its ancestors) as changed, so that caches over it (filter
    /// output) are rebuilt. Every setter that changes the look calls it; subclasses call it when
    /// their content changes (text, vertices, texture).
    void setRequiresRedraw();
    /// A number that grows whenever this object or any descendant changed.
    [[nodiscard]] std::uint64_t changeStamp() const { return changeStamp_; }
    /// The stamp that changes from now on receive; caches call `advanceRedrawEpoch()` right after
    /// they took a snapshot, so any later change yields a larger stamp than the one they saw.
    [[nodiscard]] static std::uint64_t redrawEpoch();
    static void advanceRedrawEpoch();

    /// One filter per object; setting another replaces (and does not dispose) the previous one.
    [[nodiscard]] const std::shared_ptr<FragmentFilter>& filter() const { return filter_; }
    void setFilter(std::shared_ptr<FragmentFilter> filter);

    // -- lifetime ---------------------------------------------------------------------------
    /// Detaches the object, disposes its filter and removes every listener. Safe to call twice
    /// and from the object's own handlers. Subclasses release their resources and call the base.
    virtual void dispose();
    [[nodiscard]] bool isDisposed() const { return disposed_; }

protected:
    [[nodiscard]] events::EventDispatcher* bubbleParent() const override;
    /// Called by setters that change the transform.
    void invalidateTransform();

private:
    friend class DisplayObjectContainer;

    double x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    bool touchable_ = true;
    bool useHandCursor_ = false;
    bool disposed_ = false;
    bool stageNotified_ = false; // got ADDED_TO_STAGE and not yet REMOVED_FROM_STAGE
    BlendMode blendMode_ = BlendMode::Auto;
    std::string name_;
    DisplayObjectContainer* parent_ = nullptr;
    std::shared_ptr<FragmentFilter> filter_;
    std::uint64_t changeStamp_ = 0;
    mutable Matrix matrix_;
    mutable bool matrixDirty_ = true;
};

} // namespace platform::display

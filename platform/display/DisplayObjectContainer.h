#pragma once

#include "platform/display/DisplayObject.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::display {

/// A display object that owns an ordered list of children; the last child is drawn on top and
/// is hit first.
///
/// Adding a child that has another parent moves it here; adding a child already here moves it to
/// the given index (to the top with `addChild`). Every change dispatches the documented events:
///
/// - add: `ADDED` (bubbling) on the child, then, when this container is on a stage, the stage's
///   watchers and `ADDED_TO_STAGE` on the child and every descendant (parents first);
/// - remove: `REMOVED` (bubbling) on the child, then, when on a stage, `REMOVED_FROM_STAGE` on the
///   child and every descendant; only then is the child detached (and disposed if asked).
///
/// Listeners may change the tree while these run: the set of objects notified is taken when
/// the notification starts, an object no longer on the stage when its turn comes does not get
/// `ADDED_TO_STAGE`, and removal looks the child up again after its listeners ran. The two stage
/// events always alternate for an object: it never hears `REMOVED_FROM_STAGE` without a prior
/// `ADDED_TO_STAGE`, nor either of them twice in a row (a user's own dispatch aside).
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    /// Adds `child` on top (or moves it to the top) and returns it.
    template <class T> std::shared_ptr<T> addChild(std::shared_ptr<T> child) {
        addChildAtImpl(child, numChildren());
        return child;
    }
    /// Adds `child` at `index` (clamped to 0..numChildren) and returns it.
    template <class T> std::shared_ptr<T> addChildAt(std::shared_ptr<T> child, int index) {
        addChildAtImpl(child, index);
        return child;
    }
    /// Removes `child` (null when it is not a child here) and returns it; disposes it if asked.
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child, Removal how = Removal::Keep);
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child,
                                               Removal how = Removal::Keep) {
        return removeChild(child.get(), how);
    }
    /// Removes the child at `index` (null when out of range).
    std::shared_ptr<DisplayObject> removeChildAt(int index, Removal how = Removal::Keep);
    /// Removes the children from `beginIndex` to `endIndex` inclusive (-1: the last).
    void removeChildren(int beginIndex = 0, int endIndex = -1, Removal how = Removal::Keep);
    /// Same as removeChildren(0, -1, how).
    void removeChildren(Removal how) { removeChildren(0, -1, how); }

    [[nodiscard]] int numChildren() const { return static_cast<int>(children_.size()); }
    /// The child at `index`, or null when out of range.
    [[nodiscard]] std::shared_ptr<DisplayObject> getChildAt(int index) const;
    /// The first child with that name, or null.
    [[nodiscard]] std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    /// The child's index, or -1.
    [[nodiscard]] int getChildIndex(const DisplayObject* child) const;
    [[nodiscard]] int getChildIndex(const std::shared_ptr<DisplayObject>& child) const {
        return getChildIndex(child.get());
    }
    /// Moves a child to `index` (clamped); no effect for a non-child.
    void setChildIndex(const DisplayObject* child, int index);
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
        setChildIndex(child.get(), index);
    }
    void swapChildren(const DisplayObject* a, const DisplayObject* b);
    void swapChildrenAt(int indexA, int indexB);
    /// True for this container itself and every descendant.
    [[nodiscard]] bool contains(const DisplayObject* object) const;
    [[nodiscard]] bool contains(const std::shared_ptr<DisplayObject>& object) const {
        return contains(object.get());
    }
    [[nodiscard]] const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    /// Dispatches `event` on this container and every descendant (taken before the first
    /// delivery, parents first). The event does not bubble.
    void broadcastEvent(events::Event& event);
    void broadcastEventWith(const std::string& type, std::any data = {});

    /// Union of the children's bounds; a container without children has a zero-size rectangle
    /// at its origin.
    [[nodiscard]] Rectangle getBounds(const DisplayObject* targetSpace) const override;
    [[nodiscard]] DisplayObject* hitTest(Point localPoint) override;
    void render(Painter& painter) override;
    /// Disposes the container and then every child.
    void dispose() override;

    /// Appends this container and every descendant to `out`, parents first.
    void collectSubtree(std::vector<std::shared_ptr<DisplayObject>>& out);

private:
    void addChildAtImpl(const std::shared_ptr<DisplayObject>& child, int index);

    std::vector<std::shared_ptr<DisplayObject>> children_;
};

} // namespace platform::display

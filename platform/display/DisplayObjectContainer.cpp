/*
 * Keeps a tree of display objects consistent even when event listeners alter it halfway through an
 * operation. Insertion and removal pair two halves of one link, the owning entry in `children_`
 * and the child's raw `parent_` pointer, and dispatch events around that change. Since a dispatch
 * can run arbitrary listeners, state is read again afterwards, and subtrees are copied into
 * vectors before they are notified. Adding and removing share `stageNotified_`, which makes the
 * two stage events alternate. Queries, drawing and hit testing walk the same ordered list.
 */
#include "platform/display/DisplayObjectContainer.h"

#include "platform/display/Painter.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cstdio>

namespace platform::display {

namespace {

// Recurses together with `collectSubtree`: a leaf is pushed here, while a container pushes itself,
// so neither is listed twice. A root R holding A (which holds B) and C yields R, A, B, C.
void collect(const std::shared_ptr<DisplayObject>& object, std::vector<std::shared_ptr<DisplayObject>>& out) {
    if (auto* container = dynamic_cast<DisplayObjectContainer*>(object.get()))
        container->collectSubtree(out);
    else
        out.push_back(object);
}

} // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children are shared and may outlive this container, so their raw back pointers must not be
    // left dangling.
    for (auto& child : children_)
        child->parent_ = nullptr;
}

void DisplayObjectContainer::collectSubtree(std::vector<std::shared_ptr<DisplayObject>>& out) {
    out.push_back(sharedFromThis());
    for (const auto& child : children_)
        collect(child, out);
}

void DisplayObjectContainer::addChildAtImpl(const std::shared_ptr<DisplayObject>& child, int index) {
    if (!child || child.get() == this) return;
    // `contains` climbs from this container through its parents. Accepting an ancestor as a child
    // would close a loop, and such climbs would never end.
    if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get());
        asContainer && asContainer->contains(this)) {
        std::fprintf(stderr, "[display] addChild refused: the child '%s' contains its new parent\n",
                     child->name().c_str());
        return;
    }
    index = std::clamp(index, 0, numChildren());
    // Within the same parent this is only a reorder and dispatches no events. With 3 children,
    // `addChild` passes 3, a valid insertion point but not an existing index, so it becomes 2.
    if (child->parent_ == this) {
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return;
    }
    auto keepAlive = child;
    if (child->parent_ != nullptr) child->parent_->removeChild(child.get());
    if (child->parent_ != nullptr) return; // a "removed" listener put it somewhere else
    // Listeners of the removal may have shrunk this list: an index of 3 with only 2 children left
    // becomes 2, which keeps the insertion iterator valid.
    index = std::min(index, numChildren());
    children_.insert(children_.begin() + index, child);
    child->parent_ = this;
    child->setRequiresRedraw();
    setRequiresRedraw();

    child->dispatchEventWith(EventType::ADDED, true);
    // Looked up only after `ADDED` has run, because a listener may have moved this container on or
    // off a stage.
    if (Stage* stage = this->stage()) {
        std::vector<std::shared_ptr<DisplayObject>> subtree;
        collect(child, subtree);
        for (const auto& object : subtree) {
            // Skips objects that a listener has moved away, or that a nested add has already
            // notified.
            if (object->stage() != stage || object->stageNotified_) continue;
            stage->notifyWatchers(*object);
            // The watchers may have changed the tree too, so the same test is repeated before the
            // event.
            if (object->stage() != stage || object->stageNotified_) continue;
            // Set before dispatching, so a listener that removes the object at once still triggers
            // its `REMOVED_FROM_STAGE`.
            object->stageNotified_ = true;
            object->dispatchEventWith(EventType::ADDED_TO_STAGE);
        }
    }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child, Removal how) {
    const int index = getChildIndex(child);
    if (index < 0) return nullptr;
    return removeChildAt(index, how);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index, Removal how) {
    if (index < 0 || index >= numChildren()) return nullptr;
    auto child = children_[static_cast<size_t>(index)];
    // A listener may release the last outside owner of this container; the lock keeps it alive
    // until the method returns.
    auto keepSelf = weak_from_this().lock();

    child->dispatchEventWith(EventType::REMOVED, true);
    if (stage() != nullptr) {
        std::vector<std::shared_ptr<DisplayObject>> subtree;
        collect(child, subtree);
        for (const auto& object : subtree) {
            if (!object->stageNotified_) continue;
            // Cleared before dispatching, so a nested removal from a listener does not send the
            // event again.
            object->stageNotified_ = false;
            object->dispatchEventWith(EventType::REMOVED_FROM_STAGE);
        }
    }
    // Listeners may have moved or removed it meanwhile.
    const int now = getChildIndex(child.get());
    // If a listener has already moved the child, `parent_` belongs to its new container and is
    // left alone.
    if (now >= 0) {
        children_.erase(children_.begin() + now);
        child->parent_ = nullptr;
        setRequiresRedraw();
    }
    if (how == Removal::Dispose) child->dispose();
    return child;
}

void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex, Removal how) {
    if (endIndex < 0 || endIndex >= numChildren()) endIndex = numChildren() - 1;
    beginIndex = std::max(0, beginIndex);
    // Later children shift down after each removal, so the same index is removed repeatedly and
    // `i` only counts. For A to E with range 1..3, index 1 yields B, C, then D. The size check
    // ends the loop if listeners removed more.
    for (int i = beginIndex; i <= endIndex && beginIndex < numChildren(); ++i)
        removeChildAt(beginIndex, how);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (const auto& child : children_)
        if (child->name() == name) return child;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    const int old = getChildIndex(child);
    if (old < 0) return;
    index = std::clamp(index, 0, numChildren() - 1);
    if (old == index) return;
    auto held = children_[static_cast<size_t>(old)];
    children_.erase(children_.begin() + old);
    // The index is the position in the final list. Moving A to 2 in A, B, C, D leaves B, C, D
    // after the erase, then gives B, C, A, D.
    children_.insert(children_.begin() + index, std::move(held));
    setRequiresRedraw();
}

void DisplayObjectContainer::swapChildren(const DisplayObject* a, const DisplayObject* b) {
    // A non-child yields -1, which `swapChildrenAt` rejects, so nothing is swapped.
    swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void DisplayObjectContainer::swapChildrenAt(int indexA, int indexB) {
    if (indexA < 0 || indexB < 0 || indexA >= numChildren() || indexB >= numChildren() || indexA == indexB)
        return;
    std::swap(children_[static_cast<size_t>(indexA)], children_[static_cast<size_t>(indexB)]);
    setRequiresRedraw();
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o != nullptr; o = o->parent())
        if (o == this) return true;
    return false;
}

void DisplayObjectContainer::broadcastEvent(events::Event& event) {
    std::vector<std::shared_ptr<DisplayObject>> subtree;
    collectSubtree(subtree);
    for (const auto& object : subtree)
        object->dispatchEvent(event);
}

void DisplayObjectContainer::broadcastEventWith(const std::string& type, std::any data) {
    events::Event event(type, false, std::move(data));
    broadcastEvent(event);
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    if (children_.empty()) return DisplayObject::getBounds(targetSpace);
    // Starts from a real child, since a default rectangle would drag the origin in: a 10x10 child
    // at (100, 100) would report 110x110 at (0, 0).
    Rectangle result = children_.front()->getBounds(targetSpace);
    for (size_t i = 1; i < children_.size(); ++i)
        result = result.unionWith(children_[i]->getBounds(targetSpace));
    return result;
}

DisplayObject* DisplayObjectContainer::hitTest(Point localPoint) {
    if (!visible() || !touchable()) return nullptr;
    for (int i = numChildren() - 1; i >= 0; --i) {
        // Index-checked each turn: a hit test may toggle properties but should not change the
        // tree; if it does, we still stay within bounds.
        if (i >= numChildren()) continue;
        DisplayObject* child = children_[static_cast<size_t>(i)].get();
        if (!child->visible() || !child->touchable()) continue;
        // Undoes the child's own transformation. With a child shifted by (50, 20), the point (60,
        // 30) becomes (10, 10).
        const Point inChild = child->transformationMatrix().inverted().transform(localPoint);
        if (DisplayObject* hit = child->hitTest(inChild)) return hit;
    }
    return nullptr;
}

void DisplayObjectContainer::render(Painter& painter) {
    for (size_t i = 0; i < children_.size(); ++i)
        painter.drawChild(*children_[i]);
}

void DisplayObjectContainer::dispose() {
    if (isDisposed()) return;
    auto keepAlive = weak_from_this().lock();
    // Disposal works on a copy, so changes to `children_` cannot upset the loop; children that
    // have left by their turn are skipped.
    const auto children = children_;
    DisplayObject::dispose();
    for (const auto& child : children)
        if (child->parent_ == this) child->dispose();
}

} // namespace platform::display

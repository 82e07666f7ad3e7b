/*
 * Connects display children to a Layout: applyLayout() copies their sizes into items, runs the
 * arithmetic and writes the results back. LayoutGroup calls it from draw() and takes its own size
 * from the view port found. It listens to its layout's CHANGE event and to children being added or
 * removed, so that a later validation lays out again. The background skin is a child too, but is
 * kept out of the layout and sized last.
 */
#include "platform/controls/LayoutGroup.h"

#include "platform/display/EventType.h"

#include <algorithm>

namespace platform::controls {

LayoutResult applyLayout(const Layout& layout, const std::vector<display::DisplayObject*>& children,
                         const LayoutBounds& bounds) {
    std::vector<LayoutItem> items;
    items.reserve(children.size());
    for (auto* child : children) {
        // Validation may change a control's size, so it has to come before the size is copied.
        validateIfControl(child);
        items.push_back({child->x(), child->y(), child->width(), child->height(), true});
    }
    const LayoutResult result = layout.layout(items, bounds);
    for (std::size_t i = 0; i < children.size(); ++i) {
        auto* child = children[i];
        const auto& it = items[i];
        // Sizes are written only when the layout changed them; otherwise a control would get its
        // measured size as an explicit one and stop following its content. A resized control is
        // validated again to settle at the new size.
        if (it.width != child->width() || it.height != child->height()) {
            setObjectSize(*child, it.width, it.height);
            validateIfControl(child);
        }
        child->setPosition(it.x, it.y);
    }
    return result;
}

LayoutGroup::LayoutGroup() {
    addEventListener(display::EventType::ADDED, this, &LayoutGroup::onChildAdded);
    addEventListener(display::EventType::REMOVED, this, &LayoutGroup::onChildRemoved);
}

void LayoutGroup::setLayout(std::shared_ptr<Layout> layout) {
    if (layout_ == layout) return;
    // A layout may be shared and outlive this group, so the listener must leave the old one before
    // the pointer is replaced.
    if (layout_) layout_->removeEventListener(Layout::CHANGE, this, &LayoutGroup::onLayoutChange);
    layout_ = std::move(layout);
    if (layout_) layout_->addEventListener(Layout::CHANGE, this, &LayoutGroup::onLayoutChange);
    invalidate(INVALIDATION_LAYOUT);
}

void LayoutGroup::onLayoutChange() {
    invalidate(INVALIDATION_LAYOUT);
}

void LayoutGroup::setBackgroundSkin(std::shared_ptr<display::DisplayObject> skin) {
    if (backgroundSkin_ == skin) return;
    if (backgroundSkin_ && backgroundSkin_->parent() == this) removeChild(backgroundSkin_.get());
    backgroundSkin_ = std::move(skin);
    if (backgroundSkin_) addChildAt(backgroundSkin_, 0);
    invalidate(INVALIDATION_SKIN);
}

// The returned pointers do not own the children and hold only while those stay alive.
std::vector<display::DisplayObject*> LayoutGroup::layoutChildren() const {
    std::vector<display::DisplayObject*> out;
    out.reserve(children().size());
    for (const auto& c : children())
        if (c != backgroundSkin_) out.push_back(c.get());
    return out;
}

void LayoutGroup::onChildAdded(events::Event& e) {
    layoutOnChildAdded(e);
}

void LayoutGroup::onChildRemoved(events::Event& e) {
    layoutOnChildRemoved(e);
}

void LayoutGroup::draw() {
    const auto items = layoutChildren();
    LayoutBounds bounds;
    bounds.explicitWidth = explicitWidth();
    bounds.explicitHeight = explicitHeight();
    // An unset minimum is NaN here and is passed on as 0, the default in LayoutBounds.
    bounds.minWidth = std::isnan(minWidth()) ? 0 : minWidth();
    bounds.minHeight = std::isnan(minHeight()) ? 0 : minHeight();
    bounds.maxWidth = maxWidth();
    bounds.maxHeight = maxHeight();
    if (layout_) {
        result_ = applyLayout(*layout_, items, bounds);
    } else {
        // Starting from 0 keeps the origin inside the box: children at (10, 5) sized 50x20 and at
        // (40, 0) sized 30x40 measure 70x40.
        double right = 0, bottom = 0;
        for (auto* child : items) {
            validateIfControl(child);
            right = std::max(right, child->x() + child->width());
            bottom = std::max(bottom, child->y() + child->height());
        }
        result_ = {right, bottom, right, bottom, 1};
    }
    saveMeasurements(result_.viewPortWidth, result_.viewPortHeight);
    if (backgroundSkin_) {
        backgroundSkin_->setPosition(0, 0);
        // Uses the actual size, so it follows saveMeasurements().
        setObjectSize(*backgroundSkin_, actualWidth(), actualHeight());
    }
}

void LayoutGroup::dispose() {
    if (isDisposed()) return;
    // Takes this group's listener off the layout, which others may still hold.
    setLayout(nullptr);
    if (backgroundSkin_ && backgroundSkin_->parent() != this) backgroundSkin_->dispose();
    backgroundSkin_.reset();
    Control::dispose();
}

} // namespace platform::controls

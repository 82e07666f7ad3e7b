/*
 * Keeps the visible bounds, scroll position and layout that scrolled content works from, and marks
 * the control invalid when one of them really changes. LayoutViewPort::draw() then places or
 * measures its children and stores the outcome in result_. The scroller reads that result and the
 * saved content size after validate(), so it must set the bounds before it validates.
 */
#include "platform/controls/ScrollViewPort.h"

#include "platform/controls/LayoutGroup.h"
#include "platform/display/EventType.h"

#include <algorithm>

namespace platform::controls {

namespace {
// NaN stands for "no explicit size" and is unequal to itself, so a plain == would report a change
// on every call and invalidate without end.
bool sameSize(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

void ScrollViewPort::setVisibleBounds(const LayoutBounds& b) {
    const auto& o = visibleBounds_;
    if (sameSize(o.explicitWidth, b.explicitWidth) && sameSize(o.explicitHeight, b.explicitHeight) &&
        o.minWidth == b.minWidth && o.minHeight == b.minHeight && o.maxWidth == b.maxWidth &&
        o.maxHeight == b.maxHeight)
        return;
    visibleBounds_ = b;
    invalidate(INVALIDATION_SIZE);
}

void ScrollViewPort::setScrollPosition(double horizontal, double vertical) {
    if (scrollH_ == horizontal && scrollV_ == vertical) return;
    scrollH_ = horizontal;
    scrollV_ = vertical;
    invalidate(INVALIDATION_SCROLL);
}

void ScrollViewPort::setLayout(std::shared_ptr<Layout> layout) {
    if (layout_ == layout) return;
    if (layout_) layout_->removeEventListener(Layout::CHANGE, this, &ScrollViewPort::onLayoutChange);
    layout_ = std::move(layout);
    if (layout_) layout_->addEventListener(Layout::CHANGE, this, &ScrollViewPort::onLayoutChange);
    invalidate(INVALIDATION_LAYOUT);
}

// Dropping the layout also takes this view port off its listeners, so a layout shared with others
// no longer calls back here.
void ScrollViewPort::dispose() {
    if (isDisposed()) return;
    setLayout(nullptr);
    Control::dispose();
}

LayoutViewPort::LayoutViewPort() {
    addEventListener(display::EventType::ADDED, this, &LayoutViewPort::onChildAdded);
    addEventListener(display::EventType::REMOVED, this, &LayoutViewPort::onChildRemoved);
}

void LayoutViewPort::onChildAdded(events::Event& e) {
    layoutOnChildAdded(e);
}

void LayoutViewPort::onChildRemoved(events::Event& e) {
    layoutOnChildRemoved(e);
}

void LayoutViewPort::draw() {
    // Scrolling moves the whole view port; the layout only changes for other reasons.
    if (!isInvalid(INVALIDATION_ALL & ~INVALIDATION_SCROLL)) return;
    std::vector<display::DisplayObject*> items;
    for (const auto& c : children())
        items.push_back(c.get());
    const auto& bounds = visibleBounds();
    if (layout()) {
        result_ = applyLayout(*layout(), items, bounds);
    } else {
        // Extents are measured from 0, so a child that lies wholly left of or above the origin
        // adds nothing to the content size.
        double right = 0, bottom = 0;
        for (auto* child : items) {
            // Brings a control's size up to date before width() and height() are read below.
            validateIfControl(child);
            right = std::max(right, child->x() + child->width());
            bottom = std::max(bottom, child->y() + child->height());
        }
        result_.contentWidth = right;
        result_.contentHeight = bottom;
        // With no explicit width, content 500 wide under a maximum of 300 gives a view of 300, and
        // the other 200 is left to scroll.
        result_.viewPortWidth = std::isnan(bounds.explicitWidth)
                                    ? clampSize(right, bounds.minWidth, bounds.maxWidth)
                                    : bounds.explicitWidth;
        result_.viewPortHeight = std::isnan(bounds.explicitHeight)
                                     ? clampSize(bottom, bounds.minHeight, bounds.maxHeight)
                                     : bounds.explicitHeight;
        result_.pageCount = 1;
    }
    saveMeasurements(result_.contentWidth, result_.contentHeight);
}

} // namespace platform::controls

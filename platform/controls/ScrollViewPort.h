#pragma once

#include "platform/controls/Control.h"
#include "platform/controls/Layout.h"

#include <memory>

namespace platform::controls {

/// The content of a scroller: it is given the visible area and the scroll position, lays itself
/// out and measures the content. Its own size (`actualWidth`/`actualHeight`) is the content size.
///
/// The scroller moves the view port by the scroll position and clips it; a view port that builds
/// its content lazily (the list) uses the position to build only what can be seen.
class ScrollViewPort : public Control {
public:
    /// The visible area: an explicit size, or NaN to size the area to the content within min/max.
    void setVisibleBounds(const LayoutBounds& bounds);
    [[nodiscard]] const LayoutBounds& visibleBounds() const { return visibleBounds_; }
    /// The scroll position the content is seen at (the scroller moves the view port itself).
    void setScrollPosition(double horizontal, double vertical);
    [[nodiscard]] double horizontalScrollPosition() const { return scrollH_; }
    [[nodiscard]] double verticalScrollPosition() const { return scrollV_; }

    /// The layout (may be null: children keep their positions).
    [[nodiscard]] const std::shared_ptr<Layout>& layout() const { return layout_; }
    virtual void setLayout(std::shared_ptr<Layout> layout);

    /// What the last layout pass found: content size, visible size and page count.
    [[nodiscard]] const LayoutResult& layoutResult() const { return result_; }

    void dispose() override;

protected:
    void onLayoutChange() { invalidate(INVALIDATION_LAYOUT); }
    /// Subclasses store what their layout pass found, then call saveMeasurements with the content size.
    LayoutResult result_;

private:
    LayoutBounds visibleBounds_;
    std::shared_ptr<Layout> layout_;
    double scrollH_ = 0, scrollV_ = 0;
};

/// The view port of a ScrollContainer: its children, laid out by the layout in the visible area.
class LayoutViewPort : public ScrollViewPort {
public:
    LayoutViewPort();

protected:
    void draw() override;

private:
    void onChildAdded(events::Event& e);
    void onChildRemoved(events::Event& e);
};

} // namespace platform::controls

#pragma once

#include "platform/controls/Control.h"
#include "platform/controls/Layout.h"

#include <memory>
#include <vector>

namespace platform::controls {

/// Lays out `children` with `layout` inside `bounds` and applies the result: controls are
/// validated first (so their measured size counts), every child gets its position, and a child
/// the layout stretched gets its new size (an explicit size for a control, a scale otherwise).
LayoutResult applyLayout(const Layout& layout, const std::vector<display::DisplayObject*>& children,
                         const LayoutBounds& bounds);

/// A container that lays its children out and measures itself from them; nothing scrolls.
///
/// Children are its ordinary display children (`addChild`), laid out in child order. A child
/// added or removed, or a child control that changes size, lays the group out again at the next
/// validation. Without a layout the children keep their positions and the group measures the
/// box from (0, 0) to their far edges. The optional background skin is sized to the group and
/// drawn beneath the children; it is not laid out.
///
///     auto row = std::make_shared<LayoutGroup>();
///     auto h = std::make_shared<HorizontalLayout>();
///     h->setGap(20);
///     row->setLayout(h);
///     row->addChild(icon);
///     row->addChild(label);
class LayoutGroup : public Control {
public:
    LayoutGroup();

    [[nodiscard]] const std::shared_ptr<Layout>& layout() const { return layout_; }
    void setLayout(std::shared_ptr<Layout> layout);

    [[nodiscard]] const std::shared_ptr<display::DisplayObject>& backgroundSkin() const {
        return backgroundSkin_;
    }
    void setBackgroundSkin(std::shared_ptr<display::DisplayObject> skin);

    /// The children the layout places (every child but the background skin), in order.
    [[nodiscard]] std::vector<display::DisplayObject*> layoutChildren() const;
    /// What the last layout pass found (content and view port sizes, pages).
    [[nodiscard]] const LayoutResult& layoutResult() const { return result_; }

    void dispose() override;

protected:
    void draw() override;

private:
    void onChildAdded(events::Event& e);
    void onChildRemoved(events::Event& e);
    void onLayoutChange();

    std::shared_ptr<Layout> layout_;
    std::shared_ptr<display::DisplayObject> backgroundSkin_;
    LayoutResult result_;
};

} // namespace platform::controls

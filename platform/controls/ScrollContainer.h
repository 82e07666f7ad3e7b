#pragma once

#include "platform/controls/Scroller.h"

#include <memory>

namespace platform::controls {

/// A scroller over display objects of one's own, laid out by a layout.
///
/// The scrolled items are added with `addItem` (they become children of the view port, which the
/// layout arranges); `addChild`/`addRawChild` put an object on the container itself, above the
/// scrolled content and not clipped.
///
///     auto shelf = std::make_shared<ScrollContainer>();
///     shelf->setLayout(std::make_shared<HorizontalLayout>());
///     shelf->setSnapToPages(true);
///     shelf->setHorizontalScrollPolicy(ScrollPolicy::Off);   // only the arrows move it
///     for (auto& card : cards) shelf->addItem(card);
///     shelf->scrollToPageIndex(1, 0, 1.0);
class ScrollContainer : public Scroller {
public:
    ScrollContainer();

    [[nodiscard]] const std::shared_ptr<Layout>& layout() const { return viewPort()->layout(); }
    void setLayout(std::shared_ptr<Layout> layout) { viewPort()->setLayout(std::move(layout)); }

    template <class T> std::shared_ptr<T> addItem(std::shared_ptr<T> item) {
        return viewPort()->addChild(std::move(item));
    }
    template <class T> std::shared_ptr<T> addItemAt(std::shared_ptr<T> item, int index) {
        return viewPort()->addChildAt(std::move(item), index);
    }
    std::shared_ptr<display::DisplayObject> removeItem(const display::DisplayObject* item,
                                                       display::Removal how = display::Removal::Keep) {
        return viewPort()->removeChild(item, how);
    }
    void removeItems(display::Removal how = display::Removal::Keep) { viewPort()->removeChildren(how); }
    [[nodiscard]] int numItems() const { return viewPort()->numChildren(); }
    [[nodiscard]] std::shared_ptr<display::DisplayObject> getItemAt(int index) const {
        return viewPort()->getChildAt(index);
    }
    [[nodiscard]] int getItemIndex(const display::DisplayObject* item) const {
        return viewPort()->getChildIndex(item);
    }
};

} // namespace platform::controls

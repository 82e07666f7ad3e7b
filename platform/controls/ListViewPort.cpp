/*
 * Shows a long collection with few renderers. Collection events, factory changes and selection
 * changes only set flags and invalidate; draw does the work in a fixed order: measure the first
 * record, lay out all records at that size, find those in view, pool the renderers that left, then
 * fill the rest. Renderers move between active_, keyed by record index, and pool_, and stay
 * children of the view port in both. User selection travels the other way, from a renderer's
 * CHANGE event to the owning list.
 */
#include "platform/controls/ListViewPort.h"

#include "platform/controls/DefaultListItemRenderer.h"
#include "platform/controls/LinearLayout.h"

#include <algorithm>

namespace platform::controls {

namespace {
constexpr const char* kCollectionEvents[] = {ListCollection::ADD_ITEM,     ListCollection::REMOVE_ITEM,
                                             ListCollection::REPLACE_ITEM, ListCollection::RESET,
                                             ListCollection::UPDATE_ITEM,  ListCollection::UPDATE_ALL};
} // namespace

void ListViewPort::setDataProvider(const std::shared_ptr<ListCollection>& data) {
    if (data_ == data) return;
    if (data_)
        for (const char* type : kCollectionEvents)
            data_->removeEventListener(type, this, &ListViewPort::onDataEvent);
    data_ = data;
    if (data_)
        for (const char* type : kCollectionEvents)
            data_->addEventListener(type, this, &ListViewPort::onDataEvent);
    structureChanged_ = true;
    typicalKnown_ = false;
    invalidate(INVALIDATION_DATA);
}

void ListViewPort::onDataEvent(events::Event& e) {
    const std::string& type = e.type();
    if (type == ListCollection::UPDATE_ITEM) {
        if (const int* index = e.dataAs<int>()) dirty_.insert(*index);
    } else if (type == ListCollection::UPDATE_ALL) {
        allDirty_ = true;
    } else {
        structureChanged_ = true;
        // The typical size is measured on record 0, so it is taken again after a reset or when an
        // edit touches index 0. An insertion at 5 in a longer list keeps it.
        if (type == ListCollection::RESET || (data_ && data_->length() <= 1)) typicalKnown_ = false;
        if (type == ListCollection::REPLACE_ITEM || type == ListCollection::ADD_ITEM ||
            type == ListCollection::REMOVE_ITEM)
            if (const int* index = e.dataAs<int>(); index && *index == 0) typicalKnown_ = false;
    }
    invalidate(INVALIDATION_DATA);
}

void ListViewPort::setFactory(List::ItemRendererFactory factory) {
    factory_ = std::move(factory);
    discardRenderers();
    typicalKnown_ = false;
    invalidate(INVALIDATION_DATA);
}

void ListViewPort::discardRenderers() {
    // The members are emptied before any renderer is disposed, so code run by the disposal finds
    // no half-discarded renderers here.
    auto active = std::move(active_);
    auto pool = std::move(pool_);
    active_.clear();
    pool_.clear();
    for (auto& [i, r] : active)
        r->removeFromParent(display::Removal::Dispose);
    for (auto& r : pool)
        r->removeFromParent(display::Removal::Dispose);
    structureChanged_ = true;
}

std::shared_ptr<ListItemRenderer> ListViewPort::rendererAt(int index) const {
    // Uses find because operator[] would insert an empty slot for a record out of view.
    auto it = active_.find(index);
    return it == active_.end() ? nullptr : it->second;
}

display::Rectangle ListViewPort::itemBounds(int index) const {
    if (index < 0 || index >= static_cast<int>(items_.size())) return {};
    const auto& it = items_[static_cast<std::size_t>(index)];
    return {it.x, it.y, it.width, it.height};
}

// Reuses a pooled renderer if there is one. Owner, listener and parent are set only on creation,
// since a pooled renderer keeps them; a factory that is unset or returns null gives the default
// renderer.
std::shared_ptr<ListItemRenderer> ListViewPort::takeRenderer() {
    if (!pool_.empty()) {
        auto r = std::move(pool_.back());
        pool_.pop_back();
        return r;
    }
    std::shared_ptr<ListItemRenderer> r = factory_ ? factory_() : nullptr;
    if (!r) r = std::make_shared<DefaultListItemRenderer>();
    r->setOwner(owner_);
    r->addEventListener(ListItemRenderer::CHANGE, *this, "selection", [this](events::Event& e) {
        // draw itself calls setIsSelected, which dispatches CHANGE; without this check those calls
        // would come back to the list as user selections.
        if (assigning_) return;
        if (auto* renderer = dynamic_cast<ListItemRenderer*>(e.target())) owner_->rendererChanged(*renderer);
    });
    addChild(r); // themed here when the list is on a stage, like any other control
    return r;
}

void ListViewPort::draw() {
    const int count = data_ ? static_cast<int>(data_->length()) : 0;

    // After a structural change every index may show another record: start the assignment over.
    if (structureChanged_) {
        for (auto& [i, r] : active_)
            pool_.push_back(r);
        active_.clear();
        allDirty_ = true;
        structureChanged_ = false;
    }

    assigning_ = true;
    // The typical item: the first record's renderer, measured at its own size.
    if (!typicalKnown_) {
        typicalW_ = typicalH_ = 0;
        if (count > 0) {
            auto r = rendererAt(0);
            if (!r) {
                r = takeRenderer();
                // Registered under index 0 so that the renderer is not wasted: it is kept if
                // record 0 is in view, and pooled below if not.
                active_[0] = r;
            }
            r->setIndex(0);
            r->setData(data_->getItemAt(0));
            r->setIsSelected(owner_->isSelectedIndex(0));
            // NaN clears any explicit size left from earlier use, so the renderer measures itself.
            r->setSize(kNaN, kNaN);
            r->validate();
            typicalW_ = r->width();
            typicalH_ = r->height();
            dirty_.erase(0);
        }
        typicalKnown_ = true;
    }

    items_.assign(static_cast<std::size_t>(count), LayoutItem{0, 0, typicalW_, typicalH_, true});
    static const VerticalLayout fallback;
    result_ = (layout() ? *layout() : static_cast<const Layout&>(fallback)).layout(items_, visibleBounds());

    // What can be seen: the visible area at the scroll position.
    const double viewX = horizontalScrollPosition(), viewY = verticalScrollPosition();
    const double viewR = viewX + result_.viewPortWidth, viewB = viewY + result_.viewPortHeight;
    // Items that only touch an edge are out. With rows 50 high, no gap, a view 120 high and scroll
    // position 60, rows 1 to 3 pass: row 0 ends at 50, row 4 starts at 200, past 180. The tiny
    // minimum lets an item of zero size at the view's origin count as visible.
    auto inView = [&](const LayoutItem& it) {
        return it.x < viewR && it.x + std::max(it.width, 1e-9) > viewX && it.y < viewB &&
               it.y + std::max(it.height, 1e-9) > viewY;
    };

    // Filled in ascending order, which the binary search below depends on.
    std::vector<int> needed;
    for (int i = 0; i < count; ++i)
        if (inView(items_[static_cast<std::size_t>(i)])) needed.push_back(i);

    // Renderers whose record left the view go back to the pool, hidden.
    for (auto it = active_.begin(); it != active_.end();) {
        // Pooling comes before filling, so renderers leaving at one end serve the records entering
        // at the other in the same pass.
        if (!std::binary_search(needed.begin(), needed.end(), it->first)) {
            it->second->setVisible(false);
            pool_.push_back(it->second);
            it = active_.erase(it);
        } else {
            ++it;
        }
    }

    for (int i : needed) {
        auto& slot = active_[i];
        const bool fresh = !slot;
        if (fresh) slot = takeRenderer();
        auto& r = slot;
        // A renderer still showing the right, unchanged record is not given it again, which spares
        // it a redraw while scrolling.
        if (fresh || allDirty_ || dirty_.contains(i) || r->index() != i) {
            r->setIndex(i);
            r->setData(data_->getItemAt(static_cast<std::size_t>(i)));
        }
        // Told on each pass, so a selection change needs no more than an invalidation.
        r->setIsSelected(owner_->isSelectedIndex(i));
        const auto& it = items_[static_cast<std::size_t>(i)];
        // A stretched row gets the layout's size; otherwise the renderer keeps its own.
        r->setSize(it.width != typicalW_ ? it.width : kNaN, it.height != typicalH_ ? it.height : kNaN);
        r->validate();
        r->setPosition(it.x, it.y);
        r->setVisible(true);
    }
    assigning_ = false;
    allDirty_ = false;
    dirty_.clear();

    // Covers the whole laid-out content, not just the rows that have renderers.
    saveMeasurements(result_.contentWidth, result_.contentHeight);
}

void ListViewPort::dispose() {
    if (isDisposed()) return;
    if (data_) {
        for (const char* type : kCollectionEvents)
            data_->removeEventListener(type, this, &ListViewPort::onDataEvent);
        data_.reset();
    }
    discardRenderers();
    ScrollViewPort::dispose();
}

} // namespace platform::controls

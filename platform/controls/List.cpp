/*
 * Turns taps, code calls and collection changes into one list of selected indices, while a view
 * port places the rows and makes their renderers. Requests to select end in commitSelection, which
 * cleans the indices, stores them, has the view port refresh its rows and dispatches CHANGE. The
 * list and its view port listen to the same collection separately: the list to shift the
 * selection, the view port to redraw. Layout, factory and renderer queries are passed straight to
 * the view port.
 */
#include "platform/controls/List.h"

#include "platform/controls/LinearLayout.h"
#include "platform/controls/ListViewPort.h"

#include <algorithm>

namespace platform::controls {

namespace {
std::shared_ptr<ListViewPort> makeViewPort(List& list) {
    return std::make_shared<ListViewPort>(list);
}

std::shared_ptr<Layout> defaultListLayout() {
    auto layout = std::make_shared<VerticalLayout>();
    layout->setHorizontalAlign(HorizontalAlign::Justify);
    return layout;
}

// Lets selectedItem return a reference even when there is no record to refer to.
const std::any kNoItem;
} // namespace

// The view port needs the list's address, so it is made here and handed to the base afterwards.
List::List() : Scroller(nullptr) {
    listViewPort_ = makeViewPort(*this);
    Scroller::setViewPortOnce(listViewPort_);
    listViewPort_->setLayout(defaultListLayout());
}

List::~List() = default;

void List::setDataProvider(std::shared_ptr<ListCollection> data) {
    // Giving the same collection again keeps the selection.
    if (dataProvider_ == data) return;
    if (dataProvider_) {
        // Only events that shift or wipe indices matter here; replacing or updating a record
        // leaves its index, and so the selection, as it is.
        for (const char* type :
             {ListCollection::ADD_ITEM, ListCollection::REMOVE_ITEM, ListCollection::RESET})
            dataProvider_->removeEventListener(type, this, &List::onDataChange);
    }
    dataProvider_ = std::move(data);
    if (dataProvider_) {
        for (const char* type :
             {ListCollection::ADD_ITEM, ListCollection::REMOVE_ITEM, ListCollection::RESET})
            dataProvider_->addEventListener(type, this, &List::onDataChange);
    }
    // The view port gets the new records before the selection is cleared, so a CHANGE handler
    // finds both already switched.
    listViewPort_->setDataProvider(dataProvider_);
    commitSelection({});
    invalidate(INVALIDATION_DATA);
}

void List::setItemRendererFactory(ItemRendererFactory factory) {
    listViewPort_->setFactory(std::move(factory));
}

const std::shared_ptr<Layout>& List::layout() const {
    return listViewPort_->layout();
}

void List::setLayout(std::shared_ptr<Layout> layout) {
    listViewPort_->setLayout(std::move(layout));
}

// With records 1 and 3 selected, an addition at 1 gives 2 and 4, while a removal at 1 gives just
// 2. RESET carries no index, so it is handled before the index is needed.
void List::onDataChange(events::Event& e) {
    // Keep the selection on the same records as they move.
    const int* at = e.dataAs<int>();
    std::vector<int> moved;
    if (e.type() == ListCollection::RESET) {
        commitSelection({});
        return;
    }
    if (at == nullptr) return;
    for (int i : selected_) {
        if (e.type() == ListCollection::ADD_ITEM) {
            moved.push_back(i >= *at ? i + 1 : i);
        } else { // REMOVE_ITEM
            if (i == *at) continue;
            moved.push_back(i > *at ? i - 1 : i);
        }
    }
    commitSelection(std::move(moved));
}

// Keeps the rules the other methods rely on: selected_ is sorted, free of repeats and in range,
// empty when not selectable, and holds at most one index without multiple selection. With 5
// records, {4, 2, 2, 9} becomes {2, 4}, or {2} in single mode.
void List::commitSelection(std::vector<int> indices) {
    const int count = dataProvider_ ? static_cast<int>(dataProvider_->length()) : 0;
    std::erase_if(indices, [count](int i) { return i < 0 || i >= count; });
    // Sorting comes first because std::unique drops only adjacent repeats; isSelectedIndex also
    // needs the order for its binary search.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    if (!isSelectable_) indices.clear();
    if (!allowMultiple_ && indices.size() > 1) indices.erase(indices.begin() + 1, indices.end());
    if (indices == selected_) return;
    // Stored before the dispatch, so that handlers read the new selection.
    selected_ = std::move(indices);
    listViewPort_->selectionChanged();
    dispatchEventWith(CHANGE);
}

void List::setIsSelectable(bool v) {
    if (isSelectable_ == v) return;
    isSelectable_ = v;
    if (!v) commitSelection({});
}

void List::setAllowMultipleSelection(bool v) {
    if (allowMultiple_ == v) return;
    allowMultiple_ = v;
    if (!v) commitSelection(selected_);
}

void List::setSelectedIndex(int index) {
    commitSelection(index < 0 ? std::vector<int>{} : std::vector<int>{index});
}

void List::setSelectedIndices(std::vector<int> indices) {
    commitSelection(std::move(indices));
}

bool List::isSelectedIndex(int index) const {
    return std::binary_search(selected_.begin(), selected_.end(), index);
}

const std::any& List::selectedItem() const {
    const int i = selectedIndex();
    return i >= 0 && dataProvider_ ? dataProvider_->getItemAt(static_cast<std::size_t>(i)) : kNoItem;
}

void List::selectAll() {
    const int count = dataProvider_ ? static_cast<int>(dataProvider_->length()) : 0;
    std::vector<int> all(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        all[static_cast<std::size_t>(i)] = i;
    commitSelection(std::move(all));
}

void List::clearSelection() {
    commitSelection({});
}

// Called by the view port when a renderer's selection changes outside its own assignment pass. The
// renderer has already changed itself; this brings the list into line.
void List::rendererChanged(ListItemRenderer& renderer) {
    const int index = renderer.index();
    const bool selected = renderer.isSelected();
    if (!isSelectable_) {
        // Not selectable: the renderer is told again at the next validation.
        listViewPort_->selectionChanged();
        return;
    }
    std::vector<int> next = selected_;
    if (allowMultiple_) {
        if (selected)
            next.push_back(index);
        else
            std::erase(next, index);
    } else if (selected) {
        next = {index};
    } else if (selectedIndex() == index) {
        // Deselecting a row that is not the selected one changes nothing in single mode.
        next.clear();
    }
    commitSelection(std::move(next));
}

int List::rendererCount() const {
    return listViewPort_->rendererCount();
}

int List::activeRendererCount() const {
    return listViewPort_->activeRendererCount();
}

std::shared_ptr<ListItemRenderer> List::itemToItemRenderer(int index) const {
    return listViewPort_->rendererAt(index);
}

void List::scrollToDisplayIndex(int index, double duration) {
    // Item bounds come from the last layout, so pending changes are laid out first.
    validate();
    const auto b = listViewPort_->itemBounds(index);
    scrollToPosition(b.x, b.y, duration);
}

void List::dispose() {
    if (isDisposed()) return;
    // Removes the listeners of both list and view port from the collection, which may outlive
    // them.
    setDataProvider(nullptr);
    Scroller::dispose();
}

} // namespace platform::controls

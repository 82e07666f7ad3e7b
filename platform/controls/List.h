#pragma once

#include "platform/controls/ListCollection.h"
#include "platform/controls/ListItemRenderer.h"
#include "platform/controls/Scroller.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::controls {

class ListViewPort;

/// A scrolling list of records shown by item renderers, with single or multiple selection.
///
/// - The records come from a `ListCollection`; every change the collection announces is followed
///   (additions and removals move the selection along; an "item updated" announcement re-commits
///   the same record to the row showing it).
/// - Virtualisation: all rows are taken to have the size of the first record's renderer (the
///   typical item); the layout places that many equal items, and renderers exist only for the
///   records whose place meets the visible area. As the list scrolls, renderers that leave the
///   view are hidden and reused for the records coming into view, so a list of 1000 records
///   scrolled end to end keeps about one screenful of renderers.
/// - Layout: a `VerticalLayout` with rows stretched to the width by default; any layout works
///   (tiled rows with paging for the picker panels).
/// - Selection: `isSelectable` (default true) and `allowMultipleSelection` (default false).
///   `CHANGE` is dispatched whenever the selected indices change, whoever changed them (code, a
///   renderer's tap, the collection shifting them).
/// - Raw children added with `addChild` sit above the scrolled rows.
///
///     auto list = std::make_shared<List>();
///     list->setItemRendererFactory([] { return std::make_shared<FriendItemRenderer>(); });
///     list->setDataProvider(std::make_shared<ListCollection>(records));
///     list->addEventListener(List::CHANGE, this, &Panel::onSelection);
class List : public Scroller {
public:
    static constexpr const char* CHANGE = "change";
    using ItemRendererFactory = std::function<std::shared_ptr<ListItemRenderer>()>;

    List();
    ~List() override;

    [[nodiscard]] const std::shared_ptr<ListCollection>& dataProvider() const { return dataProvider_; }
    /// Replaces the records (the selection is cleared).
    void setDataProvider(std::shared_ptr<ListCollection> data);
    /// Makes the renderers; changing it discards the renderers made so far. Default: a
    /// DefaultListItemRenderer.
    void setItemRendererFactory(ItemRendererFactory factory);
    [[nodiscard]] const std::shared_ptr<Layout>& layout() const;
    void setLayout(std::shared_ptr<Layout> layout);

    // -- selection ----------------------------------------------------------------------------
    [[nodiscard]] bool isSelectable() const { return isSelectable_; }
    /// Turning it off clears the selection.
    void setIsSelectable(bool v);
    [[nodiscard]] bool allowMultipleSelection() const { return allowMultiple_; }
    /// Turning it off keeps only the first selected index.
    void setAllowMultipleSelection(bool v);
    /// The first selected index, or -1.
    [[nodiscard]] int selectedIndex() const { return selected_.empty() ? -1 : selected_.front(); }
    /// Selects only `index` (-1 or out of range: nothing).
    void setSelectedIndex(int index);
    /// Sorted, without repeats.
    [[nodiscard]] const std::vector<int>& selectedIndices() const { return selected_; }
    /// Selects these indices (out-of-range ones are dropped; only the first without multiple selection).
    void setSelectedIndices(std::vector<int> indices);
    [[nodiscard]] bool isSelectedIndex(int index) const;
    /// The record at `selectedIndex`, or an empty value.
    [[nodiscard]] const std::any& selectedItem() const;
    /// Every record (with multiple selection; otherwise the first).
    void selectAll();
    void clearSelection();

    // -- renderers ----------------------------------------------------------------------------
    /// Renderers that exist now, in view or kept for reuse.
    [[nodiscard]] int rendererCount() const;
    /// Renderers showing a record now.
    [[nodiscard]] int activeRendererCount() const;
    /// The renderer showing the record at `index`, or null when that record is out of view.
    [[nodiscard]] std::shared_ptr<ListItemRenderer> itemToItemRenderer(int index) const;
    /// Scrolls so that the record at `index` is at the view's top-left (within range).
    void scrollToDisplayIndex(int index, double duration = 0);

    void dispose() override;

private:
    friend class ListViewPort;
    void rendererChanged(ListItemRenderer& renderer);
    void onDataChange(events::Event& e);
    void commitSelection(std::vector<int> indices);

    std::shared_ptr<ListViewPort> listViewPort_;
    std::shared_ptr<ListCollection> dataProvider_;
    std::vector<int> selected_;
    bool isSelectable_ = true;
    bool allowMultiple_ = false;
};

} // namespace platform::controls

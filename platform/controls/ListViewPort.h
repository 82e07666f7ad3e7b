#pragma once

#include "platform/controls/List.h"
#include "platform/controls/ScrollViewPort.h"

#include <set>
#include <unordered_map>
#include <vector>

namespace platform::controls {

/// The rows of a List: places every record with the layout at the typical item's size and keeps
/// renderers only for the records in view (see List). Internal to List.
class ListViewPort : public ScrollViewPort {
public:
    explicit ListViewPort(List& owner) : owner_(&owner) {}

    void setDataProvider(const std::shared_ptr<ListCollection>& data);
    void setFactory(List::ItemRendererFactory factory);
    /// The selection changed: renderers are told at the next validation.
    void selectionChanged() { invalidate(INVALIDATION_SELECTED); }

    [[nodiscard]] int rendererCount() const { return static_cast<int>(active_.size() + pool_.size()); }
    [[nodiscard]] int activeRendererCount() const { return static_cast<int>(active_.size()); }
    [[nodiscard]] std::shared_ptr<ListItemRenderer> rendererAt(int index) const;
    /// Where the record at `index` was placed by the last layout (empty when unknown).
    [[nodiscard]] display::Rectangle itemBounds(int index) const;
    /// True while renderers are being given their records (their CHANGE events are ignored).
    [[nodiscard]] bool isAssigning() const { return assigning_; }

    void dispose() override;

protected:
    void draw() override;

private:
    void onDataEvent(events::Event& e);
    void discardRenderers();
    std::shared_ptr<ListItemRenderer> takeRenderer();

    List* owner_; // the list owns this view port
    std::shared_ptr<ListCollection> data_;
    List::ItemRendererFactory factory_;
    std::unordered_map<int, std::shared_ptr<ListItemRenderer>> active_;
    std::vector<std::shared_ptr<ListItemRenderer>> pool_;
    std::vector<LayoutItem> items_;
    std::set<int> dirty_;
    bool allDirty_ = true;
    bool structureChanged_ = true;
    bool typicalKnown_ = false;
    double typicalW_ = 0, typicalH_ = 0;
    bool assigning_ = false;
};

} // namespace platform::controls

/*
 * Turns a list of records into a strip of toggle buttons that share one selection index. List
 * events and the setters for factory, label, style name and initializer all meet in onDataChange,
 * which corrects the index at once but leaves the building to the next draw. That draw recreates
 * the tabs if needed, marks the selected one, measures them and lets run_ arrange them. A tap
 * comes back through setSelectedIndex, which invalidates so that a later draw moves the mark.
 */
#include "platform/controls/TabBar.h"

#include "platform/controls/ItemLabel.h"

namespace platform::controls {

namespace {
// selectedItem returns a reference, so its empty result needs an object that outlives the call.
const std::any kNone;
}

void TabBar::setDataProvider(std::shared_ptr<ListCollection> data) {
    // Listeners must come off while data_ still points to the old list, which would otherwise go
    // on reporting its changes to this bar.
    if (data_)
        for (const char* t :
             {ListCollection::CHANGE, ListCollection::UPDATE_ITEM, ListCollection::UPDATE_ALL})
            data_->removeEventListener(t, this, &TabBar::onDataChange);
    data_ = std::move(data);
    if (data_)
        for (const char* t :
             {ListCollection::CHANGE, ListCollection::UPDATE_ITEM, ListCollection::UPDATE_ALL})
            data_->addEventListener(t, this, &TabBar::onDataChange);
    onDataChange();
}

void TabBar::onDataChange() {
    rebuildNeeded_ = true;
    const int count = data_ ? static_cast<int>(data_->length()) : 0;
    // Keep a selection while there are records.
    int next = selectedIndex_;
    // With index 4 and a list cut to 3 records, next becomes 2; with -1 and 3 records arriving, it
    // becomes 0. An index still in range stays, even if another record now sits there, and no
    // CHANGE is sent.
    if (count == 0)
        next = -1;
    else if (next < 0)
        next = 0;
    else if (next >= count)
        next = count - 1;
    if (next != selectedIndex_) {
        selectedIndex_ = next;
        // Listeners run before the rebuild: they see the new index while tabs() still holds the
        // old buttons.
        dispatchEventWith(CHANGE);
    }
    invalidate(INVALIDATION_DATA);
}

void TabBar::setTabFactory(TabFactory f) {
    tabFactory_ = std::move(f);
    onDataChange();
}
void TabBar::setCustomTabStyleName(std::string name) {
    customStyleName_ = std::move(name);
    onDataChange();
}
void TabBar::setLabelFunction(LabelFunction f) {
    labelFunction_ = std::move(f);
    onDataChange();
}
void TabBar::setTabInitializer(TabInitializer f) {
    tabInitializer_ = std::move(f);
    onDataChange();
}

void TabBar::setSelectedIndex(int index) {
    const int count = data_ ? static_cast<int>(data_->length()) : 0;
    // The count comes from the list, not from tabs_, so an index can be chosen before the first
    // draw. -1 can't clear the selection.
    if (index < 0 || index >= count || index == selectedIndex_) return;
    selectedIndex_ = index;
    invalidate(INVALIDATION_SELECTED);
    dispatchEventWith(CHANGE);
}

const std::any& TabBar::selectedItem() const {
    return selectedIndex_ >= 0 && data_ ? data_->getItemAt(static_cast<std::size_t>(selectedIndex_)) : kNone;
}

void TabBar::setDirection(Direction d) {
    run_.direction = d;
    invalidate(INVALIDATION_LAYOUT);
}
void TabBar::setGap(double v) {
    run_.gap = v;
    invalidate(INVALIDATION_LAYOUT);
}
void TabBar::setDistributeTabSizes(bool v) {
    run_.distribute = v;
    invalidate(INVALIDATION_LAYOUT);
}
void TabBar::setHorizontalAlign(HorizontalAlign a) {
    run_.horizontalAlign = a;
    invalidate(INVALIDATION_LAYOUT);
}
void TabBar::setVerticalAlign(VerticalAlign a) {
    run_.verticalAlign = a;
    invalidate(INVALIDATION_LAYOUT);
}
void TabBar::setPadding(const display::Padding& padding) {
    setAndInvalidate(run_.padding, padding, INVALIDATION_LAYOUT);
}

void TabBar::rebuild() {
    for (auto& t : tabs_)
        t->removeFromParent(display::Removal::Dispose);
    tabs_.clear();
    const std::size_t n = data_ ? data_->length() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<ToggleButton> tab = tabFactory_ ? tabFactory_() : nullptr;
        if (!tab) tab = std::make_shared<ToggleButton>();
        tab->setIsToggle(false); // the bar decides the selection
        if (!customStyleName_.empty()) tab->styleNameList().add(customStyleName_);
        const std::any& item = data_->getItemAt(i);
        tab->setLabel(labelFunction_ ? labelFunction_(item) : defaultItemLabel(item));
        if (tabInitializer_) tabInitializer_(*tab, item);
        const int index = static_cast<int>(i);
        // The captured index stays right because a list change replaces every tab at the next
        // draw. A tap on an old tab before that still passes the range check.
        tab->addEventListener(Button::TRIGGERED, *this, "select", [this, index] { setSelectedIndex(index); });
        tabs_.push_back(tab);
        addChild(tab);
    }
}

void TabBar::draw() {
    if (rebuildNeeded_) {
        rebuildNeeded_ = false;
        rebuild();
    }
    std::vector<display::Rectangle> sizes;
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        auto& t = tabs_[i];
        t->setIsSelected(static_cast<int>(i) == selectedIndex_);
        // Drops the size given by the previous draw, so that the tab reports its own measured size
        // and not the arranged one.
        t->setSize(kNaN, kNaN);
        t->validate();
        sizes.push_back({0, 0, t->width(), t->height()});
    }
    // arrange writes the final positions and sizes back into sizes, which the loop below applies.
    // NaN marks an axis without an explicit size.
    const auto box =
        run_.arrange(sizes, needsWidth() ? kNaN : explicitWidth(), needsHeight() ? kNaN : explicitHeight());
    saveMeasurements(box.width, box.height);
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        tabs_[i]->setSize(sizes[i].width, sizes[i].height);
        tabs_[i]->validate();
        tabs_[i]->setPosition(sizes[i].x, sizes[i].y);
    }
}

void TabBar::dispose() {
    if (isDisposed()) return;
    if (data_)
        for (const char* t :
             {ListCollection::CHANGE, ListCollection::UPDATE_ITEM, ListCollection::UPDATE_ALL})
            data_->removeEventListener(t, this, &TabBar::onDataChange);
    data_.reset();
    tabs_.clear();
    Control::dispose();
}

} // namespace platform::controls

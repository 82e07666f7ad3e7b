/*
 * Keeps a selected flag on top of a button and makes radios exclude one another. A tap enters
 * through onTapped and ends in setIsSelected, which stores the flag, invalidates and dispatches
 * CHANGE; skinForState and iconForState read the flag to choose what is shown. Radio puts
 * deselectOthers in front of that path, drawing the rivals from its ToggleGroup or, without one,
 * from its parent's children. A radio owns its group while the group refers back weakly, so the
 * two form no ownership cycle.
 */
#include "platform/controls/ToggleButton.h"

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/EventType.h"

#include <algorithm>
#include <vector>

namespace platform::controls {

namespace {
// The enumerator value is used directly as an index into the four-slot skin and icon arrays, so it
// must stay within 0 to 3.
std::size_t slotOf(ButtonState s) {
    return static_cast<std::size_t>(s);
}
} // namespace

void ToggleButton::setIsSelected(bool v) {
    if (setAndInvalidate(selected_, v, INVALIDATION_SELECTED)) dispatchEventWith(CHANGE);
}

void ToggleButton::setDefaultSelectedSkin(std::shared_ptr<display::DisplayObject> skin) {
    defaultSelectedSkin_ = std::move(skin);
    invalidate(INVALIDATION_SKIN);
}

const std::shared_ptr<display::DisplayObject>& ToggleButton::selectedSkin(ButtonState state) const {
    return selectedSkins_[slotOf(state)];
}

void ToggleButton::setSelectedSkin(ButtonState state, std::shared_ptr<display::DisplayObject> skin) {
    selectedSkins_[slotOf(state)] = std::move(skin);
    invalidate(INVALIDATION_SKIN);
}

void ToggleButton::setDefaultSelectedIcon(std::shared_ptr<display::DisplayObject> icon) {
    defaultSelectedIcon_ = std::move(icon);
    invalidate(INVALIDATION_SKIN);
}

const std::shared_ptr<display::DisplayObject>& ToggleButton::selectedIcon(ButtonState state) const {
    return selectedIcons_[slotOf(state)];
}

void ToggleButton::setSelectedIcon(ButtonState state, std::shared_ptr<display::DisplayObject> icon) {
    selectedIcons_[slotOf(state)] = std::move(icon);
    invalidate(INVALIDATION_SKIN);
}

std::shared_ptr<display::DisplayObject> ToggleButton::skinForState(ButtonState state) const {
    if (selected_) {
        if (const auto& s = selectedSkins_[slotOf(state)]) return s;
        if (defaultSelectedSkin_) return defaultSelectedSkin_;
    }
    return Button::skinForState(state);
}

std::shared_ptr<display::DisplayObject> ToggleButton::iconForState(ButtonState state) const {
    if (selected_) {
        if (const auto& i = selectedIcons_[slotOf(state)]) return i;
        if (defaultSelectedIcon_) return defaultSelectedIcon_;
    }
    return Button::iconForState(state);
}

void ToggleButton::onTapped() {
    if (isToggle_) setIsSelected(!selected_);
}

void ToggleButton::dispose() {
    if (isDisposed()) return;
    // One object may fill several slots, so disposed ones are remembered and not disposed twice. A
    // current child of this button only loses its reference here.
    std::vector<display::DisplayObject*> done;
    auto disposeOnce = [&](std::shared_ptr<display::DisplayObject>& o) {
        if (o && o->parent() != this && std::find(done.begin(), done.end(), o.get()) == done.end()) {
            done.push_back(o.get());
            o->dispose();
        }
        o.reset();
    };
    disposeOnce(defaultSelectedSkin_);
    disposeOnce(defaultSelectedIcon_);
    for (auto& s : selectedSkins_)
        disposeOnce(s);
    for (auto& i : selectedIcons_)
        disposeOnce(i);
    Button::dispose();
}

Check::Check() {
    setGap(8);
}

std::shared_ptr<Radio> ToggleGroup::selectedItem() const {
    for (const auto& radio : items())
        if (radio->isSelected()) return radio;
    return nullptr;
}

std::vector<std::shared_ptr<Radio>> ToggleGroup::items() const {
    std::vector<std::shared_ptr<Radio>> out;
    for (const auto& item : items_)
        if (auto radio = item.lock()) out.push_back(std::move(radio));
    return out;
}

// The radio must already be owned by a shared_ptr, so this cannot run from its constructor.
// Duplicates are not checked; setToggleGroup returns early for the same group instead.
void ToggleGroup::add(Radio& radio) {
    std::erase_if(items_, [](const std::weak_ptr<Radio>& w) { return w.expired(); });
    items_.push_back(std::static_pointer_cast<Radio>(radio.shared_from_this()));
}

void ToggleGroup::remove(const Radio& radio) {
    std::erase_if(items_, [&](const std::weak_ptr<Radio>& w) {
        auto r = w.lock();
        // When called from ~Radio the radio's own weak reference has already expired, so it is the
        // first test that drops it.
        return !r || r.get() == &radio;
    });
}

Radio::Radio() {
    setGap(8);
    // Added selected beside a selected radio: the newcomer wins.
    addEventListener(display::EventType::ADDED, *this, "radio", [this](events::Event& e) {
        if (e.target() == this && isSelected()) deselectOthers();
    });
}

Radio::~Radio() {
    if (group_) group_->remove(*this);
}

void Radio::setToggleGroup(std::shared_ptr<ToggleGroup> group) {
    if (group_ == group) return;
    if (group_) group_->remove(*this);
    group_ = std::move(group);
    if (!group_) return;
    // Joining comes first, then a selected newcomer wins over a radio already selected in the
    // group.
    group_->add(*this);
    if (isSelected()) deselectOthers();
}

void Radio::setIsSelected(bool v) {
    // The others go first, so that this radio's CHANGE listeners see the group settled.
    if (v) deselectOthers();
    // If A is selected and B of the same group is tapped, A's CHANGE goes out first, while
    // selectedItem() returns null; B's follows.
    ToggleButton::setIsSelected(v);
}

void Radio::deselectOthers() {
    // Owning copies are collected before any radio is changed, because CHANGE listeners may add,
    // remove or release radios during the last loop.
    std::vector<std::shared_ptr<Radio>> others;
    if (group_) {
        others = group_->items();
    } else if (auto* parent = this->parent()) {
        for (int i = 0; i < parent->numChildren(); ++i)
            if (auto radio = std::dynamic_pointer_cast<Radio>(parent->getChildAt(i)); radio && !radio->group_)
                others.push_back(std::move(radio));
    }
    for (const auto& other : others)
        if (other.get() != this && other->isSelected()) other->ToggleButton::setIsSelected(false);
}

void Radio::onTapped() {
    // Setting true rather than flipping leaves a selected radio selected when it is tapped again.
    if (isToggle()) setIsSelected(true);
}

} // namespace platform::controls

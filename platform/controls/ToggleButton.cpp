#include "platform/controls/ToggleButton.h"

#include <algorithm>
#include <vector>

namespace platform::controls {

namespace {
std::size_t slotOf(ButtonState s) {
    return static_cast<std::size_t>(s);
}
} // namespace

void ToggleButton::setIsSelected(bool v) {
    if (selected_ == v) return;
    selected_ = v;
    invalidate(INVALIDATION_SELECTED);
    dispatchEventWith(CHANGE);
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

Radio::Radio() {
    setGap(8);
}

void Radio::onTapped() {
    if (isToggle()) setIsSelected(true);
}

} // namespace platform::controls

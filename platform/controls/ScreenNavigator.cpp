/*
 * Maps ids to screens and keeps at most one of them attached as the shown child. activeId_ is the
 * single record of what is shown, and activeScreen() looks it up in the map each time. A screen
 * must therefore be detached while its id is still active and registered, an order the methods
 * here keep.
 */
#include "platform/controls/ScreenNavigator.h"

#include "platform/host/Log.h"

namespace platform::controls {

void ScreenNavigator::addScreen(const std::string& id, std::shared_ptr<display::DisplayObject> screen) {
    if (!screen) return;
    const bool shown = id == activeId_ && !activeId_.empty();
    // Hiding first detaches the old screen while the map still holds it, and lets showScreen() get
    // past its check for an id already shown. Listeners thus get CHANGE twice.
    if (shown) clearScreen();
    screens_[id] = std::move(screen);
    if (shown) showScreen(id);
}

std::shared_ptr<display::DisplayObject> ScreenNavigator::removeScreen(const std::string& id) {
    auto it = screens_.find(id);
    if (it == screens_.end()) return nullptr;
    if (id == activeId_) clearScreen();
    // The screen is handed back undisposed and is the caller's from here on.
    auto screen = it->second;
    screens_.erase(it);
    return screen;
}

std::vector<std::string> ScreenNavigator::screenIds() const {
    std::vector<std::string> ids;
    // Ids come out sorted, as std::map keeps them, not in the order of registration.
    for (const auto& [id, s] : screens_)
        ids.push_back(id);
    return ids;
}

std::shared_ptr<display::DisplayObject> ScreenNavigator::getScreen(const std::string& id) const {
    auto it = screens_.find(id);
    return it == screens_.end() ? nullptr : it->second;
}

std::shared_ptr<display::DisplayObject> ScreenNavigator::activeScreen() const {
    return getScreen(activeId_);
}

std::shared_ptr<display::DisplayObject> ScreenNavigator::showScreen(const std::string& id) {
    auto it = screens_.find(id);
    if (it == screens_.end()) {
        host::log::error("controls", "ScreenNavigator: no screen with id \"" + id + "\"");
        return nullptr;
    }
    auto screen = it->second;
    if (id == activeId_) return screen;
    if (auto old = activeScreen(); old && old->parent() == this) removeChild(old.get());
    activeId_ = id;
    screen->setPosition(0, 0);
    addChild(screen);
    invalidate(INVALIDATION_LAYOUT);
    // Dispatched last, so listeners already see the new id and child.
    dispatchEventWith(CHANGE);
    return screen;
}

void ScreenNavigator::clearScreen() {
    if (activeId_.empty()) return;
    if (auto old = activeScreen(); old && old->parent() == this) removeChild(old.get());
    activeId_.clear();
    invalidate(INVALIDATION_LAYOUT);
    dispatchEventWith(CHANGE);
}

void ScreenNavigator::draw() {
    auto screen = activeScreen();
    if (!screen) {
        saveMeasurements(0, 0);
        return;
    }
    // The size is passed on only when both dimensions are explicit, and before validation so that
    // the screen lays itself out with it.
    if (!needsWidth() && !needsHeight()) setObjectSize(*screen, explicitWidth(), explicitHeight());
    validateIfControl(screen.get());
    saveMeasurements(screen->width(), screen->height());
}

void ScreenNavigator::dispose() {
    if (isDisposed()) return;
    // Emptying the map and the id first means that code called during disposal finds no screens
    // here. Hidden screens are disposed along with the shown one.
    auto screens = std::move(screens_);
    screens_.clear();
    activeId_.clear();
    for (auto& [id, s] : screens)
        s->dispose();
    Control::dispose();
}

} // namespace platform::controls

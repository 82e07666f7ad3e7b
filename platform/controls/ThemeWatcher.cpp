#include "platform/controls/ThemeWatcher.h"

#include "platform/controls/Control.h"

#include "platform/display/Stage.h"

namespace platform::controls {

ThemeWatcher::ThemeWatcher(display::Stage& stage)
    : stage_(std::static_pointer_cast<display::Stage>(stage.sharedFromThis())) {
    stage.watchAddedToStage(*this, [this](display::DisplayObject& o) { onAddedToStage(o); });
}

ThemeWatcher::~ThemeWatcher() {
    if (auto stage = stage_.lock()) stage->unwatchAddedToStage(*this);
}

void ThemeWatcher::onAddedToStage(display::DisplayObject& object) const {
    if (auto* control = dynamic_cast<Control*>(&object)) initialize(*control);
}

void ThemeWatcher::setInitializer(std::type_index exactClass, const std::string* styleName,
                                  Initializer init) {
    auto& e = entries_[exactClass];
    if (styleName)
        e.byStyleName[*styleName] = std::move(init);
    else
        e.plain = std::move(init);
}

void ThemeWatcher::removeInitializer(std::type_index exactClass, const std::string* styleName) {
    auto it = entries_.find(exactClass);
    if (it == entries_.end()) return;
    if (styleName)
        it->second.byStyleName.erase(*styleName);
    else
        it->second.plain.reset();
    if (!it->second.plain && it->second.byStyleName.empty()) entries_.erase(it);
}

bool ThemeWatcher::hasInitializer(std::type_index exactClass, const std::string* styleName) const {
    auto it = entries_.find(exactClass);
    if (it == entries_.end()) return false;
    return styleName ? it->second.byStyleName.contains(*styleName) : it->second.plain.has_value();
}

const ThemeWatcher::Initializer* ThemeWatcher::select(std::type_index exactClass,
                                                      const std::vector<std::string>& styleNames) const {
    // First, the exact class: entries of base classes are never consulted.
    auto it = entries_.find(exactClass);
    if (it == entries_.end()) return nullptr;
    const Entries& e = it->second;
    // Then the style names, in the control's order: the first with an entry replaces the plain one.
    for (const auto& name : styleNames) {
        auto styled = e.byStyleName.find(name);
        if (styled != e.byStyleName.end()) return &styled->second;
    }
    // Otherwise the plain initializer, when the class has one.
    return e.plain ? &*e.plain : nullptr;
}

void ThemeWatcher::initialize(Control& control) const {
    if (control.styleApplied_) return;
    control.styleApplied_ = true;
    const Initializer* chosen = select(typeid(control), control.styleNameList().names());
    if (chosen == nullptr) return;
    // A copy: the initializer may register or remove entries while it runs.
    Initializer run = *chosen;
    run(control);
}

} // namespace platform::controls

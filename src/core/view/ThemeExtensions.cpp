/*
 * Forwards extension requests to one replaceable function held in a static slot; while the slot is
 * empty, a request logs a warning and reports failure before returning.
 */
#include "core/view/ThemeExtensions.h"

#include "platform/host/Log.h"

namespace game::core::view {

ThemeExtensions::Use& ThemeExtensions::current() {
    static Use use;
    return use;
}

void ThemeExtensions::setUse(Use use) {
    current() = std::move(use);
}

bool ThemeExtensions::use(const std::string& name, Callback callback) {
    if (const auto& use = current()) return use(name, std::move(callback));
    platform::host::log::warn("theme", "no theme to load the extension \"" + name + "\" from");
    if (callback) callback(false);
    return false;
}

} // namespace game::core::view

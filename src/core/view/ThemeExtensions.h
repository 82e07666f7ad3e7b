#pragma once

#include <functional>
#include <string>

namespace game::core::view {

/// The UI theme's extensions as the core asks for them ("gameplay_extension", ...). The theme
/// lives in its own library above the core, so start-up hands the theme's `useThemeExtension`
/// here; without it (a test without a theme) every extension reports itself not ready at once.
class ThemeExtensions {
public:
    /// Called once the extension is ready (true) or has failed (false); it may run inside `use`.
    using Callback = std::function<void(bool ready)>;
    using Use = std::function<bool(const std::string& name, Callback callback)>;

    /// Sets (or, with an empty function, clears) what `use` calls.
    static void setUse(Use use);
    /// Asks for the extension; true when it was ready and `callback(true)` already ran.
    static bool use(const std::string& name, Callback callback);

private:
    static Use& current();
};

} // namespace game::core::view

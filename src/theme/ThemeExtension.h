#pragma once

#include <functional>
#include <memory>
#include <string>

namespace game::theme {

class BaseTheme;

/// What a theme extension tells the theme when its load ends: true once its atlas, assets and
/// initializers are registered, false when one of its files failed (it registered nothing).
using ExtensionCompletion = std::function<void(bool loaded)>;

/// A theme extension: constructed with the theme and a completion, it starts loading its files
/// through the theme's `loaderManager`; once they have all arrived it builds its atlas,
/// registers its assets through the theme's `assetsManager` and its initializers on the theme,
/// then runs the completion once with true. A failed file reports (log and analytics) and runs
/// the completion once with false. `unregister` disposes its atlas and removes its assets and
/// initializers; it is safe in every state (still loading, failed, ready) and stops a load in
/// flight from completing.
class ThemeExtension {
public:
    virtual ~ThemeExtension() = default;
    virtual void unregister() = 0;
};

/// Makes an extension (the values of `BaseTheme::themeClasses`).
using ThemeExtensionClass =
    std::function<std::shared_ptr<ThemeExtension>(BaseTheme& theme, ExtensionCompletion completion)>;

} // namespace game::theme

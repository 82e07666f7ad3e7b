/*
 * Packs a theme, its atlas and two extension requests into the bundle that start-up works with,
 * and offers a factory that creates a `BaseTheme` and packs it the same way.
 */
#include "theme/ThemeFactory.h"

#include "theme/BaseTheme.h"
#include "theme/BaseThemeConfig.h"

#include <utility>

namespace game::theme {

core::bootstrap::Bootstrap::StartupTheme startupTheme(const std::shared_ptr<BaseTheme>& theme) {
    if (!theme) return {};
    // The callbacks hold the theme weakly, so a stored copy of them does not keep it alive; each
    // call has to lock it first.
    std::weak_ptr<BaseTheme> weak = theme;
    return {.theme = theme,
            .atlas = theme->getAtlas(),
            .requestExtraUiExtension =
                [weak] {
                    if (auto t = weak.lock())
                        t->useThemeExtension(BaseThemeConfig::EXTRA_UI_EXTENSION, [](bool) {});
                },
            .useExtension =
                [weak](const std::string& name, std::function<void(bool)> callback) {
                    if (auto t = weak.lock()) return t->useThemeExtension(name, std::move(callback));
                    // The theme is gone: the caller still gets its answer, false, instead of
                    // waiting for a load that cannot start.
                    if (callback) callback(false);
                    return false;
                }};
}

core::bootstrap::Bootstrap::ThemeFactory baseThemeFactory() {
    return [](const std::shared_ptr<platform::display::Stage>& root,
              std::shared_ptr<core::services::AssetsManager> assets,
              std::shared_ptr<core::services::LoaderManager> loader) {
        return startupTheme(std::make_shared<BaseTheme>(root, std::move(assets), std::move(loader)));
    };
}

} // namespace game::theme

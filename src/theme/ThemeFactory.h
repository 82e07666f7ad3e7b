#pragma once

#include "core/bootstrap/Bootstrap.h"

#include <memory>

namespace game::theme {

class BaseTheme;

/// What start-up needs of `theme`: the theme, its base atlas and the request for the extra UI
/// extension (`BaseThemeConfig::EXTRA_UI_EXTENSION`, with a callback that does nothing).
[[nodiscard]] core::bootstrap::Bootstrap::StartupTheme startupTheme(const std::shared_ptr<BaseTheme>& theme);

/// Start-up's theme: a `BaseTheme` on the root's stage (the root `Game` uses it when it is given
/// no other theme factory).
[[nodiscard]] core::bootstrap::Bootstrap::ThemeFactory baseThemeFactory();

} // namespace game::theme

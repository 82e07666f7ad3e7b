#pragma once

namespace game::theme {

/// The theme's constants. Still minimal: the names of the two theme extensions.
struct BaseThemeConfig {
    static constexpr char GAMEPLAY_EXTENSION[] = "gameplay_extension";
    static constexpr char EXTRA_UI_EXTENSION[] = "extra_ui_extension";
};

} // namespace game::theme

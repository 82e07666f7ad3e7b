/*
 * Compile-time values only: the lookup keys, colours, sizes and dimensions that the theme's code
 * shares. `BaseThemeConfig` holds no state and has only static members, so they are read through
 * the type and no object is needed. The string constants are matched by content, not by address,
 * once they are turned into the `std::string` names and keys that `BaseTheme` takes. Several
 * constants share a value but are independent, so changing one leaves its twin as it was.
 */
#pragma once

#include <string_view>

namespace game::theme {

/// A width and a height, in stage pixels.
struct Dimensions {
    // Braced initialisers fill the two members in declaration order, so swapping them would
    // silently turn {148, 180} into 180 wide and 148 high.
    double width;
    double height;
};

/// The theme's constants: extension names, the named text colours (24-bit RGB) and sizes, the
/// margins and heights, the fixed dimensions of close buttons and list rows, the keys of the
/// frame textures (`UIMinExtension::getCustomPanelTexture`) and the panel colour classes
/// (`BaseTheme::getBaseContainerBg`). The extension table itself lives in `BaseTheme`.
struct BaseThemeConfig {
    // -- extension names ---------------------------------------------------------------------
    static constexpr char GAMEPLAY_EXTENSION[] = "gameplay_extension";
    // Must equal the key of the extension table, since `useThemeExtension` answers an unknown name
    // with false instead of loading anything.
    static constexpr char EXTRA_UI_EXTENSION[] = "extra_ui_extension";

    // -- font colours ------------------------------------------------------------------------
    static constexpr unsigned FONT_BASE_COLOR = 0xFFFFFF;
    // Red is the highest byte and there is no alpha byte: 0xD1B025 is red 209, green 176, blue 37.
    static constexpr unsigned FONT_YELLOW_COLOR = 0xD1B025;
    static constexpr unsigned FONT_CYAN_COLOR = 0xB9C8FE;
    static constexpr unsigned FONT_CHICKEN_YELLOW = 0xEBED00;
    static constexpr unsigned FONT_ORANGE = 0x92630F;
    static constexpr unsigned FONT_MATTE_BLUE = 0xC4CDF1;
    static constexpr unsigned FONT_GOLDEN = 0xD5C56C;
    static constexpr unsigned FONT_ORANGE_YELLOW = 0xF2B934;
    static constexpr unsigned FONT_RED = 0xFF0000;
    static constexpr unsigned FONT_SHADOW_COLOR = 0x303030;
    static constexpr unsigned FONT_BRIGHT_BLUE_COLOR = 0x83ABFF;
    static constexpr unsigned FONT_BRIGHT_GREEN_COLOR = 0xAFF429;
    static constexpr unsigned FONT_CREAM_COLOR = 0xFEE898;
    static constexpr unsigned FONT_DARK_YELLOW_COLOR = 0xF6CB0B;
    static constexpr unsigned FONT_BROWN_COLOR = 0x534E23;
    static constexpr unsigned FONT_BRIGTH_YELLOW_COLOR = 0xFBFB0C;
    static constexpr unsigned FONT_GREY_COLOR = 0x4A4949;
    // Zero is a real colour here, so a zero test cannot stand for "no colour given".
    static constexpr unsigned FONT_BLACK_COLOR = 0x000000;
    static constexpr unsigned FONT_TURQUOISE_COLOR = 0x8455B1;
    static constexpr unsigned FONT_GREEN_COLOR = 0xACEC48;
    static constexpr unsigned FONT_MATTE_GREEN = 0x00FF7E;
    // Same value as `FONT_MATTE_GREEN`; a change of shade meant for both has to be made twice.
    static constexpr unsigned FONT_TURQUOISE_GREEN = 0x00FF7E;

    // -- font sizes --------------------------------------------------------------------------
    static constexpr double FONT_MINI_SIZE = 14;
    static constexpr double FONT_SMALL_SIZE = 18;
    static constexpr double FONT_MEDIUM_SIZE = 24;
    static constexpr double FONT_MEDIUM_SMALL_SIZE = 24;
    // Equal to `FONT_MEDIUM_SIZE` and `FONT_MEDIUM_SMALL_SIZE` (24) but not derived from them, so
    // it can be tuned alone.
    static constexpr double BADGE_LABEL_SIZE = 24;
    static constexpr double FONT_BASE_SIZE = 30;
    static constexpr double FONT_BASE_CLOSE_BIG_SIZE = 36;
    static constexpr double FONT_BASE_BIG_SIZE = 40;
    static constexpr double FONT_PREV_BIG_SIZE = 40;
    static constexpr double FONT_BIG_SIZE = 48;
    static constexpr double FONT_GIANT_SIZE = 56;
    static constexpr double FONT_BIG_XL_SIZE = 72;
    static constexpr double FONT_BIG_XXL_SIZE = 96;
    static constexpr double FONT_TITAN_SIZE = 112;

    // -- margins and heights -----------------------------------------------------------------
    static constexpr double LABEL_DEFAULT_MARGIN = 5;
    static constexpr double BUTTON_HEIGHT = 66;
    static constexpr double BUTTON_PADDING = 12;
    static constexpr double HEADER_GENERIC_HEIGHT = 88;
    static constexpr double INBOX_CONTAINER_HEIGHT = 96;

    // -- dimensions ----------------------------------------------------------------------------
    static constexpr Dimensions CLOSE_BUTTON_SIZES{36, 38};
    static constexpr Dimensions CLOSE_ROUND_BUTTON_SIZES{68, 63};
    static constexpr Dimensions FRIEND_CONTAINER_DIMENSIONS{148, 180};
    static constexpr Dimensions FRIEND_ITEM_DIMENSIONS{104, 104};
    static constexpr Dimensions INBOX_ITEM_DIMENSIONS{66, 66};
    // As wide as `FRIEND_CONTAINER_DIMENSIONS` and 55 pixels higher (235 against 180).
    static constexpr Dimensions CHALLENGE_CONTAINER_DIMENSIONS{148, 235};
    static constexpr Dimensions CHALLENGE_ITEM_DIMENSIONS{104, 104};

    // -- frame texture keys ----------------------------------------------------------------------
    static constexpr char FOCUS_ITEM_TEXTURE[] = "fi_texture";
    static constexpr char FOCUS_ITEM_SELECTED_TEXTURE[] = "fis_texture";
    static constexpr char FOCUS_ITEM_CONTAINER_TEXTURE[] = "fic_texture";
    static constexpr char FOCUS_ITEM_CONTAINER_SELECTED_TEXTURE[] = "fics_texture";
    static constexpr char HEADER_ITEM_CONTAINER_TEXTURE[] = "hic_texture";

    // -- panel colour classes --------------------------------------------------------------------
    static constexpr char GENERIC_PANEL_DEFAULT_CLASS[] = "default";
    static constexpr char GENERIC_PANEL_TURQUOISE_CLASS[] = "turquoise";
    static constexpr char GENERIC_PANEL_YELLOW_CLASS[] = "yellow";
    static constexpr char GENERIC_PANEL_RED_FLAMINGO_CLASS[] = "flamingo";
    // The space is part of the key. It is also the class that `alertColourClass` falls back to, so
    // renaming it affects alerts that carry none of the special style names.
    static constexpr char GENERIC_PANEL_BLUE_CANTOSO_CLASS[] = "blue cantoso";
    static constexpr char GENERIC_PANEL_GOLDEN_CLASS[] = "golden";
};

} // namespace game::theme

#pragma once

#include "platform/controls/TextFieldTextRenderer.h"
#include "theme/Skin.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::controls {
class Button;
class Control;
class Label;
class List;
class Panel;
class ProgressBar;
} // namespace platform::controls

namespace game::theme {

/// Font, size and colour of a text, with equal left and right margins.
struct TextStyle {
    std::string font;
    double size = 30;
    unsigned color = 0xFFFFFF;
    double margin = 5;
    bool operator==(const TextStyle&) const = default;
};

/// A new text renderer of `style` per call (embedded fonts).
[[nodiscard]] platform::controls::TextRendererFactory styledTextRenderer(TextStyle style);

/// The label style grammar: "params" followed by up to three "-"-separated parts, size, colour
/// and font ("params-mini-cyan-gral"). Unknown sizes give 30, unknown or missing colours white,
/// unknown or missing fonts "ComicGralNonCCF"; parts after the font are ignored. A name that is
/// not a label style ("params" alone, "big", "") gives nothing.
[[nodiscard]] std::optional<TextStyle> parseLabelStyle(const std::string& name);

/// The style resolver of the base theme: what a control's style names change in the skins,
/// text renderers, icons and insets the theme's plain initializers propose. Each operation
/// leaves what it was given when no style name matches. It works on the base atlas only.
///
/// The skins travel as `SkinSpec`s, so that the decisions are plain data; `skins()` makes the
/// images.
class UIMinExtension {
public:
    /// First part of a label style name, and the separator of its parts.
    static constexpr char STYLE_PARAMS_PREF[] = "params";
    static constexpr char STYLE_PARAMS_SEP[] = "-";
    /// Left and right text margins of a button label.
    static constexpr double BUTTON_LABEL_MARGIN = 20;

    explicit UIMinExtension(std::shared_ptr<platform::display::TextureAtlas> baseAtlas);

    /// The normal skin for `button`'s style names (the first of "plus", "close",
    /// "close-rounded", "big-dark", "small-dark", "big-bronce", "shop_navigation_left",
    /// "shop_navigation_right" it carries), else `normal`; also sets the label renderer and the
    /// icons those names bring.
    [[nodiscard]] SkinSpec setDefaultStateButtonByClass(platform::controls::Button& button,
                                                        SkinSpec normal) const;
    /// The disabled skin: the shop navigation arrows keep their normal skin, every other button
    /// `disabled`.
    [[nodiscard]] SkinSpec setDisabledStateButtonByClass(const platform::controls::Button& button,
                                                         SkinSpec disabled) const;
    /// The background of a panel, scroll container or list: "insideItemsPanel" gives the grey
    /// inside background, else `proposed`.
    [[nodiscard]] std::optional<SkinSpec> setBackgroundByClass(const platform::controls::Control& control,
                                                               std::optional<SkinSpec> proposed) const;
    /// "shopBg" replaces the panel's background with the grey inside background.
    void setPanelStyleByClass(platform::controls::Panel& panel) const;
    /// "inbox" gives insets of 10; "challengeList" 5, and 10 on the left ("inbox" wins).
    void setListStyleByClass(platform::controls::List& list) const;
    /// The first of "yellow", "pink", "green" the bar carries picks its fill, else `fill`.
    [[nodiscard]] SkinSpec setStateProgressFillByClass(const platform::controls::ProgressBar& bar,
                                                       SkinSpec fill) const;
    /// A label with exactly one style name that parses as a label style gets that renderer.
    void setLabelClassInitializer(platform::controls::Label& label) const;
    /// The frame of a social row or tile by its `BaseThemeConfig` key, or null for any other key.
    [[nodiscard]] std::shared_ptr<platform::display::DisplayObject>
    getCustomPanelTexture(const std::string& key) const;
    /// The frame's description by key, or nothing.
    [[nodiscard]] static std::optional<SkinSpec> customPanelSpec(const std::string& key);

    [[nodiscard]] const SkinMaker& skins() const { return skins_; }

private:
    SkinMaker skins_;
};

} // namespace game::theme

/*
 * Turns the style names a control carries into skins, text renderers, icons and insets by looking
 * them up in fixed tables, and falls back on the caller's proposal when nothing matches. The
 * button skin, background and progress fill methods return a `SkinSpec`, while the panel, list and
 * label methods change the control directly; the normal button skin does both. Label styles go
 * through a small grammar: `parseLabelStyle` splits the name and looks its parts up, and
 * `styledTextRenderer` turns the result into a factory. The tables are built on first use and stay
 * constant, so no call depends on an earlier one.
 */
#include "theme/UIMinExtension.h"

#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/List.h"
#include "platform/controls/Panel.h"
#include "platform/controls/ProgressBar.h"
#include "platform/host/FontEngine.h"
#include "theme/BaseThemeConfig.h"

#include <array>
#include <map>
#include <utility>

namespace game::theme {

using platform::controls::Button;
using platform::controls::ButtonState;
using platform::host::FontEngine;

namespace {

// -- label style tables ------------------------------------------------------------------------

const std::map<std::string, double, std::less<>>& sizeTable() {
    // Keys join their words with an underscore because a dash would end the part: "medium_small"
    // is one size, while "medium-small" would be read as size "medium" and colour "small".
    static const std::map<std::string, double, std::less<>> t = {
        {"mini", 14},     {"small", 18},   {"medium_small", 24}, {"medium", 24}, {"base", 30},
        {"base_big", 40}, {"pre_big", 40}, {"big", 48},          {"giant", 56}};
    return t;
}

// Here too a dash inside a name breaks it: "params-mini-bright-blue" looks up colour "bright" and
// font "blue", finds neither, and ends up with the fallback colour and font.
const std::map<std::string, unsigned, std::less<>>& colourTable() {
    static const std::map<std::string, unsigned, std::less<>> t = {
        {"white", 0xFFFFFF},     {"cyan", 0xB9C8FE},           {"yellow", 0xD1B025},
        {"turquoise", 0x8455B1}, {"green", 0xACEC48},          {"grey", 0x4A4949},
        {"black", 0x000000},     {"bright_blue", 0x83ABFF},    {"bright_green", 0xAFF429},
        {"cream", 0xFEE898},     {"shadow", 0x303030},         {"dark_yellow", 0xF6CB0B},
        {"brown", 0x534E23},     {"chicken_yellow", 0xEBED00}, {"orange", 0x92630F}};
    return t;
}

const std::map<std::string, std::string, std::less<>>& fontTable() {
    static const std::map<std::string, std::string, std::less<>> t = {{"comic", FontEngine::COMIC_FACE},
                                                                      {"gral", FontEngine::SANS_FACE}};
    return t;
}

// Looks up part `i` of a split style name. A part that is absent and a part the table does not
// know both give `fallback`, so a misspelt name shows up only as the default look. `T` is deduced
// from `fallback`, and the table's value is converted to it.
template <class Map, class T>
T lookup(const Map& map, const std::vector<std::string>& parts, std::size_t i, T fallback) {
    if (i >= parts.size()) return fallback;
    auto it = map.find(parts[i]);
    return it == map.end() ? fallback : T(it->second);
}

// Cuts `s` at each `sep` and keeps empty pieces, so n separators give n + 1 parts and an empty
// string gives one empty part. "params--cyan" becomes "params", "", "cyan": the empty size falls
// back while the colour keeps its place.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// -- button styles -----------------------------------------------------------------------------

struct ButtonStyle {
    const char* name;
    SkinSpec skin;
    // Without a value the button's label factory is left as it was.
    std::optional<TextStyle> label;
    const char* icon = nullptr;
    // Read whenever `icon` is set, without a null check of its own, so a row that names an icon
    // must name this one as well.
    const char* disabledIcon = nullptr;
};

TextStyle buttonText(double size) {
    return {FontEngine::COMIC_FACE, size, 0xFFFFFF, UIMinExtension::BUTTON_LABEL_MARGIN};
}

// Row order is the priority when a button carries several of these names. "big-dark" and
// "small-dark" share one skin and differ only in text size, 30 against 24.
const std::vector<ButtonStyle>& buttonStyles() {
    static const std::vector<ButtonStyle> styles = {
        {"plus", SkinSpec::plain("Buttons/btn_add_green"), std::nullopt},
        {"close", SkinSpec::plain("Panels/btn_close_red"), std::nullopt},
        {"close-rounded", SkinSpec::plain("Buttons/closeButton"), std::nullopt},
        {"big-dark", SkinSpec::slice3("Buttons/Big/sc3_btn_dark", 14, 6), buttonText(30)},
        {"small-dark", SkinSpec::slice3("Buttons/Big/sc3_btn_dark", 14, 6), buttonText(24)},
        {"big-bronce", SkinSpec::slice3("Buttons/Big/sc3_btn_bronce", 14, 6), buttonText(30)},
        {"shop_navigation_left", SkinSpec::slice9("Controls/sc3_scrollBg_blue", 28, 57, 1, 6), buttonText(30),
         "Buttons/Big/flecha_on_left", "Buttons/Big/flecha_off_left"},
        {"shop_navigation_right", SkinSpec::slice9("Controls/sc3_scrollBg_blue", 28, 57, 1, 6),
         buttonText(30), "Buttons/Big/flecha_on_right", "Buttons/Big/flecha_off_right"},
    };
    return styles;
}

// Walks the table rather than the button's own list, so a button with "big-dark" and "close" gets
// "close" in whatever order the names were added. The pointer refers to a static table and stays
// valid after the call.
const ButtonStyle* buttonStyleOf(const Button& button) {
    for (const auto& style : buttonStyles())
        if (button.styleNameList().contains(style.name)) return &style;
    return nullptr;
}

// These two names are the rows of `buttonStyles` with the blue scroll background; the disabled
// skin depends on this test picking the same buttons.
bool isShopNavigation(const Button& button) {
    return button.styleNameList().contains("shop_navigation_left") ||
           button.styleNameList().contains("shop_navigation_right");
}

SkinSpec insideGrey() {
    return SkinSpec::slice9("Panels/sc9_insidebg_grey", 27, 27, 6, 6);
}

} // namespace

platform::controls::TextRendererFactory styledTextRenderer(TextStyle style) {
    // The factory owns its copy of the style, so it can be kept and called long after the caller's
    // `TextStyle` is gone.
    return [style = std::move(style)] {
        auto r = std::make_shared<platform::controls::TextFieldTextRenderer>();
        r->setEmbedFonts(true);
        r->setFont(style.font, style.size, style.color);
        r->setLeftMargin(style.margin);
        r->setRightMargin(style.margin);
        return r;
    };
}

// Part 0 must be the prefix, part 1 is the size, part 2 the colour and part 3 the font.
// "params-mini-cyan-gral" gives size 14, colour 0xB9C8FE and the sans face; "params-big" gives
// size 48 with the base colour and the comic face.
std::optional<TextStyle> parseLabelStyle(const std::string& name) {
    const auto parts = split(name, UIMinExtension::STYLE_PARAMS_SEP[0]);
    // At least one part must follow the prefix, but it may be empty or unknown: "params-" is
    // accepted and yields the defaults.
    if (parts.size() < 2 || parts[0] != UIMinExtension::STYLE_PARAMS_PREF) return std::nullopt;
    // The fallback font is wrapped in `std::string` so that `lookup` returns a string, like the
    // table's values.
    return TextStyle{.font = lookup(fontTable(), parts, 3, std::string(FontEngine::COMIC_FACE)),
                     .size = lookup(sizeTable(), parts, 1, BaseThemeConfig::FONT_BASE_SIZE),
                     .color = lookup(colourTable(), parts, 2, BaseThemeConfig::FONT_BASE_COLOR),
                     .margin = BaseThemeConfig::LABEL_DEFAULT_MARGIN};
}

UIMinExtension::UIMinExtension(std::shared_ptr<platform::display::TextureAtlas> baseAtlas)
    : skins_(std::move(baseAtlas)) {}

SkinSpec UIMinExtension::setDefaultStateButtonByClass(Button& button, SkinSpec normal) const {
    const auto* style = buttonStyleOf(button);
    if (!style) return normal;
    // Done here, beside the choice of skin, because one table row decides both; a caller that
    // drops the returned skin would still have changed the button.
    if (style->label) button.setLabelFactory(styledTextRenderer(*style->label));
    if (style->icon) {
        button.setDefaultIcon(skins_.make(SkinSpec::plain(style->icon)));
        // The disabled state needs its own icon, since the default one would otherwise serve for
        // it too.
        button.setIcon(ButtonState::Disabled, skins_.make(SkinSpec::plain(style->disabledIcon)));
        button.setIconPosition(platform::controls::IconPosition::Top);
    }
    return style->skin;
}

SkinSpec UIMinExtension::setDisabledStateButtonByClass(const Button& button, SkinSpec disabled) const {
    // Same texture and slice numbers as the shop navigation rows in `buttonStyles`. Change them
    // together, or the arrow's background will alter when the button is disabled.
    if (isShopNavigation(button)) return SkinSpec::slice9("Controls/sc3_scrollBg_blue", 28, 57, 1, 6);
    return disabled;
}

std::optional<SkinSpec> UIMinExtension::setBackgroundByClass(const platform::controls::Control& control,
                                                             std::optional<SkinSpec> proposed) const {
    if (control.styleNameList().contains("insideItemsPanel")) return insideGrey();
    return proposed;
}

void UIMinExtension::setPanelStyleByClass(platform::controls::Panel& panel) const {
    if (!panel.styleNameList().contains("shopBg")) return;
    // When no skin can be made, the panel keeps the background it has instead of losing it.
    if (auto skin = skins_.make(insideGrey())) panel.setBackgroundSkin(std::move(skin));
}

void UIMinExtension::setListStyleByClass(platform::controls::List& list) const {
    if (list.styleNameList().contains("inbox"))
        list.setPadding(10);
    else if (list.styleNameList().contains("challengeList"))
        list.setPadding({.left = 10, .right = 5, .top = 5, .bottom = 5});
}

SkinSpec UIMinExtension::setStateProgressFillByClass(const platform::controls::ProgressBar& bar,
                                                     SkinSpec fill) const {
    // Order matters: a bar with both "green" and "pink" gets the pink fill, because the table is
    // searched from the top.
    static constexpr std::array<std::pair<const char*, const char*>, 3> fills = {{
        {"yellow", "Controls/sc3_progressBar_yellow"},
        {"pink", "Controls/sc3_progressBar_pink"},
        {"green", "Controls/sc3_progressBar_green"},
    }};
    for (const auto& [name, texture] : fills)
        if (bar.styleNameList().contains(name)) return SkinSpec::slice3(texture, 10, 6);
    return fill;
}

void UIMinExtension::setLabelClassInitializer(platform::controls::Label& label) const {
    // A label with two or more names is left alone even if one of them is a valid "params" style,
    // so adding a second name to such a label drops its text style.
    if (label.styleNameList().size() != 1) return;
    if (auto style = parseLabelStyle(label.styleNameList()[0]))
        label.setTextRendererFactory(styledTextRenderer(*style));
}

// Works from the key alone, without an atlas, which is why it can be static. To give another key a
// frame, add a row here; `getCustomPanelTexture` picks it up from this table.
std::optional<SkinSpec> UIMinExtension::customPanelSpec(const std::string& key) {
    static const std::map<std::string, SkinSpec, std::less<>> frames = {
        {BaseThemeConfig::FOCUS_ITEM_TEXTURE, SkinSpec::slice9("Panels/sc9_insidePhoto", 52, 52, 1, 1)},
        {BaseThemeConfig::FOCUS_ITEM_SELECTED_TEXTURE,
         SkinSpec::slice9("Panels/sc9_insidePhoto_green", 52, 52, 1, 1)},
        {BaseThemeConfig::FOCUS_ITEM_CONTAINER_TEXTURE,
         SkinSpec::slice9("Panels/sc9_itemBg_blue", 33, 41, 4, 4)},
        {BaseThemeConfig::FOCUS_ITEM_CONTAINER_SELECTED_TEXTURE,
         SkinSpec::slice9("Panels/sc9_itemBg_green", 33, 41, 4, 4)},
        {BaseThemeConfig::HEADER_ITEM_CONTAINER_TEXTURE,
         SkinSpec::slice9("Panels/sc9_bg_blue_remain", 52, 50, 6, 6)},
    };
    auto it = frames.find(key);
    if (it == frames.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<platform::display::DisplayObject>
UIMinExtension::getCustomPanelTexture(const std::string& key) const {
    // An unknown key ends here as null, before the skin maker is asked for anything.
    auto spec = customPanelSpec(key);
    return spec ? skins_.make(*spec) : nullptr;
}

} // namespace game::theme

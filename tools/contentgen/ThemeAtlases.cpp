// The user-interface atlases: the base theme atlas (embedded), the extra UI extension and the
// gameplay extension. A region's picture is drawn from its name: the folder says what it is
// (Buttons, Panels, Controls, icons, Cards), the rest picks colour and icon.
#include "tools/contentgen/ThemeAtlases.h"
#include "tools/contentgen/Art.h"
#include "tools/contentgen/ComponentArt.h"
#include "tools/contentgen/GameplayBarArt.h"
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/MapArt.h"
#include "tools/contentgen/PuzzleArt.h"
#include "tools/contentgen/SevenDiffArt.h"

#include <cmath>
#include <map>
#include <optional>

namespace contentgen {

namespace {

// Matches anywhere in the name, folder included, and minds upper and lower case: "progressBar" and
// "progressbar" are different parts, and the rules below use both spellings.
bool has(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}
// Searching backwards from position 0 can match at the very start and nowhere else, so the rest of
// the name is not scanned.
bool startsWith(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}

// Skins cut in three or nine: the picture is as large as its grid's fixed parts on both sides of
// the stretching part, so the slices meet where the art expects them (the theme's grids).
std::optional<std::pair<int, int>> slicedSize(const std::string& name) {
    // Looked up by the whole name. Each side is twice the fixed part plus the stretching part: the
    // ribbon (108, 50, 6, 6) needs 108 + 6 + 108 = 222 by 50 + 6 + 50 = 106. When a grid in the
    // theme changes, its size here has to change with it, or the slices cut through the wrong
    // pixels.
    static const std::map<std::string, std::pair<int, int>> sizes = {
        {"Buttons/Big/sc3_btn_green", {32, 68}},
        {"Buttons/Big/sc3_btn_grey", {32, 68}},
        {"Buttons/Big/sc3_btn_dark", {34, 68}},
        {"Buttons/Big/sc3_btn_bronce", {34, 68}},
        {"Buttons/sc3_btn_bronce", {28, 66}},
        {"Buttons/sc3_boton_send_verde", {30, 60}},
        {"Buttons/sc3_boton_send_azul", {30, 60}},
        {"Controls/sc3_scrollBg_blue", {57, 120}},
        {"Controls/sc3_scrollHandler_green", {21, 117}},
        {"Controls/sc3_progressBg", {46, 30}},
        {"Controls/sc3_progressBar_green", {26, 20}},
        {"Controls/sc3_progressBar_pink", {26, 20}},
        {"Controls/sc3_progressBar_yellow", {26, 20}},
        {"Controls/sc3_tab_off", {42, 60}},
        {"Controls/sc3_tab_on", {42, 60}},
        {"Controls/sc3_boton_contador_inf", {31, 70}},
        {"Panels/sc3_barra_sup", {133, 50}},
        {"Panels/sc3_barra_inf", {24, 124}},
        {"Panels/sc9_insidePhoto", {105, 105}},
        {"Panels/sc9_insidePhoto_green", {105, 105}},
        {"Panels/sc9_bg_orange_remain", {68, 84}},
        {"Panels/sc9_insidebg_grey", {60, 60}},
        {"Panels/sc9_itemBg_blue", {70, 86}},
        {"Panels/sc9_itemBg_green", {70, 86}},
        {"base_scroll_container_bg", {35, 34}},
        // The social rows' score strips (10, 26), separators (6, 6, vertical), the grey cover of
        // a blocked tile (70, 85, 6, 6) and its ribbon (108, 50, 6, 6).
        {"Panels/sc3_itemLabelContainer", {46, 28}},
        {"Panels/sc3_itemLabelContainer_green", {46, 28}},
        {"Panels/sc3_inset_vertical", {6, 18}},
        {"Panels/sc9_focusItem_off", {146, 176}},
        {"Panels/sc9_focusItem_timeLeft", {222, 106}},
        // The results screen: its headers (caps 75, centre 6), the challenge cards (57, 6) and the
        // leaderboard rows' bars (35, 30).
        {"Panels/sc3_pastilla_superior", {156, 190}},
        {"Panels/sc3_pastilla_logros", {156, 190}},
        {"Panels/sc3_challenge_panel", {120, 150}},
        {"Controls/sc3_pastilla_azul", {100, 70}},
        {"Controls/pastilla_player", {100, 70}},
        // Badges stretch the 2 x 2 square at (18, 18).
        {"Controls/red_badge", {38, 38}},
        {"Controls/green_badge", {38, 38}},
        {"Controls/black_badge", {38, 38}},
    };
    // Exact entries go before the prefixes below. That is how "Panels/sc9_bg_orange_remain" keeps
    // its 68 x 84, while "Panels/sc9_bg_blue_remain", which has no entry, takes the common 110 x
    // 106.
    if (auto it = sizes.find(name); it != sizes.end()) return it->second;
    // Bodies (52, 50, 6, 6) and header strips (43, 4).
    if (startsWith(name, "Panels/sc9_bg_")) return std::pair{110, 106};
    // Two caps of 43 and a centre of 4 make the width of 90.
    if (startsWith(name, "Panels/sc3_header_")) return std::pair{90, 60};
    return std::nullopt;
}

// Picks the canvas size for a name that no specialised drawer took. The rules run from top to
// bottom and the first match wins, so a narrow rule has to stand above a wider one that also fits.
// A name that fits none gets 64 x 64, so a misspelt name is not reported here but shows up as a
// picture of an unexpected size.
std::pair<int, int> regionSize(const std::string& name) {
    // The sliced sizes come first because many of those names would also match a looser rule:
    // "Panels/sc3_challenge_panel" must be 120 x 150 and not the 420 x 260 given for
    // "challenge_panel" below.
    if (auto sliced = slicedSize(name)) return *sliced;
    if (has(name, "sc3_barra_sup")) return {400, 96};
    if (has(name, "sc3_barra_inf")) return {400, 120};
    if (has(name, "cliparea")) return {sevendiff::FRAME_WIDTH, sevendiff::FRAME_HEIGHT};
    if (has(name, "7diff_separator")) return {24, 700};
    if (has(name, "object_revealer")) return {220, 220};
    if (has(name, "papel_inf")) return {260, 110};
    if (has(name, "barra_dorada")) return {300, 60};
    if (has(name, "challenge_panel")) return {420, 260};
    if (has(name, "pastilla")) return {300, 80};
    if (has(name, "fotos")) return {110, 110};
    if (has(name, "puzzle_piece")) return {64, 60};
    // Has to precede the "progressbar" rule, which the container's name also contains.
    if (has(name, "progressbar_container")) return {420, 40};
    if (has(name, "progressbar")) return {290, 28};
    if (has(name, "boton_tiempo")) return {150, 150};
    if (has(name, "boton_contador")) return {180, 70};
    // Stands before the "Buttons/Big/" rule, so "Buttons/Big/flecha_on_left" is a 110 x 110 square
    // and not a 300 x 110 button.
    if (has(name, "flecha")) return {110, 110};
    if (startsWith(name, "Buttons/Big/")) return {300, 110};
    if (has(name, "checkbox") || has(name, "radio")) return {60, 60};
    // Covers several folders: "Buttons/closeButton", "Panels/btn_close_red" and
    // "Cards/close_button" all become 84 x 84 before their folder rules are tried.
    if (has(name, "close") || has(name, "sound_button") || has(name, "fullscreen")) return {84, 84};
    // The "plus" of the top-bar pills: a little taller than a pill's 45 px bar.
    if (has(name, "btn_add")) return {52, 52};
    if (startsWith(name, "Buttons/")) return {240, 90};
    if (has(name, "pager")) return {26, 26};
    if (has(name, "progressBar")) return {60, 30};
    if (has(name, "progressBg")) return {64, 36};
    if (has(name, "scrollBg")) return {40, 90};
    if (has(name, "scrollHandler")) return {26, 64};
    if (has(name, "tab_")) return {170, 64};
    if (has(name, "header")) return {130, 72};
    // The narrower prefix first: with the two lines swapped, every name that reaches this point
    // with "Panels/sc9_" would turn into a 200 x 120 panel.
    if (startsWith(name, "Panels/sc9_")) return {100, 100};
    if (startsWith(name, "Panels/")) return {200, 120};
    // The stand-in for a booster card's thumbnail, its size (BoosterArt.h).
    if (has(name, "loading_card_thumb")) return {36, 38};
    if (startsWith(name, "Cards/") || startsWith(name, "Boosters_Selection/")) return {90, 90};
    // Also fits "icons/telaranader", so both names get the same square.
    if (has(name, "telarana")) return {160, 160};
    if (has(name, "mujer_barra")) return {120, 120};
    if (has(name, "nobody")) return {100, 100};
    if (has(name, "icons/flag")) return {96, 96};
    return {64, 64};
}

} // namespace

// Draws one region in two stages. The specialised drawers are asked first; if none of them knows
// the name, regionSize() sets the canvas and the long chain of name tests below chooses the
// drawing. As in regionSize(), the first matching test wins, so the order of the branches is part
// of the behaviour: a new branch belongs above any wider one that its names would also match. The
// last branch takes whatever is left, so there is no error path for an unknown name.
Canvas uiRegion(const std::string& name) {
    using namespace art;
    // An empty result means the name is not one of theirs and the next drawer is tried. A picture
    // found here brings its own size, and the tables above have no say in it. The canvas is moved
    // out of the optional rather than copied.
    if (auto drawn = componentRegion(name)) return std::move(*drawn);
    if (auto drawn = mapRegion(name)) return std::move(*drawn);
    if (auto drawn = gameplayBarRegion(name)) return std::move(*drawn);
    const auto [w, h] = regionSize(name);
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const Box all{0, 0, double(w), double(h)};
    const Color tint = colorFromName(name, BLUE);
    // "_off" decides first. Otherwise a name counts as on if it says so, or if it is not a filter
    // at all: "Cards/next_button" is on and "Cards/next_button_off" is not, while
    // "Cards/all_filter" is off until "_on" is added.
    const bool on = !has(name, "_off") && (has(name, "_on") || has(name, "selected") || !has(name, "filter"));

    if (has(name, "_badge")) {
        // A glossy disc with a white rim: the number goes on top.
        const Color base = has(name, "green") ? GREEN : has(name, "black") ? DARK : RED;
        // The radius stops 2 pixels short of the edge to leave room for the rim: 17 on the
        // 38-pixel badge. The path is kept after the fill so that the rim follows the same circle.
        cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 2, 0, 2 * 3.14159265);
        setColor(cr, base);
        cairo_fill_preserve(cr);
        strokeDevice(cr, WHITE, 3);
        // Angles grow clockwise on the screen because y points down, so the span from 1.1 to 1.9
        // pi is an arc over the top of the disc, where the highlight belongs.
        cairo_arc(cr, w / 2.0, h * 0.36, w * 0.26, 3.14159265 * 1.1, 3.14159265 * 1.9);
        strokeDevice(cr, WHITE.withAlpha(0.45), 3);
    } else if (has(name, "brillos")) {
        // Eight stars, one every 45 degrees. This test must come before the "boton_tiempo" one,
        // since "Controls/brillos_boton_tiempo" contains both words. regionSize() gives both
        // pictures 150 x 150, so the ring and the clock share the same centre when laid over each
        // other.
        for (int i = 0; i < 8; ++i) {
            const double a = i * 3.14159265 / 4;
            star(cr, w / 2 + std::cos(a) * w * 0.36, h / 2 + std::sin(a) * h * 0.36, w * 0.08,
                 YELLOW.lighter(0.4), 1.5);
        }
    } else if (has(name, "boton_tiempo")) {
        icon(cr, "clock", all.inset(6), ORANGE);
    } else if (has(name, "cliparea")) {
        // Any name without "left" is drawn as the right side, which moves the gold rim to the
        // other edge. The canvas has the frame's own size from regionSize().
        sevendiff::drawFrameSide(cr, w, h, has(name, "left"));
    } else if (has(name, "7diff_separator")) {
        // Leaves 4 pixels free on each side, so the 24-pixel picture carries a bar 16 wide that
        // runs the full height.
        cairo_rectangle(cr, 4, 0, w - 8, h);
        shadeAndOutline(cr, GOLD, 2);
    } else if (has(name, "object_revealer")) {
        cairo_arc(cr, w / 2.0, h / 2.0, w * 0.46, 0, 2 * 3.14159265);
        shadeAndOutline(cr, WHITE.withAlpha(0.9), 5);
    } else if (has(name, "papel_inf")) {
        roundedRect(cr, all.inset(4), 6);
        shadeAndOutline(cr, has(name, "halloween") ? ORANGE.lighter(0.4) : Color::hex(0xF6EDD3), 3);
        // Three ruled lines at the quarters of the height, at 27.5, 55 and 82.5 on a sheet 110
        // high. They are collected in one path and stroked together after the loop.
        for (int i = 1; i < 4; ++i) {
            cairo_move_to(cr, 16, h * i / 4.0);
            cairo_line_to(cr, w - 16, h * i / 4.0);
        }
        strokeDevice(cr, BLUE.withAlpha(0.25), 1.5);
    } else if (has(name, "puzzle_piece")) {
        puzzle::pieceCover(cr, w, h);
    } else if (has(name, "progressbar_container") || has(name, "progressBg")) {
        // The track is tested before the bar because "progressbar_container" also contains
        // "progressbar". Its inset is one pixel smaller than the bar's.
        roundedRect(cr, all.inset(2), h / 2.0);
        shadeAndOutline(cr, DARK.lighter(0.25), 3);
    } else if (has(name, "progressbar") || has(name, "progressBar")) {
        roundedRect(cr, all.inset(3), h / 2.0);
        shadeAndOutline(cr, colorFromName(name, GREEN), 2);
    } else if (has(name, "scroll")) {
        // Serves the scroll background and its handle alike, and would also take
        // "base_scroll_container_bg", whose name contains the same word.
        roundedRect(cr, all.inset(3), w / 2.0);
        shadeAndOutline(cr, tint, 2);
    } else if (has(name, "tab_")) {
        // The shape reaches 20 pixels further down than a plain inset would, so its lower rounded
        // corners fall outside the canvas and the tab ends in a flat cut. On a tab 60 high it runs
        // to y 83 and the lower corners begin at 65.
        roundedRect(cr, {3, 3, w - 6.0, h + 20.0}, 18);
        shadeAndOutline(cr, on ? BLUE : GREY, 3);
    } else if (has(name, "pager")) {
        cairo_arc(cr, w / 2.0, h / 2.0, w * 0.4, 0, 2 * 3.14159265);
        shadeAndOutline(cr, has(name, "_on") ? YELLOW : GREY, 2);
    } else if (has(name, "header") || has(name, "barra") || has(name, "pastilla") || has(name, "contador")) {
        // The player's own leaderboard bar stands out in orange; the found-objects header is purple.
        const Color base = has(name, "barra") || has(name, "logros") ? PURPLE
                           : has(name, "player")                     ? ORANGE
                                                                     : BLUE;
        // Takes names from both "Panels/" and "Controls/", so it has to stand above the general
        // panel branch. "Panels/sc3_pastilla_logros" brings PURPLE as its base colour,
        // "Controls/pastilla_player" ORANGE and "Panels/sc3_pastilla_superior" BLUE. The corner
        // radius grows with the height.
        panel(cr, all, colorFromName(name, base), h / 3.0, 4);
    } else if (has(name, "itemLabelContainer")) {
        // A sunken pill for a caption and its value.
        const Color base = has(name, "green") ? Color::hex(0x2E6B1F) : Color::hex(0x16305E);
        // The radius is exactly half of the inset height, which makes the ends semicircles: the 46
        // x 28 strip leaves a shape 43 x 25 with a radius of 12.5.
        roundedRect(cr, all.inset(1.5), h / 2.0 - 1.5);
        setColor(cr, base);
        cairo_fill_preserve(cr);
        strokeDevice(cr, base.lighter(0.35), 1.5);
        // The shadow line spans just the straight part of the upper edge, from x 14 to 32 on a 46
        // x 28 strip; drawn any longer it would stick out over the round ends.
        cairo_move_to(cr, h / 2.0, 4);
        cairo_line_to(cr, w - h / 2.0, 4);
        strokeDevice(cr, DARK.withAlpha(0.5), 2);
    } else if (has(name, "inset_vertical")) {
        // A groove: dark left half, light right edge.
        cairo_rectangle(cr, 0, 0, w / 2.0, h);
        // Both halves are filled to the very edge, without outline or rounding, so all rows of the
        // picture are equal and stretching it vertically leaves no visible seam.
        setColor(cr, Color::hex(0x0E1C3A));
        cairo_fill(cr);
        cairo_rectangle(cr, w / 2.0, 0, w / 2.0, h);
        setColor(cr, Color::hex(0x6F93D8));
        cairo_fill(cr);
    } else if (has(name, "focusItem_off")) {
        // The grey veil over a tile that cannot be picked.
        roundedRect(cr, all.inset(2), 16);
        // Partly transparent on purpose of its use as a cover: at 0.72 the tile below still shows
        // through.
        setColor(cr, Color::hex(0x3A3A42).withAlpha(0.72));
        cairo_fill_preserve(cr);
        strokeDevice(cr, GREY.withAlpha(0.9), 3);
    } else if (has(name, "focusItem_timeLeft")) {
        // A red ribbon with folded ends.
        const double fold = 16;
        // The outline runs clockwise and steps inwards by the fold at half height on each end,
        // which cuts the two notches. The notches are 16 deep and so stay inside the 108-pixel
        // caps, where stretching the middle does not distort them.
        cairo_move_to(cr, 0, 8);
        cairo_line_to(cr, w, 8);
        cairo_line_to(cr, w - fold, h / 2.0);
        cairo_line_to(cr, w, h - 8);
        cairo_line_to(cr, 0, h - 8);
        cairo_line_to(cr, fold, h / 2.0);
        cairo_close_path(cr);
        shadeAndOutline(cr, RED, 3);
        cairo_move_to(cr, fold + 6, 16);
        cairo_line_to(cr, w - fold - 6, 16);
        strokeDevice(cr, WHITE.withAlpha(0.35), 2);
    } else if (has(name, "insidePhoto") || has(name, "fotos")) {
        panel(cr, all, colorFromName(name, WHITE), 14, 4);
        // The inset is taken from the width for both axes: on the 105-pixel square it is 23.1,
        // which leaves the figure about 59 pixels.
        icon(cr, "nobody", all.inset(w * 0.22), GREY);
    } else if (startsWith(name, "Panels/") && !has(name, "close")) {
        // The general case for the folder, which is why the panels with a drawing of their own are
        // tested above it. Names with "close" are let through to the last branch, so
        // "Panels/btn_close_red" is drawn as an icon instead of an empty panel.
        panel(cr, all, colorFromName(name, has(name, "insidebg") ? GREY.lighter(0.5) : PURPLE), 20, 4);
    } else if (has(name, "loading_card_thumb")) {
        // Must stay above the "Cards/" branch, which would otherwise give this name the larger
        // tile meant for a 90 x 90 filter.
        panel(cr, all, PURPLE, 7, 2);
        icon(cr, "magnifier", all.inset(all.w * 0.22), WHITE);
    } else if (startsWith(name, "Buttons/") && !has(name, "close") && !has(name, "check") &&
               !has(name, "radio") && !has(name, "add") && !has(name, "flecha") && !has(name, "sound") &&
               !has(name, "fullscreen")) {
        // What remains here are the plain buttons. The names excluded in the condition, such as
        // "Buttons/closeButton" or "Buttons/radio_selected", are symbols and fall through to the
        // icon branch at the end.
        button(cr, all.inset(2), colorFromName(name, GREEN));
    } else if (startsWith(name, "Cards/") || startsWith(name, "Boosters_Selection/")) {
        const Color base = on ? ORANGE : GREY;
        // The first word found names the icon, and a name with none of them gets "cards".
        std::string what = has(name, "close")      ? "close"
                           : has(name, "next")     ? "arrow_right"
                           : has(name, "previous") ? "arrow_left"
                           : has(name, "clue")     ? "magnifier"
                           : has(name, "time")     ? "clock"
                           : has(name, "x2")       ? "x2"
                                                   : "cards";
        // Filters become a coloured tile with a white icon on it. The close and arrow buttons have
        // no tile, so the icon itself carries the base colour.
        if (what == "cards" || what == "magnifier" || what == "clock" || what == "x2") {
            roundedRect(cr, all.inset(4), 16);
            shadeAndOutline(cr, base, 3);
            icon(cr, what, all.inset(16), WHITE);
        } else {
            // For "Cards/previous_button_off" this asks for "arrow_left_off" in GREY, and for
            // "Cards/previous_button" it asks for "arrow_left" in ORANGE.
            icon(cr, what + (has(name, "_off") ? "_off" : ""), all.inset(4), base);
        }
    } else {
        // The part after the last slash is the icon's name: "icons/fb/nobody" asks for "nobody".
        // Without a slash rfind() gives npos, adding 1 wraps it to 0, and the whole name is used.
        const std::string last = name.substr(name.rfind('/') + 1);
        // The margin is 4 percent of the width but at least 2 pixels, which is what pictures
        // narrower than 50 pixels get.
        icon(cr, last, all.inset(std::max(2.0, w * 0.04)), tint);
    }
    return c;
}

// The regions of the base theme atlas: the names listed here, followed by those of the component
// and map drawers. Both lists are built on the first call and live until the program ends, so the
// returned reference stays valid. A name added here needs a fitting rule in regionSize() and a
// fitting branch in uiRegion(), unless a specialised drawer handles it.
const std::vector<std::string>& baseUiRegions() {
    static const std::vector<std::string> names = {"Buttons/Big/sc3_btn_green",
                                                   "Buttons/Big/sc3_btn_grey",
                                                   "Buttons/Big/sc3_btn_bronce",
                                                   "Buttons/Big/sc3_btn_dark",
                                                   "Buttons/Big/flecha_off_left",
                                                   "Buttons/Big/flecha_off_right",
                                                   "Buttons/Big/flecha_on_left",
                                                   "Buttons/Big/flecha_on_right",
                                                   "Buttons/btn_add_green",
                                                   "Buttons/checkbox_check",
                                                   "Buttons/checkbox_uncheck",
                                                   "Buttons/closeButton",
                                                   "Buttons/radio_selected",
                                                   "Buttons/radio_unselected",
                                                   "Controls/black_badge",
                                                   "Controls/green_badge",
                                                   "Controls/red_badge",
                                                   "Controls/pager_off",
                                                   "Controls/pager_on",
                                                   "Controls/sc3_progressBar_green",
                                                   "Controls/sc3_progressBar_pink",
                                                   "Controls/sc3_progressBar_yellow",
                                                   "Controls/sc3_progressBg",
                                                   "Controls/sc3_scrollBg_blue",
                                                   "Controls/sc3_scrollHandler_green",
                                                   "Controls/sc3_tab_off",
                                                   "Controls/sc3_tab_on",
                                                   "Panels/btn_close_red",
                                                   "Panels/sc3_header_blue",
                                                   "Panels/sc3_header_golden",
                                                   "Panels/sc3_header_purple",
                                                   "Panels/sc3_header_red",
                                                   "Panels/sc3_header_turquesa",
                                                   "Panels/sc9_bg_amarillo",
                                                   "Panels/sc9_bg_blue",
                                                   "Panels/sc9_bg_blue_remain",
                                                   "Panels/sc9_bg_golden",
                                                   "Panels/sc9_bg_orange_remain",
                                                   "Panels/sc9_bg_purple",
                                                   "Panels/sc9_bg_red",
                                                   "Panels/sc9_bg_turquesa",
                                                   "Panels/sc9_insidePhoto",
                                                   "Panels/sc9_insidePhoto_green",
                                                   "Panels/sc9_insidebg_grey",
                                                   "Panels/sc9_itemBg_blue",
                                                   "Panels/sc9_itemBg_green",
                                                   "icons/fb/nobody",
                                                   "icons/star_off",
                                                   "icons/star_on",
                                                   "icons/level_units",
                                                   "icons/coins",
                                                   "icons/flag",
                                                   "Panels/sc3_itemLabelContainer",
                                                   "Panels/sc3_itemLabelContainer_green",
                                                   "Panels/sc3_inset_vertical",
                                                   "Panels/sc9_focusItem_off",
                                                   "Panels/sc9_focusItem_timeLeft",
                                                   "icons/left_arrow_white",
                                                   "icons/right_arrow_white",
                                                   "base_scroll_container_bg"};
    // Depends on `names` being initialised first, so the two statics have to keep their order. The
    // lambda can use `names` without a capture because it is static.
    static const std::vector<std::string> all = [] {
        auto list = names;
        // begin() and end() come from two separate calls, so componentRegions() has to return the
        // same vector each time; the same goes for the map regions below.
        list.insert(list.end(), componentRegions().begin(), componentRegions().end());
        list.insert(list.end(), mapRegions().begin(), mapRegions().end());
        return list;
    }();
    return all;
}

// Same construction as baseUiRegions(), with the booster selection's names appended. The states
// are separate regions: a filter has a plain and an "_on" picture, an arrow button a plain and an
// "_off" one.
const std::vector<std::string>& extraUiRegions() {
    static const std::vector<std::string> names = {"Boosters_Selection/Filters/clue",
                                                   "Boosters_Selection/Filters/clue_on",
                                                   "Boosters_Selection/Filters/time",
                                                   "Boosters_Selection/Filters/time_on",
                                                   "Boosters_Selection/Filters/x2",
                                                   "Boosters_Selection/Filters/x2_on",
                                                   "Cards/all_filter",
                                                   "Cards/all_filter_on",
                                                   "Cards/booster_filter",
                                                   "Cards/booster_filter_on",
                                                   "Cards/close_button",
                                                   "Cards/exclusive_filter",
                                                   "Cards/exclusive_filter_on",
                                                   "Cards/next_button",
                                                   "Cards/next_button_off",
                                                   "Cards/previous_button",
                                                   "Cards/previous_button_off",
                                                   "Cards/special_filter",
                                                   "Cards/special_filter_on",
                                                   "Cards/loading_card_thumb"};
    static const std::vector<std::string> all = [] {
        auto list = names;
        list.insert(list.end(), boostersSelectionRegions().begin(), boostersSelectionRegions().end());
        return list;
    }();
    return all;
}

// A fixed list with nothing appended. Several of these names rely on the order of the tests above,
// such as the progress bar beside its container and the clock button beside its ring of stars.
const std::vector<std::string>& gameplayRegions() {
    static const std::vector<std::string> names = {"Panels/sc3_barra_sup",
                                                   "Panels/sc3_barra_inf",
                                                   "Controls/boton_tiempo",
                                                   "Controls/brillos_boton_tiempo",
                                                   "icons/lupa_news",
                                                   "icons/mujer_barra",
                                                   "icons/balloon",
                                                   "icons/telarana",
                                                   "icons/telaranader",
                                                   "Panels/sc3_pastilla_superior",
                                                   "Panels/sc3_pastilla_logros",
                                                   "Panels/barra_dorada_inf",
                                                   "icons/laurel_izq",
                                                   "icons/laurel_der",
                                                   "Panels/sc3_challenge_panel",
                                                   "Controls/sc3_boton_contador_inf",
                                                   "Controls/pastilla_player",
                                                   "Controls/sc3_pastilla_azul",
                                                   "icons/medal1",
                                                   "icons/medal2",
                                                   "icons/medal3",
                                                   "Panels/fotos",
                                                   "Buttons/sc3_boton_send_azul",
                                                   "Buttons/sc3_boton_send_verde",
                                                   "icons/rayo_send",
                                                   "Buttons/sc3_btn_bronce",
                                                   "Buttons/sound_button",
                                                   "Buttons/close_mobile",
                                                   "Buttons/fullscreen_button",
                                                   "Panels/object_revealer",
                                                   "Panels/papel_inf",
                                                   "Panels/papel_inf_halloween",
                                                   "Controls/puzzle_piece",
                                                   "Controls/progressbar_container",
                                                   "Controls/progressbar",
                                                   "Panels/sc3_7diff_cliparea_left",
                                                   "Panels/sc3_7diff_cliparea_right",
                                                   "Panels/sc3_7diff_separator",
                                                   "icons/7diff_pointer"};
    return names;
}

// Draws every name and packs the results. build() comes after the last add(), and the callers read
// the picture and the XML from the atlas they get back, once it is built.
AtlasBuilder uiAtlas(const std::vector<std::string>& names) {
    AtlasBuilder atlas;
    for (const auto& n : names)
        atlas.add(n, uiRegion(n));
    atlas.build();
    return atlas;
}

// Writes the two extension atlases; the regions of baseUiRegions() are not written here. For each
// atlas the PNG and the XML come from the same built object, so the coordinates agree with the
// picture.
void writeThemeAtlases(Output& out) {
    auto extra = uiAtlas(extraUiRegions());
    out.game("global/ui/extraUI/atlas/extra_ui.png", extra.picture().png());
    // The XML gets the bare file name of the picture and is stored in the same folder, so a rename
    // has to be made in both places.
    out.game("global/ui/extraUI/atlas/extra_ui.xml", extra.xml("extra_ui.png"));
    out.sheet("extra_ui", extra.picture());
    auto gameplay = uiAtlas(gameplayRegions());
    out.game("global/ui/gameplay/atlas/gameplay_extension.png", gameplay.picture().png());
    out.game("global/ui/gameplay/atlas/gameplay_extension.xml", gameplay.xml("gameplay_extension.png"));
    out.sheet("gameplay_extension", gameplay.picture());
}

} // namespace contentgen

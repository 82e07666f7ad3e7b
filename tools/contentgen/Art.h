#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace contentgen::art {

/// Drawing helpers for placeholder art: everything is outlined, shaded from a lighter top-left
/// to a darker bottom-right, and labelled in readable type, so that screens read like game art.

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
    [[nodiscard]] static Color hex(unsigned rgb, double alpha = 1) {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
    }
    /// Towards white by `f` (0..1).
    [[nodiscard]] Color lighter(double f) const {
        return {r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f, a};
    }
    /// Towards black by `f` (0..1).
    [[nodiscard]] Color darker(double f) const { return {r * (1 - f), g * (1 - f), b * (1 - f), a}; }
    [[nodiscard]] Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] double cx() const { return x + w / 2; }
    [[nodiscard]] double cy() const { return y + h / 2; }
    [[nodiscard]] Box inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
};

enum class Align { Left, Center, Right };

/// A small palette of saturated game colours.
inline const Color RED = Color::hex(0xD8423A);
inline const Color ORANGE = Color::hex(0xF08A24);
inline const Color YELLOW = Color::hex(0xF5C518);
inline const Color GOLD = Color::hex(0xE0A526);
inline const Color GREEN = Color::hex(0x4DAA3A);
inline const Color TURQUOISE = Color::hex(0x23A8A0);
inline const Color BLUE = Color::hex(0x2F7BD6);
inline const Color PURPLE = Color::hex(0x8A4FC8);
inline const Color PINK = Color::hex(0xE25C9B);
inline const Color BROWN = Color::hex(0x8B5A2B);
inline const Color GREY = Color::hex(0x8C8C8C);
inline const Color DARK = Color::hex(0x2A2438);
inline const Color WHITE = Color::hex(0xFFFFFF);
inline const Color BRONZE = Color::hex(0xB8733B);
inline const Color SILVER = Color::hex(0xB9C2CC);

/// A colour named inside an asset name ("sc9_bg_blue" -> BLUE), or `fallback`.
[[nodiscard]] Color colorFromName(const std::string& name, Color fallback);

void setColor(cairo_t* cr, Color c);
void roundedRect(cairo_t* cr, Box b, double radius);
/// Fills the current path with a top-to-bottom shade of `base` (kept), outlines it `outline`
/// device pixels wide in a dark tone of `base`, and clears the path.
void shadeAndOutline(cairo_t* cr, Color base, double outline = 3);
/// Strokes the current path `px` device pixels wide (the path is cleared).
void strokeDevice(cairo_t* cr, Color c, double px);

/// A rounded panel: shaded body, dark outline, a light inner rim.
void panel(cairo_t* cr, Box b, Color base, double radius = 18, double outline = 4);
/// A pill button with a glossy top half; `label` (may be empty) centred in white with an outline.
void button(cairo_t* cr, Box b, Color base, const std::string& label = {}, double fontSize = 0);
/// Text inside `box`, vertically centred, in the game's comic face (or `family`). Shrinks to fit.
void text(cairo_t* cr, const std::string& s, Box box, double size, Color color, Align align = Align::Center,
          bool bold = true, const char* family = "Comic Neue", double outlinePx = 0, Color outline = DARK);

void star(cairo_t* cr, double cx, double cy, double radius, Color fill, double outline = 3);
/// A named icon drawn inside `b`: "star", "star_off", "coin", "heart", "lightning", "magnifier",
/// "clock", "person", "nobody", "close", "check", "plus", "arrow_left", "arrow_right",
/// "arrow_down", "sound", "fullscreen", "medal1".."medal3", "laurel_left", "laurel_right",
/// "balloon", "web", "web_right", "padlock", "gift", "burger", "camera", "cards", "clue", "x2",
/// "pointer". Unknown names draw a labelled badge.
void icon(cairo_t* cr, const std::string& name, Box b, Color tint);

/// The kinds of hidden objects the scenes hold (one drawer each).
[[nodiscard]] const std::vector<std::string>& objectKinds();
/// Draws object `kind` (one of `objectKinds()`) filling `b`, in its own colours shifted by
/// `variant`.
void object(cairo_t* cr, const std::string& kind, Box b, int variant = 0);

/// A full scene background: "mesa" (a table), "ayto" (a town hall), "calle" (a street),
/// "vert" (a garden), "plaza" (a square), "home" (the map), "halloween", "splash".
void scene(cairo_t* cr, const std::string& name, double width, double height);

} // namespace contentgen::art

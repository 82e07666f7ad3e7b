// The pictures of the level's bottom bar: the heroine's portrait and her speech balloon.
#include "tools/contentgen/GameplayBarArt.h"
#include "tools/contentgen/Art.h"

#include <numbers>

namespace contentgen {

namespace {

using namespace art;

constexpr double kPi = std::numbers::pi;

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

// The journalist in a round gold frame: dark bob, a beret, a trench-coat collar.
Canvas portrait() {
    const int side = 120;
    Canvas c(side, side);
    cairo_t* cr = c.cr();
    const double m = side / 2.0;
    cairo_arc(cr, m, m, m - 3, 0, 2 * kPi);
    shadeAndOutline(cr, Color::hex(0x5B8FD8), 4);
    cairo_save(cr);
    cairo_arc(cr, m, m, m - 6, 0, 2 * kPi);
    cairo_clip(cr);
    // Coat and collar.
    ellipse(cr, m, side * 1.02, side * 0.42, side * 0.3);
    shadeAndOutline(cr, Color::hex(0xC79A5B), 3);
    cairo_move_to(cr, m - 18, side * 0.78);
    cairo_line_to(cr, m, side * 0.95);
    cairo_line_to(cr, m + 18, side * 0.78);
    shadeAndOutline(cr, WHITE, 2);
    // Hair behind, face, hair in front.
    ellipse(cr, m, side * 0.5, side * 0.3, side * 0.33);
    shadeAndOutline(cr, Color::hex(0x3A2418), 3);
    ellipse(cr, m, side * 0.52, side * 0.21, side * 0.25);
    shadeAndOutline(cr, Color::hex(0xF2C9A0), 2.5);
    cairo_move_to(cr, m - side * 0.23, side * 0.45);
    cairo_curve_to(cr, m - side * 0.15, side * 0.25, m + side * 0.2, side * 0.22, m + side * 0.24,
                   side * 0.46);
    cairo_curve_to(cr, m + side * 0.05, side * 0.36, m - side * 0.1, side * 0.38, m - side * 0.23,
                   side * 0.45);
    shadeAndOutline(cr, Color::hex(0x3A2418), 2);
    // Eyes, cheeks and a smile.
    for (double dx : {-side * 0.08, side * 0.08}) {
        ellipse(cr, m + dx, side * 0.53, 3.2, 4.2);
        setColor(cr, DARK);
        cairo_fill(cr);
        ellipse(cr, m + dx * 1.6, side * 0.62, 5, 3);
        setColor(cr, PINK.withAlpha(0.45));
        cairo_fill(cr);
    }
    cairo_arc(cr, m, side * 0.6, side * 0.07, 0.15 * kPi, 0.85 * kPi);
    strokeDevice(cr, Color::hex(0x9A3B2E), 2.5);
    // The red beret, tilted.
    ellipse(cr, m + side * 0.06, side * 0.25, side * 0.27, side * 0.1);
    shadeAndOutline(cr, RED, 3);
    cairo_restore(cr);
    cairo_arc(cr, m, m, m - 3, 0, 2 * kPi);
    strokeDevice(cr, GOLD, 5);
    return c;
}

// A white speech balloon whose tail points down-left, towards the portrait.
Canvas balloon() {
    const int w = 320, h = 118;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const double body = h - 26;
    roundedRect(cr, {4, 4, w - 8.0, body}, 28);
    cairo_move_to(cr, 38, body - 2);
    cairo_line_to(cr, 14, h - 4.0);
    cairo_line_to(cr, 72, body - 2);
    cairo_close_path(cr);
    shadeAndOutline(cr, WHITE, 3);
    return c;
}

} // namespace

std::optional<Canvas> gameplayBarRegion(const std::string& name) {
    if (name == "icons/mujer_barra") return portrait();
    if (name == "icons/balloon") return balloon();
    return std::nullopt;
}

} // namespace contentgen

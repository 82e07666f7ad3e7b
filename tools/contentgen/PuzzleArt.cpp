/*
 * Paints the puzzle's garden picture and the translucent cover for a tile straight onto the
 * caller's cairo context. Small helpers either add a shape to the current path or paint a finished
 * one, and garden() calls them from back to front, since later paint covers earlier paint. The
 * path is the state they share: a shape stays pending until a fill or stroke uses it up, so
 * several shapes can be painted as one. drawsScene() and scene() test the same picture name and
 * must be kept in step.
 */
#include "tools/contentgen/PuzzleArt.h"

#include "tools/contentgen/Art.h"

#include <array>
#include <cmath>

namespace contentgen::puzzle {

namespace {

using art::Box;
using art::Color;

constexpr double PI = 3.14159265358979323846;

// Only adds to the path, so the caller decides how it is painted. The new sub-path stops cairo
// from joining the previous point to the arc with a line, which lets cloud() and tree() gather
// several discs.
void disc(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
}

// Scales a unit circle into shape. The scale is undone before anything is painted, so an outline
// keeps an even width, while the path itself survives the restore. Neither radius may be zero, as
// cairo rejects such a matrix.
void oval(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
}

void fill(cairo_t* cr, Color c) {
    art::setColor(cr, c);
    cairo_fill(cr);
}

// Fills whatever is already in the path along with the rectangle, so call it with the path empty.
// The context holds its own reference to the pattern, which is why the pattern can be destroyed
// here.
void vertical(cairo_t* cr, Box b, Color top, Color bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void cloud(cairo_t* cr, double x, double y, double s) {
    for (const auto& [dx, dy, r] :
         std::array<std::array<double, 3>, 4>{{{0, 0, 34}, {38, -14, 40}, {80, 0, 32}, {40, 12, 30}}})
        disc(cr, x + dx * s, y + dy * s, r * s);
    art::shadeAndOutline(cr, art::WHITE, 2);
}

// The size is a unit of proportion, not the height: the crown reaches 1.22 times the size above
// the ground, so a tree of 150 stands 183 tall. The trunk comes first so that the crown covers its
// top.
void tree(cairo_t* cr, double x, double ground, double size, Color leaves) {
    cairo_rectangle(cr, x - size * 0.09, ground - size * 0.55, size * 0.18, size * 0.55);
    art::shadeAndOutline(cr, art::BROWN, 2);
    disc(cr, x, ground - size * 0.8, size * 0.42);
    disc(cr, x - size * 0.3, ground - size * 0.6, size * 0.28);
    disc(cr, x + size * 0.3, ground - size * 0.62, size * 0.3);
    art::shadeAndOutline(cr, leaves, 3);
    for (int i = 0; i < 5; ++i) {
        disc(cr, x - size * 0.25 + i * size * 0.12, ground - size * (0.72 + 0.07 * (i % 2)), size * 0.045);
        fill(cr, art::RED.lighter(0.1 * i));
    }
}

// The stem goes first so that the petals cover its upper end: it starts 0.4 r below the centre,
// while the petals reach out to 1.25 r.
void flower(cairo_t* cr, double cx, double cy, double r, Color petals, int count) {
    cairo_move_to(cr, cx, cy + r * 0.4);
    cairo_line_to(cr, cx, cy + r * 2.4);
    art::strokeDevice(cr, art::GREEN.darker(0.3), 3);
    for (int i = 0; i < count; ++i) {
        const double a = 2 * PI * i / count;
        oval(cr, cx + std::cos(a) * r * 0.75, cy + std::sin(a) * r * 0.75, r * 0.5, r * 0.5);
    }
    art::shadeAndOutline(cr, petals, 2);
    disc(cr, cx, cy, r * 0.4);
    art::shadeAndOutline(cr, art::YELLOW, 2);
}

// The puzzle's garden: sky, sun and clouds above; hills, trees, a glasshouse and a pond; flower
// beds of many colours below, and one object or flower in each part of the tiled area.
void garden(cairo_t* cr, double w, double h) {
    vertical(cr, {0, 0, w, h * 0.45}, Color::hex(0x4FA9E8), Color::hex(0xCDEBFA));
    disc(cr, w * 0.83, h * 0.14, 62);
    art::shadeAndOutline(cr, art::YELLOW, 4);
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * PI * i / 12;
        cairo_move_to(cr, w * 0.83 + std::cos(a) * 74, h * 0.14 + std::sin(a) * 74);
        cairo_line_to(cr, w * 0.83 + std::cos(a) * 98, h * 0.14 + std::sin(a) * 98);
        art::strokeDevice(cr, art::ORANGE, 5);
    }
    cloud(cr, w * 0.16, h * 0.11, 1.1);
    cloud(cr, w * 0.42, h * 0.17, 0.8);
    cloud(cr, w * 0.6, h * 0.08, 1.3);
    // A rainbow across the sky, so that the upper tiles each hold a different part of an arc.
    const std::array<Color, 6> bands{art::RED, art::ORANGE, art::YELLOW, art::GREEN, art::BLUE, art::PURPLE};
    // The radius shrinks by 14 per band, the same as the pen width, so the translucent bands lie
    // side by side instead of mixing where they overlap.
    for (std::size_t i = 0; i < bands.size(); ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, w * 0.45, h * 0.55, 420 - double(i) * 14, PI * 1.05, PI * 1.95);
        art::strokeDevice(cr, bands[i].withAlpha(0.7), 14);
    }
    // Hills, far to near.
    cairo_move_to(cr, 0, h * 0.46);
    for (double x = 0; x <= w; x += 10)
        cairo_line_to(cr, x, h * 0.42 + std::sin(x / 170) * 24 + std::sin(x / 57) * 8);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    art::shadeAndOutline(cr, Color::hex(0x8BC85E), 3);
    vertical(cr, {0, h * 0.55, w, h * 0.45}, Color::hex(0x6DB44A), Color::hex(0x2F7A28));
    // A winding gravel path from the bottom to the glasshouse.
    cairo_move_to(cr, w * 0.38, h);
    cairo_curve_to(cr, w * 0.44, h * 0.8, w * 0.3, h * 0.68, w * 0.52, h * 0.56);
    cairo_line_to(cr, w * 0.56, h * 0.56);
    cairo_curve_to(cr, w * 0.38, h * 0.7, w * 0.56, h * 0.82, w * 0.5, h);
    cairo_close_path(cr);
    art::shadeAndOutline(cr, Color::hex(0xD9C49A), 3);
    // The glasshouse.
    const Box house{w * 0.47, h * 0.38, 170, 110};
    cairo_rectangle(cr, house.x, house.y, house.w, house.h);
    art::shadeAndOutline(cr, Color::hex(0xBFE6EE), 4);
    cairo_move_to(cr, house.x - 10, house.y);
    cairo_line_to(cr, house.cx(), house.y - 60);
    cairo_line_to(cr, house.x + house.w + 10, house.y);
    cairo_close_path(cr);
    art::shadeAndOutline(cr, Color::hex(0x9AD2DE), 4);
    for (int i = 1; i < 4; ++i) {
        cairo_move_to(cr, house.x + house.w * i / 4, house.y);
        cairo_line_to(cr, house.x + house.w * i / 4, house.y + house.h);
        art::strokeDevice(cr, art::WHITE, 3);
    }
    // The door comes after the glazing bars because the middle bar, at half the width, runs down
    // behind it.
    cairo_rectangle(cr, house.cx() - 18, house.y + house.h - 56, 36, 56);
    art::shadeAndOutline(cr, art::BROWN, 3);
    // Trees of three kinds along the hills.
    const std::array<Color, 4> leaves{art::GREEN.darker(0.1), Color::hex(0x3C8D5A), art::ORANGE.darker(0.1),
                                      Color::hex(0x7BAE3A)};
    const std::array<double, 6> treeX{0.15, 0.26, 0.37, 0.7, 0.8, 0.9};
    // Leaves repeat after four trees but sizes after three, so trees that share a colour differ in
    // size: trees 0 and 4 measure 150 and 180.
    for (std::size_t i = 0; i < treeX.size(); ++i)
        tree(cr, w * treeX[i], h * 0.52 + double(i % 2) * 14, 150 + double(i % 3) * 30,
             leaves[i % leaves.size()]);
    // A pond with a duck.
    oval(cr, w * 0.74, h * 0.72, 150, 48);
    art::shadeAndOutline(cr, Color::hex(0x4FB4E0), 4);
    oval(cr, w * 0.74, h * 0.72, 110, 28);
    fill(cr, Color::hex(0x8AD3F0).withAlpha(0.8));
    oval(cr, w * 0.72, h * 0.71, 22, 14);
    disc(cr, w * 0.735, h * 0.685, 10);
    art::shadeAndOutline(cr, art::YELLOW, 2);
    // Flower beds in bands of colour.
    const std::array<Color, 6> beds{art::PINK, art::RED, art::PURPLE, art::ORANGE, art::BLUE, art::WHITE};
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 14; ++i) {
            const double x = 40 + i * 105 + (row % 2) * 50, y = h * (0.66 + 0.1 * row);
            flower(cr, x, y, 11 + (i + row) % 3 * 2, beds[std::size_t((i + row * 2) % 6)], 5 + (i % 3));
        }
    // One thing of its own in every part of the tiled area (12 x 6 cells), so that no two tiles look
    // alike: a garden object or a big flower, each in its own colour and place within its cell.
    const auto& kinds = art::objectKinds();
    // These are fixed units that do not follow w and h. They must match the area the puzzle cuts
    // out; the side margins are equal when the picture is 1500 wide.
    const double left = 185.5, top = 50, cellW = 1129.0 / 12, cellH = 680.0 / 6;
    for (int c = 0; c < 12; ++c)
        for (int r = 0; r < 6; ++r) {
            const int n = c * 6 + r;
            // A repeatable scatter without random numbers: both values stay below 0.5. Cell n = 8
            // gets 0.46 and 0.24, so its box starts 0.264 of a cell in and 0.196 down. At the
            // largest shift the box still ends at about 0.78 and 0.72 of the cell.
            const double jx = (n * 37 % 50) / 100.0, jy = (n * 53 % 50) / 100.0;
            const Box b{left + c * cellW + cellW * (0.08 + jx * 0.4),
                        top + r * cellH + cellH * (0.1 + jy * 0.4), cellW * 0.5, cellH * 0.42};
            // As n is 6c + r, its remainders by 2 and 3 depend on the row alone. Row 0 therefore
            // holds birds, row 1 kites, row 3 big flowers, and rows 2, 4 and 5 garden objects.
            if (r < 2) {
                // Birds and kites in the sky.
                if (n % 2 == 0) {
                    cairo_move_to(cr, b.x, b.cy());
                    cairo_curve_to(cr, b.x + b.w * 0.2, b.y, b.cx(), b.y, b.cx(), b.cy());
                    cairo_curve_to(cr, b.cx(), b.y, b.x + b.w * 0.8, b.y, b.x + b.w, b.cy());
                    art::strokeDevice(cr, art::DARK, 4);
                } else {
                    cairo_move_to(cr, b.cx(), b.y);
                    cairo_line_to(cr, b.x + b.w, b.cy());
                    cairo_line_to(cr, b.cx(), b.y + b.h);
                    cairo_line_to(cr, b.x, b.cy());
                    cairo_close_path(cr);
                    art::shadeAndOutline(cr, beds[std::size_t(n % 6)], 3);
                    cairo_move_to(cr, b.cx(), b.y + b.h);
                    cairo_curve_to(cr, b.x, b.y + b.h * 1.4, b.x + b.w, b.y + b.h * 1.6, b.cx(),
                                   b.y + b.h * 2);
                    art::strokeDevice(cr, art::DARK, 2);
                }
            } else if (n % 3 == 0) {
                flower(cr, b.cx(), b.cy(), 16, beds[std::size_t(n % 6)], 6 + n % 3);
            } else {
                art::object(cr, kinds[std::size_t(n) % kinds.size()], b, n);
            }
        }
}

} // namespace

void pieceCover(cairo_t* cr, double width, double height) {
    art::roundedRect(cr, {1, 1, width - 2, height - 2}, 9);
    art::setColor(cr, art::WHITE.withAlpha(0.14));
    cairo_fill(cr);
    // The rim: a gold band between two dark lines, all inside the 9-slice's corners.
    art::roundedRect(cr, {3, 3, width - 6, height - 6}, 8);
    // A stroke straddles its path, so this band of 5 covers 0.5 to 5.5 from the edge. The dark
    // lines at 1 and 6 are painted afterwards to sharpen its two borders. Both sides must be
    // longer than 12, or the innermost rectangle has no extent.
    art::strokeDevice(cr, art::GOLD, 5);
    art::roundedRect(cr, {1, 1, width - 2, height - 2}, 9);
    art::strokeDevice(cr, art::DARK.withAlpha(0.8), 1.5);
    art::roundedRect(cr, {6, 6, width - 12, height - 12}, 6);
    art::strokeDevice(cr, art::DARK.withAlpha(0.6), 1.5);
}

bool drawsScene(const std::string& scene) {
    return scene == "vert";
}

void scene(cairo_t* cr, const std::string& scene, double width, double height) {
    if (scene == "vert") garden(cr, width, height);
}

} // namespace contentgen::puzzle

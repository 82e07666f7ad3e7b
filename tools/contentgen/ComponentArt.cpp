// The pictures of the top-bar pills and the chapter carousel, drawn one by one.
#include "tools/contentgen/ComponentArt.h"
#include "tools/contentgen/Art.h"

#include <cmath>
#include <numbers>

namespace contentgen {

namespace {

using namespace art;

// Draws nine fixed pictures with cairo and hands them out by region name. componentRegions() lists
// the names, and componentRegion() compares a name with the same strings and runs the function
// that draws it. A drawing function makes its own Canvas, builds paths on that canvas's cairo
// context and paints them from back to front, so the order of the calls is the order of the
// layers. The names stand in both public functions, so a new picture needs an entry in each.
constexpr double kPi = std::numbers::pi;

// cairo_arc draws a line from the current point to the start of the arc if there is one, so
// callers must come here with no open path.
void disc(cairo_t* cr, double cx, double cy, double r, Color base, double outline = 3) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    shadeAndOutline(cr, base, outline);
}

// Lays a pale highlight over the upper part of a disc. With r = 30 the highlight circle has radius
// 22.5 and sits 4.5 left of and 16.5 above the centre, so it reaches 9 above the disc's top; the
// clip cuts that part off. cairo_clip also empties the path, so the second arc starts afresh, and
// the restore lifts the clip again for later drawing.
void gloss(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_arc(cr, cx - r * 0.15, cy - r * 0.55, r * 0.75, 0, 2 * kPi);
    setColor(cr, WHITE.withAlpha(0.25));
    cairo_fill(cr);
    cairo_restore(cr);
}

// A blue disc with a yellow lightning bolt.
Canvas energyIcon() {
    Canvas c(72, 72);
    cairo_t* cr = c.cr();
    disc(cr, 36, 36, 32, BLUE.darker(0.1), 4);
    gloss(cr, 36, 36, 30);
    // The bolt comes after the gloss, so the highlight lies on the disc only and does not pale the
    // yellow.
    cairo_move_to(cr, 41, 10);
    cairo_line_to(cr, 22, 40);
    cairo_line_to(cr, 35, 40);
    cairo_line_to(cr, 29, 63);
    cairo_line_to(cr, 51, 30);
    cairo_line_to(cr, 38, 30);
    cairo_close_path(cr);
    shadeAndOutline(cr, YELLOW, 3);
    return c;
}

// A pink rosette with a white star: the experience level.
Canvas levelIcon() {
    Canvas c(72, 72);
    cairo_t* cr = c.cr();
    // Twelve circles of radius 10, one every 30 degrees, sit 22 from the centre. Neighbours are
    // about 11.4 apart, less than their width of 20, so they merge into a closed ring that reaches
    // 22 + 10 = 32.
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        cairo_arc(cr, 36 + std::cos(a) * 22, 36 + std::sin(a) * 22, 10, 0, 2 * kPi);
        // Drops the current point. Without it cairo would join the end of this circle to the start
        // of the next with a line.
        cairo_new_sub_path(cr);
    }
    shadeAndOutline(cr, PINK.darker(0.15), 2);
    // Radius 26 hides the inner parts of the ring and leaves about 6 of each petal showing.
    disc(cr, 36, 36, 26, PINK, 3);
    gloss(cr, 36, 36, 24);
    star(cr, 36, 37, 15, WHITE, 2);
    return c;
}

// A fanned stack of green banknotes.
Canvas notesIcon() {
    Canvas c(72, 72);
    cairo_t* cr = c.cr();
    const double angles[] = {-0.35, -0.12, 0.12};
    // Painted from back to front: the first note leans about 20 degrees to the left, the second 7
    // to the left, and the top one 7 to the right.
    for (double a : angles) {
        cairo_save(cr);
        // Moves the origin to the middle of the note before turning, so the note spins about its
        // own centre and the shapes below can use coordinates around 0. The save and restore keep
        // the turns from adding up from note to note.
        cairo_translate(cr, 36, 40);
        cairo_rotate(cr, a);
        roundedRect(cr, {-28, -17, 56, 34}, 5);
        shadeAndOutline(cr, GREEN.lighter(0.1), 3);
        cairo_arc(cr, 0, 0, 10, 0, 2 * kPi);
        setColor(cr, GREEN.darker(0.25));
        cairo_fill(cr);
        text(cr, "$", {-10, -11, 20, 22}, 18, WHITE);
        cairo_restore(cr);
    }
    return c;
}

// The big golden star of the home screen.
Canvas starIcon() {
    Canvas c(72, 72);
    star(c.cr(), 36, 38, 33, YELLOW, 4);
    cairo_t* cr = c.cr();
    cairo_arc(cr, 28, 28, 5, 0, 2 * kPi);
    setColor(cr, WHITE.withAlpha(0.6));
    cairo_fill(cr);
    return c;
}

// A steel padlock with a golden body.
Canvas lockIcon() {
    Canvas c(96, 120);
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    // With y pointing down, the half turn from pi to 2 pi runs over the top: from (22, 46) through
    // (48, 20) to (74, 46).
    cairo_arc(cr, 48, 46, 26, kPi, 2 * kPi);
    cairo_line_to(cr, 74, 60);
    strokeDevice(cr, SILVER.darker(0.5), 18);
    cairo_arc(cr, 48, 46, 26, kPi, 2 * kPi);
    cairo_move_to(cr, 22, 46);
    cairo_line_to(cr, 22, 60);
    cairo_move_to(cr, 74, 46);
    cairo_line_to(cr, 74, 60);
    // Silver goes over the dark pass with 11 against 18, so a dark edge stays visible along the
    // arch. The legs end at y = 60, and the body painted next starts at 56 and hides their ends.
    strokeDevice(cr, SILVER, 11);
    roundedRect(cr, {10, 56, 76, 58}, 12);
    shadeAndOutline(cr, GOLD, 4);
    cairo_arc(cr, 48, 78, 8, 0, 2 * kPi);
    cairo_move_to(cr, 44, 80);
    cairo_line_to(cr, 41, 100);
    cairo_line_to(cr, 55, 100);
    cairo_line_to(cr, 52, 80);
    cairo_close_path(cr);
    setColor(cr, BROWN.darker(0.5));
    cairo_fill(cr);
    return c;
}

// The carousel's body: deep night blue with a gold rim, the 6 x 6 centre at (50, 50).
Canvas selectorBackground() {
    Canvas c(106, 106);
    cairo_t* cr = c.cr();
    // The rounded corners end at 3 + 34 = 37, before the centre patch that spans 50 to 56, so the
    // patch's rows and columns cross only straight edges.
    roundedRect(cr, {3, 3, 100, 100}, 34);
    shadeAndOutline(cr, Color::hex(0x24305E), 5);
    roundedRect(cr, {10, 10, 86, 86}, 28);
    strokeDevice(cr, GOLD.withAlpha(0.85), 3);
    return c;
}

// A chapter card's frame: a white-gold rim around a dark well, the 6 x 6 centre at (20, 20).
Canvas chapterFrame() {
    Canvas c(46, 46);
    cairo_t* cr = c.cr();
    roundedRect(cr, {1, 1, 44, 44}, 12);
    shadeAndOutline(cr, Color::hex(0xF2E3B3), 2);
    // The well is inset by 6 on each side of the 44 x 44 frame. Both shapes finish their corners
    // at 13 (1 + 12 and 7 + 6), clear of the centre patch that starts at 20.
    roundedRect(cr, {7, 7, 32, 32}, 6);
    setColor(cr, Color::hex(0x101C29));
    cairo_fill(cr);
    return c;
}

// The stars badge at the bottom of a chapter card: a dark translucent pill with a gold line.
Canvas starContainer() {
    Canvas c(190, 66);
    cairo_t* cr = c.cr();
    // The radius is half the height of 62, which makes the ends full half circles.
    roundedRect(cr, {2, 2, 186, 62}, 31);
    setColor(cr, DARK.withAlpha(0.82));
    // Keeps the path after filling, so the gold line follows the same outline; cairo_fill would
    // have cleared it.
    cairo_fill_preserve(cr);
    strokeDevice(cr, GOLD, 3);
    return c;
}

// The seasonal frame around the carousel: cobwebs in the top corners, pumpkins at the bottom,
// bats along the top; the middle stays clear for the cards.
void cobweb(cairo_t* cr, double cx, double cy, double r, double from) {
    // Seven spokes fan out over a quarter turn, 15 degrees apart, starting at the angle `from`. As
    // y points down, 0 opens the web to the right and down, and pi / 2 opens it to the left and
    // down.
    for (int i = 0; i <= 6; ++i) {
        const double a = from + i * (kPi / 2) / 6;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    for (int ring = 1; ring <= 4; ++ring) {
        // Dividing by 4.5 rather than 4 lets the spokes stick out past the last ring: for r = 150
        // the rings lie at about 33, 67, 100 and 133.
        const double rr = r * ring / 4.5;
        for (int i = 0; i < 6; ++i) {
            const double a0 = from + i * (kPi / 2) / 6, a1 = from + (i + 1) * (kPi / 2) / 6;
            cairo_move_to(cr, cx + std::cos(a0) * rr, cy + std::sin(a0) * rr);
            // Both control points are the same point, halfway between two spokes and pulled in to
            // 85% of the ring's radius, so each thread sags towards the corner.
            cairo_curve_to(cr, cx + std::cos((a0 + a1) / 2) * rr * 0.85,
                           cy + std::sin((a0 + a1) / 2) * rr * 0.85, cx + std::cos((a0 + a1) / 2) * rr * 0.85,
                           cy + std::sin((a0 + a1) / 2) * rr * 0.85, cx + std::cos(a1) * rr,
                           cy + std::sin(a1) * rr);
        }
    }
    strokeDevice(cr, WHITE.withAlpha(0.8), 1.6);
}

void pumpkin(cairo_t* cr, double cx, double cy, double r) {
    // The two side lobes come first and the middle one last, so the middle lies in front.
    for (double dx : {-0.45, 0.45, 0.0}) {
        cairo_save(cr);
        cairo_translate(cr, cx + dx * r, cy);
        cairo_scale(cr, 0.62, 0.82);
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
        // The scale only shapes the circle into an ellipse. cairo keeps the path across a restore,
        // so the outline is drawn without the uneven scale.
        cairo_restore(cr);
        shadeAndOutline(cr, ORANGE, 2.5);
    }
    roundedRect(cr, {cx - r * 0.1, cy - r * 1.12, r * 0.2, r * 0.36}, 3);
    shadeAndOutline(cr, GREEN.darker(0.3), 2);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, cx + side * r * 0.38, cy - r * 0.3);
        cairo_line_to(cr, cx + side * r * 0.16, cy - r * 0.05);
        cairo_line_to(cr, cx + side * r * 0.5, cy - r * 0.02);
        cairo_close_path(cr);
    }
    cairo_move_to(cr, cx - r * 0.45, cy + r * 0.25);
    cairo_line_to(cr, cx - r * 0.2, cy + r * 0.45);
    cairo_line_to(cr, cx, cy + r * 0.3);
    cairo_line_to(cr, cx + r * 0.2, cy + r * 0.45);
    cairo_line_to(cr, cx + r * 0.45, cy + r * 0.25);
    cairo_line_to(cr, cx, cy + r * 0.6);
    cairo_close_path(cr);
    setColor(cr, YELLOW.lighter(0.3));
    cairo_fill(cr);
}

void bat(cairo_t* cr, double cx, double cy, double s) {
    // `s` is half the wingspan. The path runs along the left wing to the low point under the body,
    // then back along the right wing with the same offsets mirrored.
    cairo_move_to(cr, cx, cy);
    cairo_curve_to(cr, cx - s * 0.3, cy - s * 0.5, cx - s * 0.8, cy - s * 0.4, cx - s, cy - s * 0.1);
    cairo_curve_to(cr, cx - s * 0.7, cy, cx - s * 0.5, cy + s * 0.1, cx - s * 0.35, cy + s * 0.3);
    cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.1, cx - s * 0.1, cy + s * 0.15, cx, cy + s * 0.35);
    cairo_curve_to(cr, cx + s * 0.1, cy + s * 0.15, cx + s * 0.2, cy + s * 0.1, cx + s * 0.35, cy + s * 0.3);
    cairo_curve_to(cr, cx + s * 0.5, cy + s * 0.1, cx + s * 0.7, cy, cx + s, cy - s * 0.1);
    cairo_curve_to(cr, cx + s * 0.8, cy - s * 0.4, cx + s * 0.3, cy - s * 0.5, cx, cy);
    cairo_close_path(cr);
    shadeAndOutline(cr, DARK.lighter(0.1), 1.5);
}

Canvas halloweenDecoration() {
    // Drawn at half size: the carousel stretches it to its own size.
    constexpr int w = 1028, h = 515;
    // The height is rounded up: 515 / 2 is 257.5, so the canvas gets 258 rows and the lowest half
    // row is not lost.
    Canvas c(w / 2, (h + 1) / 2);
    cairo_t* cr = c.cr();
    // Must come before the drawing, because the positions below are in full-size units.
    cairo_scale(cr, 0.5, 0.5);
    cobweb(cr, 8, 8, 150, 0);
    cobweb(cr, w - 8, 8, 150, kPi / 2);
    bat(cr, w * 0.32, 26, 30);
    bat(cr, w * 0.5, 16, 22);
    bat(cr, w * 0.68, 30, 26);
    // The large pumpkin spans about 11 to 101 across and the small one about 92 to 148, so they
    // overlap and the small one, drawn later, stands in front. The right pair mirrors this.
    pumpkin(cr, 56, h - 40, 42);
    pumpkin(cr, 120, h - 26, 26);
    pumpkin(cr, w - 56, h - 40, 42);
    pumpkin(cr, w - 120, h - 26, 26);
    return c;
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<std::string>& componentRegions() {
    static const std::vector<std::string> names = {
        "icons/energy",
        "icons/level",
        "icons/notes",
        "icons/star_home",
        "icons/lock",
        "Panels/sc9_chapters_selector_bg",
        "Panels/sc9_chapter",
        "Panels/chapterStarContainer",
        "Panels/chapterselector_halloween",
    };
    return names;
}

// Names must match exactly, including case. Nothing is cached: each call with a known name draws
// the picture again.
std::optional<Canvas> componentRegion(const std::string& name) {
    if (name == "icons/energy") return energyIcon();
    if (name == "icons/level") return levelIcon();
    if (name == "icons/notes") return notesIcon();
    if (name == "icons/star_home") return starIcon();
    if (name == "icons/lock") return lockIcon();
    if (name == "Panels/sc9_chapters_selector_bg") return selectorBackground();
    if (name == "Panels/sc9_chapter") return chapterFrame();
    if (name == "Panels/chapterStarContainer") return starContainer();
    if (name == "Panels/chapterselector_halloween") return halloweenDecoration();
    return std::nullopt;
}

} // namespace contentgen

// The map's pictures: the bottom bar's module buttons, the chapter popup's badges, the pre-play
// and level-up pictures, the boosters selection's panels, and each chapter's strip atlas.
#include "tools/contentgen/MapArt.h"
#include "tools/contentgen/Art.h"
#include "tools/contentgen/Atlas.h"
#include "tools/contentgen/Generator.h"

#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace contentgen {

namespace {

using namespace art;

constexpr double kPi = std::numbers::pi;

// cairo_arc draws a line from the current point if there is one, so call this with an empty path.
void disc(cairo_t* cr, double cx, double cy, double r, Color base, double outline = 4) {
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    shadeAndOutline(cr, base, outline);
}

// The highlight is a circle set up and to the left that sticks out over the disc: for r = 50 its
// top lies 70 above the centre. The clip cuts it to the disc, and the restore lifts the clip for
// whatever is drawn next.
void gloss(cairo_t* cr, double cx, double cy, double r) {
    cairo_save(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_arc(cr, cx - r * 0.15, cy - r * 0.6, r * 0.8, 0, 2 * kPi);
    setColor(cr, WHITE.withAlpha(0.22));
    cairo_fill(cr);
    cairo_restore(cr);
}

// A round module button: a gold rim around a coloured face, the face's picture drawn by `face`.
template <class Face> Canvas moduleButton(Color base, const char* caption, Face face) {
    // Layers go from back to front: the gold disc, a face 10 px smaller that leaves the rim
    // showing, the picture, the gloss over it and the ribbon. The callable gets the face's centre
    // and radius in canvas coordinates, so a picture can be sized in fractions of r.
    Canvas c(132, 150);
    cairo_t* cr = c.cr();
    disc(cr, 66, 64, 60, GOLD, 4);
    disc(cr, 66, 64, 50, base, 3);
    face(cr, 66.0, 64.0, 50.0);
    gloss(cr, 66, 64, 50);
    // The caption on a ribbon across the bottom.
    roundedRect(cr, {8, 112, 116, 34}, 12);
    // The ribbon starts at y = 112 and the gold disc ends at 124, so it covers the lowest part of
    // the rim.
    shadeAndOutline(cr, DARK.lighter(0.15), 3);
    text(cr, caption, {10, 113, 112, 32}, 20, WHITE, Align::Center, true);
    return c;
}

Canvas slotsButton() {
    return moduleButton(PURPLE, "SLOTS", [](cairo_t* cr, double cx, double cy, double r) {
        for (int i = 0; i < 3; ++i) {
            // Reels are 0.48 r wide with gaps of 0.06 r, 1.56 r in all, which is why the first
            // starts 0.78 r left of the centre. With r = 50 and cx = 66 they start at 27, 54 and
            // 81, and the last ends at 105.
            const double x = cx - r * 0.78 + i * r * 0.54;
            roundedRect(cr, {x, cy - r * 0.42, r * 0.48, r * 0.84}, 6);
            shadeAndOutline(cr, WHITE, 2);
            text(cr, "7", {x, cy - r * 0.42, r * 0.48, r * 0.84}, 26, RED, Align::Center, true);
        }
    });
}

Canvas challengeButton() {
    return moduleButton(RED, "DUEL", [](cairo_t* cr, double cx, double cy, double r) {
        // Two crossed swords.
        for (int side : {-1, 1}) {
            // Each sword is drawn upright about the origin and turned 45 degrees to its side. The
            // save and restore keep the second turn from adding to the first.
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, side * kPi / 4);
            cairo_rectangle(cr, -4, -r * 0.75, 8, r * 1.05);
            shadeAndOutline(cr, SILVER, 2);
            // The guard covers the blade's lower end: with r = 50 the blade stops at 15 and the
            // guard spans 14 to 21. The grip then starts at 17.5, over the guard.
            cairo_rectangle(cr, -14, r * 0.28, 28, 7);
            shadeAndOutline(cr, GOLD, 2);
            cairo_rectangle(cr, -4, r * 0.35, 8, r * 0.3);
            shadeAndOutline(cr, BROWN, 2);
            cairo_restore(cr);
        }
    });
}

Canvas leaderboardButton() {
    return moduleButton(BLUE, "FRIENDS", [](cairo_t* cr, double cx, double cy, double r) {
        // The steps stand on a common base line and grow upwards, so each rectangle starts at base
        // minus its height. From left to right they are second, first and third place, and the
        // heights, colours and numbers must keep that order.
        const double base = cy + r * 0.5;
        const double heights[3] = {r * 0.55, r * 0.85, r * 0.4};
        const Color colours[3] = {SILVER, GOLD, BRONZE};
        for (int i = 0; i < 3; ++i) {
            const double x = cx - r * 0.66 + i * r * 0.44;
            cairo_rectangle(cr, x, base - heights[i], r * 0.44, heights[i]);
            shadeAndOutline(cr, colours[i], 2);
            text(cr,
                 std::to_string(i == 1   ? 1
                                : i == 0 ? 2
                                         : 3),
                 {x, base - heights[i], r * 0.44, r * 0.36}, 20, DARK, Align::Center, true);
        }
        // Sits just clear of the middle step: with r = 50 its centre is 11 above the step's top
        // and its radius is 9.
        star(cr, cx, base - heights[1] - r * 0.22, r * 0.18, YELLOW, 2);
    });
}

Canvas shopButton() {
    return moduleButton(GREEN, "SHOP", [](cairo_t* cr, double cx, double cy, double r) {
        // A shopping bag with handles.
        roundedRect(cr, {cx - r * 0.5, cy - r * 0.25, r, r * 0.8}, 8);
        shadeAndOutline(cr, ORANGE, 3);
        // With y growing downwards, the angles from pi to 2 pi give the upper half of the circle.
        // Its ends rest on the bag's top edge, as both use cy - r * 0.25.
        cairo_arc(cr, cx, cy - r * 0.25, r * 0.28, kPi, 2 * kPi);
        strokeDevice(cr, DARK, 5);
        icon(cr, "coin", {cx - r * 0.25, cy - r * 0.05, r * 0.5, r * 0.5}, GOLD);
    });
}

Canvas exclusivesButton() {
    return moduleButton(TURQUOISE, "SCOOPS", [](cairo_t* cr, double cx, double cy, double r) {
        // A folded newspaper with a headline and columns.
        cairo_save(cr);
        // Moving the origin to the centre first makes the paper turn about its own middle, by
        // about 7 degrees anticlockwise. The offsets below are all measured from there.
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.12);
        cairo_rectangle(cr, -r * 0.6, -r * 0.5, r * 1.2, r * 0.95);
        shadeAndOutline(cr, Color::hex(0xF4EEDC), 3);
        cairo_rectangle(cr, -r * 0.5, -r * 0.4, r, r * 0.18);
        setColor(cr, DARK);
        cairo_fill(cr);
        // The four lines form one path, stroked once after the loop. They end at 0.05 r, short of
        // the picture that starts at 0.12 r.
        for (int i = 0; i < 4; ++i) {
            cairo_move_to(cr, -r * 0.5, -r * 0.1 + i * r * 0.13);
            cairo_line_to(cr, r * 0.05, -r * 0.1 + i * r * 0.13);
        }
        strokeDevice(cr, GREY, 2);
        cairo_rectangle(cr, r * 0.12, -r * 0.12, r * 0.38, r * 0.42);
        shadeAndOutline(cr, BLUE.lighter(0.3), 2);
        cairo_restore(cr);
    });
}

// The frame of a strip's mode badge, and the mode pictures that sit in it.
Canvas badgeFrame() {
    Canvas c(64, 64);
    cairo_t* cr = c.cr();
    disc(cr, 32, 32, 29, WHITE, 3);
    // Leaves a 6 px white ring, and a dark disc 46 px across behind the 40 px mode picture, which
    // is a region of its own.
    disc(cr, 32, 32, 23, DARK.lighter(0.2), 2);
    return c;
}

// A mode without a branch of its own gets the two frames; "7Diff" is drawn that way.
Canvas modeIcon(const std::string& mode) {
    Canvas c(40, 40);
    cairo_t* cr = c.cr();
    if (mode == "ho") {
        icon(cr, "magnifier", {2, 2, 36, 36}, YELLOW);
    } else if (mode == "timeAttack") {
        icon(cr, "clock", {2, 2, 36, 36}, ORANGE);
    } else if (mode == "puzzle") {
        // A jigsaw piece: a square with a knob on two sides.
        cairo_rectangle(cr, 8, 12, 22, 22);
        // Without a new sub-path the arc would be joined by a line to the rectangle's corner. The
        // knobs are centred near the middles of the top and right edges, and all three shapes are
        // shaded as one path.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 19, 10, 6, 0, 2 * kPi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 32, 23, 6, 0, 2 * kPi);
        shadeAndOutline(cr, GREEN, 2);
    } else {
        // Two frames side by side: spot the differences.
        for (int i = 0; i < 2; ++i) {
            cairo_rectangle(cr, 3 + i * 18, 9, 15, 22);
            shadeAndOutline(cr, i == 0 ? BLUE.lighter(0.3) : PINK.lighter(0.2), 2);
        }
        // Only the right-hand frame has the star, which makes it the difference.
        star(cr, 29, 18, 5, YELLOW, 1);
    }
    return c;
}

// The fan of booster cards over the pre-play message.
Canvas helpCards() {
    Canvas c(200, 134);
    cairo_t* cr = c.cr();
    // The cards are laid out on a 240 x 160 plane, and this fits it to the canvas. Coordinates
    // below are in that plane.
    cairo_scale(cr, 200.0 / 240, 134.0 / 160);
    const Color colours[3] = {BLUE, PURPLE, ORANGE};
    const char* icons[3] = {"clock", "magnifier", "x2"};
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        // All cards turn about one point below them, at -0.35, 0 and 0.35 radians (about 20
        // degrees apart), which spreads them as a fan. Each card spans 22 to 140 above that point,
        // and later cards overlap earlier ones.
        cairo_translate(cr, 120, 150);
        cairo_rotate(cr, (i - 1) * 0.35);
        roundedRect(cr, {-42, -140, 84, 118}, 10);
        shadeAndOutline(cr, colours[i], 3);
        roundedRect(cr, {-34, -132, 68, 102}, 8);
        strokeDevice(cr, WHITE.withAlpha(0.7), 2);
        icon(cr, icons[i], {-26, -118, 52, 52}, WHITE);
        cairo_restore(cr);
    }
    return c;
}

// A rosette with a big star and an arrow pointing up.
Canvas levelUpIcon() {
    Canvas c(200, 200);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 16; ++i) {
        // Sixteen steps of pi / 8 make a full turn. The petals reach 70 + 24 = 94 from the centre
        // and the disc drawn over them covers 78, so a scalloped edge of 16 shows.
        const double a = i * kPi / 8;
        cairo_arc(cr, 100 + std::cos(a) * 70, 100 + std::sin(a) * 70, 24, 0, 2 * kPi);
        // Ends the circle's sub-path so that no line runs to the next petal.
        cairo_new_sub_path(cr);
    }
    shadeAndOutline(cr, PINK.darker(0.1), 3);
    disc(cr, 100, 100, 78, PINK, 4);
    gloss(cr, 100, 100, 76);
    star(cr, 100, 104, 52, YELLOW, 4);
    // The arrow is symmetrical about x = 100, with a head 48 wide and a shaft 20 wide. It is drawn
    // after the star and so lies over it.
    cairo_move_to(cr, 100, 62);
    cairo_line_to(cr, 124, 92);
    cairo_line_to(cr, 110, 92);
    cairo_line_to(cr, 110, 128);
    cairo_line_to(cr, 90, 128);
    cairo_line_to(cr, 90, 92);
    cairo_line_to(cr, 76, 92);
    cairo_close_path(cr);
    shadeAndOutline(cr, GREEN, 3);
    return c;
}

// Soft rays turning behind the level-up icon.
Canvas lightParticle() {
    Canvas c(360, 360);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 12; ++i) {
        // Twelve rays stand 30 degrees apart and each is 0.22 radians wide, about 12.6 degrees, so
        // the gaps are wider than the rays.
        const double a = i * kPi / 6;
        cairo_move_to(cr, 180, 180);
        // The arc is joined to the centre point set just before, which gives the ray its first
        // side; closing the path gives the second.
        cairo_arc(cr, 180, 180, 176, a - 0.11, a + 0.11);
        cairo_close_path(cr);
    }
    // The gradient reaches zero alpha at 176, the rays' own length, so their outer ends fade out
    // without an edge.
    cairo_pattern_t* rays = cairo_pattern_create_radial(180, 180, 10, 180, 180, 176);
    cairo_pattern_add_color_stop_rgba(rays, 0, 1, 0.97, 0.7, 0.85);
    cairo_pattern_add_color_stop_rgba(rays, 1, 1, 0.9, 0.4, 0);
    cairo_set_source(cr, rays);
    cairo_fill(cr);
    // The context keeps its own reference to its source, so this gives up only the one held here.
    cairo_pattern_destroy(rays);
    return c;
}

// A round glow that pulses behind the level-up icon.
Canvas rewardBright() {
    Canvas c(300, 300);
    cairo_t* cr = c.cr();
    cairo_arc(cr, 150, 150, 148, 0, 2 * kPi);
    cairo_pattern_t* glow = cairo_pattern_create_radial(150, 150, 0, 150, 150, 148);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.85, 0.95);
    // The middle stop falls at 0.45 * 148, about 67 px out, and has already dropped to 0.45 alpha.
    // That keeps a bright core with a wide, weak halo, which ends at zero on the circle's edge.
    cairo_pattern_add_color_stop_rgba(glow, 0.45, 1, 0.85, 0.3, 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.7, 0.2, 0);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    return c;
}

// The boosters selection: its background, the two inset panels (nine-slice, centre at (34, 83)
// 6 x 6), the card slots and the slot's delete button.
Canvas boostersBackground() {
    Canvas c(1000, 780);
    cairo_t* cr = c.cr();
    panel(cr, {4, 4, 992, 772}, PURPLE.darker(0.25), 34, 6);
    // A dotted border inside the rim, like a card table's felt.
    roundedRect(cr, {22, 22, 956, 736}, 26);
    // cairo copies the dash lengths, so the temporary array need only last for the call.
    cairo_set_dash(cr, std::array<double, 2>{8, 10}.data(), 2, 0);
    strokeDevice(cr, GOLD.withAlpha(0.6), 3);
    cairo_set_dash(cr, nullptr, 0, 0);
    return c;
}

Canvas insetPanel(Color tone) {
    // The size follows from the nine-slice centre: 34 + 6 + 34 = 74 and 83 + 6 + 83 = 172. Change
    // the size and the centre together.
    Canvas c(74, 172);
    cairo_t* cr = c.cr();
    roundedRect(cr, {2, 2, 70, 168}, 22);
    setColor(cr, tone);
    // Keeps the path, which the border below strokes.
    cairo_fill_preserve(cr);
    strokeDevice(cr, tone.lighter(0.4), 3);
    // The header band the titles sit on.
    cairo_rectangle(cr, 6, 10, 62, 44);
    setColor(cr, WHITE.withAlpha(0.08));
    cairo_fill(cr);
    return c;
}

Canvas plasticPlaceholder() {
    Canvas c(136, 180);
    cairo_t* cr = c.cr();
    roundedRect(cr, {4, 4, 128, 172}, 16);
    setColor(cr, WHITE.withAlpha(0.16));
    // The outline is kept for the dashed border.
    cairo_fill_preserve(cr);
    cairo_set_dash(cr, std::array<double, 2>{10, 8}.data(), 2, 0);
    strokeDevice(cr, WHITE.withAlpha(0.7), 3);
    // The dash stays set on the context until cleared, and the plus is drawn after it.
    cairo_set_dash(cr, nullptr, 0, 0);
    icon(cr, "plus", {44, 66, 48, 48}, WHITE.withAlpha(0.6));
    return c;
}

Canvas deleteBooster() {
    Canvas c(46, 46);
    cairo_t* cr = c.cr();
    disc(cr, 23, 23, 20, RED, 3);
    // Both strokes of the cross form one path; the second move starts a new line instead of
    // joining on. The cross is centred on the disc at (23, 23).
    cairo_move_to(cr, 15, 15);
    cairo_line_to(cr, 31, 31);
    cairo_move_to(cr, 31, 15);
    cairo_line_to(cr, 15, 31);
    strokeDevice(cr, WHITE, 5);
    return c;
}

// The pieces of each strip layout of the chapter popup, row by row (the game's table).
const std::map<std::string, std::vector<std::vector<int>>>& layouts() {
    // The numbers are strip widths in pixels. The first number in a layout's name equals its count
    // of strips: LAYOUT_TYPE_7_2 has 2 + 3 + 2. Strips are numbered in reading order, so moving an
    // entry changes which level's scene it shows.
    static const std::map<std::string, std::vector<std::vector<int>>> table = {
        {"LAYOUT_TYPE_5_1", {{1065}, {334, 334, 334}, {958}}},
        {"LAYOUT_TYPE_6_1", {{699, 334}, {464, 464}, {516, 516}}},
        {"LAYOUT_TYPE_7_1", {{334, 334, 334}, {958}, {334, 334, 334}}},
        {"LAYOUT_TYPE_7_2", {{516, 464}, {334, 334, 334}, {516, 516}}},
        {"LAYOUT_TYPE_7_3", {{464, 464}, {516, 334}, {334, 334, 334}}},
        {"LAYOUT_TYPE_5_2", {{516, 516}, {334, 699}, {958}}},
        {"LAYOUT_TYPE_3_1", {{1065}, {958}, {1065}}},
        {"LAYOUT_TYPE_4_1", {{1065}, {464, 464}, {1065}}},
    };
    return table;
}

constexpr int STRIP_HEIGHT = 238;

// One strip: the scene cut to the strip's shape, under a light vignette and a framed edge.
Canvas strip(const std::string& scene, int width, int number) {
    Canvas c(width, STRIP_HEIGHT);
    cairo_t* cr = c.cr();
    // The larger ratio makes the 1500 x 844 scene cover the strip both ways, and the overflow is
    // cut equally from both sides. A strip 334 wide takes 238 / 844, about 0.282: the scene
    // becomes 423 wide and loses about 44 px left and right. At 1065 the width decides, with 0.71,
    // and the cut is at top and bottom.
    const double s = std::max(width / 1500.0, STRIP_HEIGHT / 844.0);
    cairo_save(cr);
    // The shift comes before the scale, so it is in strip pixels.
    cairo_translate(cr, -(1500 * s - width) / 2, -(844 * s - STRIP_HEIGHT) / 2);
    cairo_scale(cr, s, s);
    art::scene(cr, scene, 1500, 844);
    cairo_restore(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, STRIP_HEIGHT);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0);
    // Black deepens from clear at the top to 0.35 alpha at the bottom, where the white number
    // stands.
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.35);
    cairo_rectangle(cr, 0, 0, width, STRIP_HEIGHT);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    // Inset by 2 because a stroke is centred on its path: half of a 4 px line falls on either
    // side, and the outer half just fits the canvas.
    cairo_rectangle(cr, 2, 2, width - 4, STRIP_HEIGHT - 4);
    strokeDevice(cr, GOLD, 4);
    // The strip's number, small, in its lower right corner.
    text(cr, std::to_string(number), {width - 60.0, STRIP_HEIGHT - 50.0, 50, 40}, 26, WHITE.withAlpha(0.85),
         Align::Right, true, "Comic Neue", 3, DARK);
    return c;
}

} // namespace

// Each name here needs a branch in mapRegion, which answers std::nullopt for a name it does not
// know.
const std::vector<std::string>& mapRegions() {
    static const std::vector<std::string> names = {
        "icons/slots",           "icons/challenge",
        "icons/leaderboard",     "icons/shop",
        "icons/exclusives",      "icons/gameplay_icon_container",
        "icons/ho_icon",         "icons/puzzle_icon",
        "icons/7Diff_icon",      "icons/timeAttack_icon",
        "icons/helpCards",       "icons/levelUp",
        "Apoyos/light_particle", "Apoyos/reward_bright",
    };
    return names;
}

// Kept as a list apart from mapRegions, though mapRegion draws the regions of both.
const std::vector<std::string>& boostersSelectionRegions() {
    static const std::vector<std::string> names = {
        "Boosters_Selection/background",
        "Boosters_Selection/Panels/boosters_library_panel",
        "Boosters_Selection/Panels/boosters_selected_panel",
        "Boosters_Selection/plastic_placeholder",
        "Boosters_Selection/Buttons/delete_booster",
    };
    return names;
}

// Names are matched exactly, case included, and the picture is drawn anew on each call.
std::optional<Canvas> mapRegion(const std::string& name) {
    if (name == "icons/slots") return slotsButton();
    if (name == "icons/challenge") return challengeButton();
    if (name == "icons/leaderboard") return leaderboardButton();
    if (name == "icons/shop") return shopButton();
    if (name == "icons/exclusives") return exclusivesButton();
    if (name == "icons/gameplay_icon_container") return badgeFrame();
    if (name == "icons/ho_icon") return modeIcon("ho");
    if (name == "icons/puzzle_icon") return modeIcon("puzzle");
    if (name == "icons/7Diff_icon") return modeIcon("7Diff");
    if (name == "icons/timeAttack_icon") return modeIcon("timeAttack");
    if (name == "icons/helpCards") return helpCards();
    if (name == "icons/levelUp") return levelUpIcon();
    if (name == "Apoyos/light_particle") return lightParticle();
    if (name == "Apoyos/reward_bright") return rewardBright();
    if (name == "Boosters_Selection/background") return boostersBackground();
    // Both panels share one drawing and differ only in tone, so the same nine-slice centre fits
    // both.
    if (name == "Boosters_Selection/Panels/boosters_library_panel") return insetPanel(Color::hex(0x1C1440));
    if (name == "Boosters_Selection/Panels/boosters_selected_panel") return insetPanel(Color::hex(0x132A4A));
    if (name == "Boosters_Selection/plastic_placeholder") return plasticPlaceholder();
    if (name == "Boosters_Selection/Buttons/delete_booster") return deleteBooster();
    return std::nullopt;
}

// Draws one strip for each width in the chapter's layout, packs them in an atlas and writes its
// picture and XML. A chapter needs at least one level, and the levels shown need a movie, whose
// scene fills the strip.
void writeChapterStrips(Output& out) {
    for (const auto& chapter : chapterPlans()) {
        const auto found = layouts().find(chapter.layout);
        // A chapter whose layout is not in the table gets no strip files.
        if (found == layouts().end()) continue;
        AtlasBuilder atlas(2048);
        int number = 0;
        for (const auto& row : found->second)
            for (const int width : row) {
                // A strip past the chapter's levels still has a picture (the layout's last ones).
                const auto& level = chapter.levels[std::min<std::size_t>(number, chapter.levels.size() - 1)];
                // Before this step the number is the level's index from 0; after it, it is the
                // region name and printed label from 1. With four levels in a five-strip layout,
                // the fifth strip looks up min(4, 3) = 3, repeats the last level's scene and is
                // still labelled 5.
                ++number;
                atlas.add(std::to_string(number), strip(level.movie->scene, width, number));
            }
        // Runs once all strips are added, and before the picture and XML are taken.
        atlas.build();
        const std::string folder = "levels/" + chapter.id + "/atlas/";
        out.game(folder + "SelectionLevel.jpg", atlas.picture().jpeg(86));
        // The XML names its picture, so the file name here must match the one written above.
        out.game(folder + "SelectionLevel.xml", atlas.xml("SelectionLevel.jpg"));
        // The atlas ends with this pass of the loop; the contact sheet keeps its own copy.
        out.sheet("strips_" + chapter.id, atlas.picture());
    }
}

} // namespace contentgen

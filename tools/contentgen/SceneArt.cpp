// The hidden-object scenes: rooms and streets full of furniture and clutter, decoy objects of kinds
// that the scene never asks for, and foreground pieces that the listed objects lie behind.
#include "tools/contentgen/SceneArt.h"

#include "tools/contentgen/Art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace contentgen {

namespace {

using art::Box;
using art::Color;
constexpr double PI = 3.14159265358979323846;
// The scenes and the foreground pieces are laid out in these units. drawHiddenObjectScene() scales
// them to the wanted size, while itemPicture() uses them unscaled.
constexpr double W = 1500, H = 844;

// Adds an ellipse to the path without painting it. The matrix is restored first, so a later stroke
// is not squashed with the shape; neither radius may be zero.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
}

// Starts a sub-path of its own, so circles can be collected in a loop and painted by one call
// without lines between them.
void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
}

// Uses up the current path. A shape that is needed again, for a clip or an outline, has to be laid
// down once more.
void fill(cairo_t* cr, Color c) {
    art::setColor(cr, c);
    cairo_fill(cr);
}

void rect(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
}

// The rectangle joins whatever path is pending and both are filled, within the current clip. The
// colours run from top to bottom between the box's own edges, so the same pair stretches to fit
// any height.
void gradient(cairo_t* cr, Box b, Color top, Color bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
    cairo_pattern_add_color_stop_rgba(g, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(g, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A soft dark ellipse under a piece of furniture.
void groundShadow(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Has to be drawn before the furniture, which then hides the part of the shadow behind its
    // feet.
    ellipse(cr, cx, cy, rx, ry);
    fill(cr, Color{0, 0, 0, 0.22});
}

// A sheet of paper, turned by `angle`, with a few lines of writing.
void paper(cairo_t* cr, double cx, double cy, double w, double h, double angle, Color tone) {
    // The origin moves to the middle of the sheet, so the angle, in radians, turns it about its
    // own centre and the coordinates below run from minus half to plus half.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // The shadow is offset inside the turned frame, so its direction turns with the sheet.
    rect(cr, -w / 2 + 4, -h / 2 + 5, w, h);
    fill(cr, Color{0, 0, 0, 0.18});
    rect(cr, -w / 2, -h / 2, w, h);
    art::shadeAndOutline(cr, tone, 2);
    // Lines start 12 below the top edge and stop 8 before the bottom: a sheet 120 high gets ten,
    // from -48 to 42. They are collected first and stroked together.
    for (double y = -h / 2 + 12; y < h / 2 - 8; y += 10) {
        cairo_move_to(cr, -w / 2 + 10, y);
        cairo_line_to(cr, w / 2 - 10 - std::fmod(y * 7, 20.0), y);
    }
    art::strokeDevice(cr, Color::hex(0x6B6B80, 0.6), 1.5);
    cairo_restore(cr);
}

// The height is 0.55 of the width, which makes the round plate look seen at a slant. The shadow
// lies down and to the right and must come first.
void plate(cairo_t* cr, double cx, double cy, double r, Color rim) {
    ellipse(cr, cx + 4, cy + 6, r, r * 0.55);
    fill(cr, Color{0, 0, 0, 0.18});
    ellipse(cr, cx, cy, r, r * 0.55);
    art::shadeAndOutline(cr, Color::hex(0xF3F1EA), 2);
    ellipse(cr, cx, cy, r * 0.68, r * 0.36);
    art::strokeDevice(cr, rim, 2.5);
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    ellipse(cr, cx, cy, r, r * 0.7);
    art::shadeAndOutline(cr, art::GOLD, 1.5);
}

// The point (x, y) is the corner of the whole drawing, not of the front face, which begins depth
// lower. The drawing takes up w + depth by h + depth: the first shelf box, 50 high and 10 deep
// from y 170, ends at 230, right on the shelf. The top is lightened and the side darkened to
// suggest light from above.
void box3d(cairo_t* cr, double x, double y, double w, double h, double depth, Color c) {
    rect(cr, x, y + depth, w, h);
    art::shadeAndOutline(cr, c, 3);
    cairo_move_to(cr, x, y + depth);
    cairo_line_to(cr, x + depth, y);
    cairo_line_to(cr, x + w + depth, y);
    cairo_line_to(cr, x + w, y + depth);
    cairo_close_path(cr);
    art::shadeAndOutline(cr, c.lighter(0.25), 3);
    cairo_move_to(cr, x + w, y + depth);
    cairo_line_to(cr, x + w + depth, y);
    cairo_line_to(cr, x + w + depth, y + h);
    cairo_line_to(cr, x + w, y + h + depth);
    cairo_close_path(cr);
    art::shadeAndOutline(cr, c.darker(0.3), 3);
}

void frame(cairo_t* cr, Box b, Color wood, Color sky, Color land) {
    rect(cr, b.x, b.y, b.w, b.h);
    art::shadeAndOutline(cr, wood, 4);
    const Box in = b.inset(12);
    // The sky goes down to 0.6 of the height. The land's edge starts there and otherwise stays
    // higher, so no wood shows between the two.
    gradient(cr, {in.x, in.y, in.w, in.h * 0.6}, sky.lighter(0.3), sky);
    cairo_move_to(cr, in.x, in.y + in.h * 0.6);
    cairo_curve_to(cr, in.x + in.w * 0.3, in.y + in.h * 0.35, in.x + in.w * 0.6, in.y + in.h * 0.7,
                   in.x + in.w, in.y + in.h * 0.45);
    cairo_line_to(cr, in.x + in.w, in.y + in.h);
    cairo_line_to(cr, in.x, in.y + in.h);
    cairo_close_path(cr);
    fill(cr, land);
}

void windowPane(cairo_t* cr, Box b, Color sky, Color trim) {
    art::roundedRect(cr, b, 6);
    art::shadeAndOutline(cr, trim, 4);
    gradient(cr, b.inset(10), sky.lighter(0.35), sky);
    // The two bars start and end 10 from the edge, where the glass does, so they meet the trim.
    // Both sides of the box must be longer than 20.
    rect(cr, b.cx() - 4, b.y + 10, 8, b.h - 20);
    rect(cr, b.x + 10, b.cy() - 4, b.w - 20, 8);
    fill(cr, trim);
}

// Objects of the kinds that `scene` never asks for: they belong to the scenery.
std::vector<std::string> decoyKinds(const std::string& scene) {
    // Plans are matched by scene, and kinds wanted by any of them are ruled out, so that a decoy
    // cannot be taken for an object the player has to find.
    std::set<std::string> used;
    for (const auto& m : moviePlans())
        if (m.scene == scene)
            for (const auto& item : m.items)
                used.insert(item.kind);
    std::vector<std::string> out;
    // The result keeps the order of art::objectKinds(). The scenes pick decoys by fixed index, so
    // adding a kind to a plan can change which objects appear as scenery. The list may be empty.
    for (const auto& k : art::objectKinds())
        if (!used.count(k)) out.push_back(k);
    return out;
}

// The point (x, y) is the top left corner of the box before turning; the object turns about the
// box's centre. The index wraps round the list, and it also sets the object's variant.
void decoy(cairo_t* cr, const std::vector<std::string>& kinds, std::size_t i, double x, double y, double size,
           double angle = 0) {
    // Without this test, an empty list would lead to a remainder by zero below.
    if (kinds.empty()) return;
    cairo_save(cr);
    cairo_translate(cr, x + size / 2, y + size / 2);
    cairo_rotate(cr, angle);
    art::object(cr, kinds[i % kinds.size()], {-size / 2, -size / 2, size, size}, int(i) + 5);
    cairo_restore(cr);
}

// ---- foreground pieces: one shape each (scene coordinates) and how it is painted ----

struct Piece {
    // Must only add to the path and never paint. The same outline serves as shadow, body, clip and
    // rim in drawPieces(), and foregroundPath() uses it to cut items, so picture and cut-out
    // cannot drift apart.
    std::function<void(cairo_t*)> shape;
    Color color;
    std::function<void(cairo_t*)> detail; // drawn over the body, clipped to it
};

// The lists are built on the first call and live until the program ends, so the returned reference
// stays valid. Their order is the order of painting. A scene without pieces, such as the plaza,
// gets the empty list.
const std::vector<Piece>& pieces(const std::string& scene) {
    static const std::vector<Piece> none;
    static const std::vector<Piece> mesa = {
        // A pile of letters tied with string, bottom left.
        {[](cairo_t* cr) {
             // The pile runs from 716 to 844, the bottom edge of the scene, so nothing shows
             // beneath it.
             art::roundedRect(cr, {230, 716, 230, 128}, 10);
         },
         Color::hex(0xEFE6CF),
         [](cairo_t* cr) {
             for (double y = 740; y < 844; y += 22) {
                 cairo_move_to(cr, 230, y);
                 cairo_line_to(cr, 460, y + 4);
             }
             art::strokeDevice(cr, Color::hex(0xB9A984), 2);
             rect(cr, 330, 716, 12, 128);
             fill(cr, art::RED.darker(0.1));
         }},
        // A wooden writing box with a brass lock, middle of the table.
        {[](cairo_t* cr) {
             art::roundedRect(cr, {560, 470, 180, 110}, 8);
         },
         Color::hex(0x7A4A24),
         [](cairo_t* cr) {
             // The lid strip has square corners, but the clip trims it to the rounded outline of
             // the box.
             rect(cr, 560, 470, 180, 26);
             fill(cr, Color::hex(0x94602F));
             art::roundedRect(cr, {638, 510, 24, 30}, 4);
             art::shadeAndOutline(cr, art::GOLD, 2);
         }},
        // A folded newspaper lying on the right.
        {[](cairo_t* cr) {
             cairo_move_to(cr, 880, 690);
             cairo_line_to(cr, 1110, 650);
             cairo_line_to(cr, 1130, 770);
             cairo_line_to(cr, 900, 810);
             cairo_close_path(cr);
         },
         Color::hex(0xE4E2DA),
         [](cairo_t* cr) {
             for (int i = 0; i < 6; ++i) {
                 // Each row steps 3 to the right and 17 down, following the paper's slanted left
                 // edge. The lines rise by 16 over about 95, close to the slope of its top edge.
                 cairo_move_to(cr, 905 + i * 3, 700 + i * 17);
                 cairo_line_to(cr, 1000 + i * 3, 684 + i * 17);
                 cairo_move_to(cr, 1012 + i * 3, 682 + i * 17);
                 cairo_line_to(cr, 1105 + i * 3, 666 + i * 17);
             }
             art::strokeDevice(cr, Color::hex(0x77777F, 0.7), 3);
         }},
        // A jewellery box, right.
        {[](cairo_t* cr) {
             art::roundedRect(cr, {1250, 470, 200, 120}, 16);
         },
         Color::hex(0x3F6E8C),
         [](cairo_t* cr) {
             rect(cr, 1250, 505, 200, 10);
             fill(cr, art::GOLD);
             circle(cr, 1350, 545, 12);
             art::shadeAndOutline(cr, art::PINK, 2);
         }},
    };
    static const std::vector<Piece> ayto = {
        // A long wooden bench in front, left.
        {[](cairo_t* cr) {
             // Seat and legs form one shape, so the gap between the legs stays open: an item
             // behind the bench is still visible there.
             rect(cr, 90, 700, 430, 34);
             rect(cr, 110, 734, 26, 110);
             rect(cr, 474, 734, 26, 110);
         },
         Color::hex(0x8A5A30),
         [](cairo_t* cr) {
             cairo_move_to(cr, 90, 716);
             cairo_line_to(cr, 520, 716);
             art::strokeDevice(cr, Color::hex(0x5E3A1A, 0.6), 2);
         }},
        // The mayor's lectern.
        {[](cairo_t* cr) {
             cairo_move_to(cr, 660, 540);
             cairo_line_to(cr, 850, 540);
             cairo_line_to(cr, 830, 700);
             cairo_line_to(cr, 680, 700);
             cairo_close_path(cr);
         },
         Color::hex(0x6B3A22),
         [](cairo_t* cr) {
             circle(cr, 755, 600, 26);
             art::shadeAndOutline(cr, art::GOLD, 3);
             art::star(cr, 755, 600, 14, art::RED, 1.5);
         }},
        // A planter with a clipped box hedge, right.
        {[](cairo_t* cr) {
             // Tub and hedge overlap in one path. Both outlines run clockwise, so cairo's default
             // winding rule fills their union and leaves no hole where they meet.
             rect(cr, 1100, 740, 240, 104);
             ellipse(cr, 1220, 728, 130, 56);
         },
         Color::hex(0x3E7A3A),
         [](cairo_t* cr) {
             // The body has been painted hedge green, tub included. This covers it with clay from
             // 752 down to the bottom of the scene, where the hedge is narrower than the tub.
             rect(cr, 1100, 752, 240, 92);
             fill(cr, Color::hex(0xB9733F));
             cairo_move_to(cr, 1100, 770);
             cairo_line_to(cr, 1340, 770);
             art::strokeDevice(cr, Color::hex(0x7E4A22), 3);
             for (int i = 0; i < 9; ++i) {
                 circle(cr, 1115 + i * 27, 700 + (i % 3) * 14, 9);
                 fill(cr, Color::hex(0x5FA14C, 0.8));
             }
         }},
        // A ballot box on a small stand, back left.
        {[](cairo_t* cr) { rect(cr, 300, 470, 120, 96); }, Color::hex(0x2F5E9E),
         [](cairo_t* cr) {
             rect(cr, 330, 480, 60, 8);
             fill(cr, art::DARK);
             art::star(cr, 360, 525, 18, art::YELLOW, 2);
         }},
    };
    static const std::vector<Piece> calle = {
        // A low brick wall along the pavement, bottom left.
        {[](cairo_t* cr) { rect(cr, 40, 730, 380, 114); }, Color::hex(0xB5553A),
         [](cairo_t* cr) {
             int row = 0;
             for (double y = 748; y < 844; y += 18, ++row) {
                 cairo_move_to(cr, 40, y);
                 cairo_line_to(cr, 420, y);
                 // Odd rows begin 22 further right, half a brick of 44, so the upright joints do
                 // not line up. Each joint reaches up 18, the height of one course.
                 for (double x = 40 + (row % 2) * 22; x < 420; x += 44) {
                     cairo_move_to(cr, x, y - 18);
                     cairo_line_to(cr, x, y);
                 }
             }
             art::strokeDevice(cr, Color::hex(0x6E2C1A, 0.7), 2);
             // The coping is wider than the wall on both sides, so no brick is left at its ends;
             // the clip cuts off the surplus.
             rect(cr, 34, 724, 392, 14);
             fill(cr, Color::hex(0xCBC3B5));
         }},
        // A red post box.
        {[](cairo_t* cr) {
             cairo_move_to(cr, 610, 770);
             cairo_line_to(cr, 610, 600);
             // Angles grow clockwise on the screen, so PI to 2 PI runs over the top, from the left
             // side at x 610 to the right side at 690.
             cairo_arc(cr, 650, 600, 40, PI, 2 * PI);
             cairo_line_to(cr, 690, 770);
             cairo_close_path(cr);
         },
         Color::hex(0xC8302A),
         [](cairo_t* cr) {
             rect(cr, 624, 620, 52, 8);
             fill(cr, art::DARK);
             rect(cr, 604, 754, 92, 16);
             fill(cr, Color::hex(0x7A1A16));
         }},
        // A fruit seller's hand cart with two wheels.
        {[](cairo_t* cr) {
             cairo_move_to(cr, 990, 650);
             cairo_line_to(cr, 1290, 650);
             cairo_line_to(cr, 1270, 740);
             cairo_line_to(cr, 1010, 740);
             cairo_close_path(cr);
             // The wheels belong to the cart's outline, so they also hide what lies behind them
             // and take part in its shadow.
             circle(cr, 1060, 760, 40);
             circle(cr, 1230, 760, 40);
         },
         Color::hex(0x9C6B3A),
         [](cairo_t* cr) {
             for (double x = 1030; x < 1280; x += 40) {
                 cairo_move_to(cr, x, 652);
                 cairo_line_to(cr, x - 4, 738);
             }
             art::strokeDevice(cr, Color::hex(0x5E3A1A, 0.6), 2);
             for (double cx : {1060.0, 1230.0}) {
                 // The dark disc is 4 smaller in radius than the wheel in the outline, which
                 // leaves a rim in the cart's own colour. It also covers the lower ends of the
                 // slats. The spokes stand 60 degrees apart and end at 34, just inside the disc.
                 circle(cr, cx, 760, 36);
                 fill(cr, Color::hex(0x4A3322));
                 for (int s = 0; s < 6; ++s) {
                     cairo_move_to(cr, cx, 760);
                     cairo_line_to(cr, cx + 34 * std::cos(s * PI / 3), 760 + 34 * std::sin(s * PI / 3));
                 }
                 art::strokeDevice(cr, Color::hex(0xC9A26B), 3);
             }
         }},
        // A green rubbish bin by the lamp post.
        {[](cairo_t* cr) {
             cairo_move_to(cr, 1380, 520);
             cairo_line_to(cr, 1470, 520);
             cairo_line_to(cr, 1460, 640);
             cairo_line_to(cr, 1390, 640);
             cairo_close_path(cr);
         },
         Color::hex(0x2F6B48),
         [](cairo_t* cr) {
             for (double x = 1400; x < 1460; x += 14) {
                 cairo_move_to(cr, x, 530);
                 cairo_line_to(cr, x, 630);
             }
             art::strokeDevice(cr, Color::hex(0x1E4430), 2);
         }},
    };
    if (scene == "mesa") return mesa;
    if (scene == "ayto") return ayto;
    if (scene == "calle") return calle;
    return none;
}

void drawPieces(cairo_t* cr, const std::string& scene) {
    for (const auto& p : pieces(scene)) {
        cairo_save(cr);
        // The shadow is the same outline moved 6 right and 8 down. It is drawn first, so only the
        // part that sticks out from under the body remains visible.
        cairo_translate(cr, 6, 8);
        p.shape(cr);
        fill(cr, Color{0, 0, 0, 0.25});
        cairo_restore(cr);
        p.shape(cr);
        art::shadeAndOutline(cr, p.color, 4);
        if (p.detail) {
            cairo_save(cr);
            // The body's painting has used up the path, so the outline is laid again for the clip.
            // The surrounding save and restore keep the clip from affecting the next piece.
            p.shape(cr);
            cairo_clip(cr);
            p.detail(cr);
            cairo_restore(cr);
            // The details may have painted over the inner half of the outline, so it is stroked
            // again once the clip is gone.
            p.shape(cr);
            art::strokeDevice(cr, p.color.darker(0.6), 4);
        }
    }
}

// ---- the scenes, in 1500 x 844 units ----

void mesa(cairo_t* cr) {
    const auto decoys = decoyKinds("mesa");
    // The study wall: green damask paper, a dado rail, a window with curtains, pictures, a shelf.
    gradient(cr, {0, 0, W, 330}, Color::hex(0x4E6B52), Color::hex(0x35503A));
    // Odd rows shift by 30, half the spacing of 60, to stagger the diamonds. The lowest row ends
    // at 290, above the rail at 300.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 26; ++c) {
            const double x = c * 60 + (r % 2) * 30, y = 20 + r * 64;
            cairo_move_to(cr, x, y - 14);
            cairo_line_to(cr, x + 10, y);
            cairo_line_to(cr, x, y + 14);
            cairo_line_to(cr, x - 10, y);
            cairo_close_path(cr);
            fill(cr, Color::hex(0xFFFFFF, 0.07));
        }
    windowPane(cr, {930, 24, 300, 250}, Color::hex(0x5E8FC8), Color::hex(0xE8DCC0));
    for (double x : {880.0, 1230.0}) {
        cairo_move_to(cr, x, 10);
        cairo_curve_to(cr, x + 30, 120, x + 10, 220, x + 40, 300);
        // The right-hand curtain is narrower at the bottom: its lower corner lies 50 from x
        // instead of 90.
        cairo_line_to(cr, x + 90 - (x > 1000 ? 40 : 0), 300);
        cairo_curve_to(cr, x + 60, 200, x + 80, 100, x + 70, 10);
        cairo_close_path(cr);
        art::shadeAndOutline(cr, Color::hex(0x9C2E3A), 3);
    }
    rect(cr, 860, 4, 440, 14);
    art::shadeAndOutline(cr, art::GOLD, 2);
    frame(cr, {70, 40, 200, 150}, Color::hex(0xA8762E), Color::hex(0x88B8E0), Color::hex(0x5C9A48));
    frame(cr, {330, 70, 120, 150}, Color::hex(0x5C3B1E), Color::hex(0xE8B07A), Color::hex(0x8A5A8C));
    // A wall shelf with boxes, jars of buttons and a spool of thread.
    rect(cr, 500, 230, 360, 16);
    art::shadeAndOutline(cr, Color::hex(0x7A4A24), 3);
    box3d(cr, 520, 170, 80, 50, 10, Color::hex(0xC98F52));
    box3d(cr, 610, 190, 60, 30, 8, Color::hex(0x5C7FA8));
    // The jars are 50 high from y 180, so they stand on the shelf at 230.
    for (int i = 0; i < 3; ++i) {
        art::roundedRect(cr, {690 + i * 50.0, 180, 38, 50}, 8);
        art::shadeAndOutline(cr, Color::hex(0xBFE3F0, 0.7), 2);
        for (int k = 0; k < 5; ++k) {
            // The remainders scatter the buttons the same way each time and keep them within the
            // jar's 38 units of width.
            circle(cr, 698 + i * 50 + (k * 7) % 24, 205 + (k * 5) % 20, 4);
            // Adding 0x2000 raises the green part by 0x20, so neighbouring buttons differ in hue.
            // With k and i both 1, green goes from 0x5A to 0x9A.
            fill(cr, Color::hex(0xE05A5A + 0x2000u * unsigned(k + i)));
        }
    }
    decoy(cr, decoys, 0, 800, 150, 70, 0.2);
    // The dado rail and the table's back edge.
    rect(cr, 0, 300, W, 20);
    art::shadeAndOutline(cr, Color::hex(0x6A4526), 3);
    // The table top, planks with grain.
    gradient(cr, {0, 320, W, H - 320}, Color::hex(0xB7824C), Color::hex(0x6E4522));
    for (int i = 0; i < 7; ++i) {
        const double y = 320 + i * 76;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, W, y);
        art::strokeDevice(cr, Color::hex(0x4E2F14, 0.6), 3);
        for (int k = 0; k < 6; ++k) {
            // Multiples taken modulo the width look random but give the same table on each run.
            // For i = 1 and k = 2 the grain starts at x 759, y 434. The vertical offset stays
            // between 20 and 56, inside a plank of 76.
            cairo_move_to(cr, (k * 331 + i * 97) % 1500, y + 20 + (k * 9) % 40);
            cairo_rel_curve_to(cr, 80, -6, 160, 6, 240, 0);
            art::strokeDevice(cr, Color::hex(0x5E3A1A, 0.35), 2);
        }
    }
    // A lace runner down the middle.
    art::roundedRect(cr, {150, 400, 1200, 330}, 40);
    art::shadeAndOutline(cr, Color::hex(0xF1E9D6, 0.45), 0);
    // The scallops along both edges are gathered into one path and filled once after the loop, so
    // the translucent colour is laid down in a single coat.
    for (double x = 170; x < 1340; x += 36) {
        circle(cr, x, 404, 8);
        circle(cr, x, 726, 8);
    }
    fill(cr, Color::hex(0xF1E9D6, 0.5));
    // Clutter: papers, a map, plates, coins, cards, envelopes, buttons.
    paper(cr, 360, 470, 170, 120, -0.2, Color::hex(0xF4EEDC));
    paper(cr, 300, 620, 150, 110, 0.25, Color::hex(0xE9DDBB));
    paper(cr, 1000, 470, 190, 130, 0.12, Color::hex(0xF4EEDC));
    paper(cr, 1180, 680, 150, 100, -0.35, Color::hex(0xDCE8F0));
    paper(cr, 720, 690, 140, 100, 0.4, Color::hex(0xF0D9D0));
    // An old map.
    cairo_save(cr);
    // Unlike paper(), the map turns about its top left corner, since its rectangle starts at the
    // moved origin.
    cairo_translate(cr, 520, 400);
    cairo_rotate(cr, 0.08);
    rect(cr, 0, 0, 200, 130);
    art::shadeAndOutline(cr, Color::hex(0xE7CF98), 3);
    cairo_move_to(cr, 20, 100);
    cairo_curve_to(cr, 60, 40, 120, 110, 180, 30);
    {
        const double d[] = {8, 6};
        // Dashes of 8 with gaps of 6. Cairo copies the array, so it may go out of scope after this
        // block.
        cairo_set_dash(cr, d, 2, 0);
        art::strokeDevice(cr, art::RED, 3);
        // A dash count of zero makes lines solid again.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_restore(cr);
    plate(cr, 840, 560, 70, art::BLUE);
    plate(cr, 1150, 420, 55, art::GREEN);
    plate(cr, 160, 780, 60, art::RED);
    // Fixed steps modulo 340 and 160 strew the coins without a random source: coin 6 lands at
    // (662, 706).
    for (int i = 0; i < 9; ++i)
        coin(cr, 600 + (i * 67) % 340, 620 + (i * 41) % 160, 11);
    // The cards form a fan: each lies 18 further right, 6 lower and a quarter radian further round
    // than the one before, which it partly covers. The save and restore make the turns independent
    // of each other.
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 1330 + i * 18, 640 + i * 6);
        cairo_rotate(cr, -0.3 + i * 0.25);
        art::roundedRect(cr, {-30, -42, 60, 84}, 6);
        art::shadeAndOutline(cr, art::WHITE, 2);
        art::star(cr, 0, 0, 12, i % 2 ? art::RED : art::DARK, 1);
        cairo_restore(cr);
    }
    decoy(cr, decoys, 1, 1040, 560, 66, -0.4);
    decoy(cr, decoys, 2, 120, 430, 58, 0.5);
    decoy(cr, decoys, 3, 700, 760, 54, 1.2);
    decoy(cr, decoys, 4, 1420, 760, 60, -0.2);
    // The pieces come last, on top of the clutter and decoys. Scenery added after this call would
    // cover them, although items are still cut along their outlines.
    drawPieces(cr, "mesa");
}

void ayto(cairo_t* cr) {
    const auto decoys = decoyKinds("ayto");
    // The council hall: panelled walls, arched windows, portraits, flags and a chequered floor.
    gradient(cr, {0, 0, W, 520}, Color::hex(0xE2CFA6), Color::hex(0xB89F70));
    // Ten panels, one per 150 units. Each is 122 wide with 14 left free on both sides, so
    // neighbours stand 28 apart.
    for (double x = 0; x < W; x += 150) {
        rect(cr, x + 14, 330, 122, 170);
        art::shadeAndOutline(cr, Color::hex(0xA6875A), 3);
    }
    rect(cr, 0, 318, W, 14);
    art::shadeAndOutline(cr, Color::hex(0x7A5A36), 2);
    for (double x : {260.0, 1060.0}) {
        cairo_move_to(cr, x, 300);
        cairo_line_to(cr, x, 110);
        // The half circle of radius 80 starts where the left jamb ends, at (x, 110), and comes
        // down at x + 160, so the arch needs no extra lines. Its top is at y 30.
        cairo_arc(cr, x + 80, 110, 80, PI, 2 * PI);
        cairo_line_to(cr, x + 160, 300);
        cairo_close_path(cr);
        art::shadeAndOutline(cr, Color::hex(0xF0E6D0), 5);
        cairo_move_to(cr, x + 12, 292);
        cairo_line_to(cr, x + 12, 110);
        cairo_arc(cr, x + 80, 110, 68, PI, 2 * PI);
        cairo_line_to(cr, x + 148, 292);
        cairo_close_path(cr);
        cairo_save(cr);
        // The arch stays in the path and is filled along with the gradient's rectangle. Both run
        // clockwise, so the default winding rule leaves no hole, and the clip keeps the sky inside
        // the arch.
        cairo_clip_preserve(cr);
        gradient(cr, {x, 30, 160, 270}, Color::hex(0x9CCBEF), Color::hex(0x5E98CC));
        cairo_restore(cr);
        cairo_new_path(cr);
        rect(cr, x + 77, 40, 6, 252);
        rect(cr, x + 12, 180, 136, 6);
        fill(cr, Color::hex(0xF0E6D0));
    }
    for (double x : {60.0, 520.0, 880.0, 1360.0}) {
        rect(cr, x, 20, 70, 500);
        art::shadeAndOutline(cr, Color::hex(0xEFE7D6), 4);
        rect(cr, x - 8, 20, 86, 22);
        art::shadeAndOutline(cr, Color::hex(0xD9CDB4), 3);
    }
    // The mayor's portrait and the town's flags.
    rect(cr, 650, 50, 200, 220);
    art::shadeAndOutline(cr, art::GOLD, 6);
    rect(cr, 666, 66, 168, 188);
    fill(cr, Color::hex(0x4A5A78));
    circle(cr, 750, 140, 40);
    art::shadeAndOutline(cr, Color::hex(0xF2C09B), 2);
    circle(cr, 736, 132, 4);
    circle(cr, 764, 132, 4);
    fill(cr, art::DARK);
    cairo_move_to(cr, 734, 156);
    cairo_curve_to(cr, 744, 164, 756, 164, 766, 156);
    art::strokeDevice(cr, art::DARK, 2);
    cairo_move_to(cr, 712, 128);
    cairo_curve_to(cr, 716, 90, 784, 90, 788, 128);
    cairo_curve_to(cr, 770, 106, 730, 106, 712, 128);
    fill(cr, Color::hex(0x5A3A22));
    cairo_move_to(cr, 690, 254);
    cairo_curve_to(cr, 700, 190, 800, 190, 810, 254);
    cairo_close_path(cr);
    art::shadeAndOutline(cr, art::DARK, 2);
    for (int i = 0; i < 2; ++i) {
        const double x = i ? 900 : 580;
        rect(cr, x, 60, 6, 280);
        fill(cr, art::GOLD);
        // The second flag mirrors the first. The left one flies to the right from its pole and the
        // right one to the left, so both point at the portrait. The 6 is the width of the pole.
        cairo_move_to(cr, x + (i ? -4 : 6), 70);
        cairo_curve_to(cr, x + (i ? -50 : 56), 90, x + (i ? -30 : 36), 150, x + (i ? -70 : 76), 170);
        cairo_line_to(cr, x + (i ? -4 : 6), 200);
        cairo_close_path(cr);
        art::shadeAndOutline(cr, i ? art::BLUE : art::RED, 2);
    }
    // The floor, in perspective rows.
    const double fy = 520;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 16; ++c) {
            // The floor from 520 to 844 is split into rows 54 high and columns 93.75 wide. W is a
            // double, so the divisions keep their fractions and the tiles meet without gaps.
            rect(cr, c * W / 16, fy + r * (H - fy) / 6, W / 16, (H - fy) / 6);
            fill(cr, ((r + c) % 2) ? Color::hex(0x4A4154) : Color::hex(0xE8E2D6));
        }
    // The carpet widens from 380 at the back wall to 660 at the lower edge, and this gives the
    // floor its depth.
    cairo_move_to(cr, 560, fy);
    cairo_line_to(cr, 940, fy);
    cairo_line_to(cr, 1080, H);
    cairo_line_to(cr, 420, H);
    cairo_close_path(cr);
    art::shadeAndOutline(cr, art::RED.darker(0.25), 3);
    cairo_move_to(cr, 580, fy + 10);
    cairo_line_to(cr, 920, fy + 10);
    cairo_line_to(cr, 1050, H);
    cairo_line_to(cr, 450, H);
    cairo_close_path(cr);
    art::strokeDevice(cr, art::GOLD, 3);
    // Chairs along the back wall, a side table with books and candles, papers on the floor.
    for (int i = 0; i < 4; ++i) {
        const double x = 960 + i * 100;
        // Drawn before the chair so that the legs, which end at 534, stand on the shadow centred
        // at 536.
        groundShadow(cr, x + 35, 536, 40, 8);
        rect(cr, x, 420, 70, 70);
        art::shadeAndOutline(cr, Color::hex(0x7C2E2E), 3);
        rect(cr, x, 480, 70, 14);
        art::shadeAndOutline(cr, Color::hex(0x6B3A22), 2);
        rect(cr, x + 4, 494, 8, 40);
        rect(cr, x + 58, 494, 8, 40);
        fill(cr, Color::hex(0x4A2614));
    }
    groundShadow(cr, 140, 520, 90, 12);
    rect(cr, 60, 420, 160, 16);
    art::shadeAndOutline(cr, Color::hex(0x6B3A22), 3);
    rect(cr, 72, 436, 10, 80);
    rect(cr, 198, 436, 10, 80);
    fill(cr, Color::hex(0x4A2614));
    // Both decoys stand on the table top at y 420: 356 + 64 and 350 + 70.
    decoy(cr, decoys, 0, 70, 356, 64);
    decoy(cr, decoys, 1, 140, 350, 70, 0.1);
    paper(cr, 600, 620, 130, 90, 0.3, Color::hex(0xF4EEDC));
    paper(cr, 980, 780, 150, 100, -0.25, Color::hex(0xF4EEDC));
    paper(cr, 240, 620, 120, 90, -0.5, Color::hex(0xE9DDBB));
    paper(cr, 1380, 600, 110, 80, 0.2, Color::hex(0xDCE8F0));
    decoy(cr, decoys, 2, 900, 600, 56, 1.3);
    decoy(cr, decoys, 3, 40, 770, 60, -0.8);
    // Candles in the wall sconces between the columns.
    for (double x : {200.0, 460.0, 1000.0, 1290.0})
        decoy(cr, decoys, 1, x, 200, 60);
    drawPieces(cr, "ayto");
}

// The box describes the walls alone. The roof rises above it by 0.3 of the width and sticks out 14
// on both sides, so the caller has to leave room. The seed chooses the door's colour and which
// windows are decorated.
void house(cairo_t* cr, Box b, Color wall, Color roof, int seed, const std::vector<std::string>& decoys) {
    rect(cr, b.x, b.y, b.w, b.h);
    art::shadeAndOutline(cr, wall, 4);
    cairo_move_to(cr, b.x - 14, b.y + 2);
    cairo_line_to(cr, b.cx(), b.y - b.w * 0.3);
    cairo_line_to(cr, b.x + b.w + 14, b.y + 2);
    cairo_close_path(cr);
    art::shadeAndOutline(cr, roof, 4);
    rect(cr, b.x + b.w * 0.7, b.y - b.w * 0.28, 24, 50);
    art::shadeAndOutline(cr, Color::hex(0x8A4A3A), 3);
    const int cols = std::max(1, int(b.w / 100));
    // One row per full 100 of height after 130 is set aside for the door, and at least one. A
    // house 300 high gets one row, one of 350 or 400 gets two; from a height of 230 up, the lowest
    // window ends at least 50 above the door.
    const int rows = std::max(1, int((b.h - 130) / 100));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // The wall is divided evenly and a window takes the middle 60 percent of its share: a
            // house 270 wide has two shares of 135 with windows of 81.
            const double ww = b.w / cols;
            const Box win = {b.x + c * ww + ww * 0.2, b.y + 26 + r * 100, ww * 0.6, 64};
            windowPane(cr, win, Color::hex(0x8FC7EA), Color::hex(0xF2EAD8));
            // Flower boxes under some windows, a decoy on some sills.
            if ((r + c + seed) % 3 == 0) {
                rect(cr, win.x - 4, win.y + win.h, win.w + 8, 12);
                art::shadeAndOutline(cr, Color::hex(0x7A4A24), 2);
                for (int k = 0; k < 4; ++k) {
                    // Dividing by 3 spaces four flowers evenly, with the first and last 8 in from
                    // the window's sides.
                    circle(cr, win.x + 8 + k * (win.w - 16) / 3, win.y + win.h - 2, 6);
                    fill(cr, (k % 2) ? art::PINK : art::YELLOW);
                }
            } else if ((r + c + seed) % 4 == 1) {
                decoy(cr, decoys, std::size_t(r) * 3 + std::size_t(c + seed), win.cx() - 18,
                      win.y + win.h - 26, 36);
            }
        }
    // The door with its step.
    art::roundedRect(cr, {b.cx() - 26, b.y + b.h - 90, 52, 90}, 10);
    art::shadeAndOutline(cr, (seed % 2) ? Color::hex(0x2F6B48) : Color::hex(0x6B3A22), 3);
    circle(cr, b.cx() + 14, b.y + b.h - 44, 4);
    fill(cr, art::GOLD);
}

// Paints two scenes. Sky, houses, signs and pavement are common to both; the flag picks the decoy
// list and everything from y 610 down, along with the objects standing in front of the houses.
void street(cairo_t* cr, bool square) {
    const auto decoys = decoyKinds(square ? "plaza" : "calle");
    gradient(cr, {0, 0, W, 520}, Color::hex(0x7EC8F0), Color::hex(0xD5EEFB));
    circle(cr, 1300, 110, 56);
    art::shadeAndOutline(cr, art::YELLOW, 0);
    for (int i = 0; i < 3; ++i) {
        const double cx = 200 + i * 420, cy = 80 + (i % 2) * 40;
        ellipse(cr, cx, cy, 90, 28);
        ellipse(cr, cx + 50, cy - 18, 60, 28);
        fill(cr, art::WHITE.withAlpha(0.9));
    }
    const Color walls[] = {Color::hex(0xE9B872), Color::hex(0xD98C6A), Color::hex(0xB7C97A),
                           Color::hex(0xE6D3A3), Color::hex(0xC9B2D8)};
    for (int i = 0; i < 5; ++i) {
        // Five plots of 300, each with a house of 270 and 15 free on both sides. Subtracting the
        // height from 560 puts all five on the pavement's upper edge, whether they are 300, 350 or
        // 400 high.
        const double bw = W / 5 - 30;
        const double bh = 300 + 50 * (i % 3);
        house(cr, {15 + i * W / 5, 560 - bh, bw, bh}, walls[i], (i % 2) ? art::RED.darker(0.2) : art::BROWN,
              i, decoys);
    }
    // Shop signs and posters on the walls.
    for (int i = 0; i < 3; ++i) {
        const double x = 150 + i * 520;
        art::roundedRect(cr, {x, 330, 130, 40}, 8);
        art::shadeAndOutline(cr, i == 1 ? art::TURQUOISE : art::PURPLE, 3);
        art::text(cr, i == 0 ? "CAFÉ" : (i == 1 ? "BAKERY" : "BOOKS"), {x, 330, 130, 40}, 22, art::WHITE);
    }
    // Pavement and road (or the square's cobbles).
    gradient(cr, {0, 560, W, 50}, Color::hex(0xC9C2B4), Color::hex(0xA9A294));
    // The joints between the slabs are only collected here; the stroke after the loop draws them
    // together.
    for (double x = 0; x < W; x += 90) {
        cairo_move_to(cr, x, 560);
        cairo_line_to(cr, x, 610);
    }
    art::strokeDevice(cr, Color::hex(0x8E887C), 2);
    if (square) {
        gradient(cr, {0, 610, W, H - 610}, Color::hex(0xB9A88C), Color::hex(0x8E7E64));
        int row = 0;
        for (double y = 620; y < H; y += 26, ++row)
            for (double x = (row % 2) * 22; x < W; x += 44) {
                ellipse(cr, x, y, 19, 10);
                // The opacity cycles through 0.08, 0.12 and 0.16 along a row and shifts with each
                // row, so the stones do not look uniform. The cast makes x / 44 a whole stone
                // number: x 22 in row 1 gives 0.12.
                fill(cr, Color::hex(0xFFFFFF, 0.08 + 0.04 * ((int(x) / 44 + row) % 3)));
            }
        // The fountain at the back of the square (the goods stand in front of it and beside it).
        ellipse(cr, 750, 585, 200, 52);
        art::shadeAndOutline(cr, Color::hex(0xBFC3C9), 5);
        ellipse(cr, 750, 580, 170, 36);
        fill(cr, Color::hex(0x5FB4E0));
        for (int k = 0; k < 5; ++k) {
            ellipse(cr, 670 + k * 40, 578 + (k % 2) * 8, 18, 3.5);
            fill(cr, art::WHITE.withAlpha(0.5));
        }
        // The column ends at 580, the centre line of the water, and is painted after it so that it
        // seems to stand in the basin. The dish and the jets follow on top.
        rect(cr, 734, 470, 32, 110);
        art::shadeAndOutline(cr, Color::hex(0xBFC3C9), 4);
        ellipse(cr, 750, 474, 62, 16);
        art::shadeAndOutline(cr, Color::hex(0xCFD3D9), 4);
        // The sign mirrors one curve into two jets, falling to the left and to the right of the
        // column.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, 750, 452);
            cairo_curve_to(cr, 750 + side * 40, 412, 750 + side * 90, 432, 750 + side * 110, 545);
            art::strokeDevice(cr, Color::hex(0x9FD8F5, 0.8), 6);
        }
        // A market stall with a striped awning on the left, café tables on the right.
        rect(cr, 40, 470, 300, 120);
        art::shadeAndOutline(cr, Color::hex(0x9C6B3A), 4);
        for (int k = 0; k < 6; ++k) {
            // Six stripes of 56.7 cover 20 to 360, so the awning overhangs the stall by 20 on both
            // sides.
            cairo_move_to(cr, 20 + k * 56.7, 400);
            cairo_line_to(cr, 76.7 + k * 56.7, 400);
            cairo_line_to(cr, 76.7 + k * 56.7, 450);
            cairo_curve_to(cr, 66 + k * 56.7, 470, 30 + k * 56.7, 470, 20 + k * 56.7, 450);
            cairo_close_path(cr);
            art::shadeAndOutline(cr, (k % 2) ? art::WHITE : art::RED, 2);
        }
        for (int t = 0; t < 2; ++t) {
            const double cx = 1180 + t * 190;
            groundShadow(cr, cx, 620, 80, 14);
            // The leg goes before the table top, which hides its upper end. The parasol's pole is
            // painted after the top and so appears to stand on it.
            rect(cr, cx - 4, 520, 8, 90);
            fill(cr, art::DARK);
            ellipse(cr, cx, 520, 70, 16);
            art::shadeAndOutline(cr, art::WHITE, 3);
            cairo_move_to(cr, cx - 80, 430);
            cairo_curve_to(cr, cx - 40, 380, cx + 40, 380, cx + 80, 430);
            cairo_close_path(cr);
            art::shadeAndOutline(cr, t ? art::TURQUOISE : art::ORANGE, 3);
            rect(cr, cx - 2, 430, 4, 90);
            fill(cr, art::DARK);
        }
        // Pigeons' crumbs, a lost newspaper, flower tubs.
        paper(cr, 420, 780, 140, 90, 0.3, Color::hex(0xE4E2DA));
        paper(cr, 1080, 800, 120, 80, -0.2, Color::hex(0xF4EEDC));
        for (double x : {380.0, 1060.0}) {
            ellipse(cr, x, 560, 54, 16);
            art::shadeAndOutline(cr, Color::hex(0xB9733F), 3);
            for (int k = 0; k < 7; ++k) {
                circle(cr, x - 40 + k * 13, 540 - (k % 2) * 12, 9);
                fill(cr, (k % 3) ? art::PINK : art::YELLOW);
            }
        }
        decoy(cr, decoys, 0, 100, 500, 60);
        decoy(cr, decoys, 1, 200, 505, 56, 0.3);
        // At 48 high from y 470 these two end at 518, level with the café table tops at 520.
        decoy(cr, decoys, 2, 1150, 470, 48);
        decoy(cr, decoys, 3, 1330, 470, 48, -0.2);
    } else {
        gradient(cr, {0, 610, W, H - 610}, Color::hex(0x606068), Color::hex(0x3E3E46));
        for (double x = 40; x < W; x += 170) {
            rect(cr, x, 790, 90, 10);
            fill(cr, art::WHITE.withAlpha(0.75));
        }
        // A lamp post, a bicycle against the wall, crates and barrels, puddles.
        rect(cr, 1330, 300, 14, 310);
        art::shadeAndOutline(cr, art::DARK, 3);
        art::roundedRect(cr, {1312, 270, 50, 44}, 10);
        art::shadeAndOutline(cr, art::YELLOW.lighter(0.4), 3);
        for (double cx : {830.0, 930.0}) {
            circle(cr, cx, 560, 34);
            art::strokeDevice(cr, art::DARK, 4);
        }
        cairo_move_to(cr, 830, 560);
        cairo_line_to(cr, 870, 515);
        cairo_line_to(cr, 930, 560);
        cairo_move_to(cr, 870, 515);
        cairo_line_to(cr, 860, 495);
        art::strokeDevice(cr, art::BLUE, 4);
        box3d(cr, 460, 500, 80, 70, 14, Color::hex(0xC98F52));
        // The upper crate ends at 502, on the lower one's top face between 500 and 514, so it has
        // to be painted second.
        box3d(cr, 470, 440, 60, 50, 12, Color::hex(0xB7824C));
        for (double x : {250.0, 320.0}) {
            ellipse(cr, x, 530, 30, 46);
            art::shadeAndOutline(cr, Color::hex(0x8A5A30), 3);
            // The hoops lie 15 above and below the middle, where the barrel is a little over 28
            // wide on either side, so they just reach its edge.
            cairo_move_to(cr, x - 28, 515);
            cairo_line_to(cr, x + 28, 515);
            cairo_move_to(cr, x - 28, 545);
            cairo_line_to(cr, x + 28, 545);
            art::strokeDevice(cr, art::DARK, 3);
        }
        for (double x : {300.0, 900.0, 1250.0}) {
            // The remainder varies the height of the puddles: 300 gives y 700, while 900 and 1250
            // give 740.
            ellipse(cr, x, 680 + std::fmod(x, 70.0), 80, 16);
            fill(cr, Color::hex(0x8FC7EA, 0.35));
        }
        paper(cr, 760, 650, 120, 80, 0.4, Color::hex(0xF4EEDC));
        paper(cr, 1380, 760, 110, 80, -0.3, Color::hex(0xE9DDBB));
        decoy(cr, decoys, 0, 560, 640, 58, 0.5);
        decoy(cr, decoys, 1, 1330, 660, 60, -0.3);
        decoy(cr, decoys, 2, 140, 640, 54, 0.9);
        decoy(cr, decoys, 3, 880, 740, 56);
        // The square makes no such call because it has no foreground pieces; its goods lie in
        // holders instead.
        drawPieces(cr, "calle");
    }
}

// A crate, basket or sack that a market object sits in (so that a whole square of the picture
// is covered and a star can lie hidden beneath it), seen from above.
void holder(cairo_t* cr, double s, int variant) {
    // In C++ the remainder of a negative number is negative, so 3 is added before the second one.
    // A variant of -1 becomes 2, and the result is always 0, 1 or 2.
    const int kind = ((variant % 3) + 3) % 3;
    // Lines grow with the picture but never get thinner than 2, which applies to sizes below 90.
    const double lw = std::max(2.0, s / 45);
    if (kind == 0) {
        // A wooden crate: dark inside, four slats on each side, corner blocks.
        rect(cr, s * 0.02, s * 0.02, s * 0.96, s * 0.96);
        art::shadeAndOutline(cr, Color::hex(0x5A3A1E), lw);
        for (int i = 0; i < 4; ++i) {
            // Slats are 0.2 high at a spacing of 0.235, so the dark base shows through as narrow
            // gaps. The inner bottom painted next hides their middle and leaves them visible as
            // the crate's sides.
            rect(cr, s * 0.02, s * (0.02 + i * 0.235), s * 0.96, s * 0.2);
            art::shadeAndOutline(cr, Color::hex(i % 2 ? 0xC48E55 : 0xB37D46), lw * 0.6);
        }
        rect(cr, s * 0.12, s * 0.12, s * 0.76, s * 0.76);
        art::shadeAndOutline(cr, Color::hex(0x6E4826), lw * 0.8);
        for (double cx : {0.07, 0.93})
            for (double cy : {0.07, 0.93}) {
                rect(cr, s * (cx - 0.05), s * (cy - 0.05), s * 0.1, s * 0.1);
                art::shadeAndOutline(cr, Color::hex(0x8A5A30), lw * 0.6);
                circle(cr, s * cx, s * cy, s * 0.015);
                fill(cr, art::DARK);
            }
    } else if (kind == 1) {
        // A wicker basket with a thick rim and a woven bottom.
        art::roundedRect(cr, {s * 0.02, s * 0.02, s * 0.96, s * 0.96}, s * 0.12);
        art::shadeAndOutline(cr, Color::hex(0xC99A55), lw);
        art::roundedRect(cr, {s * 0.1, s * 0.1, s * 0.8, s * 0.8}, s * 0.08);
        art::shadeAndOutline(cr, Color::hex(0x9C7236), lw * 0.7);
        cairo_save(cr);
        // The same inner rectangle as above, laid again as a clip: the weave starts right at its
        // edge, and its ellipses would otherwise spill over the rim.
        art::roundedRect(cr, {s * 0.1, s * 0.1, s * 0.8, s * 0.8}, s * 0.08);
        cairo_clip(cr);
        const double step = s / 10;
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 11; ++c) {
                ellipse(cr, c * step + (r % 2) * step / 2, r * step, step * 0.42, step * 0.22);
                fill(cr, Color::hex(0xE0B56E, 0.55));
            }
        cairo_restore(cr);
        for (int i = 0; i < 12; ++i) {
            const double t = i / 12.0;
            circle(cr, s * (0.06 + 0.88 * t), s * 0.06, s * 0.025);
            circle(cr, s * (0.06 + 0.88 * t), s * 0.94, s * 0.025);
            circle(cr, s * 0.06, s * (0.06 + 0.88 * t), s * 0.025);
            circle(cr, s * 0.94, s * (0.06 + 0.88 * t), s * 0.025);
        }
        fill(cr, Color::hex(0x8A6430, 0.7));
    } else {
        // A burlap sack cushion with a stitched edge.
        cairo_move_to(cr, s * 0.02, s * 0.02);
        cairo_curve_to(cr, s * 0.3, s * 0.05, s * 0.7, s * 0.0, s * 0.96, s * 0.04);
        cairo_curve_to(cr, s * 1.0, s * 0.4, s * 0.94, s * 0.7, s * 0.97, s * 0.96);
        cairo_curve_to(cr, s * 0.6, s * 1.0, s * 0.3, s * 0.94, s * 0.03, s * 0.97);
        cairo_curve_to(cr, s * 0.06, s * 0.6, s * 0.0, s * 0.3, s * 0.02, s * 0.02);
        cairo_close_path(cr);
        art::shadeAndOutline(cr, Color::hex(0xBFA57A), lw);
        cairo_save(cr);
        // The dash lengths follow the size, so the stitches keep their proportions. They are set
        // inside a save and restore, which makes the weave lines below solid again.
        const double dashes[] = {s / 30, s / 40};
        cairo_set_dash(cr, dashes, 2, 0);
        art::roundedRect(cr, {s * 0.1, s * 0.1, s * 0.8, s * 0.8}, s * 0.1);
        art::strokeDevice(cr, Color::hex(0x7A6440), lw * 0.7);
        cairo_restore(cr);
        for (double d = s * 0.12; d < s * 0.9; d += s / 14) {
            cairo_move_to(cr, s * 0.12, d);
            cairo_line_to(cr, s * 0.88, d);
        }
        art::strokeDevice(cr, Color::hex(0x9C8458, 0.35), 1);
    }
}

} // namespace

// Ask this before drawHiddenObjectScene(), which does not reject unknown names but paints them as
// the street.
bool isHiddenObjectScene(const std::string& scene) {
    return scene == "mesa" || scene == "ayto" || scene == "calle" || scene == "plaza";
}

void drawHiddenObjectScene(cairo_t* cr, const std::string& scene, double width, double height) {
    cairo_save(cr);
    // The two directions are scaled separately, so a target with other proportions than 1500 x 844
    // stretches the scene instead of cropping it.
    cairo_scale(cr, width / W, height / H);
    if (scene == "mesa")
        mesa(cr);
    else if (scene == "ayto")
        ayto(cr);
    else
        street(cr, scene == "plaza");
    // A soft vignette that draws the eye to the middle.
    cairo_pattern_t* g = cairo_pattern_create_radial(W / 2, H / 2, H * 0.4, W / 2, H / 2, W * 0.66);
    cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0);
    // The darkening starts 337.6 from the centre and would reach 0.35 at 990. The corners are
    // about 861 away, so they get roughly 0.28.
    cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.35);
    cairo_rectangle(cr, 0, 0, W, H);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// Adds the outlines to the current path and paints nothing. The points pass through the matrix in
// force, so the caller has to set it beforehand; a scene without pieces adds nothing.
void foregroundPath(cairo_t* cr, const std::string& scene) {
    for (const auto& p : pieces(scene))
        p.shape(cr);
}

Canvas itemPicture(const std::string& scene, const ItemPlan& item, ItemPictureOptions options) {
    Canvas c(item.size, item.size);
    cairo_t* cr = c.cr();
    const double s = item.size;
    cairo_save(cr);
    // Moves the origin to the centre for the turn and the shrinking; the matching move back by
    // half the size comes after both.
    cairo_translate(cr, s / 2, s / 2);
    cairo_rotate(cr, item.rotation);
    // A turned picture shrinks a little so that its corners stay inside.
    const double fit =
        std::max(0.8, 1.0 / (std::abs(std::cos(item.rotation)) + std::abs(std::sin(item.rotation))));
    // A turned square needs |cos| + |sin| times its width. A turn of 0.2 radians gives 1.18 and
    // thus a scale of 0.85. Once the sum passes 1.25 the scale stays at 0.8, so a turn of 45
    // degrees gets 0.8 rather than 0.71.
    cairo_scale(cr, fit, fit);
    cairo_translate(cr, -s / 2, -s / 2);
    if (scene == "plaza" && item.type != "notouch") {
        // The object is drawn over its holder at 0.76 of the size, which leaves the rim visible
        // around it. Items of type "notouch" take the other branch and fill the whole square
        // without a holder.
        holder(cr, s, item.variant);
        art::object(cr, item.kind, {s * 0.12, s * 0.1, s * 0.76, s * 0.76}, item.variant);
    } else {
        art::object(cr, item.kind, {0, 0, s, s}, item.variant);
    }
    cairo_restore(cr);
    if (item.tintAmount > 0) {
        // Colours pulled towards the scene's own, where it lies.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        // The amount serves as the colour's opacity. With the ATOP operator the paint lands only
        // where the item already has pixels and their alpha is kept, so the transparent
        // surroundings stay transparent.
        art::setColor(cr, Color::hex(item.tint, item.tintAmount));
        cairo_paint(cr);
        // The operator was changed outside any save and restore, so it has to be put back by hand.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    if (options.cutForeground) {
        cairo_save(cr);
        // The turn has been undone by now, so this shift alone maps scene coordinates onto the
        // picture: with item.x at 540, a piece starting at 560 begins 20 from the left edge.
        cairo_translate(cr, -item.x, -item.y);
        foregroundPath(cr, scene);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_set_line_width(cr, 5);
        // The CLEAR operator erases to transparency. The fill removes what lies behind the piece
        // and keeps the path for the stroke, whose width of 5 takes off another 2.5 beyond the
        // edge, enough to clear the outer half of the piece's own 4-wide outline.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    return c;
}

} // namespace contentgen

// The local social network's profile pictures (content server, social/): one portrait per user of
// the local backend's seed that has a picture.

#include "tools/contentgen/Art.h"
#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/Generator.h"

#include <string>

namespace contentgen {

namespace {

using namespace art;

struct Portrait {
    const char* id;
    const char* initial;
    Color base;
};

Canvas portrait(const Portrait& p) {
    Canvas canvas(128, 128);
    cairo_t* cr = canvas.cr();
    panel(cr, {2, 2, 124, 124}, p.base, 20, 4);
    icon(cr, "person", {24, 14, 80, 80}, WHITE);
    text(cr, p.initial, {0, 84, 128, 40}, 34, WHITE, Align::Center, true, "Comic Neue", 3, DARK);
    return canvas;
}

} // namespace

void writeSocialPictures(Output& out) {
    const Portrait portraits[] = {
        {"100001", "A", PINK},   {"100002", "B", BLUE},      {"100003", "C", GREEN}, {"100004", "D", ORANGE},
        {"100005", "E", PURPLE}, {"100006", "F", TURQUOISE}, {"100007", "G", RED},   {"100008", "H", BROWN},
    };
    for (const auto& p : portraits)
        out.server(std::string("social/") + p.id + ".png", portrait(p).png());
}

} // namespace contentgen

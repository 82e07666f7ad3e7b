// The promotion pictures the local backend's promotions point at (content server, promos/).

#include "tools/contentgen/Art.h"
#include "tools/contentgen/Canvas.h"
#include "tools/contentgen/Generator.h"

#include <string>

namespace contentgen {

namespace {

using namespace art;

// The two titles are indexed by locale number, 0 for English and 1 for Spanish, and must keep the
// order of the file suffixes in writePromotions, or a picture is saved under the wrong language.
struct PromoArt {
    const char* name;
    Color base;
    const char* icon;
    const char* title[2]; // en_EN, es_ES
};

// The picture box of the promotion popup: 778 x 749.
Canvas promoPicture(const PromoArt& art, int locale) {
    Canvas canvas(778, 749);
    cairo_t* cr = canvas.cr();
    panel(cr, {8, 8, 762, 733}, art.base, 40, 6);
    // Star and icon share the centre (389, 300): 389 is half of 778, and the icon's 200-wide box
    // starts at 289.
    star(cr, 389, 300, 170, YELLOW, 5);
    icon(cr, art.icon, {289, 200, 200, 200}, WHITE);
    text(cr, art.title[locale], {60, 470, 658, 110}, 64, WHITE, Align::Center, true, "Comic Neue", 4, DARK);
    return canvas;
}

} // namespace

void writePromotions(Output& out) {
    const PromoArt arts[] = {
        {"discount", GREEN, "coin", {"20% OFF PREMIUM PACKS", "20% DTO. SOBRES PREMIUM"}},
        {"energy", BLUE, "rayo", {"HALF-PRICE ENERGY", "ENERGIA A MITAD DE PRECIO"}},
        {"halloween", ORANGE, "cards", {"HALLOWEEN CARDS", "CARTAS DE HALLOWEEN"}},
        {"pack", PURPLE, "gift", {"STARTER PACK", "PACK DE INICIO"}},
    };
    // Four entries in two languages give eight files, the first being promos/discount_en_EN.png.
    for (const auto& art : arts)
        for (int locale = 0; locale < 2; ++locale)
            out.server(std::string("promos/") + art.name + (locale == 0 ? "_en_EN.png" : "_es_ES.png"),
                       promoPicture(art, locale).png());
}

} // namespace contentgen

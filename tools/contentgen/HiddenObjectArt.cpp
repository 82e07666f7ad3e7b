// The hidden-object mode's own pictures: the small phones' labels paper.
#include "tools/contentgen/HiddenObjectArt.h"
#include "tools/contentgen/Art.h"

namespace contentgen {

Canvas smallPhoneLabelsPaper() {
    using namespace art;
    constexpr int W = 520, H = 110;
    Canvas c(W, H);
    cairo_t* cr = c.cr();
    roundedRect(cr, Box{0, 0, W, H}.inset(4), 8);
    shadeAndOutline(cr, Color::hex(0xF6EDD3), 3);
    // Three places, one per label, parted by dotted folds.
    const double dash[] = {6, 5};
    cairo_set_dash(cr, dash, 2, 0);
    for (int i = 1; i < 3; ++i) {
        cairo_move_to(cr, W * i / 3.0, 14);
        cairo_line_to(cr, W * i / 3.0, H - 14);
    }
    strokeDevice(cr, BROWN.withAlpha(0.35), 2);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_move_to(cr, 18, H * 0.78);
    cairo_line_to(cr, W - 18, H * 0.78);
    strokeDevice(cr, BLUE.withAlpha(0.25), 1.5);
    return c;
}

} // namespace contentgen

#include "tools/contentgen/SevenDiffArt.h"

#include "tools/contentgen/Art.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace contentgen::sevendiff {

namespace {

ItemPlan item(const std::string& kind, int variant, std::optional<int> difficulty, int size,
              std::string type = {}) {
    ItemPlan p;
    p.name = kind;
    p.kind = kind;
    p.variant = variant;
    p.difficulty = difficulty;
    p.size = size;
    p.type = std::move(type);
    return p;
}

// Places items [from, to) in a grid of `cols` columns over the window's free band, each inside its
// own cell with a deterministic jitter, so none overlaps another.
void placeInGrid(std::vector<ItemPlan>& items, std::size_t from, std::size_t to, int cols, unsigned seed) {
    const int count = int(to - from);
    const int rows = (count + cols - 1) / cols;
    const double cellW = (WINDOW_WIDTH - 8) / cols, cellH = double(PLAY_BOTTOM - PLAY_TOP) / rows;
    unsigned state = seed * 2654435761u + 7;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int k = 0; k < count; ++k) {
        auto& it = items[from + std::size_t(k)];
        const int fit = int(std::min(cellW, cellH)) - 6;
        if (fit < 40) throw std::runtime_error("seven differences: cells too small for '" + it.name + "'");
        it.size = std::min(it.size, fit);
        const int slackX = int(cellW) - it.size - 4, slackY = int(cellH) - it.size - 4;
        const int row = k / cols, column = k % cols;
        const int cellX = WINDOW_LEFT + 4 + int(column * cellW), cellY = PLAY_TOP + int(row * cellH);
        it.x = cellX + 2 + int(next() % unsigned(std::max(1, slackX)));
        it.y = cellY + 2 + int(next() % unsigned(std::max(1, slackY)));
    }
}

const std::string& kindAt(std::size_t i) {
    const auto& kinds = art::objectKinds();
    return kinds[i % kinds.size()];
}

MoviePlan table() {
    MoviePlan m{"LevelData_DIFF_MESA", "levels/00/04", "mesa", {}, {}};
    m.itemsBehindForeground = false;
    for (std::size_t i = 0; i < 12; ++i)
        m.items.push_back(item(kindAt(i + 2), int(i), 0, 80 + int(i * 7) % 24));
    placeInGrid(m.items, 0, m.items.size(), 4, 71);
    // Scenery drawn in both pictures: a lamp reaching past the window's right edge, a vase above.
    m.items.push_back(item("lampara", 5, std::nullopt, 120, "notouch"));
    m.items.back().x = 700;
    m.items.back().y = 40;
    m.items.push_back(item("jarron", 6, std::nullopt, 90, "notouch"));
    m.items.back().x = 230;
    m.items.back().y = 20;
    // Outside the window: the rest of the table, which this level does not show.
    m.items.push_back(item(kindAt(0), 1, 0, 90));
    m.items.back().x = 900;
    m.items.back().y = 400;
    m.items.push_back(item(kindAt(1), 2, 0, 90));
    m.items.back().x = 1200;
    m.items.back().y = 500;
    return m;
}

MoviePlan street() {
    MoviePlan m{"LevelData_DIFF_CALLE", "levels/01/04", "calle", {}, {}};
    m.itemsBehindForeground = false;
    // Enough of each class for the hardest difficulty entry (4, 4, 4, 2, 1) and the easy ones (8).
    const int classes[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 4, 4};
    std::size_t n = 0;
    for (int c : classes) {
        m.items.push_back(item(kindAt(n + 5), int(n) + 3, c, 76 + int(n * 5) % 16));
        ++n;
    }
    placeInGrid(m.items, 0, m.items.size(), 5, 83);
    m.items.push_back(item("paraguas", 4, std::nullopt, 110, "notouch"));
    m.items.back().x = 720;
    m.items.back().y = 30;
    m.items.push_back(item(kindAt(3), 9, 1, 90));
    m.items.back().x = 1000;
    m.items.back().y = 450;
    return m;
}

// Item names are unique in a movie: a kind drawn again gets a number ("libro2").
void uniqueNames(MoviePlan& m) {
    std::map<std::string, int> seen;
    for (auto& it : m.items) {
        const int n = ++seen[it.kind];
        if (n > 1) it.name = it.kind + std::to_string(n);
    }
}

} // namespace

std::vector<MoviePlan> moviePlans() {
    std::vector<MoviePlan> plans = {table(), street()};
    for (auto& m : plans)
        uniqueNames(m);
    return plans;
}

void drawFrameSide(cairo_t* cr, int w, int h, bool left) {
    const auto wood = art::Color::hex(0x4A2F1E);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* grain = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgb(grain, 0, wood.lighter(0.15).r, wood.lighter(0.15).g,
                                     wood.lighter(0.15).b);
    cairo_pattern_add_color_stop_rgb(grain, 1, wood.darker(0.25).r, wood.darker(0.25).g, wood.darker(0.25).b);
    cairo_set_source(cr, grain);
    cairo_fill(cr);
    cairo_pattern_destroy(grain);
    // Grain lines.
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    for (int x = 14; x < w - 14; x += 22) {
        cairo_move_to(cr, x, 0);
        cairo_curve_to(cr, x + 6, h * 0.3, x - 6, h * 0.6, x + 3, h);
    }
    cairo_stroke(cr);
    // The gold rim against the pictures.
    const auto gold = art::GOLD;
    const double rimX = left ? w - 10 : 0;
    cairo_rectangle(cr, rimX, 0, 10, h);
    cairo_set_source_rgb(cr, gold.r, gold.g, gold.b);
    cairo_fill(cr);
    cairo_rectangle(cr, left ? w - 12 : 10, 0, 2, h);
    cairo_set_source_rgb(cr, gold.darker(0.4).r, gold.darker(0.4).g, gold.darker(0.4).b);
    cairo_fill(cr);
}

} // namespace contentgen::sevendiff

/*
 * Writes generated files to disk and remembers their paths, and gathers copies of atlas pictures
 * to lay out on one PNG. The part writers share a single Output: each file they hand over goes
 * below the root of its tree, and each picture is kept under its title. generateAll runs them in
 * turn and draws the contact sheet last, because it can only show pictures collected by then. A
 * failed write throws std::runtime_error and so ends the run.
 */
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/MapArt.h"

#include "tools/contentgen/Art.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace contentgen {

// An empty root switches its tree off: nothing is written or recorded.
void Output::write(const std::string& root, const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (root.empty()) return;
    const std::filesystem::path full = std::filesystem::path(root) / path;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream f(full, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // One test covers a failed open too, since writing to an unopened stream sets its fail state.
    // The path is recorded only after this.
    if (!f) throw std::runtime_error("cannot write " + full.string());
    written_.push_back(full.string());
}

void Output::file(const std::string& path, std::string_view text) {
    const std::filesystem::path full(path);
    // A bare file name has no parent folder to create.
    if (full.has_parent_path()) std::filesystem::create_directories(full.parent_path());
    std::ofstream f(full, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) throw std::runtime_error("cannot write " + path);
    written_.push_back(path);
}

// The first picture under a title wins; later ones are ignored. The pixels are redrawn into a new
// canvas, so the entry does not depend on how long the caller's atlas lives.
void Output::sheet(const std::string& title, const Canvas& atlas) {
    for (const auto& e : sheet_)
        if (e.title == title) return;
    auto copy = std::make_shared<Canvas>(atlas.width(), atlas.height());
    copy->draw(atlas, 0, 0);
    sheet_.push_back({title, std::move(copy)});
}

void Output::writeContactSheet() const {
    if (options_.contactSheet.empty() || sheet_.empty()) return;
    // Atlases side by side in rows, each under its title, on a chequer that shows transparency.
    constexpr int WIDTH = 2400, PAD = 24, TITLE = 44;
    // The top left corner is that of the title; the picture starts TITLE below it.
    struct Spot {
        const SheetEntry* entry;
        int x, y;
        double scale;
    };
    std::vector<Spot> spots;
    int x = PAD, y = PAD, rowHeight = 0;
    for (const auto& e : sheet_) {
        // Shrinks to the 2352 px between the margins but never enlarges: a 4704 px atlas gets 0.5.
        const double scale = std::min(1.0, double(WIDTH - 2 * PAD) / e.picture->width());
        const int w = int(e.picture->width() * scale), h = int(e.picture->height() * scale);
        if (x + w + PAD > WIDTH) {
            x = PAD;
            y += rowHeight + TITLE + PAD;
            rowHeight = 0;
        }
        spots.push_back({&e, x, y, scale});
        x += w + PAD;
        rowHeight = std::max(rowHeight, h);
    }
    // Placing comes before drawing because the canvas needs its height up front.
    const int height = y + rowHeight + TITLE + PAD;
    Canvas sheet(WIDTH, height);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.16, 0.15, 0.2);
    cairo_paint(cr);
    for (const auto& s : spots) {
        const int w = int(s.entry->picture->width() * s.scale), h = int(s.entry->picture->height() * s.scale);
        for (int cy = 0; cy < h; cy += 16)
            for (int cx = 0; cx < w; cx += 16) {
                // The last tiles are trimmed to the picture: at w = 100 the tile at 96 is 4 px
                // wide.
                cairo_rectangle(cr, s.x + cx, s.y + TITLE + cy, std::min(16, w - cx), std::min(16, h - cy));
                const double v = ((cx / 16 + cy / 16) % 2) ? 0.42 : 0.5;
                cairo_set_source_rgb(cr, v, v, v);
                cairo_fill(cr);
            }
        art::text(cr, s.entry->title, {double(s.x), double(s.y), double(std::max(w, 300)), double(TITLE)}, 28,
                  art::WHITE, art::Align::Left, true, "Lato");
        cairo_save(cr);
        cairo_translate(cr, s.x, s.y + TITLE);
        cairo_scale(cr, s.scale, s.scale);
        cairo_set_source_surface(cr, s.entry->picture->surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    const auto png = sheet.png();
    const std::filesystem::path full(options_.contactSheet);
    if (full.has_parent_path()) std::filesystem::create_directories(full.parent_path());
    std::ofstream f(full, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!f) throw std::runtime_error("cannot write " + options_.contactSheet);
}

void generateAll(Output& out) {
    writeDocuments(out);
    writeEmbedded(out);
    writeThemeAtlases(out);
    writeSounds(out);
    writeLevels(out);
    writeChapterStrips(out);
    writeCards(out);
    writePromotions(out);
    writeSocialPictures(out);
    out.writeContactSheet();
}

} // namespace contentgen

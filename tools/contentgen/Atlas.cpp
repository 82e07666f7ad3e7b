/*
 * Packs separately drawn pictures into one sheet, describes that sheet as XML, derives a hit mask
 * from its alpha, and reads region lists and picture sizes back from file data. Pictures and names
 * gather in a list; the layout step fills the region list and the sheet together, and the XML and
 * mask are then made from those two. The layout has to run before the sheet or the mask is asked
 * for, because the sheet does not exist until then. The free functions at the end share no state
 * with the packer.
 */
#include "tools/contentgen/Atlas.h"

#include <pugixml.hpp>

#include <algorithm>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace contentgen {

namespace {
// Empty pixels between neighbours and along the sheet's edges; the width, row and height sums
// below all count them.
constexpr int GAP = 2;

// Meant for values between double quotes, so an apostrophe can stay as it is.
std::string escapeXml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}
} // namespace

void AtlasBuilder::add(std::string name, Canvas picture) {
    for (const auto& i : items_)
        if (i.name == name) throw std::runtime_error("atlas region '" + name + "' added twice");
    items_.push_back({std::move(name), std::make_unique<Canvas>(std::move(picture))});
}

void AtlasBuilder::build() {
    // Shelf packing: tallest first, left to right, a new row when the width runs out.
    std::vector<std::size_t> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indices leaves items_ in the order of adding, which regions_ keeps too; the stable
    // sort preserves that order among pictures of equal height.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return items_[a].picture->height() > items_[b].picture->height();
    });
    // Widest picture plus a gap on both sides, so an empty row can hold any picture. This may
    // exceed maxWidth_, and then it wins.
    int widest = 1;
    for (const auto& i : items_)
        widest = std::max(widest, i.picture->width() + 2 * GAP);
    // Doubles from 64 until the square holds about 1.3 times the padded area, the spare covering
    // unfilled row ends. A hundred 62x62 pictures take 409,600, times 1.3 is 532,480, so 512
    // (262,144) is too small and 1024 is chosen.
    const int width = std::max(widest, std::min(maxWidth_, [&] {
                                   long area = 0;
                                   for (const auto& i : items_)
                                       area += long(i.picture->width() + GAP) * (i.picture->height() + GAP);
                                   int w = 64;
                                   while (long(w) * w < area * 13 / 10 && w < maxWidth_)
                                       w *= 2;
                                   return w;
                               }()));
    std::vector<Region> placed(items_.size());
    int x = GAP, y = GAP, rowHeight = 0, usedWidth = 1;
    for (std::size_t idx : order) {
        const auto& p = *items_[idx].picture;
        if (x + p.width() + GAP > width) {
            x = GAP;
            y += rowHeight + GAP;
            rowHeight = 0;
        }
        placed[idx] = {items_[idx].name, x, y, p.width(), p.height()};
        x += p.width() + GAP;
        rowHeight = std::max(rowHeight, p.height());
        usedWidth = std::max(usedWidth, x);
    }
    // A single 10x10 picture lands at (2, 2) and gives a 14x14 sheet, as both sums are 2 + 10 + 2.
    const int height = std::max(1, y + rowHeight + GAP);
    atlas_ = std::make_unique<Canvas>(usedWidth, height);
    for (std::size_t i = 0; i < items_.size(); ++i)
        atlas_->draw(*items_[i].picture, placed[i].x, placed[i].y);
    regions_ = std::move(placed);
}

std::string AtlasBuilder::xml(const std::string& imagePath) const {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TextureAtlas imagePath=\"" << escapeXml(imagePath)
        << "\">\n";
    for (const auto& r : regions_)
        out << "  <SubTexture name=\"" << escapeXml(r.name) << "\" x=\"" << r.x << "\" y=\"" << r.y
            << "\" width=\"" << r.width << "\" height=\"" << r.height << "\"/>\n";
    out << "</TextureAtlas>\n";
    return out.str();
}

Canvas AtlasBuilder::mask() const {
    Canvas m(atlas_->width(), atlas_->height());
    cairo_t* cr = m.cr();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_surface_flush(m.surface());
    unsigned char* data = cairo_image_surface_get_data(m.surface());
    const int stride = cairo_image_surface_get_stride(m.surface());
    cairo_surface_flush(atlas_->surface());
    const unsigned char* src = cairo_image_surface_get_data(atlas_->surface());
    const int srcStride = cairo_image_surface_get_stride(atlas_->surface());
    for (int y = 0; y < m.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        const auto* in = reinterpret_cast<const std::uint32_t*>(src + std::size_t(y) * srcStride);
        for (int x = 0; x < m.width(); ++x)
            if ((in[x] >> 24) > 96) row[x] = 0xFF000000u;
    }
    // The pixels were written past cairo, which must be told before it uses the surface again.
    cairo_surface_mark_dirty(m.surface());
    return m;
}

std::optional<std::pair<int, int>> pictureSize(std::span<const std::uint8_t> b) {
    auto be16 = [&](std::size_t at) { return int(b[at]) << 8 | int(b[at + 1]); };
    if (b.size() >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
        return std::pair{be16(16) << 16 | be16(18), be16(20) << 16 | be16(22)};
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        std::size_t at = 2;
        // A segment is FF, a marker and a two-byte length that counts itself but not the marker,
        // hence the step of 2 + length. A frame header has its height at at + 5 and width at at +
        // 7, so at + 8 is the last byte read.
        while (at + 9 < b.size()) {
            if (b[at] != 0xFF) return std::nullopt;
            const int marker = b[at + 1];
            const int length = be16(at + 2);
            // Start-of-frame markers (baseline, extended, progressive...), not DHT/JPG/DAC.
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
                return std::pair{be16(at + 7), be16(at + 5)};
            at += 2 + std::size_t(length);
        }
    }
    return std::nullopt;
}

std::vector<Region> parseAtlasXml(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return {};
    std::vector<Region> out;
    // A missing attribute becomes an empty name or 0; children with other tags are passed over.
    for (auto node : doc.document_element().children("SubTexture"))
        out.push_back({node.attribute("name").as_string(), node.attribute("x").as_int(),
                       node.attribute("y").as_int(), node.attribute("width").as_int(),
                       node.attribute("height").as_int()});
    return out;
}

} // namespace contentgen

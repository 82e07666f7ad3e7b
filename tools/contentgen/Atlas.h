#pragma once

#include "tools/contentgen/Canvas.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace contentgen {

/// One region of an atlas, as written in its SubTexture XML.
struct Region {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

/// Packs named pictures into one atlas picture with its SubTexture description (the format of
/// platform/display/ATLAS-FORMAT.md: `<TextureAtlas imagePath=...><SubTexture name x y width
/// height/>...`). Pictures are stored untrimmed, 2 pixels apart, in rows of falling height.
class AtlasBuilder {
public:
    explicit AtlasBuilder(int maxWidth = 2048) : maxWidth_(maxWidth) {}

    /// Adds a picture; names must be unique.
    void add(std::string name, Canvas picture);
    /// Lays the pictures out and draws the atlas. Call once, after the last `add`.
    void build();

    [[nodiscard]] const Canvas& picture() const { return *atlas_; }
    [[nodiscard]] const std::vector<Region>& regions() const { return regions_; }
    /// The SubTexture XML naming `imagePath` as its picture.
    [[nodiscard]] std::string xml(const std::string& imagePath) const;
    /// The hit mask: the atlas's size and layout, black where a picture has alpha above 96,
    /// white (green 255) elsewhere.
    [[nodiscard]] Canvas mask() const;

private:
    struct Item {
        std::string name;
        std::unique_ptr<Canvas> picture;
    };
    int maxWidth_;
    std::vector<Item> items_;
    std::vector<Region> regions_;
    std::unique_ptr<Canvas> atlas_;
};

/// Width and height of a PNG or JPEG file, read from its header; null when it is neither.
[[nodiscard]] std::optional<std::pair<int, int>> pictureSize(std::span<const std::uint8_t> bytes);

/// Reads SubTexture regions out of an atlas XML; empty on malformed input.
[[nodiscard]] std::vector<Region> parseAtlasXml(const std::string& xml);

} // namespace contentgen

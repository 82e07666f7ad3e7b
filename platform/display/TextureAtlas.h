#pragma once

#include "platform/display/SubTexture.h"
#include "platform/display/Texture.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::display {

/// Named regions of one texture, read from the SubTexture XML described in
/// platform/display/ATLAS-FORMAT.md.
///
/// Names are compared as UTF-8 byte strings: lookup is exact, and the prefix lookups sort by
/// name in byte order (code-point order, so "Símbolo 30002" follows "Símbolo 30001").
///
///     auto atlas = TextureAtlas::fromXml(texture, xmlText);
///     auto icon = atlas->getTexture("icons/flag");              // null when missing
///     auto frames = atlas->getTextures("Símbolo 30");           // sorted by name
class TextureAtlas {
public:
    /// A region as described by the XML: `region` in the atlas texture's pixels, `frame` when
    /// the picture was trimmed (see Texture::frame).
    struct Entry {
        Rectangle region;
        std::optional<Rectangle> frame;
    };

    explicit TextureAtlas(std::shared_ptr<Texture> texture);
    /// Parses `xml`. A malformed document (or a missing <TextureAtlas> root) logs one error and
    /// gives an atlas with no regions; entries with a missing name or size are skipped with one
    /// error each. A null texture uses the placeholder.
    [[nodiscard]] static std::shared_ptr<TextureAtlas> fromXml(std::shared_ptr<Texture> texture,
                                                               std::string_view xml);

    /// The region `name` exactly, or null.
    [[nodiscard]] std::shared_ptr<Texture> getTexture(const std::string& name) const;
    /// Every region whose name starts with `prefix` ("" for all), sorted by name.
    [[nodiscard]] std::vector<std::shared_ptr<Texture>> getTextures(const std::string& prefix = "") const;
    /// Their names, sorted.
    [[nodiscard]] std::vector<std::string> getNames(const std::string& prefix = "") const;
    /// The described region and frame of `name` (e.g. for pixel tests against the atlas picture).
    [[nodiscard]] std::optional<Entry> getEntry(const std::string& name) const;
    [[nodiscard]] bool hasTexture(const std::string& name) const { return entries_.count(name) != 0; }

    /// Adds or replaces a region.
    void addRegion(const std::string& name, const Rectangle& region,
                   std::optional<Rectangle> frame = std::nullopt);
    void removeRegion(const std::string& name);
    [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
    [[nodiscard]] size_t size() const { return entries_.size(); }
    /// Disposes the atlas texture (every region stops drawing).
    void dispose();

private:
    std::shared_ptr<Texture> texture_;
    std::map<std::string, Entry> entries_;                         // byte order = sort order
    mutable std::map<std::string, std::shared_ptr<Texture>> made_; // sub-textures handed out
};

} // namespace platform::display

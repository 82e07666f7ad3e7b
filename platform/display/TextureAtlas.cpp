/*
 * Reads a SubTexture XML into named regions and cuts them out of one shared texture on demand.
 * Parsing and addRegion only record descriptions in entries_; the sub-texture itself is built by
 * the first getTexture for its name and then kept in made_. The two maps share their keys, so code
 * that changes an entry must also drop its cached sub-texture.
 */
#include "platform/display/TextureAtlas.h"

#include "platform/host/Numbers.h"
#include "platform/host/Xml.h"

#include <cmath>
#include <cstdio>

namespace platform::display {

namespace {

// The attribute as a finite number; `fallback` when it is missing, none when it is not a number.
std::optional<double> numberAttribute(const host::XmlElement& node, std::string_view name,
                                      std::optional<double> fallback) {
    // A missing attribute and a bad one must stay distinct: the first gives the fallback, the
    // second gives none, which makes fromXml skip the whole entry. Infinity and NaN count as bad.
    const auto text = node.attribute(name);
    if (!text) return fallback;
    const auto value = host::parseDouble(*text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

} // namespace

// Replacing null here keeps texture_ non-null, so getTexture can cut regions from it without a
// test.
TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture)
    : texture_(texture ? std::move(texture) : Texture::placeholder()) {}

std::shared_ptr<TextureAtlas> TextureAtlas::fromXml(std::shared_ptr<Texture> texture, std::string_view xml) {
    auto atlas = std::make_shared<TextureAtlas>(std::move(texture));
    const auto parsed = host::XmlDocument::parse(xml);
    if (!parsed) {
        std::fprintf(stderr, "[display] texture atlas XML is malformed (%s, line %d): the atlas is empty\n",
                     parsed.error.c_str(), parsed.line);
        return atlas;
    }
    const host::XmlElement& root = parsed.document->root();
    if (root.name() != "TextureAtlas") {
        std::fprintf(stderr, "[display] texture atlas XML has no <TextureAtlas> root: the atlas is empty\n");
        return atlas;
    }
    for (const host::XmlElement* node : root.children("SubTexture")) {
        const std::string name(node->attribute("name").value_or(""));
        // Width and height are tested here because the 0.0 fallback below would turn a missing
        // size into an empty region.
        if (name.empty() || !node->attribute("width") || !node->attribute("height")) {
            std::fprintf(stderr,
                         "[display] texture atlas: SubTexture without name, width or height skipped ('%s')\n",
                         name.c_str());
            continue;
        }
        const auto x = numberAttribute(*node, "x", 0.0), y = numberAttribute(*node, "y", 0.0);
        const auto w = numberAttribute(*node, "width", 0.0), h = numberAttribute(*node, "height", 0.0);
        const auto fx = numberAttribute(*node, "frameX", 0.0), fy = numberAttribute(*node, "frameY", 0.0);
        const auto fw = numberAttribute(*node, "frameWidth", 0.0),
                   fh = numberAttribute(*node, "frameHeight", 0.0);
        if (!x || !y || !w || !h || !fx || !fy || !fw || !fh) {
            std::fprintf(
                stderr,
                "[display] texture atlas: SubTexture '%s' has a value that is not a number: skipped\n",
                name.c_str());
            continue;
        }
        std::optional<Rectangle> frame;
        // Missing frame sizes fall back to 0, so an untrimmed entry gets no frame, and a frameX or
        // frameY without both sizes is ignored.
        if (*fw > 0 && *fh > 0) frame = Rectangle{*fx, *fy, *fw, *fh};
        // When a name occurs twice in the XML, the later entry wins.
        atlas->addRegion(name, Rectangle{*x, *y, *w, *h}, frame);
    }
    return atlas;
}

void TextureAtlas::addRegion(const std::string& name, const Rectangle& region,
                             std::optional<Rectangle> frame) {
    entries_[name] = Entry{region, frame};
    // The next getTexture then builds from the new region; holders of the old sub-texture keep the
    // old one.
    made_.erase(name);
}

void TextureAtlas::removeRegion(const std::string& name) {
    entries_.erase(name);
    made_.erase(name);
}

std::shared_ptr<Texture> TextureAtlas::getTexture(const std::string& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    // The slot is created only after the name is known to exist, so failed lookups leave nothing
    // in the cache. Repeated calls return the same object.
    auto& made = made_[name];
    if (!made) made = SubTexture::create(texture_, it->second.region, it->second.frame);
    return made;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> names;
    // Names with a common prefix are neighbours in the sorted map, so the scan can stop at the
    // first mismatch. With "a1", "b1", "b2", "c1" and prefix "b" it starts at "b1" and stops at
    // "c1".
    for (auto it = entries_.lower_bound(prefix);
         it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        names.push_back(it->first);
    return names;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(const std::string& prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    for (const auto& name : getNames(prefix))
        out.push_back(getTexture(name));
    return out;
}

std::optional<TextureAtlas::Entry> TextureAtlas::getEntry(const std::string& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

void TextureAtlas::dispose() {
    if (texture_) texture_->dispose();
    // Only the cached sub-textures go; entries_ stays, so names and descriptions can still be
    // read.
    made_.clear();
}

} // namespace platform::display

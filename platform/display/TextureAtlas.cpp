#include "platform/display/TextureAtlas.h"

#include <pugixml.hpp>

#include <cstdio>

namespace platform::display {

TextureAtlas::TextureAtlas(std::shared_ptr<Texture> texture)
    : texture_(texture ? std::move(texture) : Texture::placeholder()) {}

std::shared_ptr<TextureAtlas> TextureAtlas::fromXml(std::shared_ptr<Texture> texture, std::string_view xml) {
    auto atlas = std::make_shared<TextureAtlas>(std::move(texture));
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        std::fprintf(stderr, "[display] texture atlas XML is malformed (%s at offset %lld): the atlas is empty\n",
                     parsed.description(), static_cast<long long>(parsed.offset));
        return atlas;
    }
    const pugi::xml_node root = doc.child("TextureAtlas");
    if (!root) {
        std::fprintf(stderr, "[display] texture atlas XML has no <TextureAtlas> root: the atlas is empty\n");
        return atlas;
    }
    for (const pugi::xml_node node : root.children("SubTexture")) {
        const std::string name = node.attribute("name").as_string();
        const pugi::xml_attribute w = node.attribute("width"), h = node.attribute("height");
        if (name.empty() || !w || !h) {
            std::fprintf(stderr, "[display] texture atlas: SubTexture without name, width or height skipped ('%s')\n",
                         name.c_str());
            continue;
        }
        const Rectangle region{node.attribute("x").as_double(), node.attribute("y").as_double(), w.as_double(),
                               h.as_double()};
        std::optional<Rectangle> frame;
        const pugi::xml_attribute fw = node.attribute("frameWidth"), fh = node.attribute("frameHeight");
        if (fw && fh && fw.as_double() > 0 && fh.as_double() > 0)
            frame = Rectangle{node.attribute("frameX").as_double(), node.attribute("frameY").as_double(), fw.as_double(),
                              fh.as_double()};
        atlas->addRegion(name, region, frame);
    }
    return atlas;
}

void TextureAtlas::addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame) {
    entries_[name] = Entry{region, frame};
    made_.erase(name);
}

void TextureAtlas::removeRegion(const std::string& name) {
    entries_.erase(name);
    made_.erase(name);
}

std::shared_ptr<Texture> TextureAtlas::getTexture(const std::string& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    auto& made = made_[name];
    if (!made) made = SubTexture::create(texture_, it->second.region, it->second.frame);
    return made;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> names;
    for (auto it = entries_.lower_bound(prefix); it != entries_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        names.push_back(it->first);
    return names;
}

std::vector<std::shared_ptr<Texture>> TextureAtlas::getTextures(const std::string& prefix) const {
    std::vector<std::shared_ptr<Texture>> out;
    for (const auto& name : getNames(prefix)) out.push_back(getTexture(name));
    return out;
}

std::optional<TextureAtlas::Entry> TextureAtlas::getEntry(const std::string& name) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

void TextureAtlas::dispose() {
    if (texture_) texture_->dispose();
    made_.clear();
}

} // namespace platform::display

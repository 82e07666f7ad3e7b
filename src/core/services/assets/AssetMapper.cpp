#include "core/services/assets/AssetMapper.h"

#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"

#include <algorithm>
#include <cctype>

namespace game::core::services {

bool isValidAssetId(const std::string& id) {
    return std::any_of(id.begin(), id.end(), [](unsigned char c) { return std::isspace(c) == 0; });
}

namespace {

// Hands the GPU what an atlas or texture shows as it is registered (a level's set-up), not at
// the first frame that draws it.
void uploadGraphics(const std::any& resource) {
    using platform::display::Texture;
    using platform::display::TextureAtlas;
    if (const auto* atlas = std::any_cast<std::shared_ptr<TextureAtlas>>(&resource)) {
        if (*atlas && (*atlas)->texture()) (*atlas)->texture()->upload();
    } else if (const auto* texture = std::any_cast<std::shared_ptr<Texture>>(&resource)) {
        if (*texture) (*texture)->upload();
    }
}

} // namespace

void AssetMapper::registerAsset(const std::string& id, std::shared_ptr<Asset> asset) {
    if (!asset) return;
    uploadGraphics(asset->getResource());
    mapping[id] = std::move(asset);
}

std::shared_ptr<Asset> AssetMapper::get(const std::string& id) const {
    auto it = mapping.find(id);
    if (it == mapping.end() || !it->second->getResource().has_value()) return nullptr;
    return it->second;
}

namespace {

// Frees the graphics memory a resource holds. Only atlases and textures hold any.
void freeGraphics(const std::any& resource) {
    using platform::display::Texture;
    using platform::display::TextureAtlas;
    if (const auto* atlas = std::any_cast<std::shared_ptr<TextureAtlas>>(&resource)) {
        if (*atlas) (*atlas)->dispose();
    } else if (const auto* texture = std::any_cast<std::shared_ptr<Texture>>(&resource)) {
        if (*texture) (*texture)->dispose();
    }
}

} // namespace

bool AssetMapper::unmap(const std::string& id) {
    auto it = mapping.find(id);
    if (it == mapping.end()) return false;
    auto asset = it->second;
    mapping.erase(it);
    if (asset) {
        freeGraphics(asset->getResource());
        asset->setResource({});
    }
    return true;
}

bool AssetMapper::unregister(const std::string& text) {
    // The text is an id or a namespace, i.e. data: it is matched literally, anywhere in the id
    // (what an unanchored pattern made of the escaped text matches). A blank text would match
    // everything; it removes nothing instead.
    if (!isValidAssetId(text)) return false;
    std::vector<std::string> matching;
    for (const auto& [id, asset] : mapping)
        if (id.find(text) != std::string::npos) matching.push_back(id);
    for (const auto& id : matching)
        unmap(id);
    return !matching.empty();
}

bool AssetMapper::checkType(const std::shared_ptr<Asset>& asset, const std::string& kind) {
    return asset && asset->type == kind;
}

std::vector<std::string> AssetMapper::ids() const {
    std::vector<std::string> out;
    out.reserve(mapping.size());
    for (const auto& entry : mapping)
        out.push_back(entry.first);
    return out;
}

} // namespace game::core::services

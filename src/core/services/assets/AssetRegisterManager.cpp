/*
 * Keeps one register per kind text and sends each resource to the register of its kind. The
 * constructor fills the map, and the other methods leave it unchanged.
 */
#include "core/services/assets/AssetRegisterManager.h"

namespace game::core::services {

AssetRegisterManager::AssetRegisterManager(std::shared_ptr<AssetMapper> mapper,
                                           SWFAssetRegister::Store store) {
    // The key is the register's own type text, so lookup and register cannot disagree about the
    // kind. A second register of the same type would replace the first.
    auto add = [this](std::unique_ptr<AssetRegisterInterface> r) {
        const std::string type = r->type();
        registers_[type] = std::move(r);
    };
    add(std::make_unique<SWFAssetRegister>(mapper, std::move(store)));
    add(std::make_unique<AtlasAssetRegister>(mapper));
    add(std::make_unique<TextureAssetRegister>(mapper));
    add(std::make_unique<XmlAssetRegister>(mapper));
    add(std::make_unique<JsonAssetRegister>(mapper));
    add(std::make_unique<FontAssetRegister>(mapper));
    add(std::make_unique<BitmapAssetRegister>(mapper));
    add(std::make_unique<SoundAssetRegister>(mapper));
}

bool AssetRegisterManager::registerAsset(const std::string& type, const std::string& id,
                                         const std::any& resource) {
    auto* r = registerOf(type);
    return r && r->registerAsset(id, resource);
}

// The map keeps ownership: the pointer is valid as long as this manager lives and must not be
// deleted.
AssetRegisterInterface* AssetRegisterManager::registerOf(const std::string& type) const {
    auto it = registers_.find(type);
    return it == registers_.end() ? nullptr : it->second.get();
}

} // namespace game::core::services

/*
 * Serves ready-made resources by id, on top of one shared mapper and the registers that fill it.
 * Registration goes to the register of the kind, and the movie register comes back through the
 * lambda given in the constructor for each file it makes. The getters read the mapper and turn a
 * missing id or a wrong type into null or an empty value.
 */
#include "core/services/assets/AssetsManager.h"

#include "platform/display/Image.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/ImageDecoder.h"

#include <utility>

namespace game::core::services {

using platform::display::Image;
using platform::display::Texture;
using platform::display::TextureAtlas;

// The movie register stores each file through the kind's own register of this manager (the
// same path `registerAsset` takes, without going through an override of it again).
AssetsManager::AssetsManager()
    : mapper_(std::make_shared<AssetMapper>()),
      registers_(mapper_, [this](const std::string& kind, const std::string& id, const std::any& resource) {
          // This runs during a later registration, not during construction, so it may name
          // `registers_` while that is still being built. It holds `this`, so the manager has to
          // stay at its address.
          return registers_.registerAsset(kind, id, resource);
      }) {
    serviceInstance = this;
}

AssetsManager::~AssetsManager() {
    // If a newer manager has taken over the pointer, the end of the older one must not clear it.
    if (serviceInstance == this) serviceInstance = nullptr;
}

void AssetsManager::registerAsset(const std::string& type, const std::string& keyNamespace,
                                  std::any resource) {
    if (!resource.has_value()) return;
    registers_.registerAsset(type, keyNamespace, resource);
}

bool AssetsManager::unregister(const std::string& keyNamespace, Unregister which) {
    return which == Unregister::AllDependencies ? mapper_->unregister(keyNamespace)
                                                : mapper_->unmap(keyNamespace);
}

std::any AssetsManager::getResource(const std::string& keyNamespace) const {
    auto asset = mapper_->get(keyNamespace);
    return asset ? asset->getResource() : std::any{};
}

std::string AssetsManager::getType(const std::string& keyNamespace) const {
    auto asset = mapper_->get(keyNamespace);
    return asset ? asset->type : std::string{};
}

std::shared_ptr<Image> AssetsManager::getImage(const std::string& keyNamespace) const {
    // The kind is checked first, so an id holding an atlas or a bitmap gives no image. The texture
    // is shared between the images made from it.
    if (!AssetMapper::checkType(mapper_->get(keyNamespace), AssetTypes::TEXTURE)) return nullptr;
    auto texture = getResourceAs<Texture>(keyNamespace);
    return texture ? Image::create(std::move(texture)) : nullptr;
}

std::shared_ptr<platform::host::Bitmap> AssetsManager::getBitmap(const std::string& keyNamespace) const {
    // No kind check here: an entry whose resource is not a `shared_ptr<Bitmap>` fails the cast and
    // gives null.
    return getResourceAs<platform::host::Bitmap>(keyNamespace);
}

std::shared_ptr<TextureAtlas> AssetsManager::getAtlas(const std::string& keyNamespace) const {
    return getResourceAs<TextureAtlas>(keyNamespace);
}

std::shared_ptr<Texture> AssetsManager::getTextureFromAtlas(const std::string& keyNamespace,
                                                            const std::string& textureName) const {
    if (!AssetMapper::checkType(mapper_->get(keyNamespace), AssetTypes::ATLAS)) return nullptr;
    auto atlas = getAtlas(keyNamespace);
    // A null atlas is tested before the region is looked up; `getImageFromAtlas` relies on null
    // coming back for either failure.
    return atlas ? atlas->getTexture(textureName) : nullptr;
}

std::shared_ptr<Image> AssetsManager::getImageFromAtlas(const std::string& keyNamespace,
                                                        const std::string& textureName) const {
    auto texture = getTextureFromAtlas(keyNamespace, textureName);
    return texture ? Image::create(std::move(texture)) : nullptr;
}

} // namespace game::core::services

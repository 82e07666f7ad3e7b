#pragma once

#include "core/di/Service.h"
#include "core/services/assets/AssetMapper.h"
#include "core/services/assets/AssetRegisterManager.h"
#include "core/services/assets/AssetTypes.h"

#include <any>
#include <memory>
#include <string>

namespace platform::display {
class Image;
class Texture;
class TextureAtlas;
} // namespace platform::display
namespace platform::host {
struct Bitmap;
}

namespace game::core::services {

/// The game's registry of ready-to-use resources by text id (service "asset_manager"): texture
/// atlases, textures, bitmaps, sounds, parsed XML and JSON documents, font records.
///
/// Ids: a resource registered directly takes the id it is given ("ui.theme"); a movie class
/// registered as "swf" under a namespace stores each of its files under
/// "<namespace>.<kind>.<name>" ("ui.texture.tutorial_down_arrow", "level.00.01.atlas.gameObjects"),
/// making its textures and parsing its documents anew for every registration. The class itself
/// is not stored. Registering an atlas or texture uploads it to the GPU at once (when a renderer
/// is live), so a level's set-up, not its first frame, pays for it; removing one frees its
/// graphics memory at once.
///
/// Nothing is reported: a blank id, a refused resource or an unknown kind leave the store as it
/// was, and every getter answers null for an id it cannot serve. Frame thread only.
class AssetsManager : public di::Service {
public:
    /// The asset manager made last (the game has one); null when none lives.
    inline static AssetsManager* serviceInstance = nullptr;

    AssetsManager();
    ~AssetsManager() override;

    /// Hands `resource` to the register of kind `type` (AssetTypes; see Asset for the C++ type
    /// of each kind) under the id `keyNamespace` (for "swf": the namespace). An empty resource,
    /// a kind without a register and a refused resource are ignored. Storing under an id in use
    /// replaces the entry without freeing the old resource.
    /// (The operation the asset manager's contract calls `register`, a reserved word in C++.)
    virtual void registerAsset(const std::string& type, const std::string& keyNamespace, std::any resource);

    /// Which entries `unregister` removes.
    enum class Unregister {
        /// The entry of exactly this id.
        ExactId,
        /// Every entry whose id contains the text anywhere, taken literally (a namespace removes
        /// everything under it: "level.00.01" removes the whole level;
        /// "ui.theme.extensiongameplay_extension" also removes the game sounds stored under it).
        AllDependencies,
    };

    /// Removes the entries `which` names. True when at least one entry went.
    ///
    ///     assets.unregister("level.00.01", AssetsManager::Unregister::AllDependencies);
    bool unregister(const std::string& keyNamespace, Unregister which = Unregister::ExactId);

    /// The resource under the id; empty when there is none.
    [[nodiscard]] std::any getResource(const std::string& keyNamespace) const;
    /// The resource under the id as `std::shared_ptr<T>`; null when there is none or it is another type.
    template <class T> [[nodiscard]] std::shared_ptr<T> getResourceAs(const std::string& keyNamespace) const {
        const auto resource = getResource(keyNamespace);
        const auto* p = std::any_cast<std::shared_ptr<T>>(&resource);
        return p ? *p : nullptr;
    }
    /// The kind of the asset under the id; empty when there is none.
    [[nodiscard]] std::string getType(const std::string& keyNamespace) const;

    /// A new image showing the texture under the id, when the id holds a "texture"; else null.
    [[nodiscard]] std::shared_ptr<platform::display::Image> getImage(const std::string& keyNamespace) const;
    [[nodiscard]] std::shared_ptr<platform::host::Bitmap> getBitmap(const std::string& keyNamespace) const;
    [[nodiscard]] std::shared_ptr<platform::display::TextureAtlas>
    getAtlas(const std::string& keyNamespace) const;
    /// The sub-texture `textureName` of the atlas under the id; null when the id holds no atlas
    /// or the atlas has no such region.
    [[nodiscard]] std::shared_ptr<platform::display::Texture>
    getTextureFromAtlas(const std::string& keyNamespace, const std::string& textureName) const;
    /// A new image on that sub-texture, or null.
    [[nodiscard]] std::shared_ptr<platform::display::Image>
    getImageFromAtlas(const std::string& keyNamespace, const std::string& textureName) const;

    [[nodiscard]] AssetMapper& mapper() { return *mapper_; }
    [[nodiscard]] const AssetMapper& mapper() const { return *mapper_; }

private:
    std::shared_ptr<AssetMapper> mapper_;
    AssetRegisterManager registers_;
};

} // namespace game::core::services

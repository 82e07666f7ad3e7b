#pragma once

#include "core/services/assets/AssetMapper.h"
#include "core/services/assets/AssetTypes.h"

#include <any>
#include <functional>
#include <memory>
#include <string>

namespace platform::movie {
class MovieClass;
}

namespace game::core::services {

/// A register stores resources of one kind in the shared mapper.
class AssetRegisterInterface {
public:
    virtual ~AssetRegisterInterface() = default;
    /// Stores `resource` under `id`; false (nothing stored) for a blank id or a resource the
    /// register does not accept.
    virtual bool registerAsset(const std::string& id, const std::any& resource) = 0;
    [[nodiscard]] virtual const std::string& type() const = 0;
};

/// The base register: checks the id and the resource, then stores an `Asset` of its `TYPE`,
/// replacing any entry of that id. Each kind's register overrides `accepts`.
class AssetRegister : public AssetRegisterInterface {
public:
    AssetRegister(std::shared_ptr<AssetMapper> mapper, std::string type = AssetTypes::NONE)
        : TYPE(std::move(type)), mapper_(std::move(mapper)) {}

    bool registerAsset(const std::string& id, const std::any& resource) override;
    [[nodiscard]] const std::string& type() const override { return TYPE; }
    /// True when `resource` is of this register's kind (see Asset for the C++ types).
    [[nodiscard]] virtual bool accepts(const std::any& resource) const;

    const std::string TYPE;

protected:
    std::shared_ptr<AssetMapper> mapper_;
};

#define QM_ASSET_REGISTER(Name, Kind)                                                                        \
    class Name : public AssetRegister {                                                                      \
    public:                                                                                                  \
        explicit Name(std::shared_ptr<AssetMapper> mapper) : AssetRegister(std::move(mapper), Kind) {}       \
        [[nodiscard]] bool accepts(const std::any& resource) const override;                                 \
    };

/// Exactly a `std::shared_ptr<TextureAtlas>`.
QM_ASSET_REGISTER(AtlasAssetRegister, AssetTypes::ATLAS)
/// Exactly a `std::shared_ptr<Texture>` (a whole texture or a sub-texture).
QM_ASSET_REGISTER(TextureAssetRegister, AssetTypes::TEXTURE)
/// Exactly a parsed XML document, `std::shared_ptr<platform::host::XmlDocument>` (platform/host/Xml.h).
QM_ASSET_REGISTER(XmlAssetRegister, AssetTypes::XML)
/// A `std::shared_ptr<platform::Object>` holding an object or an array.
QM_ASSET_REGISTER(JsonAssetRegister, AssetTypes::JSON)
/// A `std::shared_ptr<platform::Object>` holding an object (a font record).
QM_ASSET_REGISTER(FontAssetRegister, AssetTypes::FONT)
/// A `std::shared_ptr<platform::host::Bitmap>` with valid pixels.
QM_ASSET_REGISTER(BitmapAssetRegister, AssetTypes::BITMAP)
/// A `std::shared_ptr<platform::host::Sound>`.
QM_ASSET_REGISTER(SoundAssetRegister, AssetTypes::SOUND)

#undef QM_ASSET_REGISTER

/// The movie-class register (kind "swf"): stores nothing itself. Given a
/// `std::shared_ptr<const MovieClass>` and a namespace, it makes a resource of every constant
/// named `<kind>_<name>` and hands it to `store` with the kind and the id
/// "<namespace>.<kind>.<name>" (split at the first underscore), so each passes its kind's own
/// register. Every registration makes its own textures and parses its own documents.
///
/// Constants without an underscore, and kinds without a register, are left out. A constant whose
/// file cannot be made into its kind (an undecodable picture, a document that does not parse, an
/// atlas without its "xml_" partner) is logged and left out; the others are still stored.
class SWFAssetRegister : public AssetRegister {
public:
    using Store =
        std::function<bool(const std::string& kind, const std::string& id, const std::any& resource)>;

    SWFAssetRegister(std::shared_ptr<AssetMapper> mapper, Store store)
        : AssetRegister(std::move(mapper), AssetTypes::SWF), store_(std::move(store)) {}

    bool registerAsset(const std::string& keyNamespace, const std::any& resource) override;
    [[nodiscard]] bool accepts(const std::any& resource) const override;

    /// The id a constant gets under `keyNamespace`, or empty when the name has no "_".
    [[nodiscard]] static std::string idOf(const std::string& keyNamespace, const std::string& constant);
    /// The resource made from a constant of `movieClass` for its kind; empty when it cannot be made.
    [[nodiscard]] static std::any makeResource(const platform::movie::MovieClass& movieClass,
                                               const std::string& constant);

private:
    Store store_;
};

} // namespace game::core::services

#pragma once

#include <any>
#include <string>
#include <utility>

namespace game::core::services {

/// One stored resource and the kind (AssetTypes) of the register that stored it.
///
/// The resource is held in a `std::any` with one C++ type per kind:
///
/// | kind      | held as                                          |
/// |-----------|--------------------------------------------------|
/// | "atlas"   | `std::shared_ptr<platform::display::TextureAtlas>` |
/// | "texture" | `std::shared_ptr<platform::display::Texture>`      |
/// | "xml"     | `std::shared_ptr<platform::host::XmlDocument>`     |
/// | "json"    | `std::shared_ptr<platform::Object>` (object or array; mutable, one per registration) |
/// | "font"    | `std::shared_ptr<platform::Object>` (an object)    |
/// | "bitmap"  | `std::shared_ptr<platform::host::Bitmap>`          |
/// | "sound"   | `std::shared_ptr<platform::host::Sound>`           |
class Asset {
public:
    Asset(std::string type, std::any resource) : type(std::move(type)), resource_(std::move(resource)) {}

    std::string type;

    [[nodiscard]] const std::any& getResource() const { return resource_; }
    void setResource(std::any resource) { resource_ = std::move(resource); }

private:
    std::any resource_;
};

} // namespace game::core::services

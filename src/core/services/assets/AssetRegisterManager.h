#pragma once

#include "core/services/assets/AssetRegister.h"

#include <any>
#include <map>
#include <memory>
#include <string>

namespace game::core::services {

/// The registers by kind text: "swf", "atlas", "texture", "xml", "json", "font", "bitmap",
/// "sound", all storing into one mapper. The movie register stores its files through `store`.
class AssetRegisterManager {
public:
    AssetRegisterManager(std::shared_ptr<AssetMapper> mapper, SWFAssetRegister::Store store);

    /// Hands `resource` to the register of kind `type`; false for a kind without a register or
    /// when the register refused it.
    bool registerAsset(const std::string& type, const std::string& id, const std::any& resource);
    /// The register of a kind, or null.
    [[nodiscard]] AssetRegisterInterface* registerOf(const std::string& type) const;

private:
    std::map<std::string, std::unique_ptr<AssetRegisterInterface>> registers_;
};

} // namespace game::core::services

#pragma once

#include "core/services/assets/Asset.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game::core::services {

/// The asset store: one `Asset` per id. An id is any text that is not empty and not only white
/// space (the registers check that before storing).
class AssetMapper {
public:
    /// Stores `asset` under `id`, replacing the entry there. The replaced resource is dropped,
    /// not disposed: whoever still shows it keeps it working.
    void registerAsset(const std::string& id, std::shared_ptr<Asset> asset);
    /// The asset under `id` when its resource is set; null otherwise.
    [[nodiscard]] std::shared_ptr<Asset> get(const std::string& id) const;
    /// Removes the entry of exactly `id`, freeing the graphics memory of an atlas or texture
    /// (bitmaps, sounds and documents are only dropped). False when there was none.
    bool unmap(const std::string& id);
    /// Removes every entry whose id contains `text` (see AssetsManager::unregister). True when at
    /// least one went.
    bool unregister(const std::string& text);
    /// True when `asset` exists and is of kind `kind`.
    [[nodiscard]] static bool checkType(const std::shared_ptr<Asset>& asset, const std::string& kind);

    [[nodiscard]] std::vector<std::string> ids() const;
    [[nodiscard]] std::size_t size() const { return mapping.size(); }

    std::map<std::string, std::shared_ptr<Asset>> mapping;
};

/// True when `id` can name an asset: not empty once leading and trailing white space is removed.
[[nodiscard]] bool isValidAssetId(const std::string& id);

} // namespace game::core::services

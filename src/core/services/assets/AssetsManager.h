#pragma once

#include "core/di/Service.h"

#include <any>
#include <map>
#include <memory>
#include <string>

namespace game::core::services {

/// Resolves assets by id from registered atlases, movies and files (service "asset_manager").
///
/// Still minimal: what start-up needs. `registerAsset` keeps the resource under its id with its
/// kind (a movie class registered as "swf" is kept whole under its namespace; splitting it into
/// its files under "<namespace>.<kind>.<name>" comes with the asset registers), and
/// `getResource`/`getType` read it back. It takes no constructor argument.
class AssetsManager : public di::Service {
public:
    AssetsManager() = default;

    /// Keeps `resource` under `keyNamespace` as an asset of kind `type` (AssetTypes), replacing
    /// what was there. An empty resource or an id that is empty or only white space is ignored.
    /// (The operation the asset manager's contract calls `register`, a reserved word in C++.)
    virtual void registerAsset(const std::string& type, const std::string& keyNamespace, std::any resource);
    /// The resource under the id; empty when there is none.
    [[nodiscard]] std::any getResource(const std::string& keyNamespace) const;
    /// The kind of the asset under the id; empty when there is none.
    [[nodiscard]] std::string getType(const std::string& keyNamespace) const;

private:
    struct Asset {
        std::string type;
        std::any resource;
    };
    std::map<std::string, Asset> mapping_;
};

} // namespace game::core::services

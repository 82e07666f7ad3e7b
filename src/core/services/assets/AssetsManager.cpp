#include "core/services/assets/AssetsManager.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace game::core::services {

void AssetsManager::registerAsset(const std::string& type, const std::string& keyNamespace, std::any resource) {
    const bool blank = std::all_of(keyNamespace.begin(), keyNamespace.end(),
                                   [](unsigned char c) { return std::isspace(c) != 0; });
    if (blank || !resource.has_value()) return;
    mapping_[keyNamespace] = Asset{type, std::move(resource)};
}

std::any AssetsManager::getResource(const std::string& keyNamespace) const {
    auto it = mapping_.find(keyNamespace);
    return it == mapping_.end() ? std::any{} : it->second.resource;
}

std::string AssetsManager::getType(const std::string& keyNamespace) const {
    auto it = mapping_.find(keyNamespace);
    return it == mapping_.end() ? std::string{} : it->second.type;
}

} // namespace game::core::services

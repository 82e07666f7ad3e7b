#pragma once
// Where a player would tap a hidden object: a point inside the object's silhouette, read from the
// level movie's own data (the items list and the hit mask under the level namespace), that no
// object drawn above it covers and that a touch of the screen reaches (no bar over it).

#include "content/LevelMovie.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/gameplay/hiddenObject/subviews/HiddenObjectBottomSubview.h"
#include "core/modules/gameplay/hiddenObject/subviews/HiddenObjectGamePlaySubview.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/Object.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

/// The level's item records as the level movie has them; empty when they do not read.
inline std::vector<game::content::LevelItem> levelItems(const game::core::services::AssetsManager& assets,
                                                        const std::string& ns) {
    const auto list = assets.getResourceAs<platform::Object>(ns + ".json.gameObjects");
    auto items = list ? game::content::readLevelItems(*list)
                      : decltype(game::content::readLevelItems(*list))::failure("");
    return items ? *items : std::vector<game::content::LevelItem>{};
}

/// A stage point on the object `name` where the scene draws it now (also while a hint pulse has
/// it grown), if any: inside its silhouette in the hit mask, outside the silhouettes of the items
/// listed before it that the scene still draws, and on the scene for a touch of the stage.
inline std::optional<platform::display::Point>
pointOnObject(game::core::modules::gameplay::HiddenObjectView& view, const std::string& name) {
    auto* scene = view.scene();
    if (!scene || !view.assetsManager || !scene->stage()) return std::nullopt;
    const auto& assets = *view.assetsManager;
    const std::string ns = view.getAssetsNamespace();
    const auto atlas = assets.getAtlas(ns + ".atlas.gameObjects");
    const auto mask = assets.getBitmap(ns + ".bitmap.gameObjects");
    const auto picture = scene->objectPicture(name);
    if (!atlas || !mask || !picture) return std::nullopt;
    // Whether the stage point lies inside the silhouette of the drawn item `other`.
    const auto inside = [&](const std::string& other, platform::display::Point global) {
        const auto entry = atlas->getEntry(other);
        const auto drawn = scene->objectPicture(other);
        if (!entry || !drawn) return false;
        const auto local = drawn->globalToLocal(global);
        if (local.x < 0 || local.y < 0 || local.x >= entry->region.width || local.y >= entry->region.height)
            return false;
        return game::content::isInsideObject(*mask, int(entry->region.x), int(entry->region.y), local.x,
                                             local.y);
    };
    const auto items = levelItems(assets, ns);
    const auto at =
        std::find_if(items.begin(), items.end(), [&name](const auto& i) { return i.name == name; });
    const auto entry = atlas->getEntry(name);
    if (at == items.end() || !entry) return std::nullopt;
    auto* stage = scene->stage();
    std::vector<platform::display::Point> candidates;
    for (double dy = 1; dy < entry->region.height; dy += 2)
        for (double dx = 1; dx < entry->region.width; dx += 2) {
            const auto global = picture->localToGlobal({dx, dy});
            if (!inside(name, global)) continue;
            const bool coveredAbove =
                std::any_of(items.begin(), at, [&](const auto& above) { return inside(above.name, global); });
            if (coveredAbove) continue;
            // Only points a touch of the stage brings to the scene (not under a bar).
            bool reaches = false;
            for (auto* hit = stage->hitTest(global); hit && !reaches; hit = hit->parent())
                reaches = hit == scene;
            if (reaches) candidates.push_back(global);
        }
    if (candidates.empty()) return std::nullopt;
    return candidates[candidates.size() / 2];
}

/// The names the label panel asks for now (fully shown labels only).
inline std::vector<std::string> labelledNames(game::core::modules::gameplay::HiddenObjectView& view) {
    std::vector<std::string> names;
    if (auto* panel = view.labels())
        for (const auto& label : panel->objectLabels())
            if (label->touchable() && label->alpha() >= 1) names.push_back(label->name());
    return names;
}

} // namespace test_support

#pragma once
// Where a player would tap a hidden object: a point inside the object's silhouette, read from the
// level movie's own data (the items list and the hit mask under the level namespace), that no
// object drawn above it covers and that a touch of the screen reaches (no bar over it).

#include "content/LevelMovie.h"
#include "core/modules/gameplay/hiddenObject/HiddenObjectView.h"
#include "core/modules/gameplay/hiddenObject/subviews/HiddenObjectBottomSubview.h"
#include "core/modules/gameplay/hiddenObject/subviews/HiddenObjectGamePlaySubview.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/host/Object.h"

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

/// A stage point on the object `name` of the scene, if any: inside its silhouette in the hit mask,
/// outside the silhouettes of the items listed before it that the scene still draws, and on the
/// scene for a touch of the stage.
inline std::optional<platform::display::Point>
pointOnObject(game::core::modules::gameplay::HiddenObjectView& view, const std::string& name) {
    auto* scene = view.scene();
    if (!scene || !view.assetsManager) return std::nullopt;
    const auto& assets = *view.assetsManager;
    const std::string ns = view.getAssetsNamespace();
    const auto atlas = assets.getAtlas(ns + ".atlas.gameObjects");
    const auto mask = assets.getBitmap(ns + ".bitmap.gameObjects");
    if (!atlas || !mask) return std::nullopt;
    const auto items = levelItems(assets, ns);
    const auto inside = [&](const game::content::LevelItem& item, double x, double y) {
        const auto entry = atlas->getEntry(item.name);
        if (!entry) return false;
        const double px = x - item.x, py = y - item.y;
        if (px < 0 || py < 0 || px >= entry->region.width || py >= entry->region.height) return false;
        return game::content::isInsideObject(*mask, int(entry->region.x), int(entry->region.y), px, py);
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        if (item.name != name) continue;
        const auto entry = atlas->getEntry(name);
        if (!entry) return std::nullopt;
        auto* stage = scene->stage();
        std::vector<platform::display::Point> candidates;
        for (double dy = 1; dy < entry->region.height; dy += 2)
            for (double dx = 1; dx < entry->region.width; dx += 2) {
                const double x = item.x + dx, y = item.y + dy;
                if (!inside(item, x, y)) continue;
                bool coveredAbove = false;
                for (std::size_t j = 0; j < i && !coveredAbove; ++j)
                    coveredAbove = scene->objectPicture(items[j].name) && inside(items[j], x, y);
                if (coveredAbove) continue;
                const auto global = scene->sceneLayer()->localToGlobal({x, y});
                if (!stage) continue;
                // Only points a touch of the stage brings to the scene (not under a bar).
                bool reaches = false;
                for (auto* hit = stage->hitTest(global); hit && !reaches; hit = hit->parent())
                    reaches = hit == scene;
                if (reaches) candidates.push_back(global);
            }
        if (candidates.empty()) return std::nullopt;
        return candidates[candidates.size() / 2];
    }
    return std::nullopt;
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

#pragma once
// A small hidden-star level made in memory: the 1500 x 844 scene, five items whose places and
// masks the tests know, the start record of a play of it, the embedded "ui" assets (the star),
// and where a finger reaches an object of a hidden-star play area.
//
// Scene pixels, items front to back:
//   crate  (300, 300) 100 x 100, difficulty 0; its left 40 columns transparent (outside its mask)
//   basket (240, 300) 100 x 100, difficulty 2, beneath the crate (its columns 60..99 under the
//          crate's transparent strip, 0..59 bare)
//   vase   (700, 300)  80 x 80,  difficulty 3
//   rock   (900, 500)  80 x 80,  "notouch"
//   sack   (1100, 200) 100 x 100, no difficulty

#include "core/modules/gameplay/genericGameplay/ModeStartData.h"
#include "core/modules/gameplay/hiddenStars/subviews/HiddenStarsGamePlaySubview.h"
#include "core/services/assets/AssetTypes.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/assets/EmbeddedAssets.h"
#include "embedded/BuiltInFiles.h"
#include "platform/display/Stage.h"
#include "platform/movie/MoviePackage.h"
#include "tests/support/GameplayTestMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support::hiddenstars {

/// The items list of the level.
inline const char* ITEMS = R"([{"name":"crate","x":300,"y":300,"difficulty":0},)"
                           R"({"name":"basket","x":240,"y":300,"difficulty":2},)"
                           R"({"name":"vase","x":700,"y":300,"difficulty":3},)"
                           R"({"name":"rock","x":900,"y":500,"type":"notouch"},)"
                           R"({"name":"sack","x":1100,"y":200}])";

/// The objects atlas: one row, 100 high.
inline const std::vector<AtlasRegion>& regions() {
    static const std::vector<AtlasRegion> r = {{"crate", 0, 100, 100},
                                               {"basket", 100, 100, 100},
                                               {"vase", 200, 80, 80},
                                               {"rock", 280, 80, 80},
                                               {"sack", 360, 100, 100}};
    return r;
}

/// The crate's transparent strip, in its own columns.
constexpr int CRATE_HOLE = 40;

inline std::shared_ptr<const platform::movie::MovieClass> levelClass(const std::string& items = ITEMS) {
    static const std::vector<std::uint8_t> scene = scenePng(1500, 844);
    constexpr int W = 460, H = 100;
    platform::host::Bitmap atlas{W, H, std::vector<std::uint8_t>(std::size_t(W) * H * 4, 0)};
    platform::host::Bitmap mask{W, H, std::vector<std::uint8_t>(std::size_t(W) * H * 4, 0)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            auto* m = &mask.pixels[(std::size_t(y) * W + std::size_t(x)) * 4];
            auto* a = &atlas.pixels[(std::size_t(y) * W + std::size_t(x)) * 4];
            bool inside = false;
            int shade = 0;
            for (const auto& r : regions())
                if (x >= r.x && x < r.x + r.w && y < r.h) {
                    inside = !(std::string(r.name) == "crate" && x < r.x + CRATE_HOLE);
                    shade = r.x;
                }
            m[1] = inside ? 0 : 255;
            m[3] = 255;
            a[0] = std::uint8_t(inside ? 120 + shade / 4 : 0);
            a[1] = std::uint8_t(inside ? 90 : 0);
            a[2] = std::uint8_t(inside ? 40 : 0);
            a[3] = inside ? 255 : 0;
        }
    return packTestLevel("LevelData_STARS_TEST", scene, items, atlas, regions(), mask);
}

/// A start record of level "00_05" (type "hstars"; "timeAttack" with `timeAttack`).
inline game::core::modules::gameplay::ModeStartData startRecord(bool timeAttack = false) {
    game::core::modules::gameplay::ModeStartData d;
    d.chapter = "00";
    d.level = "05";
    d.levelName = "The Square";
    d.gametype = timeAttack ? "timeAttack" : "hstars";
    return d;
}

/// The level score that gives 2.4 stars (2 thresholds passed, 0.4 of the way to the third).
constexpr double SCORE_OF_2_4_STARS = 850000 + 0.4 * (2000000 - 850000);

/// Registers the program's embedded assets as "ui" (the star's atlas among them), as start-up
/// does; false when the build has no built-in content.
inline bool registerEmbeddedUi(game::core::services::AssetsManager& assets) {
    game::embedded::registerBuiltInFiles();
    const auto ui = game::core::services::EmbeddedAssets::movieClass();
    if (!ui) return false;
    assets.registerAsset(game::core::services::AssetTypes::SWF,
                         game::core::services::EmbeddedAssets::NAMESPACE, ui);
    return true;
}

/// A random source that answers `values` in turn, then the last one for ever.
inline std::function<double()> draws(std::vector<double> values) {
    auto at = std::make_shared<std::size_t>(0);
    return [values = std::move(values), at] {
        const double v = values[std::min(*at, values.size() - 1)];
        ++*at;
        return v;
    };
}

/// A stage point where a touch of the stage reaches the object `name` of `area` inside its shape
/// (no picture or bar above it there), or none.
inline std::optional<platform::display::Point>
reachablePoint(game::core::modules::gameplay::HiddenStarsGamePlaySubview& area, const std::string& name) {
    const auto picture = area.objectPicture(name);
    auto* stage = area.stage();
    if (!picture || !stage) return std::nullopt;
    for (double y = 2; y < picture->height(); y += 4)
        for (double x = 2; x < picture->width(); x += 4) {
            const auto global = picture->localToGlobal({x, y});
            if (stage->hitTest(global) == picture.get() && area.insideShape(name, {x, y})) return global;
        }
    return std::nullopt;
}

/// The movable objects drawn above the object `cover` of `area` whose pictures overlap its picture,
/// topmost first, each with a stage point where a finger reaches it (those wholly under others
/// are left out: they cannot hide the cover's whole picture either).
inline std::vector<std::pair<std::string, platform::display::Point>>
objectsOver(game::core::modules::gameplay::HiddenStarsGamePlaySubview& area, const std::string& cover) {
    std::vector<std::pair<std::string, platform::display::Point>> out;
    const auto items = area.layer(game::core::modules::gameplay::HiddenStarsGamePlaySubview::LAYER_ITEMS);
    const auto coverPicture = area.objectPicture(cover);
    if (!items || !coverPicture) return out;
    const auto coverBounds = coverPicture->getBounds(items.get());
    for (int i = items->numChildren() - 1; i >= 0; --i) {
        const auto child = items->getChildAt(i);
        if (child == coverPicture) break;
        if (!area.moving().contains(child->name()) || !child->getBounds(items.get()).intersects(coverBounds))
            continue;
        if (const auto at = reachablePoint(area, child->name())) out.emplace_back(child->name(), *at);
    }
    return out;
}

} // namespace test_support::hiddenstars

#pragma once
// A small seven-differences level made in memory: the 1500 x 844 scene, five items whose places
// and masks the tests know, and the start record of a play of it.
//
// Scene pixels, window x 200 .. 764.5 (bgXOffset 200), items front to back:
//   key  (400, 300) 40 x 40, its left half outside its mask (a hole over the pen)
//   pen  (390, 290) 60 x 60, beneath the key
//   cup  (300, 200) 40 x 40
//   pin  (200, 600) 30 x 30, at the window's left edge
//   vase (740, 100) 60 x 60, "notouch", reaching 35.5 past the window's right edge
//   far  (900, 400) 40 x 40, outside the window

#include "core/modules/gameplay/genericGameplay/ModeStartData.h"
#include "platform/host/Object.h"
#include "platform/movie/MoviePackage.h"
#include "tests/support/GameplayTestMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace test_support::sevendiff {

/// The objects atlas: one row, 60 high.
inline const std::vector<AtlasRegion>& regions() {
    static const std::vector<AtlasRegion> r = {{"key", 0, 40, 40},    {"pen", 40, 60, 60},
                                               {"cup", 100, 40, 40},  {"pin", 140, 30, 30},
                                               {"vase", 170, 60, 60}, {"far", 230, 40, 40}};
    return r;
}

inline std::shared_ptr<const platform::movie::MovieClass>
levelClass(const std::string& items = R"([{"name":"key","x":400,"y":300,"difficulty":0},)"
                                      R"({"name":"pen","x":390,"y":290,"difficulty":0},)"
                                      R"({"name":"cup","x":300,"y":200,"difficulty":0},)"
                                      R"({"name":"pin","x":200,"y":600,"difficulty":0},)"
                                      R"({"name":"vase","x":740,"y":100,"type":"notouch"},)"
                                      R"({"name":"far","x":900,"y":400,"difficulty":0}])") {
    static const std::vector<std::uint8_t> scene = scenePng(1500, 844);
    constexpr int W = 270, H = 60;
    platform::host::Bitmap atlas{W, H, std::vector<std::uint8_t>(std::size_t(W) * H * 4, 0)};
    platform::host::Bitmap mask{W, H, std::vector<std::uint8_t>(std::size_t(W) * H * 4, 0)};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            auto* m = &mask.pixels[(std::size_t(y) * W + std::size_t(x)) * 4];
            auto* a = &atlas.pixels[(std::size_t(y) * W + std::size_t(x)) * 4];
            bool inside = false;
            for (const auto& r : regions())
                if (x >= r.x && x < r.x + r.w && y < r.h)
                    inside = !(std::string(r.name) == "key" && x < r.x + 20);
            m[1] = inside ? 0 : 255;
            m[3] = 255;
            a[0] = std::uint8_t(inside ? 230 : 0);
            a[1] = std::uint8_t(inside ? 60 : 0);
            a[2] = std::uint8_t(inside ? 40 : 0);
            a[3] = inside ? 255 : 0;
        }
    return packTestLevel("LevelData_DIFF_TEST", scene, items, atlas, regions(), mask);
}

/// The difficulty list of `entries` ({points, five counts}).
inline platform::Object difficulty(const std::vector<std::pair<double, std::vector<int>>>& entries) {
    auto list = platform::Object::array();
    for (const auto& [points, counts] : entries)
        list.push_back({{"points", points}, {"objects", counts}});
    return list;
}

/// A start record of level "00_04" with the window at 200 and `difficultyList`.
inline game::core::modules::gameplay::ModeStartData startRecord(platform::Object difficultyList) {
    game::core::modules::gameplay::ModeStartData d;
    d.chapter = "00";
    d.level = "04";
    d.levelName = "Spot the Difference";
    d.gametype = "7Diff";
    d.difficulty = std::move(difficultyList);
    d.extraData = {{"bgXOffset", 200}};
    return d;
}

/// A random source that makes the picking take the filtered list's items at `indices`, in turn,
/// from a list of `n` items.
inline std::function<double()> picks(std::vector<int> indices, int n) {
    auto at = std::make_shared<std::size_t>(0);
    return [indices = std::move(indices), n, at]() {
        const int i = indices.empty() ? 0 : indices[(*at)++ % indices.size()];
        return n > 1 ? double(i) / double(n - 1) : 0.0;
    };
}

} // namespace test_support::sevendiff

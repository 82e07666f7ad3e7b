// One generated level scene drawn headless from its registered assets, the way the scenes lay it
// out: the scene picture, then the items from the back of the list to its head (the head on top),
// each shadow just beneath its item, and each animation's first frame. The picture is written to
// <build>/screenshots/ for a person to look at.
#include "content/LevelMovie.h"
#include "core/modules/gameplay/genericGameplay/LevelMovieAssets.h"

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/services/assets/AssetsManager.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextureAtlas.h"
#include "platform/movie/MoviePackage.h"
#include "tests/support/ScreenshotApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using game::content::LevelItemType;
using game::content::LevelMovie;
using platform::backends::headless::HeadlessApp;
namespace fs = std::filesystem;

namespace {

TEST(LevelSceneScreenshot, TheTownHallDrawsEveryItemWhereItsListPutsIt) {
    const fs::path build = QM_BINARY_DIR;
    if (!fs::exists(build / "contentgen.stamp")) GTEST_FAIL() << "the content was not generated";
    test_support::ScreenshotApp shot(1500, 844);
    if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
    auto& app = shot.app;
    game::core::services::AssetsManager assets;

    auto package = platform::movie::MoviePackage::loadFromFile(
        (build / "server/qmk/assets/levels/00/02/swf/LevelData_AYTO.qmv").string());
    ASSERT_TRUE(package) << package.error();
    const auto cls = package->getClass("LevelData_AYTO");
    const std::string ns = LevelMovie::levelNamespace("00", "02");
    const auto registered = game::core::modules::gameplay::registerLevelMovie(assets, ns, cls);
    ASSERT_TRUE(registered) << registered.error();
    const auto contents = game::content::checkLevelMovie(*cls);
    ASSERT_TRUE(contents);

    auto scene = std::make_shared<platform::display::Sprite>();
    scene->addChild(assets.getImage(ns + ".texture.background"));
    const std::string atlasKey = ns + ".atlas.gameObjects";
    for (auto it = contents->items.rbegin(); it != contents->items.rend(); ++it) {
        if (it->type == LevelItemType::ANIMATION) {
            const auto frames =
                assets.getAtlas(LevelMovie::animationAtlasKey(ns, it->name))->getTextures(it->name);
            ASSERT_FALSE(frames.empty());
            auto frame = scene->addChild(platform::display::Image::create(frames.front()));
            frame->setPosition(it->x, it->y);
            continue;
        }
        if (it->shadow) {
            auto shadow = scene->addChild(assets.getImageFromAtlas(atlasKey, it->shadow->name));
            shadow->setPosition(it->shadow->x, it->shadow->y);
        }
        auto image = assets.getImageFromAtlas(atlasKey, it->name);
        ASSERT_TRUE(image) << it->name;
        scene->addChild(image)->setPosition(it->x, it->y);
    }
    app->stage()->addChild(scene);
    app->step(1);
    ASSERT_TRUE(shot.save("level_00_02_scene.png"));

    // Where an item's picture is opaque, the frame shows the item's colour, not the scene's.
    const auto frame = app->screenshot();
    auto atlasPicture =
        app->host().images().decode(cls->constant(LevelMovie::atlas_gameObjects)->bytes(), "atlas");
    auto background =
        app->host().images().decode(cls->constant(LevelMovie::texture_background)->bytes(), "scene");
    ASSERT_TRUE(atlasPicture && background);
    const auto atlas = assets.getAtlas(atlasKey);
    auto distance = [](std::uint32_t p, std::uint32_t q) {
        int d = 0;
        for (int shift : {24, 16, 8})
            d += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        return d;
    };
    // Near the middle of each picture, the first opaque pixel whose colour is plainly unlike the
    // scene's there: the frame must show the item's colour at the item's place.
    int checked = 0;
    for (const auto& item : contents->items) {
        if (!item.usesObjectsAtlas()) continue;
        const auto entry = atlas->getEntry(item.name);
        ASSERT_TRUE(entry);
        const int rx = int(entry->region.x), ry = int(entry->region.y);
        const int cx = int(entry->region.width) / 2, cy = int(entry->region.height) / 2;
        for (int i = 0; i < 81; ++i) {
            const int px = cx + i % 9 - 4, py = cy + i / 9 - 4;
            const std::uint32_t a = atlasPicture->rgbaAt(rx + px, ry + py);
            const std::uint32_t b = background->rgbaAt(int(item.x) + px, int(item.y) + py);
            if ((a & 0xFF) != 0xFF || distance(a, b) < 60) continue;
            EXPECT_LT(distance(frame.rgbaAt(int(item.x) + px, int(item.y) + py), a), 24)
                << item.name << " at " << px << "," << py;
            ++checked;
            break;
        }
    }
    EXPECT_GE(checked, 15);
}

} // namespace

// The gameplay view drawn headless with a level's background in its play area: moved, enlarged
// and under the special event's spotlight. The pictures go to <build>/screenshots/ for a person to
// look at.

#include "core/bootstrap/Runtime.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/subviews/GamePlaySubview.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/display/Image.h"
#include "tests/support/GameplayTestMode.h"
#include "tests/support/ScreenshotApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace gameplay = game::core::modules::gameplay;
using platform::backends::headless::HeadlessApp;

TEST(GameplayViewScreenshot, PlayAreaMovedEnlargedAndUnderTheSpotlight) {
    test_support::ScreenshotApp shot(1500, 844);
    if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
    auto& app = shot.app;
    auto assets = std::make_shared<game::core::services::AssetsManager>();
    game::core::view::DefaultView::_assetManager = assets;

    std::vector<std::string> log;
    auto controller = gameplay::GameplayController::create<test_support::TestModeController>(
        test_support::startRecord(), log);
    app->stage()->addChild(controller->view);
    controller->start(test_support::levelMovieClass());
    const auto area = controller->view->playArea();
    ASSERT_NE(area, nullptr);
    auto background = assets->getImage(controller->view->getAssetsNamespace() + ".texture.background");
    ASSERT_NE(background, nullptr) << "the level's picture under its namespace";
    area->addChild(background);

    const auto frame = [&](const char* name) {
        app->step(1);
        EXPECT_TRUE(shot.save(name)) << name;
        return app->screenshot();
    };
    const auto plain = frame("gameplay_view_plain.png");

    area->setX(-200); // panned: the grid line at x 200 now stands at the left edge
    area->setY(-100);
    const auto panned = frame("gameplay_view_panned.png");
    EXPECT_EQ(panned.rgbaAt(1, 300), plain.rgbaAt(201, 400));

    area->setX(-375); // zoomed about the centre: twice the size
    area->setY(-211);
    area->setScale(1.5);
    const auto zoomed = frame("gameplay_view_zoomed.png");
    EXPECT_NE(zoomed.rgbaAt(750, 422), panned.rgbaAt(750, 422));

    area->setX(0);
    area->setY(0);
    area->setScale(1);
    area->activateFilter();
    const auto lit = frame("gameplay_view_spotlight.png");
    // Radius 1 over the 2000-unit play area lights the whole screen, tinted purple: red kept at
    // 0.35 of the picture's, blue at 0.88.
    const auto centre = lit.rgbaAt(750, 422);
    EXPECT_GT((centre >> 8) & 0xFF, (centre >> 16) & 0xFF) << std::hex << centre; // blue over green
    const auto corner = lit.rgbaAt(1490, 830), plainCorner = plain.rgbaAt(1490, 830);
    EXPECT_NEAR(double((corner >> 24) & 0xFF), 0.35 * double((plainCorner >> 24) & 0xFF), 6)
        << std::hex << corner;

    area->showRedLights(10);
    app->step(30);
    frame("gameplay_view_red_lights.png");

    controller->dispose();
    game::core::view::DefaultView::_assetManager.reset();
}

} // namespace

// The loading animation rendered headless over a level screen on a wide phone; the pictures are
// written to <build>/screenshots/ for a person to look at.
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/di/ServiceContainerBuilder.h"
#include "core/modules/gameplay/cinematics/CinematicView.h"
#include "core/modules/loadingAnimation/LoadingAnimationManager.h"
#include "core/services/display/Display.h"
#include "core/settings/Settings.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/movie/TimelineMovie.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

namespace game::core::modules::loadingAnimation {
namespace {

namespace fs = std::filesystem;
using platform::backends::headless::HeadlessApp;

int channel(std::uint32_t rgba, int shift) {
    return int((rgba >> shift) & 0xFF);
}

TEST(LoadingAnimationScreenshot, TheMovieTurnsOverADarkenedLevelAndLeavesItClearAgain) {
    game::embedded::registerBuiltInFiles();
    if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::EMBEDDED_ASSETS))
        GTEST_SKIP() << "this build carries no embedded assets";
    platform::backends::headless::HeadlessAppOptions options;
    options.host.width = 1950;
    options.host.height = 900;
    std::string error;
    auto app = HeadlessApp::create(options, &error);
    if (!app) GTEST_SKIP() << "no offscreen GL: " << error;
    bootstrap::Runtime runtime(app->host(), app->stage(), app->overlay(), app->runner().jugglerPtr());
    bootstrap::RuntimeScope scope(
        runtime, {.settings = std::make_shared<settings::Settings>(platform::Object::object(), nullptr)});
    auto sc = std::make_shared<di::ServiceContainerBuilder>();
    sc->setSettings(std::make_shared<settings::Settings>(platform::Object::object(), nullptr));
    sc->setServicesData(platform::Object::array({{{"id", "display"},
                                                  {"className", "com.Orvanta.core.services.display.Display"},
                                                  {"unique", true},
                                                  {"autoload", true}}}));
    sc->init();
    controller::Controller::setServiceContainer(sc);
    auto display = sc->getAs<services::Display>("display");
    auto root = platform::display::Sprite::create();
    app->stage()->addChild(root);
    display->setDisplayContainer(root);
    // A bright level screen under preparation.
    display->show(platform::display::Quad::create(1500, 844, 0x40C0F0));

    auto manager = std::make_shared<LoadingAnimationManager>();
    app->advance(300);
    const auto before = app->screenshot();
    app->advance(500);
    const auto view = manager->animationView();
    ASSERT_TRUE(view);
    const auto dir = fs::path(QM_BINARY_DIR) / "screenshots";
    fs::create_directories(dir);
    ASSERT_TRUE(app->saveScreenshot(dir / "loading_animation_19x9_1950x900.png"));
    const auto during = app->screenshot();
    app->advance(500);
    ASSERT_TRUE(app->saveScreenshot(dir / "loading_animation_19x9_1950x900_later.png"));

    // The movie covers the design space as the display shows it: same place, same scale.
    const auto& stage = *app->stage();
    const auto origin = stage.stageToNative({(stage.stageWidth() - 1500) / 2, 0});
    const auto movie = view->movie()->getBounds(app->overlay().get());
    EXPECT_NEAR(view->movie()->x(), origin.x, 0.5);
    EXPECT_NEAR(view->movie()->scaleX(), 900.0 / 844, 1e-6);
    EXPECT_GT(movie.width, 0);

    // Under the veil the level shows darkened at a tenth of its brightness; where the movie
    // draws nothing (a corner of the design space) that is what shows.
    const int cornerX = int(origin.x + 20), cornerY = 20;
    EXPECT_GT(channel(before.rgbaAt(cornerX, cornerY), 8), 200);
    EXPECT_LT(channel(during.rgbaAt(cornerX, cornerY), 8), 40);

    manager->stop();
    manager->dispose();
    app->step(1);
    const auto after = app->screenshot();
    EXPECT_GT(channel(after.rgbaAt(cornerX, cornerY), 8), 200);
    EXPECT_EQ(app->host().frameRate(), 60);
    controller::Controller::setServiceContainer(nullptr);
}

} // namespace
} // namespace game::core::modules::loadingAnimation

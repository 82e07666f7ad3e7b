#include "core/modules/loadingAnimation/LoadingAnimationManager.h"

#include "core/di/ServiceContainerBuilder.h"
#include "core/modules/gameplay/cinematics/CinematicView.h"
#include "core/services/display/Display.h"
#include "core/settings/Settings.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/movie/TimelineMovie.h"
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <memory>

namespace game::core::modules::loadingAnimation {
namespace {

using gameplay::CinematicView;

// A headless device with the display service on a root of the stage, reached through the
// container as the game reaches it.
class LoadingAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::embedded::registerBuiltInFiles();
        if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::EMBEDDED_ASSETS))
            GTEST_SKIP() << "this build carries no embedded assets";
        auto sc = std::make_shared<di::ServiceContainerBuilder>();
        sc->setSettings(std::make_shared<settings::Settings>(platform::Object::object(), nullptr));
        sc->setServicesData(
            platform::Object::array({{{"id", "display"},
                                      {"className", "com.Orvanta.core.services.display.Display"},
                                      {"unique", true},
                                      {"autoload", true}}}));
        sc->init();
        controller::Controller::setServiceContainer(sc);
        display = sc->getAs<services::Display>("display");
        runtime.stage()->addChild(root);
        display->setDisplayContainer(root);
        // The level being prepared is already on show.
        display->show(platform::display::Quad::create(1500, 844, 0x336699));
    }
    // Frames of 0.2 s: the delay ends exactly with the second one.
    void slowFrames(int frames) { runtime.runFrames(frames, 5); }
    // A second of frames at 60 a second.
    void wait() { runtime.runFrames(60); }
    [[nodiscard]] int frameRate() { return runtime.host().frameRate(); }

    test_support::HeadlessRuntime runtime;
    std::shared_ptr<platform::display::Sprite> root = platform::display::Sprite::create();
    std::shared_ptr<services::Display> display;
};

TEST_F(LoadingAnimationTest, StoppedBeforeItsMovieArrivedNothingIsEverShown) {
    struct Case {
        const char* when;
        int frames; // of 0.2 s, between construction and stop
    };
    const Case cases[] = {
        {"at once", 0},
        {"preparation ended within the delay", 1},
        {"the delay ended, the movie still on its way", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        auto manager = std::make_shared<LoadingAnimationManager>();
        slowFrames(c.frames);
        ASSERT_EQ(runtime.overlay()->numChildren(), 0);
        manager->stop();
        EXPECT_TRUE(manager->isStopped());
        wait();
        EXPECT_FALSE(manager->animationView());
        EXPECT_EQ(runtime.overlay()->numChildren(), 0);
        EXPECT_EQ(root->numChildren(), 1);
        EXPECT_EQ(frameRate(), 60);
        manager->dispose();
    }
}

TEST_F(LoadingAnimationTest, AfterTheDelayTheMoviePlaysBehindItsVeilUntilStopped) {
    auto manager = std::make_shared<LoadingAnimationManager>();
    slowFrames(2);
    EXPECT_EQ(runtime.overlay()->numChildren(), 0);
    EXPECT_FALSE(manager->animationView());
    runtime.runFrames(1); // the movie arrives
    const auto view = manager->animationView();
    ASSERT_TRUE(view);
    // Shown above the level, with the veil over the design space.
    EXPECT_EQ(root->getChildAt(root->numChildren() - 1), view);
    ASSERT_TRUE(view->veil());
    EXPECT_EQ(view->veil()->parent(), view.get());
    EXPECT_DOUBLE_EQ(view->veil()->alpha(), 0.9);
    EXPECT_EQ(view->veil()->width(), 1500);
    EXPECT_EQ(view->veil()->height(), 844);
    EXPECT_EQ(view->veil()->color(), 0x000000U);
    // The movie plays on the overlay layer, at 25 frames a second.
    const auto movie = view->movie();
    EXPECT_EQ(movie->parent(), runtime.overlay().get());
    EXPECT_EQ(frameRate(), 25);
    wait();
    EXPECT_GT(movie->currentFrame(), 10);

    int ends = 0;
    root->addEventListener(CinematicView::CINEMATIC_END, *root, "count", [&ends] { ++ends; });
    manager->stop();
    EXPECT_FALSE(view->veil());
    EXPECT_EQ(view->numChildren(), 0);
    EXPECT_FALSE(movie->parent());
    EXPECT_EQ(frameRate(), 60);
    EXPECT_EQ(ends, 1);
    // The emptied view stays until the next screen replaces everything.
    EXPECT_EQ(view->parent(), root.get());
    const int frame = movie->currentFrame();
    wait();
    EXPECT_EQ(movie->currentFrame(), frame);

    // A second stop does nothing.
    manager->stop();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(frameRate(), 60);
    manager->dispose();
}

TEST_F(LoadingAnimationTest, AManagerDroppedWhileWaitingLeavesNothingBehind) {
    auto manager = std::make_shared<LoadingAnimationManager>();
    manager.reset();
    wait();
    EXPECT_EQ(runtime.overlay()->numChildren(), 0);
    EXPECT_EQ(root->numChildren(), 1);
    EXPECT_EQ(frameRate(), 60);
}

} // namespace
} // namespace game::core::modules::loadingAnimation

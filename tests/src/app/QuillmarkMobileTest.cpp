#include "app/QuillmarkMobile.h"
#include "core/bootstrap/MobileLoadingCircle.h"
#include "core/bootstrap/StartupPictures.h"
#include "platform/display/EventType.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>

using game::app::QuillmarkMobile;
using game::core::bootstrap::MobileLoadingCircle;
using test_support::HeadlessRuntime;

namespace {

struct SplashCase {
    const char* name;
    double width, height;
    int picture;
    double scale, x, y;
};

class SplashChoiceTest : public ::testing::TestWithParam<SplashCase> {};

TEST_P(SplashChoiceTest, PicksFitsAndCentresThePicture) {
    const SplashCase c = GetParam();
    const auto l = QuillmarkMobile::layoutSplash(c.width, c.height);
    EXPECT_EQ(l.pictureWidth, c.picture);
    EXPECT_EQ(l.pictureHeight, 844);
    EXPECT_NEAR(l.scale, c.scale, 1e-9);
    EXPECT_NEAR(l.x, c.x, 0.05);
    EXPECT_NEAR(l.y, c.y, 0.05);
    // Fitted inside the screen, touching it on at least one axis.
    const double shownW = l.pictureWidth * l.scale, shownH = l.pictureHeight * l.scale;
    EXPECT_LE(shownW, c.width + 1e-6);
    EXPECT_LE(shownH, c.height + 1e-6);
    EXPECT_TRUE(std::abs(shownW - c.width) < 1e-6 || std::abs(shownH - c.height) < 1e-6);
    // The circle.
    EXPECT_DOUBLE_EQ(l.circleX, 0.2 * c.width);
    EXPECT_DOUBLE_EQ(l.circleY, 2 * c.height / 3);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SplashChoiceTest,
    ::testing::Values(
        // r = 1.3333, just below 1126 / 844: the narrow picture, fitted to the width, about
        // 0.23 px free above and below.
        SplashCase{"ipad_1024x768", 1024, 768, 1126, 1024.0 / 1126, 0, 0.23},
        // r exactly 1126 / 844 = 1.3341232227488151 still takes it (here at twice its size).
        SplashCase{"exact_ratio_2252x1688", 2252, 1688, 1126, 2, 0, 0},
        SplashCase{"exact_ratio_1126x844", 1126, 844, 1126, 1, 0, 0},
        // Just above: the middle picture.
        SplashCase{"above_1127x844", 1127, 844, 1266, 1127.0 / 1266, 0, (844 - 844 * 1127.0 / 1266) / 2},
        // r exactly 1.5: the middle picture, unscaled.
        SplashCase{"ratio_1_5_1266x844", 1266, 844, 1266, 1, 0, 0},
        SplashCase{"ratio_3_2_1920x1280", 1920, 1280, 1266, 1280.0 / 844, (1920 - 1266 * 1280.0 / 844) / 2,
                   0},
        // Wider than 1.5: the wide picture.
        SplashCase{"above_1267x844", 1267, 844, 1500, 1267.0 / 1500, 0, (844 - 844 * 1267.0 / 1500) / 2},
        SplashCase{"design_1500x844", 1500, 844, 1500, 1, 0, 0},
        // 19.5:9: fitted to the height, 1999.4 px wide, about 218.3 px free left and right.
        SplashCase{"phone_2436x1125", 2436, 1125, 1500, 1125.0 / 844, 218.3, 0},
        // Portrait: the narrow picture, fitted to the width.
        SplashCase{"portrait_768x1024", 768, 1024, 1126, 768.0 / 1126, 0, (1024 - 844 * 768.0 / 1126) / 2}),
    [](const ::testing::TestParamInfo<SplashCase>& info) { return std::string(info.param.name); });

// The phone entry on a headless runtime, with a plain root so that no start-up runs.
class QuillmarkMobileTest : public ::testing::Test {
protected:
    HeadlessRuntime rt{{.width = 2436, .height = 1125}};
    std::shared_ptr<platform::display::Sprite> root = platform::display::Sprite::create();
    std::unique_ptr<QuillmarkMobile> entry;

    void start() {
        entry = std::make_unique<QuillmarkMobile>(rt.runtime(), [this] { return root; });
    }
};

TEST_F(QuillmarkMobileTest, ShowsTheSplashAndStartsTheDisplayList) {
    start();
    const auto& overlay = rt.overlay();
    ASSERT_EQ(overlay->numChildren(), 2);
    EXPECT_EQ(overlay->getChildAt(0), entry->splash());
    EXPECT_EQ(overlay->getChildAt(1), entry->loadingCircle()); // above the picture
    ASSERT_EQ(entry->objectToRemove().size(), 2u);

    const double scale = 1125.0 / 844;
    EXPECT_NEAR(entry->splash()->scale(), scale, 1e-12);
    EXPECT_NEAR(entry->splash()->width(), 1999.4, 0.05);
    EXPECT_NEAR(entry->splash()->x(), 218.3, 0.05);
    EXPECT_DOUBLE_EQ(entry->splash()->y(), 0);
    EXPECT_TRUE(entry->splash()->smoothing());
    EXPECT_NEAR(entry->loadingCircle()->scale(), scale, 1e-12);
    EXPECT_DOUBLE_EQ(entry->loadingCircle()->x(), 0.2 * 2436);
    EXPECT_DOUBLE_EQ(entry->loadingCircle()->y(), 750);

    const auto& options = rt.runtime().displayListOptions();
    ASSERT_TRUE(options.has_value());
    EXPECT_DOUBLE_EQ(options->viewport.x, 0);
    EXPECT_DOUBLE_EQ(options->viewport.y, 0);
    EXPECT_DOUBLE_EQ(options->viewport.width, 2436);
    EXPECT_DOUBLE_EQ(options->viewport.height, 1125);
    EXPECT_TRUE(options->multitouch);
    EXPECT_TRUE(options->handleLostContext);
    EXPECT_EQ(options->renderMode, "auto");
    EXPECT_EQ(options->profile, "auto");
    EXPECT_EQ(root->parent(), rt.stage().get());
}

TEST_F(QuillmarkMobileTest, PreMenuThenFirstLevelRemovesTheSplashOnceAndClearsTheOverlayTwice) {
    start();
    int splashRemoved = 0, circleRemoved = 0;
    platform::events::Trackable counter;
    entry->splash()->addEventListener(platform::display::EventType::REMOVED, counter, "n",
                                      [&] { ++splashRemoved; });
    entry->loadingCircle()->addEventListener(platform::display::EventType::REMOVED, counter, "n",
                                             [&] { ++circleRemoved; });
    const auto& overlay = rt.overlay();

    // The pre-menu shows: the splash goes.
    overlay->dispatchEventWith(QuillmarkMobile::HIDE_SPLASH_EVENT);
    EXPECT_EQ(splashRemoved, 1);
    EXPECT_EQ(circleRemoved, 1);
    EXPECT_EQ(overlay->numChildren(), 0);
    EXPECT_FALSE(entry->loadingCircle()->isRotating());
    EXPECT_FALSE(
        overlay->hasEventListener(QuillmarkMobile::HIDE_SPLASH_EVENT)); // a second one has no listener
    EXPECT_TRUE(overlay->hasEventListener(QuillmarkMobile::HIDE_SPLASH_EVENT_FROM_TUTORIAL));

    // The pre-menu puts its own loading circle on the overlay; a second pre-menu event changes nothing.
    auto preMenuCircle = platform::display::Quad::create(10, 10);
    overlay->addChild(preMenuCircle);
    overlay->dispatchEventWith(QuillmarkMobile::HIDE_SPLASH_EVENT);
    EXPECT_EQ(preMenuCircle->parent(), overlay.get());

    // The first level starts: nothing of the splash is left, the overlay is cleared again.
    overlay->dispatchEventWith(QuillmarkMobile::HIDE_SPLASH_EVENT_FROM_TUTORIAL);
    EXPECT_EQ(preMenuCircle->parent(), nullptr);
    EXPECT_EQ(splashRemoved, 1);
    EXPECT_EQ(circleRemoved, 1);
    EXPECT_TRUE(overlay->hasEventListener(QuillmarkMobile::HIDE_SPLASH_EVENT_FROM_TUTORIAL)); // it stays
}

TEST_F(QuillmarkMobileTest, TheTutorialEventAloneAlsoEndsThePreMenuListener) {
    start();
    const auto& overlay = rt.overlay();
    overlay->dispatchEventWith(QuillmarkMobile::HIDE_SPLASH_EVENT_FROM_TUTORIAL);
    EXPECT_EQ(entry->splash()->parent(), nullptr);
    EXPECT_EQ(overlay->numChildren(), 0);
    EXPECT_FALSE(overlay->hasEventListener(QuillmarkMobile::HIDE_SPLASH_EVENT));
}

TEST_F(QuillmarkMobileTest, AResizedWindowLaysTheSplashOutAgainUntilItIsHidden) {
    start();
    rt.host().resize(1024, 768);
    rt.overlay()->setStageSize(1024, 768);
    rt.overlay()->dispatchResize(1024, 768);
    EXPECT_EQ(entry->layout().pictureWidth, 1126);
    EXPECT_NEAR(entry->splash()->width(), 1024, 1e-9); // the narrow picture, fitted to the width
    EXPECT_NEAR(entry->splash()->height(), 844 * 1024.0 / 1126, 1e-9);
    EXPECT_DOUBLE_EQ(entry->loadingCircle()->x(), 0.2 * 1024);
    EXPECT_DOUBLE_EQ(entry->loadingCircle()->y(), 512);

    rt.overlay()->dispatchEventWith(QuillmarkMobile::HIDE_SPLASH_EVENT);
    rt.overlay()->dispatchResize(2436, 1125); // hidden: no longer followed
    EXPECT_EQ(entry->layout().pictureWidth, 1126);
}

TEST_F(QuillmarkMobileTest, ObjectsAlreadyGoneAreTolerated) {
    start();
    entry->splash()->removeFromParent(); // someone cleared part of the overlay first
    rt.overlay()->dispatchEventWith(QuillmarkMobile::HIDE_SPLASH_EVENT);
    EXPECT_EQ(rt.overlay()->numChildren(), 0);
    entry.reset(); // and the entry goes away cleanly: its listeners with it
    EXPECT_FALSE(rt.overlay()->hasEventListener(QuillmarkMobile::HIDE_SPLASH_EVENT_FROM_TUTORIAL));
}

TEST(MobileLoadingCircleTest, TurnsFiftyDegreesASecondAtAnyFrameRate) {
    for (double fps : {60.0, 25.0, 144.0}) {
        HeadlessRuntime rt;
        auto circle = std::make_shared<MobileLoadingCircle>(
            rt.juggler(), game::core::bootstrap::StartupPictures::drawnCircleLabel(),
            game::core::bootstrap::StartupPictures::drawnCircle());
        EXPECT_TRUE(circle->isRotating());
        rt.runFrames(int(fps), fps); // one second
        const double degrees = circle->holder()->rotation() * 180 / std::numbers::pi;
        EXPECT_NEAR(degrees, 50, 1.0) << fps << " fps";
        circle->stopRotation();
        EXPECT_FALSE(circle->isRotating());
        const double stopped = circle->holder()->rotation();
        rt.runFrames(30, fps);
        EXPECT_DOUBLE_EQ(circle->holder()->rotation(), stopped);
    }
}

TEST(MobileLoadingCircleTest, TheCircleTurnsAroundTheCentreOfTheLabel) {
    HeadlessRuntime rt;
    auto circle = std::make_shared<MobileLoadingCircle>(
        rt.juggler(), game::core::bootstrap::StartupPictures::drawnCircleLabel(),
        game::core::bootstrap::StartupPictures::drawnCircle());
    EXPECT_DOUBLE_EQ(circle->holder()->x(), 80); // the 160 x 160 label's centre
    EXPECT_DOUBLE_EQ(circle->holder()->y(), 80);
    rt.runFrames(47); // some turn
    // The circle picture's middle stays on the label's centre however far it turned.
    const auto& picture = circle->holder()->getChildAt(0);
    const auto middle = picture->localToGlobal({75, 75});
    EXPECT_NEAR(middle.x, 80, 1e-9);
    EXPECT_NEAR(middle.y, 80, 1e-9);
}

TEST(MobileLoadingCircleTest, ATimerOutlivingItsCircleDoesNothing) {
    HeadlessRuntime rt;
    {
        auto circle = std::make_shared<MobileLoadingCircle>(
            rt.juggler(), game::core::bootstrap::StartupPictures::drawnCircleLabel(),
            game::core::bootstrap::StartupPictures::drawnCircle());
        rt.runFrames(2);
    }
    rt.runFrames(5); // no call on a destroyed circle
    EXPECT_EQ(rt.juggler().size(), 0u);
}

} // namespace

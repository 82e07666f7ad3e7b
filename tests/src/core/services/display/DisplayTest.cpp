#include "core/services/display/Display.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/services/display/DisplayError.h"
#include "platform/animation/Juggler.h"
#include "platform/backends/headless/HeadlessHost.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using game::core::bootstrap::Runtime;
using game::core::services::Display;
using game::core::services::DisplayError;
using platform::backends::headless::HeadlessHost;
using platform::display::Sprite;
using platform::display::Stage;

namespace {

// A screen of a given size: the host's view, a stage as the runner makes it (1500 x 844 over
// the whole view) and the runtime the display service reads the native size from.
class Screen {
public:
    Screen(int width, int height)
        : host_(options(width, height)), stage_(Stage::create(1500, 844)),
          overlay_(Stage::create(width, height)),
          runtime_(host_, stage_, overlay_, std::make_shared<platform::animation::Juggler>()),
          scope_(runtime_) {
        stage_->setViewport({0, 0, double(width), double(height)});
    }
    // The window changes size: the host's view, then the stage's RESIZE (as the runner does).
    void resize(int width, int height) {
        host_.resize(width, height);
        stage_->dispatchResize(width, height);
    }
    HeadlessHost& host() { return host_; }
    const std::shared_ptr<Stage>& stage() const { return stage_; }

private:
    static platform::backends::headless::HeadlessHostOptions options(int width, int height) {
        platform::backends::headless::HeadlessHostOptions o;
        o.width = width;
        o.height = height;
        return o;
    }
    HeadlessHost host_;
    std::shared_ptr<Stage> stage_;
    std::shared_ptr<Stage> overlay_;
    Runtime runtime_;
    game::core::bootstrap::RuntimeScope scope_;
};

// The code of the DisplayError `fn` throws; "" when it throws none.
std::string errorCode(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const DisplayError& e) {
        return e.code();
    }
    return "";
}

struct FitCase {
    int width, height;
    double viewportWidth, stageWidth, rootX;
};

class DisplayFittingTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(DisplayFittingTest, FitsTheDesignStageToTheScreen) {
    const FitCase c = GetParam();
    // The arithmetic alone.
    const Display::Fitting f = Display::fit(c.width, c.height);
    EXPECT_NEAR(f.viewport.width, c.viewportWidth, 1e-3);
    EXPECT_DOUBLE_EQ(f.viewport.height, c.height);
    EXPECT_DOUBLE_EQ(f.viewport.x, 0);
    EXPECT_DOUBLE_EQ(f.viewport.y, 0);
    EXPECT_NEAR(f.stageWidth, c.stageWidth, 1e-3);
    EXPECT_DOUBLE_EQ(f.stageHeight, 844);

    // And on a stage: the root already on it when it is handed over.
    Screen screen(c.width, c.height);
    auto root = Sprite::create();
    screen.stage()->addChild(root);
    Display display;
    display.setDisplayContainer(root);
    EXPECT_NEAR(screen.stage()->stageWidth(), c.stageWidth, 1e-3);
    EXPECT_DOUBLE_EQ(screen.stage()->stageHeight(), 844);
    EXPECT_NEAR(screen.stage()->viewport().width, c.viewportWidth, 1e-3);
    EXPECT_NEAR(root->x(), c.rootX, 1e-3);
    const auto dims = display.getDisplayContainerDimensions();
    EXPECT_NEAR(dims.width, c.stageWidth, 1e-3);
    EXPECT_DOUBLE_EQ(dims.height, 844);
    // The design's centre is shown at the middle of the logical stage, whatever the screen.
    EXPECT_NEAR(root->localToGlobal({750, 422}).x, screen.stage()->stageWidth() / 2, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DisplayFittingTest,
    ::testing::Values(FitCase{1500, 844, 1500, 1500, 0},                    // the design size itself
                      FitCase{1920, 1080, 1920, 1500.444, 0.222},           // 16:9
                      FitCase{2048, 1536, 2048, 1125.333, -187.333},        // 4:3 is not widened
                      FitCase{1024, 768, 1024, 1125.333, -187.333},         // 4:3 again, smaller
                      FitCase{2436, 1125, 2436, 1827.541, 163.771},         // 19.5:9, the sides show
                      FitCase{1000, 800, 1066.664, 1125.33052, -187.33474}, // narrower: widened
                      FitCase{600, 1000, 1333.33, 1125.33052, -187.33474}), // portrait: widened
    [](const ::testing::TestParamInfo<FitCase>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

TEST(DisplayFitting, WideningUsesTheLiteralRatioAndCropsOnTheRight) {
    // Below 1.33333 the viewport is widened to exactly H x 1.33333 and reaches past the
    // screen's right edge: the design from x 187.33 to 1242.33 shows on a 1000 x 800 screen.
    Screen screen(1000, 800);
    auto root = Sprite::create();
    screen.stage()->addChild(root);
    Display display;
    display.setDisplayContainer(root);
    EXPECT_DOUBLE_EQ(screen.stage()->viewport().width, 800 * 1.33333);
    const auto left = root->globalToLocal(screen.stage()->nativeToStage({0, 400}));
    const auto right = root->globalToLocal(screen.stage()->nativeToStage({1000, 400}));
    EXPECT_NEAR(left.x, 187.33, 0.01);
    EXPECT_NEAR(right.x, 1242.33, 0.01);
    EXPECT_GE(Display::fit(1, 1000).stageWidth, 844 * 1.33333 - 1e-9); // never narrower
}

TEST(DisplayFitting, StartsWhenTheRootReachesTheStage) {
    Screen screen(2436, 1125);
    auto root = Sprite::create();
    Display display;
    display.setDisplayContainer(root);
    EXPECT_DOUBLE_EQ(screen.stage()->stageWidth(), 1500); // nothing fitted yet
    EXPECT_DOUBLE_EQ(root->x(), 0);
    screen.stage()->addChild(root);
    EXPECT_NEAR(screen.stage()->stageWidth(), 1827.541, 1e-3);
    EXPECT_NEAR(root->x(), 163.771, 1e-3);
    // Taking it off and back does not start a second fitting.
    root->removeFromParent();
    screen.stage()->addChild(root);
    EXPECT_NEAR(root->x(), 163.771, 1e-3);
}

TEST(DisplayFitting, FollowsResizes) {
    Screen screen(1920, 1080);
    auto root = Sprite::create();
    screen.stage()->addChild(root);
    Display display;
    display.setDisplayContainer(root);
    EXPECT_NEAR(root->x(), 0.222, 1e-3);
    screen.resize(1920, 1080); // the same size again leaves the root where it was
    EXPECT_NEAR(root->x(), 0.222, 1e-3);
    screen.resize(2048, 1536);
    EXPECT_NEAR(root->x(), -187.333, 1e-3);
    EXPECT_NEAR(screen.stage()->stageWidth(), 1125.333, 1e-3);
    EXPECT_DOUBLE_EQ(screen.stage()->viewport().width, 2048);
    EXPECT_DOUBLE_EQ(screen.stage()->viewport().height, 1536);
    screen.resize(1000, 800);
    EXPECT_NEAR(root->x(), -187.33474, 1e-4);
    screen.resize(2436, 1125);
    EXPECT_NEAR(root->x(), 163.771, 1e-3);
    screen.resize(0, 0); // a minimised window reports nothing usable; the fitting stays
    EXPECT_NEAR(root->x(), 163.771, 1e-3);
    EXPECT_NEAR(screen.stage()->stageWidth(), 1827.541, 1e-3);
}

TEST(DisplayErrors, EveryRootOperationNeedsTheRoot) {
    Display display;
    auto quad = platform::display::Quad::create(10, 10);
    const std::string missing = DisplayError::DISPLAY_CONTAINER_INEXISTENT_ID;
    EXPECT_EQ(errorCode([&] { display.show(quad); }), missing);
    EXPECT_EQ(errorCode([&] { display.remove(quad); }), missing);
    EXPECT_EQ(errorCode([&] { display.cleanAll(); }), missing);
    EXPECT_EQ(errorCode([&] { display.cleanAndShow(quad); }), missing);
    EXPECT_EQ(errorCode([&] { (void)display.getDisplayContainerDimensions(); }), missing);
    EXPECT_EQ(errorCode([&] { display.setDisplayContainer(nullptr); }), missing);
    // The theme and the full-screen operations work without it.
    EXPECT_EQ(errorCode([&] {
                  display.setTheme(nullptr);
                  (void)display.getTheme();
                  display.toogleFullScreen();
                  display.setFullScreen(true);
                  (void)display.isSetFullScreen();
              }),
              "");
    try {
        display.cleanAll();
        FAIL() << "no DE-02";
    } catch (const DisplayError& e) {
        EXPECT_EQ(e.message(), "El display container no ha sido asignado previamente");
        EXPECT_EQ(std::string(e.what()), "DE-02: El display container no ha sido asignado previamente");
    }
}

TEST(DisplayErrors, ASecondRootIsRefusedAndTheFirstStays) {
    Screen screen(1500, 844);
    auto first = Sprite::create();
    auto second = Sprite::create();
    Display display;
    display.setDisplayContainer(first);
    try {
        display.setDisplayContainer(second);
        FAIL() << "no DE-01";
    } catch (const DisplayError& e) {
        EXPECT_EQ(e.code(), DisplayError::DISPLAY_CONTAINER_EXISTENT_ID);
        EXPECT_EQ(e.message(), "El display container ya ha sido asignado previamente");
    }
    EXPECT_EQ(display.getDisplayContainer(), first);
    auto quad = platform::display::Quad::create(10, 10);
    display.show(quad);
    EXPECT_EQ(quad->parent(), first.get());
}

TEST(DisplayScreens, ShowRemoveAndCleanLeaveObjectsUndisposed) {
    Screen screen(1500, 844);
    auto root = Sprite::create();
    screen.stage()->addChild(root);
    Display display;
    display.setDisplayContainer(root);

    display.cleanAll(); // on an empty root: nothing happens
    EXPECT_EQ(root->numChildren(), 0);

    auto map = Sprite::create();
    auto popup = Sprite::create();
    display.show(map);
    display.show(popup);
    EXPECT_EQ(root->getChildIndex(popup), 1); // on top

    auto level = Sprite::create();
    display.cleanAndShow(level); // the popup goes with the old screen
    ASSERT_EQ(root->numChildren(), 1);
    EXPECT_EQ(root->getChildAt(0), level);
    EXPECT_FALSE(map->isDisposed());
    EXPECT_FALSE(popup->isDisposed());
    display.show(popup); // and can be shown again
    EXPECT_EQ(popup->parent(), root.get());

    // Removing an object that is not on the root leaves it where it is.
    auto elsewhere = Sprite::create();
    auto other = Sprite::create();
    other->addChild(elsewhere);
    display.remove(elsewhere);
    EXPECT_EQ(elsewhere->parent(), other.get());
    display.remove(popup);
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_FALSE(popup->isDisposed());
}

TEST(DisplayFullScreen, TheTogglesChangeNothing) {
    Screen screen(1500, 844);
    Display display;
    EXPECT_FALSE(display.isSetFullScreen());
    display.toogleFullScreen();
    display.setFullScreen(true);
    EXPECT_FALSE(display.isSetFullScreen());
    EXPECT_FALSE(screen.host().device().fullScreen);

    auto device = screen.host().device();
    device.fullScreen = true;
    screen.host().setDevice(device);
    EXPECT_TRUE(display.isSetFullScreen()); // it reads the window's state
    display.setFullScreen(false);
    display.toogleFullScreen();
    EXPECT_TRUE(screen.host().device().fullScreen);
}

} // namespace

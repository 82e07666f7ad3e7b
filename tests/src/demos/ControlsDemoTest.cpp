// The demo screen with every control, rendered headless (EGL offscreen) into a PNG for a look by
// eye, and driven by taps through the real frame loop.
#include "demos/ControlsDemo.h"

#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/Alert.h"
#include "platform/controls/Button.h"
#include "platform/controls/ButtonGroup.h"
#include "platform/controls/List.h"
#include "platform/controls/PopUpManager.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/ScrollContainer.h"
#include "platform/controls/TabBar.h"
#include "platform/controls/ToggleButton.h"
#include "platform/controls/ValidationQueue.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using namespace platform::controls;

namespace {

struct Pixel {
    int r, g, b;
};

Pixel at(const host::Bitmap& shot, double x, double y) {
    const auto i = (std::size_t(y) * std::size_t(shot.width) + std::size_t(x)) * 4;
    return {shot.pixels[i], shot.pixels[i + 1], shot.pixels[i + 2]};
}

} // namespace

TEST(ControlsDemo, RendersEveryControlAndAnswersTaps) {
    std::string error;
    auto app = backends::headless::HeadlessApp::create({}, &error);
    if (!app) GTEST_SKIP() << "no offscreen GL context: " << error;
    events::Trackable owner;
    app->runner().addFrameHook(owner, "controls",
                               [&app] { ValidationQueue::of(*app->stage()).validateNow(); });

    auto demo = std::make_unique<game::demos::ControlsDemo>(app->stage(), app->runner().jugglerPtr());
    app->step(150); // 2.5 s: the energy bar has grown to its value
    EXPECT_DOUBLE_EQ(demo->progressBar()->value(), 60);
    EXPECT_LE(demo->list()->rendererCount(), 16);
    EXPECT_EQ(demo->shelf()->horizontalPageCount(), 3);
    ASSERT_NE(demo->alert(), nullptr);

    const auto file = std::filesystem::path(QM_BINARY_DIR) / "controls-demo.png";
    ASSERT_TRUE(app->saveScreenshot(file));
    const host::Bitmap shot = app->screenshot();
    ASSERT_EQ(shot.width, 1500);
    // The energy bar's fill (green over the dark track), darkened by the alert's overlay.
    const auto fill = demo->progressBar()->localToGlobal({100, 22});
    const Pixel green = at(shot, fill.x, fill.y);
    EXPECT_GT(green.g, green.r + 30);
    EXPECT_GT(green.g, green.b + 30);

    // The alert is modal: PLAY does not answer while it shows; its OK closes it.
    auto alert = demo->alert();
    auto ok = alert->buttonGroup()->buttons().at(0);
    const auto okAt = ok->localToGlobal({ok->width() / 2, ok->height() / 2});
    alert.reset();
    ok.reset();
    app->tapAt(100, 200); // where PLAY is
    EXPECT_EQ(demo->lastAction(), "");
    app->tapAt(okAt.x, okAt.y);
    app->step();
    EXPECT_EQ(demo->lastAction(), "alert OK");
    EXPECT_EQ(demo->alert(), nullptr);

    app->tapAt(100, 200);
    EXPECT_EQ(demo->lastAction(), "PLAY triggered");
    const auto row = demo->list()->localToGlobal({100, 70}); // the second row
    app->tapAt(row.x, row.y);
    EXPECT_EQ(demo->lastAction(), "row 2 selected");

    // The second tab shows the text screen; the shelf turns a page with its arrow.
    const auto textTab = demo->tabBar()->tabs().at(1)->localToGlobal({20, 20});
    app->tapAt(textTab.x, textTab.y);
    EXPECT_EQ(demo->tabBar()->selectedIndex(), 1);
    app->tapAt(1170, 740); // ">"
    app->step(70);
    EXPECT_EQ(demo->shelf()->horizontalPageIndex(), 1);
    EXPECT_TRUE(app->saveScreenshot(std::filesystem::path(QM_BINARY_DIR) / "controls-demo-2.png"));

    demo.reset();
    app->step();
    EXPECT_EQ(app->find("controlsDemo"), nullptr);
    EXPECT_EQ(PopUpManager::of(*app->stage()).popUpCount(), 0);
}

TEST(ControlsDemo, FitsEvenlyAfterEveryResizeAndItsRadiosExcludeEachOther) {
    std::string error;
    backends::headless::HeadlessAppOptions options;
    options.host.width = 1280;
    options.host.height = 720;
    auto app = backends::headless::HeadlessApp::create(options, &error);
    if (!app) GTEST_SKIP() << "no offscreen GL context: " << error;
    events::Trackable owner;
    app->runner().addFrameHook(owner, "controls",
                               [&app] { ValidationQueue::of(*app->stage()).validateNow(); });
    auto demo = std::make_unique<game::demos::ControlsDemo>(app->stage(), app->runner().jugglerPtr());
    app->step();

    struct Case {
        int width, height;
        display::Rectangle viewport; // the design space, scaled evenly and centred
    };
    // The design space, 1500x844, is a little narrower than 16:9: at 1280x720 the height decides.
    constexpr double k720 = 720.0 / 844.0, k1024 = 1024.0 / 1500.0;
    const Case cases[] = {
        {1280, 720, {(1280 - 1500 * k720) / 2, 0, 1500 * k720, 720}},
        {1024, 768, {0, (768 - 844 * k1024) / 2, 1024, 844 * k1024}}, // 4:3: bands above and below
        {2000, 844, {250, 0, 1500, 844}},                             // wider: bands beside
        {1500, 844, {0, 0, 1500, 844}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        app->resize(c.width, c.height);
        app->step();
        const auto& v = app->stage()->viewport();
        EXPECT_NEAR(v.x, c.viewport.x, 1e-6);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-6);
        EXPECT_NEAR(v.width, c.viewport.width, 1e-6);
        EXPECT_NEAR(v.height, c.viewport.height, 1e-6);
        // A round carousel item stays round on the screen.
        const auto* tile = app->find("tile0");
        ASSERT_NE(tile, nullptr);
        const auto bounds = tile->getBounds(app->stage().get());
        const auto topLeft = app->stage()->stageToNative({bounds.x, bounds.y});
        const auto bottomRight =
            app->stage()->stageToNative({bounds.x + bounds.width, bounds.y + bounds.height});
        EXPECT_NEAR(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y, 0.5);
    }

    // At 4:3 the bands show the clear colour and the screen's own background lies between them.
    app->resize(1024, 768);
    app->step();
    const host::Bitmap shot = app->screenshot();
    const Pixel band = at(shot, 512, 40), screen = at(shot, 512, 400);
    EXPECT_EQ(band.r + band.g + band.b, 0);
    EXPECT_GT(screen.r + screen.g + screen.b, 0);
    EXPECT_TRUE(app->saveScreenshot(std::filesystem::path(QM_BINARY_DIR) / "controls-demo-4x3.png"));

    // Tapping HARD (once the alert is gone) leaves EASY deselected.
    demo->alert()->close();
    app->step();
    auto* easy = dynamic_cast<Radio*>(app->find("EASY"));
    auto* hard = dynamic_cast<Radio*>(app->find("HARD"));
    ASSERT_TRUE(easy && hard);
    EXPECT_TRUE(easy->isSelected());
    ASSERT_TRUE(app->tap("HARD"));
    EXPECT_TRUE(hard->isSelected());
    EXPECT_FALSE(easy->isSelected());
}

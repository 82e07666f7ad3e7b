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
    app->runner().addFrameHook(owner, "controls", [] { ValidationQueue::main().validateNow(); });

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
    EXPECT_EQ(PopUpManager::main().popUpCount(), 0);
}

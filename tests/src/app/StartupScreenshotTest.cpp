// The real phone entry, rendered headless: the splash with its turning circle at three screen
// shapes. The pictures are written to <build>/screenshots/ for a person to look at.
#include "app/QuillmarkMobile.h"
#include "core/bootstrap/MobileLoadingCircle.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/settings/Settings.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/host/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using game::app::QuillmarkMobile;
using platform::backends::headless::HeadlessApp;

namespace {

struct Shot {
    const char* name;
    int width, height;
};

// Mean absolute difference of two RGBA pixels' colour channels.
int difference(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift : {24, 16, 8})
        d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d / 3;
}

bool isBlack(std::uint32_t rgba) {
    return ((rgba >> 24) & 0xFF) < 8 && ((rgba >> 16) & 0xFF) < 8 && ((rgba >> 8) & 0xFF) < 8;
}

class StartupScreenshotTest : public ::testing::TestWithParam<Shot> {
protected:
    void SetUp() override {
        game::embedded::registerBuiltInFiles();
        if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::STARTUP_ASSETS))
            GTEST_SKIP() << "this build carries no start-up pictures";
    }
};

TEST_P(StartupScreenshotTest, ShowsTheSplashWithATurningCircle) {
    const Shot shot = GetParam();
    platform::backends::headless::HeadlessAppOptions options;
    options.host.width = shot.width;
    options.host.height = shot.height;
    std::string error;
    auto app = HeadlessApp::create(options, &error);
    if (!app) GTEST_SKIP() << "no offscreen GL: " << error;

    game::core::bootstrap::Runtime runtime(app->host(), app->stage(), app->overlay(),
                                           app->runner().jugglerPtr());
    game::core::bootstrap::RuntimeScope scope(
        runtime,
        {.settings = std::make_shared<game::core::settings::Settings>(platform::Object::object(), nullptr)});
    QuillmarkMobile entry(runtime);
    app->step(1);

    const auto before = app->screenshot();
    ASSERT_EQ(before.width, shot.width);
    ASSERT_EQ(before.height, shot.height);
    const auto dir = std::filesystem::path(QM_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(app->saveScreenshot(dir / ("splash_" + std::string(shot.name) + ".png")));

    // The picture covers the middle of the screen; where it leaves the screen free (the sides
    // of a wide phone) the stage's black shows.
    const auto& l = entry.layout();
    const int cx = shot.width / 2, cy = shot.height / 3;
    EXPECT_FALSE(isBlack(before.rgbaAt(cx, cy)));
    if (l.x >= 4) {
        EXPECT_TRUE(isBlack(before.rgbaAt(int(l.x) / 2, shot.height / 2)));
        EXPECT_TRUE(isBlack(before.rgbaAt(shot.width - 1 - int(l.x) / 2, shot.height / 2)));
    } else {
        EXPECT_FALSE(isBlack(before.rgbaAt(2, shot.height / 2)));
    }

    // The circle turns: after a second its ring has moved, the splash around it has not.
    app->advance(1000);
    const auto after = app->screenshot();
    const double s = l.scale;
    const int ringX = int(l.circleX + (80 + 66) * s),
              ringY = int(l.circleY + 80 * s); // on the ring, right side
    int changed = 0;
    for (int dy = -int(40 * s); dy <= int(40 * s); ++dy)
        changed += difference(before.rgbaAt(ringX, ringY + dy), after.rgbaAt(ringX, ringY + dy)) > 40;
    EXPECT_GT(changed, 0) << "the loading circle did not turn";
    EXPECT_LT(difference(before.rgbaAt(cx, cy), after.rgbaAt(cx, cy)), 3);
    ASSERT_TRUE(app->saveScreenshot(dir / ("splash_" + std::string(shot.name) + "_1s.png")));
}

INSTANTIATE_TEST_SUITE_P(Screens, StartupScreenshotTest,
                         ::testing::Values(Shot{"4x3_1024x768", 1024, 768}, Shot{"3x2_1200x800", 1200, 800},
                                           Shot{"19x9_2436x1125", 2436, 1125}),
                         [](const ::testing::TestParamInfo<Shot>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

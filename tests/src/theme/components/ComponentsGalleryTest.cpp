// The components gallery on the real theme, rendered headless at 4:3, 16:9 and 19.5:9 into
// components-gallery-<w>x<h>.png in the build folder for a look by eye.
#include "theme/components/ComponentsGallery.h"

#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/ValidationQueue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Renders each page of the components gallery in a headless app and saves one screenshot per page
// and size. The embedded files are registered before the app is created, and the font faces once
// its host exists. A frame hook validates the stage's controls while the app steps, so a changed
// page or size is laid out before its screenshot. Without an offscreen context the test is
// skipped, not failed.
TEST(ComponentsGallery, ShowsEveryComponentAtThreeScreenShapes) {
    game::embedded::registerBuiltInFiles();
    platform::backends::headless::HeadlessAppOptions o;
    std::string error;
    auto app = platform::backends::headless::HeadlessApp::create(o, &error);
    if (!app) GTEST_SKIP() << "no offscreen GL context: " << error;
    if (const auto& fonts = app->host().fonts()) game::embedded::EmbeddedFiles::registerFaces(*fonts);
    platform::events::Trackable owner;
    app->runner().addFrameHook(owner, "controls", [stage = app->stage()] {
        platform::controls::ValidationQueue::of(*stage).validateNow();
    });

    auto gallery = std::make_unique<game::theme::components::ComponentsGallery>(
        app->host(), app->stage(), app->runner().overlay(), app->runner().jugglerPtr());
    EXPECT_NE(gallery->root()->parent(), nullptr);
    EXPECT_GE(gallery->pageCount(), 4);
    for (int page = 0; page < gallery->pageCount(); ++page) {
        gallery->showPage(page);
        // Page 0 keeps the plain name, as in components-gallery-1024x768.png, and page 1 gives
        // components-gallery-p1-1024x768.png.
        const std::string prefix =
            page == 0 ? "components-gallery-" : "components-gallery-p" + std::to_string(page) + "-";
        // Four sizes for three shapes: 1755x810 and 1950x900 are both 19.5:9.
        for (const auto& [w, h] :
             {std::pair{1024, 768}, std::pair{1500, 844}, std::pair{1755, 810}, std::pair{1950, 900}}) {
            app->resize(w, h);
            app->step(40);
            const auto name = prefix + std::to_string(w) + "x" + std::to_string(h) + ".png";
            EXPECT_TRUE(app->saveScreenshot(std::filesystem::path(QM_BINARY_DIR) / name)) << name;
        }
    }
    gallery.reset();
}

} // namespace

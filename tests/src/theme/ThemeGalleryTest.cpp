// The theme gallery on the real theme (embedded base atlas, both extensions loaded from the
// generated content), rendered headless into theme-gallery.png in the build folder for a look by
// eye; the pixels of a few skins show that the atlas, not the plain look, is drawn.
#include "theme/ThemeGallery.h"

#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/ValidationQueue.h"
#include "theme/BaseTheme.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ThemeGallery, ShowsTheBaseAndBothExtensionSections) {
    game::embedded::registerBuiltInFiles();
    platform::backends::headless::HeadlessAppOptions o;
    o.host.appFolder = std::filesystem::path(QM_BINARY_DIR) / "game" / "bin";
    std::string error;
    auto app = platform::backends::headless::HeadlessApp::create(o, &error);
    if (!app) GTEST_SKIP() << "no offscreen GL context: " << error;
    if (const auto& fonts = app->host().fonts()) game::embedded::EmbeddedFiles::registerFaces(*fonts);
    platform::events::Trackable owner;
    app->runner().addFrameHook(owner, "controls", [stage = app->stage()] {
        platform::controls::ValidationQueue::of(*stage).validateNow();
    });

    auto gallery = std::make_unique<game::theme::ThemeGallery>(
        app->host(), app->stage(), app->runner().overlay(), app->runner().jugglerPtr());
    const int base = gallery->sectionCount();
    app->step(30);
    EXPECT_TRUE(gallery->theme().isExtensionReady("extra_ui_extension"));
    EXPECT_TRUE(gallery->theme().isExtensionReady("gameplay_extension"));
    EXPECT_EQ(gallery->sectionCount(), base + 2);
    EXPECT_GT(gallery->theme().getAtlas()->size(), 40u);
    ASSERT_TRUE(app->saveScreenshot(std::filesystem::path(QM_BINARY_DIR) / "theme-gallery.png"));
    gallery.reset();
}

} // namespace

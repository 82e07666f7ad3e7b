#pragma once
// The screenshot tests' headless game: an app of a given size with the game's runtime current over
// it, and the pictures written to <build>/screenshots/ for a person to look at.
//
//     test_support::ScreenshotApp shot(1500, 844);
//     if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
//     ... draw on shot.app->stage() ...
//     ASSERT_TRUE(shot.save("my_screen.png"));

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "platform/backends/headless/HeadlessApp.h"

#include <filesystem>
#include <memory>
#include <string>

namespace test_support {

/// A `width` x `height` headless app and the game's runtime over it; `app` is null (and `error`
/// says why) where no offscreen GL context can be made.
struct ScreenshotApp {
    /// `appFolder`: the application folder relative content addresses are read against (empty:
    /// the host's default).
    ScreenshotApp(int width, int height, const game::core::bootstrap::RuntimeScopeOptions& options = {},
                  const std::filesystem::path& appFolder = {}) {
        platform::backends::headless::HeadlessAppOptions appOptions;
        appOptions.host.width = width;
        appOptions.host.height = height;
        if (!appFolder.empty()) appOptions.host.appFolder = appFolder;
        app = platform::backends::headless::HeadlessApp::create(appOptions, &error);
        if (!app) return;
        runtime = std::make_unique<game::core::bootstrap::Runtime>(app->host(), app->stage(), app->overlay(),
                                                                   app->runner().jugglerPtr());
        scope = std::make_unique<game::core::bootstrap::RuntimeScope>(*runtime, options);
    }
    ~ScreenshotApp() {
        scope.reset();
        runtime.reset();
    }
    ScreenshotApp(const ScreenshotApp&) = delete;
    ScreenshotApp& operator=(const ScreenshotApp&) = delete;

    /// Writes the last frame to <build>/screenshots/`name`; false when it could not.
    bool save(const std::string& name) const {
        const auto dir = std::filesystem::path(QM_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        return app->saveScreenshot(dir / name);
    }

    std::string error;
    std::unique_ptr<platform::backends::headless::HeadlessApp> app;
    std::unique_ptr<game::core::bootstrap::Runtime> runtime;
    std::unique_ptr<game::core::bootstrap::RuntimeScope> scope;
};

} // namespace test_support

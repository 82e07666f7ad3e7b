// The browser build's entry (Quillmark) talking to a real page through the page bridge.
#include "WebTestSupport.h"

#include "app/Quillmark.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "platform/backends/runner/AppRunner.h"
#include "platform/backends/web/WebHost.h"
#include "platform/display/Sprite.h"

#include <gtest/gtest.h>

#include <emscripten.h>

#include <memory>
#include <string>

namespace {

using platform::backends::web::WebHost;

// The page functions the entry calls, counting what reaches them (read back as page globals).
// clang-format off
EM_JS(void, qm_entry_install_page, (), {
    window.qmEntryHides = 0;
    window.qmEntryProgress = [];
    window.hideSplash = function () { window.qmEntryHides += 1; };
    window.updateLoadingProgress = function (loaded, total) { window.qmEntryProgress.push(loaded + "/" + total); };
});
// clang-format on

std::string hidesSeen() {
    return webtest::pageGlobal("qmEntryHides");
}
std::string progressSeen() {
    return webtest::pageGlobal("qmEntryProgress");
}

TEST(WebEntry, ReportsTheDownloadAndHidesThePageSplashOnce) {
    qm_entry_install_page();
    std::string error;
    auto host = WebHost::create({}, &error);
    ASSERT_TRUE(host) << error;
    ASSERT_TRUE(host->bridge().isAvailable());
    {
        platform::backends::AppRunner runner(*host);
        game::core::bootstrap::Runtime runtime(*host, runner.stage(), runner.overlay(), runner.jugglerPtr());
        game::core::bootstrap::RuntimeScope scope(runtime);
        game::app::Quillmark entry(runtime, [] { return platform::display::Sprite::create(); });

        entry.onDownloadProgress(0, 2048);
        entry.onDownloadProgress(1024, 2048);
        entry.onDownloadProgress(2048, 2048);
        EXPECT_EQ(progressSeen(), "0/2048,1024/2048,2048/2048");
        EXPECT_FALSE(runtime.root());

        entry.onDownloadComplete();
        entry.onDownloadComplete(); // a second completion starts nothing more
        ASSERT_TRUE(runtime.root());
        ASSERT_TRUE(runtime.displayListOptions());
        EXPECT_EQ(runtime.displayListOptions()->profile, "baselineExtended");

        // The tutorial's event is not the web entry's; the main flow's is heard once.
        runner.overlay()->dispatchEventWith(game::app::Quillmark::HIDE_SPLASH_EVENT +
                                            std::string("_from_tutorial"));
        EXPECT_EQ(hidesSeen(), "0");
        for (int i = 0; i < 3; ++i)
            runner.overlay()->dispatchEventWith(game::app::Quillmark::HIDE_SPLASH_EVENT);
        EXPECT_EQ(hidesSeen(), "1");
        runner.frame(1.0 / 60);
        EXPECT_EQ(hidesSeen(), "1");
    }
}

} // namespace

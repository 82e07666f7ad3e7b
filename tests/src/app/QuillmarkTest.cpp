/*
 * Checks the web page entry: it passes download progress to the page through the host bridge,
 * starts the display list when the download completes, and answers the overlay's two hide-splash
 * events. A recording bridge keeps each page call with its arguments, so the tests can count and
 * compare them. The root is a plain sprite, so no game start-up runs.
 */
#include "app/Quillmark.h"
#include "platform/display/Sprite.h"
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <memory>

using game::app::Quillmark;
using test_support::HeadlessRuntime;

namespace {

class QuillmarkTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the entry needs the runtime and
    // its factory returns root, so both must be declared before it.
    HeadlessRuntime rt{{.width = 1280, .height = 720, .bridgeAvailable = true}};
    std::shared_ptr<platform::display::Sprite> root = platform::display::Sprite::create();
    Quillmark entry{rt.runtime(), [this] { return root; }};

    int callsOf(const std::string& name) {
        int n = 0;
        // The comparison yields 0 or 1, so the sum is the number of calls with this name.
        for (const auto& c : rt.host().recordingBridge().calls())
            n += c.name == name;
        return n;
    }
};

TEST_F(QuillmarkTest, ReportsTheDownloadThenStartsTheDisplayList) {
    entry.onDownloadProgress(1000, 5000);
    entry.onDownloadProgress(5000, 5000);
    EXPECT_EQ(root->parent(), nullptr); // frame 1: nothing started yet
    const auto& calls = rt.host().recordingBridge().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "updateLoadingProgress");
    // The arguments reach the page unchanged and in the same order, 1000 and then 5000, not as a
    // percentage.
    EXPECT_EQ(calls[0].args, (std::vector<platform::Object>{1000, 5000}));
    EXPECT_EQ(calls[1].args, (std::vector<platform::Object>{5000, 5000}));

    entry.onDownloadComplete();
    EXPECT_TRUE(entry.isStarted());
    EXPECT_EQ(root->parent(), rt.stage().get());
    const auto& options = rt.runtime().displayListOptions();
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->profile, "baselineExtended");
    EXPECT_EQ(options->renderMode, "auto");
    // Multitouch and lost-context handling are both off here, while the phone entry turns them on.
    EXPECT_FALSE(options->multitouch);
    EXPECT_FALSE(options->handleLostContext);
    EXPECT_DOUBLE_EQ(options->viewport.width, 1280);
    EXPECT_DOUBLE_EQ(options->viewport.height, 720);
    entry.onDownloadComplete(); // once
    EXPECT_EQ(rt.stage()->numChildren(), 1);
}

TEST_F(QuillmarkTest, HidesThePageSplashExactlyOnce) {
    entry.onDownloadComplete();
    for (int i = 0; i < 3; ++i)
        rt.overlay()->dispatchEventWith(Quillmark::HIDE_SPLASH_EVENT);
    // Three events make one page call, so repeats are harmless to the page.
    EXPECT_EQ(callsOf(Quillmark::HIDE_SPLASH_FUNCTION), 1);
    // The tutorial's event calls no page function.
    rt.overlay()->dispatchEventWith("Hide_splash_event_from_tutorial");
    // No progress was reported in this test, so the single hide call is the whole record.
    EXPECT_EQ(rt.host().recordingBridge().calls().size(), 1u);
}

TEST_F(QuillmarkTest, TheFirstLevelTakesThePreMenusCircleOffTheOverlay) {
    entry.onDownloadComplete();
    rt.overlay()->dispatchEventWith(Quillmark::HIDE_SPLASH_EVENT);
    auto circle = platform::display::Sprite::create();
    rt.overlay()->addChild(circle);
    rt.overlay()->dispatchEventWith(Quillmark::HIDE_SPLASH_EVENT_FROM_TUTORIAL);
    EXPECT_EQ(circle->parent(), nullptr);
    EXPECT_EQ(rt.overlay()->numChildren(), 0);
    // Objects put on the overlay later stay when the event comes again.
    auto later = platform::display::Sprite::create();
    rt.overlay()->addChild(later);
    rt.overlay()->dispatchEventWith(Quillmark::HIDE_SPLASH_EVENT_FROM_TUTORIAL);
    // The clearing happens once here. The phone entry differs: its listener for this event stays.
    EXPECT_EQ(later->parent(), rt.overlay().get());
}

TEST_F(QuillmarkTest, CallsNoPageFunctionWithoutABridge) {
    // The fixture starts with a bridge, so it is switched off before the first call. The display
    // list must start all the same.
    rt.host().recordingBridge().setAvailable(false);
    entry.onDownloadProgress(1, 2);
    entry.onDownloadComplete();
    rt.overlay()->dispatchEventWith(Quillmark::HIDE_SPLASH_EVENT);
    EXPECT_TRUE(rt.host().recordingBridge().calls().empty());
    EXPECT_EQ(root->parent(), rt.stage().get());
}

} // namespace

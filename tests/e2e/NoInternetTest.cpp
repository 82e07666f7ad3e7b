// The real game, headless, on a host that reports no network: the first networked call (the main
// flow's start of the backend) shows the "No internet" screen above the game, later calls wait
// behind the same screen, and the screen goes when the host reports the network back. The picture is written
// to <build>/screenshots/ for a person to look at.
#include "app/QuillmarkMobile.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/controller/Controller.h"
#include "core/services/analytics/Analytics.h"
#include "core/services/networkStatus/NetworkStatus.h"
#include "core/settings/Settings.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using game::core::services::Analytics;
using game::core::services::NetworkStatus;
using game::core::services::NoNetworkView;
using platform::backends::headless::HeadlessApp;

namespace {

class NoInternetTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::embedded::registerBuiltInFiles();
        if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::STARTUP_ASSETS))
            GTEST_SKIP() << "this build carries no start-up pictures";
    }
};

NoNetworkView* noNetworkView(const HeadlessApp& app) {
    return dynamic_cast<NoNetworkView*>(app.find(NoNetworkView::NAME));
}

// The mean colour difference of two RGBA pixels.
int difference(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    for (int shift : {24, 16, 8})
        d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d / 3;
}

TEST_F(NoInternetTest, OfflineGameShowsTheScreenUntilTheNetworkReturns) {
    platform::backends::headless::HeadlessAppOptions options;
    options.host.width = 1500;
    options.host.height = 844;
    options.host.connected = false;
    options.host.appFolder = std::filesystem::path(QM_BINARY_DIR) / "game" / "bin";
    std::string error;
    auto app = HeadlessApp::create(options, &error);
    if (!app) GTEST_SKIP() << "no offscreen GL: " << error;

    game::core::bootstrap::Runtime runtime(app->host(), app->stage(), app->overlay(),
                                           app->runner().jugglerPtr());
    game::core::bootstrap::RuntimeScope scope(
        runtime,
        {.settings = std::make_shared<game::core::settings::Settings>(platform::Object::object(), nullptr)});
    game::app::QuillmarkMobile entry(runtime);
    app->step(5);
    ASSERT_NE(game::core::controller::Controller::sc, nullptr) << "the game did not start";
    auto network = game::core::controller::Controller::sc->getAs<NetworkStatus>("networkStatus");
    ASSERT_NE(network, nullptr);
    // The main flow starts the backend at once: the first networked call waits for the network,
    // and the screen is up.
    EXPECT_TRUE(network->isWaitingForNetwork());
    auto* first = noNetworkView(*app);
    ASSERT_NE(first, nullptr);
    // The game under the screen, for the comparisons below.
    first->setVisible(false);
    const auto before = app->screenshot();
    first->setVisible(true);

    // Every networked operation of the game asks the network status first; analytics reports
    // are the commonest of them. A further one waits behind the same screen.
    Analytics::sendAnalyticsEvent(Analytics::EVENT_TYPE_DESIGN, "e2e:offline", "1");
    EXPECT_TRUE(network->isWaitingForNetwork());
    app->step(3);
    auto* view = noNetworkView(*app);
    ASSERT_EQ(view, first);
    EXPECT_EQ(view->parent(), app->overlay().get());
    auto* text = dynamic_cast<platform::display::TextField*>(app->find(NoNetworkView::TEXT_NAME));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "No internet");

    const auto offline = app->screenshot();
    const auto dir = std::filesystem::path(QM_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(app->saveScreenshot(dir / "no_internet_1500x844.png"));
    // The screen covers the game where it lies (its picture starts at the top-left corner).
    const int x = 300, y = 422;
    EXPECT_GT(difference(before.rgbaAt(x, y), offline.rgbaAt(x, y)), 20);
    EXPECT_TRUE(Analytics::heldEvents().empty()); // the report waits in the network queue

    // Still offline a while later: the screen stays.
    app->advance(3000);
    EXPECT_NE(noNetworkView(*app), nullptr);

    // The host sees the network again at its next look (every couple of seconds).
    app->host().fixedReachability().setConnected(true);
    app->advance(2500);
    EXPECT_EQ(noNetworkView(*app), nullptr);
    EXPECT_FALSE(network->isWaitingForNetwork());
    EXPECT_EQ(network->pendingCalls(), 0u);
    // Replayed: now it waits only for the analytics client (beside the start-up's own reports).
    const auto& held = Analytics::heldEvents();
    EXPECT_EQ(
        std::count_if(held.begin(), held.end(), [](const auto& e) { return e.eventId == "e2e:offline"; }), 1);
    const auto online = app->screenshot();
    ASSERT_TRUE(app->saveScreenshot(dir / "no_internet_back_online_1500x844.png"));
    EXPECT_LT(difference(before.rgbaAt(x, y), online.rgbaAt(x, y)), 20);
}

} // namespace

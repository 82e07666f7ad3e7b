/*
 * Runs the real Game start-up on a headless runtime and checks what it leaves on the stage, on the
 * overlay and in the error log. Adding a Game to the stage triggers the start-up, so settings and
 * factories have to be in place before that. One test follows a start that succeeds; the others
 * hand in a container factory that makes it fail, and expect an error code in startupError() and a
 * view on the overlay. The fixture swaps the current settings and the log sink, which outlast a
 * single test.
 */
#include "app/Game.h"
#include "app/QuillmarkMobile.h"
#include "app/StartupFailureView.h"
#include "core/controller/Controller.h"
#include "core/di/ServiceContainerBuilder.h"
#include "core/modules/mainGame/MainController.h"
#include "core/services/display/Display.h"
#include "core/settings/Settings.h"
#include "core/view/DefaultView.h"
#include "embedded/BuiltInFiles.h"
#include "platform/display/TextField.h"
#include "platform/host/Log.h"
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using game::app::Game;
using game::app::QuillmarkMobile;
using game::app::StartupFailureView;
using game::core::controller::Controller;
using game::core::di::ServiceContainerBuilder;
using platform::Object;
using test_support::HeadlessRuntime;

namespace {

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        game::embedded::registerBuiltInFiles();
        // Settings are set through a static call, so the backend that one test installs would
        // still be there for the next; each test begins again from an empty object.
        game::core::settings::Settings::setCurrent(
            std::make_shared<game::core::settings::Settings>(Object::object(), nullptr));
        // The sink captures this and keeps only Error messages, joined as "tag: message". TearDown
        // has to put the previous sink back, or a later log call would reach a destroyed fixture.
        previousSink_ = platform::host::log::setSink(
            [this](platform::host::log::Level level, std::string_view tag, std::string_view message) {
                if (level == platform::host::log::Level::Error)
                    errors.push_back(std::string(tag) + ": " + std::string(message));
            });
    }
    void TearDown() override { platform::host::log::setSink(previousSink_); }

    // The failure view on the overlay, or null.
    StartupFailureView* failureView() {
        // Looks at direct children of the overlay only and returns the first match. The pointer is
        // not owning: it is good only while the view stays alive.
        for (const auto& child : rt.overlay()->children())
            if (auto* v = dynamic_cast<StartupFailureView*>(child.get())) return v;
        return nullptr;
    }

    HeadlessRuntime rt{{.width = 1920, .height = 1080}};
    std::vector<std::string> errors;
    platform::host::log::Sink previousSink_;
};

TEST_F(GameTest, StartsTheGameWhenAddedToTheStage) {
    // A build set up with its backend: the main flow starts it at once (nothing answers here).
    game::core::settings::Settings::setCurrent(std::make_shared<game::core::settings::Settings>(
        Object{{"backend",
                {{"endpoint", "wss://127.0.0.1:9"},
                 {"apiKey", "testkey00001"},
                 {"secret", "TestSecret0123456789abcdefABCDEF"}}}},
        nullptr));
    auto game = Game::create();
    EXPECT_EQ(game->bootstrap(), nullptr);
    rt.stage()->addChild(game);
    // The bootstrap is null after create() and exists once addChild returns, so the start-up runs
    // inside that call and no frame has to be stepped.
    ASSERT_NE(game->bootstrap(), nullptr);
    EXPECT_FALSE(game->startupError().has_value());
    EXPECT_EQ(game->bootstrap()->getDisplayContainer(), game);
    EXPECT_TRUE(game->bootstrap()->mainController()->isStarted());
    auto display = game->bootstrap()->getServiceContainer()->getAs<game::core::services::Display>("display");
    EXPECT_EQ(display->getDisplayContainer(), game);
    // The stage is measured in its own units, not in screen pixels: 1920 / 1080 x 844 = 1500.444.
    EXPECT_NEAR(rt.stage()->stageWidth(), 1500.444, 1e-3);
    EXPECT_EQ(failureView(), nullptr);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // Added again later, it does not start a second time.
    auto* first = game->bootstrap().get();
    game->removeFromParent();
    rt.stage()->addChild(game);
    // Comparing addresses shows that the same bootstrap was kept rather than an equal one built
    // anew.
    EXPECT_EQ(game->bootstrap().get(), first);
}

TEST_F(GameTest, AFailedStartUpIsLoggedAndShownInsteadOfEndingTheProgram) {
    game::core::bootstrap::Bootstrap::Factories broken;
    broken.container = [] {
        auto sc = std::make_shared<ServiceContainerBuilder>();
        // An argument naming a service the document does not define: SC-07 in init.
        sc->setServicesData(
            Object::array({{{"id", "display"},
                            {"className", "com.Orvanta.core.services.display.Display"},
                            {"unique", true},
                            {"autoload", true},
                            {"arguments", Object::array({{{"type", "service"}, {"value", "nowhere"}}})}}}));
        // The builder goes back without init() having been called, so the error arises in the
        // start-up itself and not in this factory.
        return sc;
    };
    // Through the real phone entry: the splash is up, then the start-up fails inside it.
    QuillmarkMobile entry(rt.runtime(), [&] { return Game::create(broken); });
    auto game = std::dynamic_pointer_cast<Game>(rt.runtime().root());
    ASSERT_NE(game, nullptr);
    // After a failure there is no bootstrap to use; startupError() holds the reason instead.
    EXPECT_EQ(game->bootstrap(), nullptr);
    ASSERT_TRUE(game->startupError().has_value());
    EXPECT_NE(game->startupError()->find("SC-07"), std::string::npos);

    // Exactly one entry: the failure is logged once. The assertion also guards the errors[0] reads
    // below.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("start-up failed"), std::string::npos);
    EXPECT_NE(errors[0].find("SC-07"), std::string::npos);

    auto* view = failureView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(rt.overlay()->getChildIndex(view), rt.overlay()->numChildren() - 1); // above the splash
    EXPECT_NE(view->detail().find("SC-07"), std::string::npos);
    // The overlay uses screen pixels, unlike the stage, whose width for this same screen is about
    // 1500.
    EXPECT_DOUBLE_EQ(view->width(), 1920); // the whole screen
    EXPECT_DOUBLE_EQ(view->height(), 1080);
    bool titled = false;
    for (const auto& child : view->children())
        if (auto* text = dynamic_cast<platform::display::TextField*>(child.get()))
            titled = titled || text->text() == StartupFailureView::TITLE;
    EXPECT_TRUE(titled);
}

TEST_F(GameTest, ADisplayErrorIsReportedTheSameWay) {
    game::core::bootstrap::Bootstrap::Factories taken;
    taken.container = [] {
        auto sc = std::make_shared<ServiceContainerBuilder>();
        // init() comes first here so that the display service can be fetched and given a foreign
        // container before the Game gets to it. The start-up then fails with DE-01.
        sc->init();
        sc->getAs<game::core::services::Display>("display")->setDisplayContainer(
            platform::display::Sprite::create());
        return sc;
    };
    auto game = Game::create(taken);
    // Added straight to the stage, without the phone entry: the failure view reaches the overlay
    // with no splash there.
    rt.stage()->addChild(game);
    ASSERT_TRUE(game->startupError().has_value());
    EXPECT_NE(game->startupError()->find("DE-01"), std::string::npos);
    EXPECT_NE(failureView(), nullptr);
}

} // namespace

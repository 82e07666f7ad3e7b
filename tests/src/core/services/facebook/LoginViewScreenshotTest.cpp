// The social login view rendered headless from the program's built-in pictures; the picture is
// written to <build>/screenshots/ for a person to look at.

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/services/facebook/FacebookMobile.h"
#include "core/services/facebook/FacebookMobileLoginView.h"
#include "core/settings/Settings.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/Button.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Stage.h"
#include "tests/support/ScreenshotApp.h"

#include <gtest/gtest.h>

#include <filesystem>

using game::core::services::FacebookMobile;
using game::core::services::FacebookMobileLoginView;
using platform::backends::headless::HeadlessApp;

namespace {

// Passes only with both the embedded start-up pictures and an offscreen GL context, and skips
// without either. The drawing is checked before any button is triggered.
TEST(LoginViewScreenshot, DrawsTheDialogBoxAndBothButtonsWhichReportThePlayersChoice) {
    game::embedded::registerBuiltInFiles();
    if (!game::embedded::EmbeddedFiles::find(game::embedded::EmbeddedFiles::STARTUP_ASSETS))
        GTEST_SKIP() << "this build carries no start-up pictures";
    test_support::ScreenshotApp shot(
        1500, 844,
        {.settings = std::make_shared<game::core::settings::Settings>(platform::Object::object(), nullptr)});
    if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
    auto& app = shot.app;

    auto view = std::make_shared<FacebookMobileLoginView>();
    std::vector<std::string> said;
    // Each listener copies its own `type` pointer, since the loop variable changes between rounds,
    // while both append to the one `said` list.
    for (const char* type : {FacebookMobile::LOGIN_FROM_VIEW, FacebookMobile::CLOSE_LOGIN_VIEW})
        view->addEventListener(type, *view, "test", [&said, type] { said.emplace_back(type); });
    app->stage()->addChild(view);
    // The forced validation sits between two steps, so the saved picture and the bounds read below
    // come from a finished layout.
    app->step(1);
    platform::controls::ValidationQueue::of(*app->stage()).validateNow();
    app->step(1);
    ASSERT_TRUE(shot.save("social_login_view.png"));

    ASSERT_TRUE(view->loginButton());
    ASSERT_TRUE(view->backButton());
    const auto frame = app->screenshot();
    // The login button's picture is blue, the back button's orange.
    const auto login = view->loginButton()->getBounds(app->stage().get());
    const auto back = view->backButton()->getBounds(app->stage().get());
    // Pixels are packed with red in the top byte and blue in bits 8 to 15, so the shifts by 24 and
    // 8 below compare red with blue.
    const std::uint32_t blue = frame.rgbaAt(int(login.x + 60), int(login.y + login.height / 2));
    const std::uint32_t orange = frame.rgbaAt(int(back.x + 12), int(back.y + back.height / 2));
    EXPECT_GT((blue >> 8) & 0xFF, (blue >> 24) & 0xFF) << std::hex << blue;
    EXPECT_GT((orange >> 24) & 0xFF, (orange >> 8) & 0xFF) << std::hex << orange;
    // Two paddings alone make 120, so a strictly greater width shows that the label itself took up
    // room.
    EXPECT_GT(back.width, 120); // the label with its 60-pixel paddings

    // The trigger order fixes the expected order in `said`. The literal strings also pin the
    // values of the two event constants.
    view->loginButton()->trigger();
    view->backButton()->trigger();
    EXPECT_EQ(said, (std::vector<std::string>{"login_from_view", "close_login_view"}));
}

} // namespace

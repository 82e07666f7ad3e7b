// The game's request dialog rendered headless on the real theme, with the game's English texts
// over a stand-in screen; the picture is written to <build>/screenshots/ for a person to look at.

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/services/facebook/SocialRequestDialog.h"
#include "core/settings/Settings.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/Alert.h"
#include "platform/controls/Button.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "tests/support/ScreenshotApp.h"
#include "theme/BaseTheme.h"
#include "tools/contentgen/Documents.h"

#include <gtest/gtest.h>

#include <filesystem>

using platform::backends::headless::HeadlessApp;
using platform::controls::Alert;
using platform::controls::PopUpManager;

namespace {

// The order matters: the font faces and the theme are set up before the presenter opens the alert,
// so that the alert is built with the theme in place. The checks then go from texts to pixels to
// the Send button.
TEST(SocialRequestDialogScreenshot, DrawsTheThemedAlertAndItsSendButtonConfirms) {
    game::embedded::registerBuiltInFiles();
    test_support::ScreenshotApp shot(
        1500, 844,
        {.settings = std::make_shared<game::core::settings::Settings>(platform::Object::object(), nullptr)});
    if (!shot.app) GTEST_SKIP() << "no offscreen GL: " << shot.error;
    auto& app = shot.app;
    if (const auto& fonts = app->host().fonts()) game::embedded::EmbeddedFiles::registerFaces(*fonts);
    auto theme = std::make_shared<game::theme::BaseTheme>(
        app->stage(), nullptr, nullptr,
        game::theme::BaseTheme::Options{.juggler = app->runner().jugglerPtr()});

    // A screen under the dialog, so that the modal overlay shows.
    auto screen = platform::display::Quad::create(1500, 844, 0x3A7BC8);
    app->stage()->addChild(screen);

    const auto english = contentgen::uiTranslations()["en_EN"];
    // A key without an English text is shown as the key itself. The lambda holds `english` by
    // reference, so the texts have to outlive the presenter.
    auto presenter = game::core::services::socialRequestDialogPresenter(
        {.stage = app->stage(), .translate = [&english](const std::string& key) {
             return english.contains(key) ? english[key].get<std::string>() : key;
         }});
    std::vector<bool> answers;
    // The two comma-separated ids in `to` become "Friends: 2" after the message, and the last
    // argument receives the player's answer.
    presenter("apprequests",
              {{"to", "100002,100003"},
               {"message", english["FBAskEnergyMessage"].get<std::string>()},
               {"action_type", "ASKFOR"},
               {"object_id", "energy"}},
              [&answers](bool confirmed) { answers.push_back(confirmed); });

    std::shared_ptr<Alert> alert;
    const auto& layer = PopUpManager::of(*app->stage()).layer();
    // The pop-up layer can hold other children, such as the overlay, so the cast picks out the
    // alert and the loop stops at the first one.
    for (int i = 0; i < layer->numChildren() && !alert; ++i)
        alert = std::dynamic_pointer_cast<Alert>(layer->getChildAt(i));
    ASSERT_TRUE(alert);
    // Several rounds let layout that depends on an earlier round settle before the picture is
    // taken.
    for (int i = 0; i < 3; ++i) {
        app->step(1);
        platform::controls::ValidationQueue::of(*app->stage()).validateNow();
    }
    ASSERT_TRUE(shot.save("social_request_dialog.png"));

    EXPECT_EQ(alert->title(), "Ask for energy");
    EXPECT_EQ(alert->message(), english["FBAskEnergyMessage"].get<std::string>() + "\n\nFriends: 2");
    const auto& buttons = alert->buttonGroup()->buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->label(), "Cancel");
    EXPECT_EQ(buttons[1]->label(), "Send");
    // The alert's own skin is drawn, not the screen's blue dimmed by the overlay.
    const auto frame = app->screenshot();
    const auto box = alert->getBounds(app->stage().get());
    const auto dimmed = frame.rgbaAt(20, 20);
    // This point is centred and 30 pixels below the top edge of the box, while (20, 20) lies
    // outside it, on the overlay.
    const auto inside = frame.rgbaAt(int(box.x + box.width / 2), int(box.y + 30));
    EXPECT_NE(dimmed, inside) << std::hex << dimmed;
    // The screen colour 0x3A7BC8 has 0xC8 as its blue part, so any dimming has to bring that
    // channel below 0xC8.
    EXPECT_LT((dimmed >> 8) & 0xFF, 0xC8u) << "the overlay dims the screen: " << std::hex << dimmed;

    // One trigger must give exactly one `true` and take the alert off its parent.
    buttons[1]->trigger();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(alert->parent(), nullptr);
    // The display tree is disposed while the theme that styled it still exists, and the theme is
    // released after it.
    app->stage()->removeChildren(platform::display::Removal::Dispose);
    theme.reset();
}

} // namespace

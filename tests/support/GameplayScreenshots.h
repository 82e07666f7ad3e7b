/*
 * Builds on a running headless app everything a play needs to draw itself, then steps that app
 * until the theme extensions and texts have arrived. Construction does all the work: services go
 * into a container, the container becomes the controllers' current one, the views' static services
 * are filled, and the two extensions are requested. Callers check the outcome once through
 * ready(). Because the container and view services are static state shared with GameplayServices,
 * two such fixtures must not be alive together: the first to be destroyed clears them for both.
 */
#pragma once
// A play drawn as the game draws it: the gameplay services of GameplayTestMode.h over a headless
// app with offscreen GL, the generated content folder as the application's content, its interface
// texts, and the game's theme with the extra UI and gameplay extensions loaded (atlas, styles,
// game sounds).
//
//     test_support::ScreenshotApp shot(1500, 844, {}, test_support::generatedAppFolder());
//     if (!shot.app) GTEST_SKIP() << shot.error;
//     test_support::ThemedGameplay game(shot);
//     ASSERT_TRUE(game.ready()) << "theme and texts";

#include "core/di/ServiceContainerBuilder.h"
#include "core/modules/gameState/GameStateController.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/popup/Popup.h"
#include "core/services/sound/Sound.h"
#include "core/settings/Settings.h"
#include "core/view/DefaultView.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Sprite.h"
#include "tests/support/GameplayTestMode.h"
#include "tests/support/ScreenshotApp.h"
#include "theme/BaseTheme.h"
#include "theme/BaseThemeConfig.h"

#include <filesystem>
#include <memory>

namespace test_support {

/// The application folder of the test build's generated content (its content is "../").
inline std::filesystem::path generatedAppFolder() {
    // Only joins the path, without checking that it exists. With content at "../", the content
    // root becomes the build folder's "game".
    return std::filesystem::path(QM_BINARY_DIR) / "game" / "bin";
}

/// The services of a play, the interface texts and the themed look, on `shot`'s app.
class ThemedGameplay {
public:
    // Dereferences shot.app at once, so the caller must have checked it first. Only a reference to
    // the app is kept, so `shot` has to outlive this object.
    explicit ThemedGameplay(ScreenshotApp& shot) : app_(*shot.app) {
        game::embedded::registerBuiltInFiles();
        if (const auto& fonts = app_.host().fonts()) game::embedded::EmbeddedFiles::registerFaces(*fonts);
        // Runs the stage's pending control validation as part of the app's frames, so frames
        // stepped later by the test get it too. The hook holds the stage itself rather than
        // `this`.
        app_.runner().addFrameHook(owner_, "controls", [stage = app_.stage()] {
            platform::controls::ValidationQueue::of(*stage).validateNow();
        });
        sc->setSettings(
            std::make_shared<game::core::settings::Settings>(platform::Object::object(), nullptr));
        app_.stage()->addChild(root);
        display->setDisplayContainer(root);
        popup = std::make_shared<game::core::services::Popup>(display);
        localization = std::make_shared<game::core::services::LocalizationService>(nullptr, loader);
        sc->setService("event_manager", bus);
        sc->setService("display", display);
        sc->setService("popup", popup);
        sc->setService("asset_manager", assets);
        sc->setService("gameState", gameState);
        sc->setService("promos", promos);
        sc->setService("loader", loader);
        sc->setService("localization", localization);
        sound = std::make_shared<game::core::services::Sound>(nullptr);
        sc->setService("sound", sound);
        game::core::controller::Controller::setServiceContainer(sc);
        // Made after the container is current, because the controller looks to the services there
        // to hear level results on the bus.
        progress = std::make_shared<game::core::modules::gameState::GameStateController>();
        gameState->setGameStateController(progress);
        theme = std::make_shared<game::theme::BaseTheme>(app_.stage(), assets, loader);
        game::core::view::DefaultView::_assetManager = assets;
        game::core::view::DefaultView::_localizationService = localization;
        game::core::view::DefaultView::_loaderService = loader;
        game::core::view::DefaultView::_theme = theme;
        game::core::view::DefaultView::_soundService = sound;
        for (const char* name : {game::theme::BaseThemeConfig::EXTRA_UI_EXTENSION,
                                 game::theme::BaseThemeConfig::GAMEPLAY_EXTENSION})
            theme->useThemeExtension(name, [this](bool ok) {
                // A failed extension also counts as answered, so the wait can end early: answers
                // of true and false bring waiting_ from 2 to 0 with extensionsOk_ false, and
                // ready_ stays false.
                --waiting_;
                extensionsOk_ = extensionsOk_ && ok;
            });
        // Loading advances only as frames are stepped. A non-empty "PLAY" serves as the sign that
        // the texts arrived; after 600 frames the wait gives up instead of hanging the test.
        for (int frame = 0; frame < 600 && (waiting_ > 0 || localization->translate("PLAY").empty()); ++frame)
            app_.step(1);
        // Settled once, here: an answer that comes in during later frames doesn't change it.
        ready_ = waiting_ == 0 && extensionsOk_ && !localization->translate("PLAY").empty();
    }
    ~ThemedGameplay() {
        // The displayed views go first, while the static services and the container they may use
        // during disposal are still set.
        root->removeChildren(platform::display::Removal::Dispose);
        game::core::view::DefaultView::_assetManager.reset();
        game::core::view::DefaultView::_localizationService.reset();
        game::core::view::DefaultView::_loaderService.reset();
        game::core::view::DefaultView::_theme.reset();
        game::core::view::DefaultView::_soundService.reset();
        game::core::controller::Controller::setServiceContainer(nullptr);
    }
    // A copy's destructor would clear the shared statics under the original, and the extension
    // callbacks hold this object's address.
    ThemedGameplay(const ThemedGameplay&) = delete;
    ThemedGameplay& operator=(const ThemedGameplay&) = delete;

    /// Both extensions loaded and the interface texts arrived.
    [[nodiscard]] bool ready() const { return ready_; }

    std::shared_ptr<game::core::di::ServiceContainerBuilder> sc =
        std::make_shared<game::core::di::ServiceContainerBuilder>();
    std::shared_ptr<platform::display::Sprite> root = platform::display::Sprite::create();
    std::shared_ptr<game::core::services::EventManager> bus =
        std::make_shared<game::core::services::EventManager>();
    std::shared_ptr<game::core::services::Display> display =
        std::make_shared<game::core::services::Display>();
    // Left null here and made in the constructor body, since it needs `display` with its container
    // already set.
    std::shared_ptr<game::core::services::Popup> popup;
    std::shared_ptr<game::core::services::LoaderManager> loader =
        std::make_shared<game::core::services::LoaderManager>();
    std::shared_ptr<game::core::services::AssetsManager> assets =
        std::make_shared<game::core::services::AssetsManager>();
    std::shared_ptr<game::core::services::LocalizationService> localization;
    std::shared_ptr<game::core::services::Sound> sound;
    std::shared_ptr<game::core::services::GameState> gameState =
        std::make_shared<game::core::services::GameState>();
    std::shared_ptr<ScriptedPromos> promos = std::make_shared<ScriptedPromos>();
    std::shared_ptr<game::core::modules::gameState::GameStateController> progress;
    std::shared_ptr<game::theme::BaseTheme> theme;

private:
    platform::backends::headless::HeadlessApp& app_;
    platform::events::Trackable owner_;
    // Must equal the number of extensions requested in the constructor. With a third name and this
    // still 2, three answers would leave -1 and ready_ false.
    int waiting_ = 2;
    // Starts true and is and-ed with each answer, so one failure sticks.
    bool extensionsOk_ = true;
    bool ready_ = false;
};

} // namespace test_support

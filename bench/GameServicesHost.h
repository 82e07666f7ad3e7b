/*
 * The constructor builds in layers: the headless app, the runtime and its scope, the stage's
 * display container, then the progress state parsed from the configuration. After that it
 * publishes the services through two statics, the controllers' container and the views' asset
 * manager. The destructor clears both statics whatever they hold, so hosts should not overlap in
 * time. Derived hosts such as LevelHost test `app` before they add services of their own.
 */
#pragma once
// The game's services for a level over a headless app at 1500 x 844, without start-up: the bus,
// display, popups, assets and progress state (read from the configuration this build generated),
// in the controllers' service container. The benchmarks of a level's run and of a mode's play
// build on it.

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/controller/Controller.h"
#include "core/di/ServiceContainerBuilder.h"
#include "core/modules/gameState/GameStateController.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/popup/Popup.h"
#include "core/settings/Settings.h"
#include "core/view/DefaultView.h"
#include "embedded/BuiltInFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Sprite.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace bench {

/// The services a level needs, registered while the object lives; `app` is null when the
/// headless app or the generated configuration is missing (`error` says which).
class GameServicesHost : public platform::events::Trackable {
public:
    explicit GameServicesHost(std::string& error) {
        app = platform::backends::headless::HeadlessApp::create({}, &error);
        // Only the app has been tried here, so `runtime`, `scope` and `popup` are still null,
        // while the services with default initializers already exist.
        if (!app) return;
        game::embedded::registerBuiltInFiles();
        runtime = std::make_unique<game::core::bootstrap::Runtime>(app->host(), app->stage(), app->overlay(),
                                                                   app->runner().jugglerPtr());
        scope = std::make_unique<game::core::bootstrap::RuntimeScope>(*runtime);
        // The stage pointer is captured by value, so the hook does not reach through `app`, which
        // the constructor may reset below.
        app->runner().addFrameHook(*this, "controls", [stage = app->stage()] {
            platform::controls::ValidationQueue::of(*stage).validateNow();
        });
        sc->setSettings(
            std::make_shared<game::core::settings::Settings>(platform::Object::object(), nullptr));
        app->stage()->addChild(root);
        display->setDisplayContainer(root);
        popup = std::make_shared<game::core::services::Popup>(display);
        // A file that cannot be opened raises no exception: `text` stays empty and
        // readConfiguration gets an empty string.
        std::ifstream in(std::filesystem::path(QM_BINARY_DIR) / "game/global/conf/configuration.json");
        std::stringstream text;
        text << in.rdbuf();
        // Leaves before any service is registered or published. Resetting `app` makes this failure
        // look to callers like a missing GL context, with `error` telling them apart.
        if (!progress->readConfiguration(text.str())) {
            error = "no generated configuration";
            app.reset();
            return;
        }
        gameState->setGameStateController(progress);
        // Lookups go by these exact strings, as in getAs<EventManager>("event_manager"), so a
        // renamed key breaks its callers at run time, not at compile time.
        sc->setService("event_manager", bus);
        sc->setService("display", display);
        sc->setService("popup", popup);
        sc->setService("asset_manager", assets);
        sc->setService("gameState", gameState);
        game::core::controller::Controller::setServiceContainer(sc);
        game::core::view::DefaultView::_assetManager = assets;
    }
    // Runs before the members are destroyed, so the statics let go while the services still exist.
    // It also runs after a failed construction.
    ~GameServicesHost() override {
        game::core::view::DefaultView::_assetManager.reset();
        game::core::controller::Controller::setServiceContainer(nullptr);
    }
    GameServicesHost(const GameServicesHost&) = delete;
    GameServicesHost& operator=(const GameServicesHost&) = delete;

    // Members die in reverse order of declaration: services first, then `scope`, `runtime` and
    // `app`. Keep these three in this order, as each is built from the one before.
    std::unique_ptr<platform::backends::headless::HeadlessApp> app;
    std::unique_ptr<game::core::bootstrap::Runtime> runtime;
    std::unique_ptr<game::core::bootstrap::RuntimeScope> scope;
    std::shared_ptr<game::core::di::ServiceContainerBuilder> sc =
        std::make_shared<game::core::di::ServiceContainerBuilder>();
    std::shared_ptr<platform::display::Sprite> root = platform::display::Sprite::create();
    std::shared_ptr<game::core::services::EventManager> bus =
        std::make_shared<game::core::services::EventManager>();
    std::shared_ptr<game::core::services::Display> display =
        std::make_shared<game::core::services::Display>();
    std::shared_ptr<game::core::services::Popup> popup;
    std::shared_ptr<game::core::services::AssetsManager> assets =
        std::make_shared<game::core::services::AssetsManager>();
    std::shared_ptr<game::core::services::GameState> gameState =
        std::make_shared<game::core::services::GameState>();
    std::shared_ptr<game::core::modules::gameState::GameStateController> progress =
        std::make_shared<game::core::modules::gameState::GameStateController>();
};

} // namespace bench

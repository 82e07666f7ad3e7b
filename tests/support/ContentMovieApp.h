#pragma once
// A headless game of the content movies: a 1500 x 844 app (real frames: the frame rate the game
// sets is the one the frames are stepped at) whose application folder is the test build's
// generated game folder, the game's runtime over it, a container with the display (on a root of
// the stage), loader and localization services, the content scripts registered, and the
// content server's levels at the generated server folder. Screenshots go to
// <build>/screenshots/. Its users link game_builtin_files.
//
//     test_support::ContentMovieApp game;
//     if (!game.app) GTEST_SKIP() << game.error;
//     auto movie = game.loadMovie(game.levelsUrl() + "levels/00/02/cinematics/pre_cinematic");

#include "content/MovieScripts.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/controller/Controller.h"
#include "core/di/ServiceContainerBuilder.h"
#include "core/preferences/Preferences.h"
#include "core/services/display/Display.h"
#include "core/services/loader/LoaderManager.h"
#include "core/settings/Settings.h"
#include "embedded/BuiltInFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/display/Sprite.h"
#include "platform/host/FontEngine.h"
#include "platform/movie/MovieScript.h"
#include "platform/movie/TimelineMovie.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace test_support {

struct ContentMovieAppOptions {
    std::string language = "en"; ///< the device's language
    std::string osText = "Headless";
    std::string caFile = {}; ///< PEM file the host's TLS trusts (empty: the system's)
    /// More services for the container (records of the services document).
    platform::Object extraServices = platform::Object::array();
};

struct ContentMovieApp {
    explicit ContentMovieApp(const ContentMovieAppOptions& options = {}) {
        game::embedded::registerBuiltInFiles();
        if (!std::filesystem::exists(gameFolder() / "bin")) {
            error = "the content was not generated";
            return;
        }
        platform::backends::headless::HeadlessAppOptions appOptions;
        appOptions.host.width = 1500;
        appOptions.host.height = 844;
        appOptions.host.appFolder = gameFolder() / "bin";
        appOptions.host.device.language = options.language;
        appOptions.host.device.osText = options.osText;
        appOptions.host.caFile = options.caFile;
        app = platform::backends::headless::HeadlessApp::create(appOptions, &error);
        if (!app) return;
        if (auto fonts = app->host().fonts();
            fonts && !fonts->hasFace(platform::host::FontEngine::COMIC_FACE))
            fonts->registerFace(platform::host::FontEngine::COMIC_FACE,
                                "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf");
        runtime = std::make_unique<game::core::bootstrap::Runtime>(app->host(), app->stage(), app->overlay(),
                                                                   app->runner().jugglerPtr());
        scope = std::make_unique<game::core::bootstrap::RuntimeScope>(*runtime);
        game::content::registerMovieScripts(platform::movie::ScriptRegistry::global());
        savedLevelsUrl_ = game::core::preferences::Preferences::LEVELS_EXTERNAL_URL;
        game::core::preferences::Preferences::LEVELS_EXTERNAL_URL = levelsUrl();

        auto sc = std::make_shared<game::core::di::ServiceContainerBuilder>();
        sc->setSettings(
            std::make_shared<game::core::settings::Settings>(platform::Object::object(), nullptr));
        auto services = platform::Object::array(
            {service("display", "display.Display"),
             service("loader", "loader.LoaderManager"),
             service("facebook", "facebook.Facebook"),
             {{"id", "localization"},
              {"className", "com.Orvanta.core.services.localization.LocalizationService"},
              {"unique", true},
              {"autoload", true},
              {"arguments", platform::Object::array({{{"type", "service"}, {"value", "facebook"}},
                                                     {{"type", "service"}, {"value", "loader"}}})}}});
        for (const auto& extra : options.extraServices)
            services.push_back(extra);
        sc->setServicesData(services);
        sc->init();
        game::core::bootstrap::RuntimeScope::publishContainer(sc);
        container = sc;
        display = sc->getAs<game::core::services::Display>("display");
        loader = sc->getAs<game::core::services::LoaderManager>("loader");
        app->stage()->addChild(root);
        display->setDisplayContainer(root);
    }
    ~ContentMovieApp() {
        if (!app) return;
        game::core::preferences::Preferences::LEVELS_EXTERNAL_URL = savedLevelsUrl_;
        root->removeFromParent();
        scope.reset();
        runtime.reset();
    }
    ContentMovieApp(const ContentMovieApp&) = delete;
    ContentMovieApp& operator=(const ContentMovieApp&) = delete;

    /// The generated game folder (the application folder's "../").
    [[nodiscard]] static std::filesystem::path gameFolder() {
        return std::filesystem::path(QM_BINARY_DIR) / "game";
    }
    /// The content server's levels base as the application folder reaches it.
    [[nodiscard]] static std::string levelsUrl() { return "../../server/qmk/assets/"; }

    /// Steps frames until the loader answers for `url` (type 1); the movie, or null.
    std::shared_ptr<platform::movie::TimelineMovie> loadMovie(const std::string& url) {
        std::optional<game::core::services::LoaderResult> result;
        loader->load(game::core::services::LoaderManager::SWF_IMAGE_RESOURCE, url,
                     [&result](const game::core::services::LoaderResult& r, const std::any&) { result = r; });
        for (int i = 0; i < 600 && !result; ++i) {
            (void)app->host().waitForLoads();
            app->step();
        }
        if (!result) return nullptr;
        return std::dynamic_pointer_cast<platform::movie::TimelineMovie>(result->displayObject());
    }
    /// Steps frames (at the frame rate the game set) until `done` or `frames` frames have run;
    /// true when `done` held.
    template <class F> bool stepUntil(F done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            (void)app->host().waitForLoads();
            app->step();
        }
        return done();
    }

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
    std::shared_ptr<game::core::di::ServiceContainerBuilder> container;
    std::shared_ptr<game::core::services::Display> display;
    std::shared_ptr<game::core::services::LoaderManager> loader;
    std::shared_ptr<platform::display::Sprite> root = platform::display::Sprite::create();

private:
    static platform::Object service(const std::string& id, const std::string& cls) {
        return {{"id", id},
                {"className", "com.Orvanta.core.services." + cls},
                {"unique", true},
                {"autoload", id != "facebook"}};
    }
    std::string savedLevelsUrl_;
};

} // namespace test_support

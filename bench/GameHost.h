#pragma once
// A headless app for the benchmarks that run the game's own code: the game's runtime current, its
// built-in files and faces registered, the controls validated every frame and, on request, the
// game's theme installed for the views.
//
//     std::string error;
//     qm::bench::GameHost host(error, {.theme = true});
//     if (!host.app) { state.SkipWithError(error.c_str()); return; }

#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/view/DefaultView.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/ValidationQueue.h"
#include "theme/BaseTheme.h"

#include <memory>
#include <string>

namespace qm::bench {

/// What a `GameHost` sets up besides the runtime.
struct GameHostOptions {
    /// Installs the game's theme (on the stage, without extensions) as the views' theme.
    bool theme = false;
};

/// The headless app and the game's runtime over it. `app` is null when no offscreen GL context
/// could be made (`error` then says why).
struct GameHost {
    std::unique_ptr<platform::backends::headless::HeadlessApp> app;
    std::unique_ptr<game::core::bootstrap::Runtime> runtime;
    std::unique_ptr<game::core::bootstrap::RuntimeScope> scope;
    std::shared_ptr<game::theme::BaseTheme> theme;
    platform::events::Trackable owner;

    explicit GameHost(std::string& error, GameHostOptions options = {})
        : app(platform::backends::headless::HeadlessApp::create({}, &error)) {
        if (!app) return;
        game::embedded::registerBuiltInFiles();
        if (const auto& fonts = app->host().fonts()) game::embedded::EmbeddedFiles::registerFaces(*fonts);
        auto& runner = app->runner();
        runtime = std::make_unique<game::core::bootstrap::Runtime>(app->host(), runner.stage(),
                                                                   runner.overlay(), runner.jugglerPtr());
        scope = std::make_unique<game::core::bootstrap::RuntimeScope>(*runtime);
        if (options.theme) {
            theme = std::make_shared<game::theme::BaseTheme>(runner.stage(), nullptr, nullptr);
            game::core::view::DefaultView::_theme = theme;
        }
        runner.addFrameHook(owner, "controls", [stage = runner.stage()] {
            platform::controls::ValidationQueue::of(*stage).validateNow();
        });
    }
    ~GameHost() {
        if (theme) game::core::view::DefaultView::_theme.reset();
    }
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;
};

} // namespace qm::bench

/*
 * Builds one running game out of four layers: the headless app, a runtime on that app's stage,
 * overlay and juggler, a scope that gives the runtime its settings, and the entry object that
 * launch() adds. A caller checks ok() first, calls launch(), then alternates run() with taps.
 * run() steps frames until a predicate holds, and the query methods serve as such predicates by
 * looking into the live stage and the main controller. The destructor takes the layers down in
 * reverse.
 */
#pragma once
// The whole game started on a fresh headless host against the local backend on loopback, for the
// benchmarks that measure the real game (its entry, start-up, main flow and map).

#include "app/Game.h"
#include "app/QuillmarkMobile.h"
#include "core/bootstrap/Bootstrap.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/modules/mainGame/MainController.h"
#include "core/modules/mainGame/MainGameState.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/MapView.h"
#include "core/settings/Settings.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/ValidationQueue.h"
#include "theme/components/ChapterSelector.h"
#include "tools/localbackend/LocalBackend.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace bench {

/// One start of the game on a fresh headless host over `dataFolder`, at 1500 x 844, with the
/// settings of the development certificates' folder pointed at `server`.
class ColdGame : public platform::events::Trackable {
public:
    using Clock = std::chrono::steady_clock;
    /// How long `run` steps frames before it gives up.
    static constexpr auto STEP_LIMIT = std::chrono::seconds(20);

    // The server's ports are read once, here, so the server must have its final ports before this
    // object is built.
    ColdGame(const std::filesystem::path& certs, const localbackend::LocalBackend& server,
             const std::filesystem::path& dataFolder) {
        platform::backends::headless::HeadlessAppOptions options;
        options.host.width = 1500;
        options.host.height = 844;
        options.host.caFile = (certs / "ca.pem").string();
        options.host.dataFolder = dataFolder;
        options.host.appFolder = std::filesystem::path(QM_BINARY_DIR) / "game" / "bin";
        app_ = platform::backends::headless::HeadlessApp::create(options, &error_);
        // With no app the constructor stops here: error_ was handed to create() for the reason,
        // and runtime_ and scope_ stay null. launch() dereferences runtime_, so it may be called
        // only when ok() is true.
        if (!app_) return;
        if (const auto& fonts = app_->host().fonts()) game::embedded::EmbeddedFiles::registerFaces(*fonts);
        // Stage and overlay have separate validation queues, so both are run. The hook captures
        // `this` and is registered with this object as its owner.
        app_->runner().addFrameHook(*this, "controls", [this] {
            platform::controls::ValidationQueue::of(*app_->stage()).validateNow();
            platform::controls::ValidationQueue::of(*app_->overlay()).validateNow();
        });
        std::ifstream in(certs / "game-settings.json");
        platform::Object values = platform::Object::parse(in, nullptr, false);
        const std::string loopback = "https://127.0.0.1:";
        values["backend"]["endpoint"] = "wss://127.0.0.1:" + std::to_string(server.ports().backend);
        values["analytics"]["endpoint"] = loopback + std::to_string(server.ports().analytics) + "/events";
        values["social"]["endpoint"] = loopback + std::to_string(server.ports().content) + "/social/";
        values["content"]["server_url"] = loopback + std::to_string(server.ports().content) + "/";
        runtime_ = std::make_unique<game::core::bootstrap::Runtime>(
            app_->host(), app_->stage(), app_->overlay(), app_->runner().jugglerPtr());
        // The lookup passed to Settings answers every name with nullopt, so it never supplies a
        // value.
        scope_ = std::make_unique<game::core::bootstrap::RuntimeScope>(
            *runtime_, game::core::bootstrap::RuntimeScopeOptions{
                           .settings = std::make_shared<game::core::settings::Settings>(
                               values, [](const std::string&) { return std::optional<std::string>(); })});
    }
    // entry_ and scope_ were built on *runtime_, and runtime_ on parts of app_, so app_ has to go
    // last.
    ~ColdGame() override {
        entry_.reset();
        scope_.reset();
        runtime_.reset();
        app_.reset();
    }
    // Declaring these also leaves the class without moves, so the `this` held by the frame hook
    // keeps its address.
    ColdGame(const ColdGame&) = delete;
    ColdGame& operator=(const ColdGame&) = delete;

    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] bool ok() const { return app_ != nullptr; }
    void launch() { entry_ = std::make_unique<game::app::QuillmarkMobile>(*runtime_); }
    // The predicate is tested before each frame: one that already holds costs no frame, and one
    // with side effects is called again every time round. The limit is wall time checked between
    // frames, so a slow frame can overrun it. False means the time ran out.
    bool run(const std::function<bool()>& done) {
        const auto end = Clock::now() + STEP_LIMIT;
        while (!done()) {
            if (Clock::now() > end) return false;
            app_->step(1);
        }
        return true;
    }
    // Null until the stage's first child is a Game with a bootstrap, and possibly after that, so
    // callers test the result. The pointer is borrowed.
    [[nodiscard]] game::core::modules::mainGame::MainController* mainController() const {
        auto* root = dynamic_cast<game::app::Game*>(app_->stage()->getChildAt(0).get());
        if (!root || !root->bootstrap()) return nullptr;
        return root->bootstrap()->mainController().get();
    }
    /// Whether the main flow is in the state of that name ("tutorial": the first level plays).
    [[nodiscard]] bool inMainState(const std::string& name) const {
        auto* main = mainController();
        return main && main->state() && main->state()->name() == name;
    }
    // False again once the flow moves to a state of another type. An existing view is not enough:
    // it must be on a stage.
    [[nodiscard]] bool preMenuShown() const {
        auto* main = mainController();
        auto* state =
            main ? dynamic_cast<game::core::modules::mainGame::MainCollectingDataState*>(main->state())
                 : nullptr;
        return state && state->preMenuView() && state->preMenuView()->stage();
    }
    [[nodiscard]] bool shows(const char* name) const {
        auto* screen = app_->find(name);
        return screen && screen->stage();
    }
    bool tapPlay() { return app_->tap("playButton"); }
    /// A tap at the middle of the map's first chapter card.
    bool tapFirstChapter() {
        // Returns false without tapping while the controller, the view or the chapter cards are
        // missing.
        auto* main = mainController();
        auto map = main ? main->mapController() : nullptr;
        if (!map || !map->view || map->view->chapters().empty()) return false;
        const auto at = app_->nativeCentreOf(*map->view->chapters().front());
        app_->tapAt(at.x, at.y);
        return true;
    }
    void step() { app_->step(1); }

private:
    std::string error_;
    // Declared from the base upwards. Should the constructor throw, the destructor body does not
    // run, and the members built so far are still destroyed dependants first.
    std::unique_ptr<platform::backends::headless::HeadlessApp> app_;
    std::unique_ptr<game::core::bootstrap::Runtime> runtime_;
    std::unique_ptr<game::core::bootstrap::RuntimeScope> scope_;
    std::unique_ptr<game::app::QuillmarkMobile> entry_;
};

} // namespace bench

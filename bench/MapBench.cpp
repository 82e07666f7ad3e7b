// The map's frame cost, headless, at 1500 x 844: the whole game against the local backend on
// loopback, a guest who has played the first chapter (so both chapters are open), the map on
// screen. One iteration is one frame (input pump, animations, controls, rendering on the
// headless renderer): with the map alone, and with the first chapter's popup open over it.
#include "app/Game.h"
#include "app/QuillmarkMobile.h"
#include "bench/BenchRun.h"
#include "bench/DevCertificates.h"
#include "core/bootstrap/Bootstrap.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/controller/Controller.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/mainGame/MainController.h"
#include "core/modules/mainGame/MainGameState.h"
#include "core/modules/map/MapController.h"
#include "core/modules/map/MapView.h"
#include "core/services/backend/Backend.h"
#include "core/services/backend/BackendServiceEvent.h"
#include "core/services/events/EventManager.h"
#include "core/services/popup/Popup.h"
#include "core/settings/Settings.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/host/Log.h"
#include "theme/components/ChapterSelector.h"
#include "tools/localbackend/LocalBackend.h"
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using platform::Object;
namespace mainGame = game::core::modules::mainGame;

constexpr auto kStepLimit = std::chrono::seconds(20);

// One start of the game on a fresh headless host over `dataFolder`.
class ColdGame : public platform::events::Trackable {
public:
    ColdGame(const fs::path& certs, const localbackend::LocalBackend& server, const fs::path& dataFolder) {
        platform::backends::headless::HeadlessAppOptions options;
        options.host.width = 1500;
        options.host.height = 844;
        options.host.caFile = (certs / "ca.pem").string();
        options.host.dataFolder = dataFolder;
        options.host.appFolder = fs::path(QM_BINARY_DIR) / "game" / "bin";
        app_ = platform::backends::headless::HeadlessApp::create(options, &error_);
        if (!app_) return;
        if (const auto& fonts = app_->host().fonts()) game::embedded::EmbeddedFiles::registerFaces(*fonts);
        app_->runner().addFrameHook(*this, "controls", [this] {
            platform::controls::ValidationQueue::of(*app_->stage()).validateNow();
            platform::controls::ValidationQueue::of(*app_->overlay()).validateNow();
        });
        std::ifstream in(certs / "game-settings.json");
        Object values = Object::parse(in, nullptr, false);
        const std::string loopback = "https://127.0.0.1:";
        values["backend"]["endpoint"] = "wss://127.0.0.1:" + std::to_string(server.ports().backend);
        values["analytics"]["endpoint"] = loopback + std::to_string(server.ports().analytics) + "/events";
        values["social"]["endpoint"] = loopback + std::to_string(server.ports().content) + "/social/";
        values["content"]["server_url"] = loopback + std::to_string(server.ports().content) + "/";
        runtime_ = std::make_unique<game::core::bootstrap::Runtime>(
            app_->host(), app_->stage(), app_->overlay(), app_->runner().jugglerPtr());
        scope_ = std::make_unique<game::core::bootstrap::RuntimeScope>(
            *runtime_, game::core::bootstrap::RuntimeScopeOptions{
                           .settings = std::make_shared<game::core::settings::Settings>(
                               values, [](const std::string&) { return std::optional<std::string>(); })});
    }
    ~ColdGame() override {
        entry_.reset();
        scope_.reset();
        runtime_.reset();
        app_.reset();
    }
    ColdGame(const ColdGame&) = delete;
    ColdGame& operator=(const ColdGame&) = delete;

    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] bool ok() const { return app_ != nullptr; }
    void launch() { entry_ = std::make_unique<game::app::QuillmarkMobile>(*runtime_); }
    bool run(const std::function<bool()>& done) {
        const auto end = Clock::now() + kStepLimit;
        while (!done()) {
            if (Clock::now() > end) return false;
            app_->step(1);
        }
        return true;
    }
    [[nodiscard]] mainGame::MainController* mainController() const {
        auto* root = dynamic_cast<game::app::Game*>(app_->stage()->getChildAt(0).get());
        if (!root || !root->bootstrap()) return nullptr;
        return root->bootstrap()->mainController().get();
    }
    [[nodiscard]] bool preMenuShown() const {
        auto* main = mainController();
        auto* state = main ? dynamic_cast<mainGame::MainCollectingDataState*>(main->state()) : nullptr;
        return state && state->preMenuView() && state->preMenuView()->stage();
    }
    [[nodiscard]] bool shows(const char* name) const {
        auto* screen = app_->find(name);
        return screen && screen->stage();
    }
    bool tapPlay() { return app_->tap("playButton"); }
    // A tap at the middle of the map's first chapter card.
    bool tapFirstChapter() {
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
    std::unique_ptr<platform::backends::headless::HeadlessApp> app_;
    std::unique_ptr<game::core::bootstrap::Runtime> runtime_;
    std::unique_ptr<game::core::bootstrap::RuntimeScope> scope_;
    std::unique_ptr<game::app::QuillmarkMobile> entry_;
};

// The game on the map, once per program: the guest plays the first chapter in a first start,
// a second start goes to the map.
struct MapOnScreen {
    fs::path certs;
    std::unique_ptr<localbackend::LocalBackend> server;
    std::unique_ptr<ColdGame> game;
    std::string error;

    MapOnScreen() {
        platform::host::log::setLevel(platform::host::log::Level::Error);
        game::embedded::registerBuiltInFiles();
        certs = qm::bench::makeDevCertificates();
        auto settings = localbackend::loadSettings((certs / "localbackend.json").string());
        settings.backendPort = settings.contentPort = settings.analyticsPort = 0;
        settings.contentDir = std::string(QM_BINARY_DIR) + "/server";
        settings.database = ":memory:";
        server = std::make_unique<localbackend::LocalBackend>(settings);
        server->start();
        const fs::path device = certs / "device";
        fs::create_directories(device);
        {
            ColdGame first(certs, *server, device);
            if (!first.ok()) {
                error = "no offscreen GL context: " + first.error();
                return;
            }
            first.launch();
            if (!(first.run([&] { return first.preMenuShown(); }) && first.tapPlay() && first.run([&] {
                    return first.shows(game::core::modules::gameplay::GameLevelController::SCREEN_NAME);
                }))) {
                error = "the first start did not reach the first level";
                return;
            }
            auto bus = game::core::controller::Controller::sc->getAs<game::core::services::EventManager>(
                "event_manager");
            for (const char* level : {"00_01", "00_02", "00_03", "00_04"})
                bus->dispatchEventWith(game::core::events::GameEvent::POINTS_EARNED, false,
                                       Object{{"level", level},
                                              {"score", 400000},
                                              {"extra", {{"coins", 0}}},
                                              {"isChallenge", false}});
            bus->dispatchEventWith(game::core::events::GameEvent::TUTORIAL_FINISH, true,
                                   std::string(mainGame::MainController::FIRST_LEVEL_TUTORIAL));
            // The backend has the scores and the tutorial before the start ends.
            const auto end = Clock::now() + std::chrono::seconds(3);
            while (Clock::now() < end)
                first.step();
        }
        game = std::make_unique<ColdGame>(certs, *server, device);
        game->launch();
        if (!(game->run([&] { return game->preMenuShown(); }) && game->tapPlay() &&
              game->run([&] { return game->shows(game::core::modules::map::MapController::SCREEN_NAME); }))) {
            error = "the second start did not reach the map";
            return;
        }
        // The chapter pictures, the cards and the badges arrive.
        for (int i = 0; i < 120; ++i)
            game->step();
    }
    ~MapOnScreen() {
        game.reset();
        if (server) server->stop();
        std::error_code ignored;
        fs::remove_all(certs, ignored);
    }
    MapOnScreen(const MapOnScreen&) = delete;
    MapOnScreen& operator=(const MapOnScreen&) = delete;
};

MapOnScreen& mapOnScreen() {
    static MapOnScreen shared;
    return shared;
}

void BM_MapFrame(benchmark::State& state) {
    auto& map = mapOnScreen();
    if (!map.error.empty()) {
        state.SkipWithError(map.error.c_str());
        return;
    }
    for (auto _ : state)
        map.game->step();
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MapFrameWithTheChapterPopup(benchmark::State& state) {
    auto& map = mapOnScreen();
    if (!map.error.empty()) {
        state.SkipWithError(map.error.c_str());
        return;
    }
    if (!map.game->tapFirstChapter()) {
        state.SkipWithError("the first chapter's card could not be tapped");
        return;
    }
    // The strips have landed and the locks faded in.
    for (int i = 0; i < 240; ++i)
        map.game->step();
    for (auto _ : state)
        map.game->step();
    if (auto popup = game::core::controller::Controller::sc->getAs<game::core::services::Popup>("popup"))
        popup->close();
}
BENCHMARK(BM_MapFrameWithTheChapterPopup)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv) {
    return qm::bench::runAll(argc, argv);
}

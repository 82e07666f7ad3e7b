// The map's frame cost, headless, at 1500 x 844: the whole game against the local backend on
// loopback, a guest who has played the first chapter (so both chapters are open), the map on
// screen. One iteration is one frame (input pump, animations, controls, rendering on the
// headless renderer): with the map alone, and with the first chapter's popup open over it.
#include "app/Game.h"
#include "app/QuillmarkMobile.h"
#include "bench/BenchRun.h"
#include "bench/ColdGame.h"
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
#include "core/services/player/Player.h"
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

using bench::ColdGame;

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
            if (!(first.run([&] { return first.preMenuShown(); }) && first.tapPlay() &&
                  first.run([&] { return first.inMainState("tutorial"); }))) {
                error = "the first start did not reach the first level";
                return;
            }
            auto bus = game::core::controller::Controller::sc->getAs<game::core::services::EventManager>(
                "event_manager");
            auto player =
                game::core::controller::Controller::sc->getAs<game::core::services::Player>("player");
            for (const char* level : {"00_01", "00_02", "00_03", "00_04"}) {
                // The backend pays a score for a play it saw begin: the tutorial's first, then
                // each one's energy (the requests are answered in order).
                if (std::string(level) != "00_01") player->consumeEnergy();
                bus->dispatchEventWith(game::core::events::GameEvent::POINTS_EARNED, false,
                                       Object{{"level", level},
                                              {"score", 400000},
                                              {"extra", {{"coins", 0}}},
                                              {"isChallenge", false}});
            }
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

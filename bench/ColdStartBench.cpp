// The game's cold start against the local backend on loopback, headless, for a returning guest
// (a device whose guest has played the first level): from the host's start to the map's
// hand-over. One iteration is one start on a fresh host and runtime; the counters give the time
// of each step in milliseconds: start-up (host, entry, container, start-up steps, to the main
// flow's start), connect (the version document and the backend's connection, to
// "backend_loaded"), pre-menu (to the pre-menu on the stage; then a touch on its play button),
// login (to "backend_user_logged"), map (to the map's screen). Frames run as fast as they can;
// the network runs in real time. The executable's own loading comes before `main` and is not in
// these figures.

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
#include "core/services/backend/Backend.h"
#include "core/services/backend/BackendServiceEvent.h"
#include "core/services/events/EventManager.h"
#include "core/settings/Settings.h"
#include "embedded/BuiltInFiles.h"
#include "embedded/EmbeddedFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/host/Log.h"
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

// Hears the backend service's "backend_loaded" and "backend_user_logged" once it exists.
struct BackendMoments : platform::events::Trackable {
    bool loaded = false, logged = false;
    bool listening = false;
    void listen() {
        if (listening || !game::core::controller::Controller::sc) return;
        auto backend =
            game::core::controller::Controller::sc->getAs<game::core::services::Backend>("backend");
        if (!backend) return;
        listening = true;
        backend->addEventListener(game::core::services::BackendServiceEvent::BACKEND_LOADED, *this, "bench",
                                  [this] { loaded = true; });
        backend->addEventListener(game::core::services::BackendServiceEvent::BACKEND_USER_LOGGED, *this,
                                  "bench", [this] { logged = true; });
    }
};

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void BM_ColdStartToTheMap(benchmark::State& state) {
    platform::host::log::setLevel(platform::host::log::Level::Error);
    game::embedded::registerBuiltInFiles();
    const fs::path certs = qm::bench::makeDevCertificates();
    auto serverSettings = localbackend::loadSettings((certs / "localbackend.json").string());
    serverSettings.backendPort = serverSettings.contentPort = serverSettings.analyticsPort = 0;
    serverSettings.contentDir = std::string(QM_BINARY_DIR) + "/server";
    serverSettings.database = ":memory:";
    localbackend::LocalBackend server(serverSettings);
    server.start();
    const fs::path device = certs / "device";
    fs::create_directories(device);

    // The guest of this device plays the first level once: later starts go to the map.
    {
        ColdGame first(certs, server, device);
        if (!first.ok()) {
            state.SkipWithError(("no offscreen GL context: " + first.error()).c_str());
            return;
        }
        first.launch();
        const bool played = first.run([&] { return first.preMenuShown(); }) && first.tapPlay() &&
                            first.run([&] { return first.inMainState("tutorial"); });
        if (!played) {
            state.SkipWithError("the first start did not reach the first level");
            return;
        }
        auto bus = game::core::controller::Controller::sc->getAs<game::core::services::EventManager>(
            "event_manager");
        bus->dispatchEventWith(game::core::events::GameEvent::TUTORIAL_FINISH, true,
                               std::string(mainGame::MainController::FIRST_LEVEL_TUTORIAL));
        const auto settle = Clock::now() + std::chrono::seconds(1);
        first.run([&] { return Clock::now() > settle; });
    }

    double startup = 0, connect = 0, preMenu = 0, login = 0, map = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ColdGame game(certs, server, device);
        BackendMoments moments;
        game.launch();
        const auto started = [&] {
            moments.listen();
            return game.mainController() != nullptr;
        };
        bool ok = game.run(started);
        const double a = msSince(t0);
        ok = ok && game.run([&] { return moments.loaded; });
        const double b = msSince(t0);
        ok = ok && game.run([&] { return game.preMenuShown(); }) && game.tapPlay();
        const double c = msSince(t0);
        ok = ok && game.run([&] { return moments.logged; });
        const double d = msSince(t0);
        ok = ok && game.run([&] { return game.shows(game::core::modules::map::MapController::SCREEN_NAME); });
        const double e = msSince(t0);
        if (!ok) {
            state.SkipWithError("a start did not reach the map");
            break;
        }
        state.SetIterationTime(e / 1000);
        startup += a;
        connect += b - a;
        preMenu += c - b;
        login += d - c;
        map += e - d;
    }
    const double n = double(state.iterations());
    if (n > 0) {
        state.counters["startup_ms"] = startup / n;
        state.counters["connect_ms"] = connect / n;
        state.counters["premenu_ms"] = preMenu / n;
        state.counters["login_ms"] = login / n;
        state.counters["map_ms"] = map / n;
    }
    server.stop();
    std::error_code ignored;
    fs::remove_all(certs, ignored);
}
BENCHMARK(BM_ColdStartToTheMap)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qm::bench::runAll(argc, argv);
}

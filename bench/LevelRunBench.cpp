// A level's run on the headless renderer at 1500 x 844, with the content this build generated:
// - BM_LevelPackageToFirstFrame: from the level run's start, with the level movie stored in the
//   application storage (read, checked, registered and its pictures made into textures), to the
//   first drawn frame of the level's game; the loader's cache is emptied before each start.
// - BM_LevelViewFrame: one frame of a started level's game view (the scene and its layers).
// Both report the process's peak resident memory ("peak_MiB") after their runs. With game_mode 0
// the level plays the framework's own game-mode controller (the level run, the set-up and the
// view are the game's); with game_mode 1 it plays the game's hidden-object mode (its scene with
// the level's objects, its label panel and bars).

#include "bench/BenchRun.h"
#include "bench/GameServicesHost.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/controller/Controller.h"
#include "core/di/ServiceContainerBuilder.h"
#include "core/events/GameEvent.h"
#include "core/modules/gameState/GameStateController.h"
#include "core/modules/gameplay/GameLevelController.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/preferences/Preferences.h"
#include "core/services/assets/AssetsManager.h"
#include "core/services/display/Display.h"
#include "core/services/events/EventManager.h"
#include "core/services/gameState/GameState.h"
#include "core/services/loader/LoaderManager.h"
#include "core/services/popup/Popup.h"
#include "core/settings/Settings.h"
#include "core/view/DefaultView.h"
#include "embedded/BuiltInFiles.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Sprite.h"
#include "platform/host/AppStorage.h"
#include "platform/host/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace gameplay = game::core::modules::gameplay;
namespace services = game::core::services;
using Clock = std::chrono::steady_clock;
using platform::Object;

constexpr char kLevel[] = "00_02";

// Peak resident memory of the process, in MiB (VmHWM).
double peakMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// How the level plays.
struct LevelHostOptions {
    /// The game's own modes; else every level type plays the framework's base mode.
    bool gameModes = false;
};

// The game's services over a headless app, the generated configuration, and the level types'
// modes.
class LevelHost : public bench::GameServicesHost {
public:
    explicit LevelHost(std::string& error, LevelHostOptions options = {}) : GameServicesHost(error) {
        if (!app) return;
        for (const auto& chapter : progress->model().chapters)
            for (const auto& level : chapter["levels"])
                progress->model().levelsScore[level.value("id", "")] = 1000;
        progress->model().tutorials = {{"game_play_1", true}, {"game_play_2", true}, {"game_play_3", true}};
        sc->setService("loader", loader);
        saved = gameplay::GameLevelController::GAMEPLAY_TYPES;
        for (const char* type : {"ho", "7Diff", "hstars", "puzzle"})
            if (!options.gameModes)
                gameplay::GameLevelController::GAMEPLAY_TYPES[type] = {
                    [](const gameplay::ModeStartData& data) {
                        return gameplay::GameplayController::create(data);
                    },
                    {}};
        external = game::core::preferences::Preferences::LEVELS_EXTERNAL_URL;
        game::core::preferences::Preferences::LEVELS_EXTERNAL_URL =
            fs::relative(fs::path(QM_BINARY_DIR) / "server/qmk/assets").string() + "/";
        const Object* entry = progress->getLevelData(kLevel);
        levelData = entry ? *entry : Object();
        const auto stored = gameplay::GameLevelController::storagePathOf(levelData.value("assets", ""));
        std::ifstream movie(fs::path(QM_BINARY_DIR) / "server/qmk/assets" / levelData.value("assets", ""),
                            std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(movie)), std::istreambuf_iterator<char>());
        if (!stored || bytes.empty() || !app->host().appStorage().write(*stored, std::string_view(bytes))) {
            error = "the level movie of " + std::string(kLevel) + " could not be stored";
            app.reset();
            return;
        }
        storageUrl = std::string(platform::host::AppStorage::kUrlScheme) + *stored;
    }
    ~LevelHost() override {
        if (!app) return;
        bus->dispatchEventWith(game::core::events::GameEvent::NEW_CONTROLLER_IN_CHARGE);
        gameplay::GameLevelController::GAMEPLAY_TYPES = saved;
        game::core::preferences::Preferences::LEVELS_EXTERNAL_URL = external;
    }
    LevelHost(const LevelHost&) = delete;
    LevelHost& operator=(const LevelHost&) = delete;

    // Starts a run of the level and steps until its game has drawn a frame; false after 10 s.
    bool startLevel() {
        loader->unLoad(storageUrl);
        run = std::make_shared<gameplay::GameLevelController>(
            Object{{"levelData", levelData}, {"boosters", Object::array()}});
        run->start();
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (
            !(run->gameController() && run->gameController()->view && run->gameController()->view->stage())) {
            if (Clock::now() > end || run->refusal()) return false;
            app->host().waitForLoads(std::chrono::seconds(5));
            app->step(1);
        }
        app->step(1);
        return true;
    }
    void endLevel() {
        bus->dispatchEventWith(game::core::events::GameEvent::NEW_CONTROLLER_IN_CHARGE);
        run.reset();
    }

    std::shared_ptr<services::LoaderManager> loader = std::make_shared<services::LoaderManager>();
    gameplay::GameplayTypeTable saved;
    std::string external;
    Object levelData;
    std::string storageUrl;
    std::shared_ptr<gameplay::GameLevelController> run;
};

void BM_LevelPackageToFirstFrame(benchmark::State& state) {
    platform::host::log::setLevel(platform::host::log::Level::Error);
    std::string error;
    LevelHost host(error, {.gameModes = state.range(0) != 0});
    if (!host.app) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool started = host.startLevel();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (!started) {
            state.SkipWithError("the level did not start");
            return;
        }
        host.endLevel();
    }
    state.counters["peak_MiB"] = peakMiB();
}

void BM_LevelViewFrame(benchmark::State& state) {
    platform::host::log::setLevel(platform::host::log::Level::Error);
    std::string error;
    LevelHost host(error, {.gameModes = state.range(0) != 0});
    if (!host.app || !host.startLevel()) {
        state.SkipWithError(error.empty() ? "the level did not start" : error.c_str());
        return;
    }
    for (auto _ : state)
        host.app->step(1);
    state.counters["peak_MiB"] = peakMiB();
    host.endLevel();
}

} // namespace

BENCHMARK(BM_LevelPackageToFirstFrame)
    ->ArgName("game_mode")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK(BM_LevelViewFrame)
    ->ArgName("game_mode")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

int main(int argc, char** argv) {
    return qm::bench::runAll(argc, argv);
}

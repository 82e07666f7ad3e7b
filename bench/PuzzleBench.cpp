// The puzzle of the generated level 01_01 on the headless renderer at 1500 x 844:
// - BM_PuzzleDragFrame: one frame while a tile is dragged across the board (the pointer moves
//   every frame), after the shuffle flight has ended; the tiles are the level picture's regions.
// The bars show their plain look (no theme extension), as in the level run's benchmark.

#include "bench/BenchRun.h"
#include "bench/GameServicesHost.h"
#include "core/bootstrap/Runtime.h"
#include "core/bootstrap/RuntimeScope.h"
#include "core/controller/Controller.h"
#include "core/di/ServiceContainerBuilder.h"
#include "core/modules/gameState/GameStateController.h"
#include "core/modules/gameplay/genericGameplay/GameplayController.h"
#include "core/modules/gameplay/genericGameplay/GameplayView.h"
#include "core/modules/gameplay/genericGameplay/events/GameplayEvent.h"
#include "core/modules/gameplay/puzzle/PuzzleController.h"
#include "core/modules/gameplay/puzzle/PuzzleModel.h"
#include "core/modules/gameplay/puzzle/PuzzleTile.h"
#include "core/modules/gameplay/puzzle/PuzzleView.h"
#include "core/modules/gameplay/puzzle/subviews/PuzzleGamePlaySubview.h"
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
#include "platform/display/Stage.h"
#include "platform/host/Input.h"
#include "platform/host/Log.h"
#include "platform/movie/MoviePackage.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace gameplay = game::core::modules::gameplay;
namespace services = game::core::services;
using platform::Object;

// The puzzle's services over a headless app and a play of 01_01 past its shuffle flight.
class PuzzleHost : public bench::GameServicesHost {
public:
    explicit PuzzleHost(std::string& error) : GameServicesHost(error) {
        if (!app) return;
        const Object* entry = progress->getLevelData("01_01");
        auto package = platform::movie::MoviePackage::loadFromFile(
            (fs::path(QM_BINARY_DIR) / "server/qmk/assets/levels/01/01/swf/LevelData_VERT.qmv").string());
        if (!entry || !package) {
            error = "no generated puzzle level";
            app.reset();
            return;
        }
        gameplay::ModeStartData data;
        data.chapter = "01";
        data.level = "01";
        data.gametype = "puzzle";
        data.difficulty = entry->value("difficulty", Object());
        controller = gameplay::GameplayController::create<gameplay::PuzzleController>(data);
        root->addChild(controller->view);
        controller->start(package->getClass("LevelData_VERT"));
        // What the start popup's PLAY sends: the popup closes and play begins.
        controller->view->dispatchEventWith(gameplay::GameplayEvent::START_GAME);
        for (int i = 0; i < 60 * 6; ++i)
            app->step(1);
        const auto* board = controller->puzzleView() ? controller->puzzleView()->board() : nullptr;
        if (!board || board->movingPieces() != 0) {
            error = "the puzzle did not reach its play";
            app.reset();
        }
    }
    ~PuzzleHost() override {
        if (controller) controller->dispose();
    }
    PuzzleHost(const PuzzleHost&) = delete;
    PuzzleHost& operator=(const PuzzleHost&) = delete;

    void pointer(platform::host::PointerEvent::Kind kind, platform::display::Point at) {
        const auto native = app->stage()->stageToNative(at);
        platform::host::PointerEvent e;
        e.kind = kind;
        e.x = native.x;
        e.y = native.y;
        app->inject(e);
    }
    // The centre of the first moved tile, on the stage.
    [[nodiscard]] platform::display::Point movedTile() const {
        for (const auto& p : controller->puzzleModel()->puzzlePieces)
            if (!p->isCorrect()) {
                const auto b = p->getBounds(app->stage().get());
                return {b.x + b.width / 2, b.y + b.height / 2};
            }
        return {};
    }

    std::shared_ptr<gameplay::PuzzleController> controller;
};

void BM_PuzzleDragFrame(benchmark::State& state) {
    platform::host::log::setLevel(platform::host::log::Level::Error);
    std::string error;
    PuzzleHost host(error);
    if (!host.app) {
        state.SkipWithError(error.c_str());
        return;
    }
    using Kind = platform::host::PointerEvent::Kind;
    const auto start = host.movedTile();
    host.pointer(Kind::Down, start);
    host.app->step(1);
    const auto* board = host.controller->puzzleView()->board();
    if (!board->heldPiece()) {
        state.SkipWithError("no tile was grabbed");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        // Back and forth across the board, 300 units each way.
        const double t = double(frame++ % 120) / 60;
        const double dx = (t < 1 ? t : 2 - t) * 300;
        host.pointer(Kind::Move, {start.x + dx, start.y + dx / 3});
        host.app->step(1);
    }
    host.pointer(Kind::Up, start);
    host.app->step(1);
}

} // namespace

BENCHMARK(BM_PuzzleDragFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv) {
    return qm::bench::runAll(argc, argv);
}

// The theme's costs, headless: the loading donut per frame (rewriting its mesh, and a whole
// rendered frame with donuts running), and building and laying out a screen of 200 controls
// skinned by the game's theme (its embedded base atlas).
//
// The donut rewrites about a thousand vertices a frame and uploads no texture; the counters give
// its vertex and triangle counts at full fill.

#include "bench/BenchRun.h"
#include "bench/GameHost.h"
#include "core/view/LoadingDonut.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/Panel.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/ToggleButton.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Sprite.h"
#include "theme/BaseTheme.h"
#include "theme/ButtonLabelShadow.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace platform;
using namespace platform::controls;

namespace {

constexpr int kFrames = 600;

// One donut's mesh rewritten for a new angle, as every frame of a running donut does.
void BM_DonutAdvance(benchmark::State& state) {
    auto donut = std::make_shared<game::core::view::LoadingDonut>(46, 38, 1e9);
    for (auto _ : state) {
        donut->advanceTime(1.0 / 60 * 1e9 / kFrames);
        benchmark::DoNotOptimize(donut->vertices().data());
    }
    state.counters["vertices"] = double(donut->vertices().size());
    state.counters["triangles"] = double(donut->indices().size() / 3);
}
BENCHMARK(BM_DonutAdvance)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// Whole rendered frames with `state.range(0)` donuts filling.
void BM_DonutFrame(benchmark::State& state) {
    std::string error;
    qm::bench::GameHost host(error);
    if (!host.app) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    auto& runner = host.app->runner();
    for (int i = 0; i < state.range(0); ++i) {
        auto donut = std::make_shared<game::core::view::LoadingDonut>(46, 38, 10.0);
        donut->setPosition(20 + (i % 10) * 140, 20 + (i / 10) * 140);
        runner.stage()->addChild(donut);
        runner.juggler().add(donut);
    }
    host.app->step(2);
    for (auto _ : state)
        host.app->step();
    runner.stage()->removeChildren(0, -1, display::Removal::Dispose);
}
BENCHMARK(BM_DonutFrame)->Arg(0)->Arg(1)->Arg(10)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// 200 themed controls (buttons of six styles, shadowed buttons, labels of the style grammar,
// panels, toggles, progress bars) made, added, themed and laid out, then taken away.
void BM_Build200ThemedControls(benchmark::State& state) {
    std::string error;
    qm::bench::GameHost host(error);
    if (!host.app) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    auto stage = host.app->runner().stage();
    game::theme::BaseTheme theme(stage, nullptr, nullptr);
    const char* buttonStyles[] = {"", "big-dark", "small-dark", "big-bronce", "plus", "shop_navigation_left"};
    const char* labelStyles[] = {"params-base-white", "params-mini-cyan-gral", "params-big-yellow", ""};
    for (auto _ : state) {
        auto screen = display::Sprite::create();
        for (int i = 0; i < 200; ++i) {
            std::shared_ptr<Control> c;
            switch (i % 6) {
            case 0:
            case 1: {
                auto b = std::make_shared<Button>();
                b->setLabel("PLAY " + std::to_string(i));
                if (const char* style = buttonStyles[(i / 6) % 6]; *style) b->styleNameList().add(style);
                c = b;
                break;
            }
            case 2:
                c = std::make_shared<game::theme::ButtonLabelShadow>("accept", 50);
                break;
            case 3: {
                auto l = std::make_shared<Label>("Label " + std::to_string(i));
                if (*labelStyles[i % 4]) l->styleNameList().add(labelStyles[i % 4]);
                c = l;
                break;
            }
            case 4:
                c = std::make_shared<Panel>();
                c->setSize(120, 80);
                break;
            default:
                c = std::make_shared<Check>();
                break;
            }
            c->setPosition((i % 20) * 72, (i / 20) * 80);
            screen->addChild(c);
        }
        stage->addChild(screen);
        ValidationQueue::of(*stage).validateNow();
        screen->removeFromParent(display::Removal::Dispose);
    }
}
BENCHMARK(BM_Build200ThemedControls)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qm::bench::runAll(argc, argv);
}

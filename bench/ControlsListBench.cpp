// A 1000-row list scrolled from top to bottom over 600 frames, headless through the real frame
// loop (touch, juggler, the controls' validation pass, ENTER_FRAME, rendering into the EGL
// offscreen framebuffer), one benchmark iteration a frame.
//
// Rows are default list rows (a background quad and a text field each, 40 high with a gap of 2)
// in a 460 x 520 list with a fixed scroll bar. Reported per frame; the counters give how many
// renderers the list holds at the end and how many it ever made (virtualisation keeps both near
// one screenful, about 13).
//
// Two runs: the whole frame with rendering, and the validation pass alone (the list's own cost).

#include "bench/BenchRun.h"
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/backends/native/SdlFontEngine.h"
#include "platform/controls/DefaultListItemRenderer.h"
#include "platform/controls/LinearLayout.h"
#include "platform/controls/List.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Quad.h"
#include "platform/display/TextField.h"
#include "platform/host/FontEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;

namespace {

constexpr int kFrames = 600;
constexpr int kRows = 1000;

struct ListScene {
    std::shared_ptr<List> list;
    int made = 0;
};

ListScene makeList(display::DisplayObjectContainer& parent) {
    ListScene s;
    s.list = std::make_shared<List>();
    auto* made = &s.made;
    s.list->setItemRendererFactory([made] {
        ++*made;
        auto r = std::make_shared<DefaultListItemRenderer>();
        r->setDefaultSkin(display::Quad::create(10, 40, 0x2F3E46));
        r->setPadding(8);
        return r;
    });
    std::vector<std::any> rows;
    rows.reserve(kRows);
    for (int i = 1; i <= kRows; ++i)
        rows.emplace_back("Row " + std::to_string(i));
    s.list->setDataProvider(std::make_shared<ListCollection>(std::move(rows)));
    auto layout = std::make_shared<VerticalLayout>();
    layout->setGap(2);
    layout->setHorizontalAlign(HorizontalAlign::Justify);
    s.list->setLayout(layout);
    s.list->setScrollBarDisplayMode(ScrollBarDisplayMode::Fixed);
    s.list->setPosition(500, 160);
    s.list->setSize(460, 520);
    parent.addChild(s.list);
    return s;
}

void report(benchmark::State& state, const ListScene& s) {
    state.counters["renderers"] = s.list->rendererCount();
    state.counters["renderers_made"] = s.made;
    state.counters["rows_in_view"] = s.list->activeRendererCount();
}

// The whole frame, rendered.
void BM_ListScrollFrame(benchmark::State& state) {
    std::string error;
    auto app = backends::headless::HeadlessApp::create({}, &error);
    if (!app) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    events::Trackable owner;
    app->runner().addFrameHook(owner, "controls",
                               [&app] { ValidationQueue::of(*app->stage()).validateNow(); });
    auto s = makeList(*app->stage());
    app->step(2);
    const double max = s.list->maxVerticalScrollPosition();
    int frame = 0;
    for (auto _ : state) {
        s.list->setVerticalScrollPosition(max * (frame % kFrames) / (kFrames - 1));
        app->step();
        ++frame;
    }
    report(state, s);
    s.list->removeFromParent(display::Removal::Dispose);
}
BENCHMARK(BM_ListScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

// The controls' validation pass alone: scroll position → rows reassigned, measured, placed.
void BM_ListScrollValidate(benchmark::State& state) {
    auto fonts = std::make_shared<backends::native::SdlFontEngine>();
    host::registerStandardFaces(*fonts);
    display::TextField::setDefaultFontEngine(fonts);
    auto stage = display::Stage::create(1500, 844);
    auto s = makeList(*stage);
    ValidationQueue::of(*stage).validateNow();
    const double max = s.list->maxVerticalScrollPosition();
    int frame = 0;
    for (auto _ : state) {
        s.list->setVerticalScrollPosition(max * (frame % kFrames) / (kFrames - 1));
        ValidationQueue::of(*stage).validateNow();
        ++frame;
    }
    report(state, s);
    s.list->removeFromParent(display::Removal::Dispose);
    display::TextField::setDefaultFontEngine(nullptr);
}
BENCHMARK(BM_ListScrollValidate)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return qm::bench::runAll(argc, argv);
}

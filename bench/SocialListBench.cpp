// A social list of 500 friends (the invite grid's tiles, four to a row) scrolled from top to
// bottom over 600 frames, headless through the real frame loop on the game's theme, one
// benchmark iteration a frame. The counters give the renderers the list holds at the end and how
// many it ever made: virtualisation keeps both near one screenful of tiles however far it
// scrolls. A second run scrolls 500 inbox rows.

#include "bench/BenchRun.h"
#include "bench/GameHost.h"
#include "platform/controls/List.h"
#include "platform/controls/ListCollection.h"
#include "platform/controls/TiledRowsLayout.h"
#include "platform/display/TextureAtlas.h"
#include "theme/BaseTheme.h"
#include "theme/components/FriendItem.h"
#include "theme/components/MessageItem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using game::theme::components::SocialItem;
using game::theme::components::SocialItemData;

namespace {

constexpr int kFrames = 600;
constexpr int kFriends = 500;

std::vector<std::any> friends(const std::shared_ptr<display::Texture>& photo) {
    std::vector<std::any> records;
    records.reserve(kFriends);
    for (int i = 0; i < kFriends; ++i) {
        auto r = std::make_shared<SocialItemData>();
        r->fields = {{"id", std::to_string(1000 + i)},
                     {"label", "Friend" + std::to_string(i)},
                     {"who", "Friend " + std::to_string(i)},
                     {"text", "sent you energy"},
                     {"quantity", "1"},
                     {"messageId", "m" + std::to_string(i)},
                     {"selected", i % 3 != 0}};
        if (i % 7 == 0) r->fields["date"] = 3600 + i;
        r->thumbnail = photo;
        records.emplace_back(SocialItem(r));
    }
    return records;
}

void scroll(benchmark::State& state, bool tiles) {
    std::string error;
    qm::bench::GameHost host(error, {.theme = true});
    if (!host.app) {
        state.SkipWithError(("no offscreen GL context: " + error).c_str());
        return;
    }
    auto& runner = host.app->runner();
    auto photo = host.theme->getAtlas() ? host.theme->getAtlas()->getTexture("icons/fb/nobody") : nullptr;
    int made = 0;
    auto list = std::make_shared<List>();
    if (tiles) {
        auto layout = std::make_shared<TiledRowsLayout>();
        layout->setGap(12);
        list->setLayout(layout);
        list->setAllowMultipleSelection(true);
        list->setItemRendererFactory([&made] {
            ++made;
            return std::make_shared<game::theme::components::FriendItemRenderer>();
        });
    } else {
        list->setItemRendererFactory([&made] {
            ++made;
            return std::make_shared<game::theme::components::MessageItemRenderer>([] { return 900.0; });
        });
    }
    list->setDataProvider(std::make_shared<ListCollection>(friends(photo)));
    list->setPosition(300, 100);
    list->setSize(900, 640);
    runner.stage()->addChild(list);
    host.app->step(2);
    const double max = list->maxVerticalScrollPosition();
    if (!(max > 0)) {
        // A list that does not scroll would time a still picture.
        state.SkipWithError("the list of 500 does not scroll");
        list->removeFromParent(display::Removal::Dispose);
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        list->setVerticalScrollPosition(max * (frame % kFrames) / (kFrames - 1));
        host.app->step();
        ++frame;
    }
    state.counters["renderers"] = list->rendererCount();
    state.counters["renderers_made"] = made;
    state.counters["rows_in_view"] = list->activeRendererCount();
    state.counters["scrolled_px"] = max;
    list->removeFromParent(display::Removal::Dispose);
}

void BM_FriendTilesScroll(benchmark::State& state) {
    scroll(state, true);
}
BENCHMARK(BM_FriendTilesScroll)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

void BM_InboxRowsScroll(benchmark::State& state) {
    scroll(state, false);
}
BENCHMARK(BM_InboxRowsScroll)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qm::bench::runAll(argc, argv);
}

// Reachability from the window's online/offline events.
#include "WebTestSupport.h"

#include "platform/backends/web/BrowserReachability.h"
#include "platform/events/Trackable.h"

#include <gtest/gtest.h>

#include <emscripten.h>

#include <vector>

namespace {

using platform::backends::web::BrowserReachability;
using platform::host::Reachability;

// clang-format off
EM_JS(void, qm_reach_test_fire, (const char* type), { window.dispatchEvent(new Event(UTF8ToString(type))); });
// clang-format on
// clang-format off
EM_JS(int, qm_reach_test_online, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

TEST(BrowserReachability, OnlineAndOfflineEventsBecomeChangesInPoll) {
    BrowserReachability reachability;
    EXPECT_EQ(reachability.isConnected(), qm_reach_test_online() != 0);
    // Stops the test on an offline page, because the expected lists below count from an online
    // start: a first "offline" would then be no change and nothing would be recorded.
    ASSERT_TRUE(reachability.isConnected()) << "the test page should start online";
    platform::events::Trackable owner;
    std::vector<bool> changes;
    reachability.addEventListener(Reachability::CHANGE, owner, "change",
                                  [&](platform::events::Event& e) { changes.push_back(*e.dataAs<bool>()); });

    reachability.poll();
    EXPECT_TRUE(changes.empty()); // nothing happened

    // dispatchEvent runs its listeners before it returns, so the browser side has already seen the
    // event here; an empty list therefore means the change is held back, not that it is still on
    // its way.
    qm_reach_test_fire("offline");
    EXPECT_TRUE(changes.empty()); // queued until the poll
    reachability.poll();
    EXPECT_EQ(changes, std::vector<bool>({false}));

    qm_reach_test_fire("offline"); // no change
    reachability.poll();
    EXPECT_EQ(changes, std::vector<bool>({false}));

    // Every switch between two polls is kept, in order: these three events add true, false, true
    // to the earlier false. Keeping just the latest state would add a single true.
    qm_reach_test_fire("online");
    qm_reach_test_fire("offline");
    qm_reach_test_fire("online");
    reachability.poll();
    EXPECT_EQ(changes, std::vector<bool>({false, true, false, true}));
}

TEST(BrowserReachability, ADestroyedObjectStopsListening) {
    std::vector<bool> changes;
    platform::events::Trackable owner;
    {
        BrowserReachability first;
        first.addEventListener(Reachability::CHANGE, owner, "change",
                               [&](platform::events::Event& e) { changes.push_back(*e.dataAs<bool>()); });
    }
    // Created after the first object's scope has ended, so the single key counted below is this
    // object's own, and its poll must not reach the first one's listener.
    BrowserReachability second;
    qm_reach_test_fire("offline");
    qm_reach_test_fire("online");
    second.poll();
    EXPECT_TRUE(changes.empty());
    // clang-format off
    EXPECT_EQ(EM_ASM_INT({ return Object.keys(Module.qmReach).length; }), 1);
    // clang-format on
}

} // namespace

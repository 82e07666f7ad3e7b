// The analytics service against the local backend's analytics sink over HTTPS on loopback:
// events held until the client is initialised, the first batch after the 7 s interval, errors
// de-duplicated once analytics runs without a player, and the offline guard.

#include "core/services/analytics/Analytics.h"
#include "core/preferences/Preferences.h"
#include "core/services/networkStatus/NetworkStatus.h"
#include "platform/sdk/AnalyticsClient.h"
#include "tests/support/OnlineRuntime.h"

#include <gtest/gtest.h>

namespace {

using game::core::services::Analytics;
using game::core::services::NetworkStatus;
using platform::Object;
using test_support::RunningBackend;
using test_support::sharedCerts;

// Sending goes through static calls on Analytics while the client belongs to the instance below,
// so a test can send before init() and look afterwards at what that instance passed on. The sink's
// log is the evidence; the client is only asked about its queue and state.
class AnalyticsTest : public ::testing::Test {
protected:
    // Lets the flush interval pass and waits for the batch to be answered.
    void flush() {
        // Moving the clock sends nothing by itself: the frame lets the client see that 7000 ms
        // have passed, and settling then waits for the reply. Read before that, the sink could
        // still be empty.
        online.advance(7000);
        online.frame();
        online.settleLoads();
    }
    // Every event the sink received, in order, reduced to what the game chose.
    std::vector<Object> received() {
        std::vector<Object> events;
        // The reply covers the batches since the server started, so a second call in one test
        // returns the earlier events again, ahead of the new ones.
        const Object reply = server.control(Object{{"command", "analyticsBatches"}});
        for (const auto& batch : reply["batches"])
            for (const auto& event : batch["events"]) {
                // The optional keys are copied only if the event has them. An unwanted currency
                // therefore breaks the comparison, and a value sent as null stays different from
                // no value at all.
                Object kept{{"category", event["category"]}, {"userId", event["userId"]}};
                for (const char* key : {"eventId", "value", "currency", "message", "severity"})
                    if (event.contains(key)) kept[key] = event[key];
                events.push_back(kept);
            }
        return events;
    }
    // The value is an Object so that a test can expect a number or, with nullptr, an explicit
    // null.
    static Object design(const std::string& id, Object value, const std::string& user) {
        return {{"category", "design"}, {"userId", user}, {"eventId", id}, {"value", value}};
    }
    static Object error(const std::string& message, const std::string& severity, const std::string& user) {
        return {{"category", "error"}, {"userId", user}, {"message", message}, {"severity", severity}};
    }

    // Members are built in this order and destroyed in reverse: the runtime is constructed from
    // the running server, and the service from the network status.
    RunningBackend server;
    test_support::OnlineRuntime online{sharedCerts(), server}; // a run without held events
    std::shared_ptr<NetworkStatus> network = std::make_shared<NetworkStatus>();
    std::shared_ptr<Analytics> analytics = std::make_shared<Analytics>(network);
};

TEST_F(AnalyticsTest, EventsAreHeldUntilInitThenFollowPlayinitInOrder) {
    Analytics::sendAnalyticsEvent("design", "tutorial:map:begins");
    Analytics::sendAnalyticsEvent("design", "facebook:invite", "2");
    Analytics::sendAnalyticsEvent("error", "Extra UI Assets not found", "critical");
    // The held list is static, not part of the instance, so an exact count of three depends on
    // starting with an empty list.
    EXPECT_EQ(Analytics::heldEvents().size(), 3u);
    EXPECT_EQ(Analytics::heldEvents()[1], (Analytics::HeldEvent{"design", "facebook:invite", "2"}));
    EXPECT_EQ(analytics->client(), nullptr);

    analytics->init("player-1");
    EXPECT_TRUE(Analytics::heldEvents().empty());
    ASSERT_NE(analytics->client(), nullptr);
    // Four are queued: "playinit", which init() adds for a player, and the three events that were
    // held.
    EXPECT_EQ(analytics->client()->queuedCount(), 4u);

    // The client sends on its own timer, driven by the frames: nothing before 7 s.
    online.advance(6999);
    online.frame();
    // At 6999 ms the timer is one short. The flush that follows brings the clock to 13999 ms, past
    // the first interval but not a second, so one batch holds everything.
    EXPECT_FALSE(analytics->client()->batchInFlight());
    flush();
    EXPECT_EQ(analytics->client()->queuedCount(), 0u);

    // The text "2" arrives as the number 2, an event sent without a value counts as 1, and an
    // error's message gains the prefix "Live ".
    EXPECT_EQ(received(), (std::vector<Object>{
                              design("playinit", 1, "player-1"),
                              design("tutorial:map:begins", 1, "player-1"),
                              design("facebook:invite", 2, "player-1"),
                              error("Live Extra UI Assets not found", "critical", "player-1"),
                          }));
    const Object batch = server.control(Object{{"command", "analyticsBatches"}})["batches"][0];
    EXPECT_EQ(batch["build"], game::core::preferences::Preferences::app_version);
    EXPECT_EQ(batch["gameKey"], online.settings()["analytics"]["gameKey"]);
}

TEST_F(AnalyticsTest, WithoutAPlayerAnErrorRepeatedBackToBackIsSentOnce) {
    analytics->init();
    EXPECT_TRUE(Analytics::initializedWithoutUser());
    const std::string device = online.host().deviceId();
    // Only the directly preceding error is compared: the second "e1" is dropped, but the last one
    // goes out because "e2" came between. Four calls give three errors.
    for (const char* id : {"e1", "e1", "e2", "e1"})
        Analytics::sendAnalyticsEvent("error", id, "warning");
    // A value that is not numeric does not stop the event; it arrives with a null value. The
    // unknown category on the next line leaves no trace at the sink.
    Analytics::sendAnalyticsEvent("design", "level:userClose", "not a number");
    Analytics::sendAnalyticsEvent("other", "ignored");
    analytics->init(); // a second start without a player changes nothing
    flush();
    EXPECT_EQ(received(), (std::vector<Object>{
                              error("Live e1", "warning", device),
                              error("Live e2", "warning", device),
                              error("Live e1", "warning", device),
                              design("level:userClose", nullptr, device),
                          }));

    // The player arrives later: the client starts again with the player and sends "playinit".
    analytics->init("player-2");
    Analytics::sendAnalyticsEvent("design", "slots:spin");
    flush();
    // Four events from the first flush plus "playinit" and the spin make six, so the new ones are
    // at 4 and 5.
    const auto all = received();
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[4], design("playinit", 1, "player-2"));
    EXPECT_EQ(all[5], design("slots:spin", 1, "player-2"));
}

TEST_F(AnalyticsTest, AnInitWithAPlayerEndsTheDeDuplicationOfErrors) {
    analytics->init();
    Analytics::sendAnalyticsEvent("error", "e1", "warning");
    // The error already queued keeps the device id as its user; starting again with a player does
    // not relabel it. The same error sent next is not taken for a repeat.
    analytics->init("player-5");
    EXPECT_FALSE(Analytics::initializedWithoutUser());
    Analytics::sendAnalyticsEvent("error", "e1", "warning");
    Analytics::sendAnalyticsEvent("error", "e1", "critical");
    flush();
    const std::string device = online.host().deviceId();
    EXPECT_EQ(received(), (std::vector<Object>{
                              error("Live e1", "warning", device),
                              design("playinit", 1, "player-5"),
                              error("Live e1", "warning", "player-5"),
                              error("Live e1", "critical", "player-5"),
                          }));
}

TEST_F(AnalyticsTest, ADesignEventsCurrencyTravelsWithItAlsoWhenHeldOrOffline) {
    Analytics::sendAnalyticsEvent("design", "shop:buy:held", "30", "coins");
    EXPECT_EQ(Analytics::heldEvents().at(0),
              (Analytics::HeldEvent{"design", "shop:buy:held", "30", "coins"}));
    analytics->init("player-6");
    online.setConnected(false);
    // This call waits in the network queue with its currency. Reconnecting releases it before the
    // next line runs, which is why it precedes "shop:buy:none" in the batch.
    Analytics::sendAnalyticsEvent("design", "shop:buy:offline", "5", "dollars");
    online.setConnected(true);
    Analytics::sendAnalyticsEvent("design", "shop:buy:none", "2");
    // An error takes no currency: the argument is dropped, and the expected event below has no
    // such key.
    Analytics::sendAnalyticsEvent("error", "with currency", "warning", "coins");
    flush();
    Object held = design("shop:buy:held", 30, "player-6");
    held["currency"] = "coins";
    Object offline = design("shop:buy:offline", 5, "player-6");
    offline["currency"] = "dollars";
    EXPECT_EQ(received(), (std::vector<Object>{
                              design("playinit", 1, "player-6"),
                              held,
                              offline,
                              design("shop:buy:none", 2, "player-6"),
                              error("Live with currency", "warning", "player-6"),
                          }));
}

TEST_F(AnalyticsTest, OfflineSendingAndInitialisingWaitForTheNetworkInOrder) {
    online.setConnected(false);
    Analytics::sendAnalyticsEvent("design", "booster:used:HINT");
    analytics->init("player-3");
    // Both calls wait in the network queue, which is separate from the held list, hence two
    // pending calls and no held event. On return the event runs first, finds no started client and
    // is held; init() then sends "playinit" ahead of it.
    EXPECT_EQ(network->pendingCalls(), 2u);
    EXPECT_TRUE(Analytics::heldEvents().empty());
    EXPECT_EQ(analytics->client(), nullptr);

    online.setConnected(true);
    EXPECT_EQ(network->pendingCalls(), 0u);
    flush();
    EXPECT_EQ(received(), (std::vector<Object>{
                              design("playinit", 1, "player-3"),
                              design("booster:used:HINT", 1, "player-3"),
                          }));
}

TEST_F(AnalyticsTest, KeysOfTheWrongFormKeepTheEventsHeld) {
    Object values = online.settings();
    // One key is spoiled in a copy of the working settings, so nothing else can explain why the
    // client does not become ready. The copy must be current before init() reads it.
    values["analytics"]["secretKey"] = "not-forty-hex-digits";
    game::core::settings::Settings::setCurrent(std::make_shared<game::core::settings::Settings>(
        values, [](const std::string&) { return std::optional<std::string>(); }));
    Analytics::sendAnalyticsEvent("design", "scoop:achieve:1");
    analytics->init("player-4");
    // Either outcome will do, no client at all or one that is not ready; what matters is that the
    // event is still held.
    EXPECT_FALSE(analytics->client() && analytics->client()->isReady());
    ASSERT_EQ(Analytics::heldEvents().size(), 1u);
    EXPECT_EQ(Analytics::heldEvents()[0].eventId, "scoop:achieve:1");
}

} // namespace

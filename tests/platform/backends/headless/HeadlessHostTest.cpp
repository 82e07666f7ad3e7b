// The headless host's fakes, driven by the test: reachability, lifecycle, bridge, device, sockets.
#include "platform/backends/headless/HeadlessApp.h"
#include "platform/host/Log.h"
#include "tests/support/SmallHeadlessApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

TEST(HeadlessHost, FakesAreDrivenByTheTest) {
    auto app = test_support::smallHeadlessApp();
    ASSERT_TRUE(app);
    auto& host = app->host();
    struct Owner : events::Trackable {
    } owner;
    std::vector<bool> changes;
    std::vector<std::string> lifecycle;
    // The event's payload is the new connection state as a bool, so the list records what was
    // announced and not just that something was.
    host.reachability().addEventListener(host::Reachability::CHANGE, owner, "n",
                                         [&](events::Event& e) { changes.push_back(*e.dataAs<bool>()); });
    host.lifecycle().addEventListener(host::Lifecycle::DEACTIVATE, owner, "d",
                                      [&] { lifecycle.push_back("off"); });
    host.lifecycle().addEventListener(host::Lifecycle::ACTIVATE, owner, "a",
                                      [&] { lifecycle.push_back("on"); });
    EXPECT_TRUE(host.reachability().isConnected());
    host.fixedReachability().setConnected(false);
    EXPECT_FALSE(host.reachability().isConnected()); // asked afresh
    app->step();                                     // the change event comes with the host's polling
    // The second setActive(false) changes nothing and must raise no event: three calls are to
    // leave just "off" and "on" in the list.
    host.setActive(false);
    host.setActive(false);
    host.setActive(true);
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"off", "on"}));

    EXPECT_FALSE(host.bridge().isAvailable());
    // While the bridge is unavailable a call gives an empty result, yet it is still recorded. That
    // is why calls() holds 2 entries below: this one and the answered one.
    EXPECT_FALSE(host.bridge().call("getAppVersion"));
    host.recordingBridge().setAvailable(true);
    host.recordingBridge().setResult("getAppVersion", "1.2.3");
    EXPECT_EQ(host.bridge().call("getAppVersion"), Object("1.2.3"));
    EXPECT_EQ(host.recordingBridge().calls().size(), 2u);

    // The id must stay the same from one call to the next, so it cannot be made anew on each
    // request.
    const std::string id = host.deviceId();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(host.deviceId(), id);
    EXPECT_EQ(host.device().screenWidth, 320);
    EXPECT_EQ(host.device().language, "en");
}

TEST(HeadlessHost, ReachabilityIsPolledEveryTwoSecondsOfHostTime) {
    auto app = test_support::smallHeadlessApp();
    ASSERT_TRUE(app);
    struct Owner : events::Trackable {
    } owner;
    int changes = 0;
    app->host().reachability().addEventListener(host::Reachability::CHANGE, owner, "n", [&] { ++changes; });
    app->step(); // the first pump looks at once
    app->host().fixedReachability().setConnected(false);
    // The step above made the first look, so the two seconds count from about there. After 1900 ms
    // the new state has not been noticed; another 150 ms brings the total to 2050 ms, past the
    // limit, and the one change is reported once.
    app->advance(1900);
    EXPECT_EQ(changes, 0);
    app->advance(150);
    EXPECT_EQ(changes, 1);
}

TEST(HeadlessHost, PollsTheWebSocketsItMade) {
    auto app = test_support::smallHeadlessApp();
    ASSERT_TRUE(app);
    std::vector<std::string> seen;
    auto socket = app->host().createWebSocket();
    ASSERT_TRUE(socket);
    host::WebSocket::Callbacks callbacks;
    // Both callbacks write to the same list, so its order also shows that the error comes before
    // the close.
    callbacks.onError = [&](const std::string&) { seen.push_back("error"); };
    callbacks.onClose = [&](int, const std::string&) { seen.push_back("close"); };
    socket->setCallbacks(platform::events::Owner::none(), callbacks);
    host::log::Capture quiet;
    socket->open("ws://127.0.0.1/not-secure", {});
    EXPECT_TRUE(seen.empty()); // reported at the next poll, which the frame's pump does
    app->step();
    EXPECT_EQ(seen, (std::vector<std::string>{"error", "close"}));
    // The host still runs its polling after the test has let go of its socket, so this last step
    // checks that a frame gets through once that pointer is gone.
    socket.reset();
    app->step();
}

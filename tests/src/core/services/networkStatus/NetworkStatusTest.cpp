/*
 * Checks how NetworkStatus holds back calls while the device is offline and replays them when it
 * is connected again. A caller asks makeNetworkCall() first: true means go ahead, false means the
 * call was stored and will be made later. The first stored call brings up one view on the overlay
 * and one subscription to the reachability change, which later calls share. A change that finds
 * the network back removes both and runs the stored calls in order, and each may ask again and be
 * stored anew.
 */
#include "core/services/networkStatus/NetworkStatus.h"

#include "embedded/BuiltInFiles.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"
#include "platform/host/Reachability.h"
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game::core::services {
namespace {

// An operation that follows the calling convention: it asks first and returns when told to wait.
struct Requester : std::enable_shared_from_this<Requester> {
    // Plain pointers into the fixture; both must be set before send() is called.
    NetworkStatus* network = nullptr;
    std::vector<std::string>* done = nullptr;

    void send(const std::string& what) {
        // On false the method returns with nothing done, and the replay later calls send() again
        // with the same argument. That second pass asks once more, so `what` is recorded only when
        // the answer is true. The object must be owned by a shared_ptr, or shared_from_this()
        // throws.
        if (!network->makeNetworkCall(shared_from_this(), &Requester::send, what)) return;
        done->push_back(what);
    }
};

class NetworkStatusTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { embedded::registerBuiltInFiles(); }
    void SetUp() override {
        // The offline view contains a text field, so the font engine must be set before a test
        // makes the first view appear.
        platform::display::TextField::setDefaultFontEngine(runtime.host().fonts());
        requester->network = network.get();
        requester->done = &done;
    }

    void setConnected(bool connected) {
        // This only alters what the host answers when asked; the poll below is what notices the
        // difference and sends the change event. Tests that need the two apart call them
        // separately.
        runtime.host().fixedReachability().setConnected(connected);
        runtime.host().fixedReachability().poll(); // the host's pump does this on its own interval
    }
    // Counts by name, so a second view would show up even if the service had lost track of the
    // first.
    [[nodiscard]] std::size_t viewsOnOverlay() const {
        std::size_t count = 0;
        for (int i = 0; i < runtime.overlay()->numChildren(); ++i)
            if (runtime.overlay()->getChildAt(i)->name() == NoNetworkView::NAME) ++count;
        return count;
    }

    // Declared first so that the runtime exists before the service and outlives it.
    test_support::HeadlessRuntime runtime;
    std::shared_ptr<NetworkStatus> network = std::make_shared<NetworkStatus>();
    std::vector<std::string> done;
    std::shared_ptr<Requester> requester = std::make_shared<Requester>();
};

TEST_F(NetworkStatusTest, ConnectedCallRunsAtOnceAndStoresNothing) {
    EXPECT_TRUE(network->checkNetworkStatus());
    // makeNetworkCall() answers true and leaves the work to the caller; "a" is recorded by send()
    // itself, not by a replay.
    requester->send("a");
    EXPECT_EQ(done, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(network->isWaitingForNetwork());
    EXPECT_EQ(network->pendingCalls(), 0u);
    EXPECT_EQ(viewsOnOverlay(), 0u);
    EXPECT_FALSE(runtime.host().fixedReachability().hasEventListener(platform::host::Reachability::CHANGE));
}

TEST_F(NetworkStatusTest, OfflineCallsShareOneScreenAndOneSubscriptionThenReplayInOrder) {
    setConnected(false);
    EXPECT_FALSE(network->checkNetworkStatus());
    requester->send("a");
    requester->send("b");
    requester->send("c");
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(network->isWaitingForNetwork());
    EXPECT_EQ(network->pendingCalls(), 3u);
    EXPECT_EQ(viewsOnOverlay(), 1u);
    EXPECT_TRUE(runtime.host().fixedReachability().hasEventListener(platform::host::Reachability::CHANGE));

    // The screen is gone before the first replayed call runs.
    std::vector<std::size_t> viewsSeen;
    // Joins the queue as the fourth call. It notes how many views are on the overlay while it
    // runs, which could not be seen from outside once the replay is over.
    network->makeNetworkCall([&] { viewsSeen.push_back(viewsOnOverlay()); });
    setConnected(true);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(viewsSeen, (std::vector<std::size_t>{0}));
    EXPECT_FALSE(network->isWaitingForNetwork());
    EXPECT_EQ(network->pendingCalls(), 0u);
    EXPECT_EQ(network->getNoNetworkView(), nullptr);
    EXPECT_FALSE(runtime.host().fixedReachability().hasEventListener(platform::host::Reachability::CHANGE));
}

TEST_F(NetworkStatusTest, ChangeThatStillFindsNoNetworkChangesNothing) {
    setConnected(false);
    requester->send("a");
    auto view = network->getNoNetworkView();
    // A change event while the host still answers "offline" (e.g. one interface went up, then down).
    runtime.host().fixedReachability().dispatchEventWith(platform::host::Reachability::CHANGE, false, true);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(network->isWaitingForNetwork());
    // The same view object must stay, not a new one in its place.
    EXPECT_EQ(network->getNoNetworkView(), view);
    EXPECT_EQ(viewsOnOverlay(), 1u);
    EXPECT_EQ(network->pendingCalls(), 1u);
}

TEST_F(NetworkStatusTest, ScreenClearedByOthersStillReplaysAndLeavesNothing) {
    setConnected(false);
    requester->send("a");
    // The service still refers to its view, which now has no parent, and must cope with that when
    // the network returns.
    runtime.overlay()->removeChildren(); // start-up and the main flow empty the whole overlay layer
    setConnected(true);
    EXPECT_EQ(done, (std::vector<std::string>{"a"}));
    EXPECT_EQ(runtime.overlay()->numChildren(), 0);
    EXPECT_EQ(network->getNoNetworkView(), nullptr);
}

TEST_F(NetworkStatusTest, OfflineAgainDuringReplayKeepsOrderAndLosesNothingAcrossTwoOutages) {
    setConnected(false);
    // "a" takes the network away again before "b" and "c" are replayed.
    network->makeNetworkCall([this] {
        done.push_back("a");
        // Runs inside the replay that the poll of setConnected(true) set off. Only the answer
        // changes here, so "b" and "c", next in the queue, ask and are told to wait.
        runtime.host().fixedReachability().setConnected(false);
    });
    requester->send("b");
    requester->send("c");
    setConnected(true);
    ASSERT_EQ(done, (std::vector<std::string>{"a"}));
    // b and c asked again, found the device offline and were stored once each, in order.
    EXPECT_EQ(network->pendingCalls(), 2u);
    EXPECT_TRUE(network->isWaitingForNetwork());
    EXPECT_EQ(viewsOnOverlay(), 1u);
    EXPECT_TRUE(runtime.host().fixedReachability().hasEventListener(platform::host::Reachability::CHANGE));

    // The queue is now b, c, d; putting the returning calls behind newer ones would break the
    // order expected below.
    requester->send("d");                      // made during the second outage: goes after them
    runtime.host().fixedReachability().poll(); // the host saw "offline" already: no change event
    setConnected(true);
    EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(network->pendingCalls(), 0u);
    EXPECT_EQ(viewsOnOverlay(), 0u);
}

TEST_F(NetworkStatusTest, ConnectedCallOvertakesStoredOnes) {
    setConnected(false);
    requester->send("old");
    runtime.host().fixedReachability().setConnected(true); // connected, but no change seen yet
    requester->send("new");
    EXPECT_EQ(done, (std::vector<std::string>{"new"}));
    // A call that may go ahead does not flush the queue: "old" waits for the change event, which
    // the poll below brings.
    EXPECT_EQ(network->pendingCalls(), 1u);
    runtime.host().fixedReachability().poll();
    EXPECT_EQ(done, (std::vector<std::string>{"new", "old"}));
}

TEST_F(NetworkStatusTest, StoredCallOfDestroyedObjectIsDropped) {
    setConnected(false);
    auto gone = std::make_shared<Requester>();
    gone->network = network.get();
    gone->done = &done;
    gone->send("gone");
    requester->send("kept");
    // This was the last owner, so a stored call must not keep its object alive. If it did, "gone"
    // would be recorded ahead of "kept".
    gone.reset();
    setConnected(true);
    EXPECT_EQ(done, (std::vector<std::string>{"kept"}));
}

TEST_F(NetworkStatusTest, ScreenFillsTheScreenHeightWithTheTextAbove) {
    setConnected(false);
    // Without a callback there is nothing to replay, but the view is still shown.
    network->makeNetworkCall();
    auto view = network->getNoNetworkView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->x(), 0);
    EXPECT_EQ(view->y(), 0);
    ASSERT_EQ(view->numChildren(), 2);
    // The picture must be the first child and the text the second, so that the text is drawn over
    // it. The raw pointers stay valid because the view owns its children.
    auto* picture = dynamic_cast<platform::display::Image*>(view->getChildAt(0).get());
    auto* text = dynamic_cast<platform::display::TextField*>(view->getChildAt(1).get());
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(picture->height(), runtime.runtime().nativeHeight(), 1e-6);
    EXPECT_EQ(text->text(), "No internet");
    EXPECT_EQ(text->fontSize(), 60);
    EXPECT_EQ(text->color(), 0xFFFFFFu);
    EXPECT_EQ(text->fontName(), "ComicGralNonCCF");
    EXPECT_EQ(text->hAlign(), platform::display::HAlign::Center);
    EXPECT_GT(text->width(), 100);
    // The text is centred on the picture with a tolerance of one unit: on a picture 1000 wide, a
    // field 600 wide would have to start at about 200.
    EXPECT_NEAR(text->x() + text->width() / 2, picture->width() / 2, 1.0);
}

TEST(NetworkStatusWithoutRuntime, CountsAsConnected) {
    auto network = std::make_shared<NetworkStatus>();
    bool ran = false;
    EXPECT_TRUE(network->makeNetworkCall([&] { ran = true; }));
    // True tells the caller to do the work itself, so the callback passed in is neither run nor
    // stored.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(network->isWaitingForNetwork());
}

} // namespace
} // namespace game::core::services

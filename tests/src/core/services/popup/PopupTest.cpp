// The popup service on a headless runtime: the two queues and the area announce, the five
// animations, auto-close on the backdrop, centring, and the requests that must not disturb the
// queues (a popup shown twice, closed twice, closed while sliding in, a request from a popup no
// longer tracked), and closing one given popup, on show or waiting.
#include "core/services/popup/Popup.h"

#include "core/events/ViewEvent.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using game::core::services::Display;
using game::core::services::Popup;
using game::core::services::PopupAnimationStart;
using game::core::services::PopupServiceEvents;
using game::core::services::PopupShowOptions;
using platform::display::Sprite;

// Drives a real Popup service against a root sprite on the headless stage. The views made here
// write their close notices to `closed`, while tracked() and queued() read the service's own
// state, so a test can check both what the service holds and what the contents were told. Tests
// that loop over cases build a new Popup each time, because the active queue and the waiting
// popups live in the service.
class PopupTest : public ::testing::Test {
protected:
    // Declared first so that it is built before the sprites and the service below it and destroyed
    // after them.
    test_support::HeadlessRuntime runtime;
    std::shared_ptr<Sprite> root = Sprite::create();
    std::shared_ptr<Display> display = std::make_shared<Display>();
    std::shared_ptr<Popup> popup;
    // Holds the views by name so that a later step can pass the very same object again. It also
    // keeps a view alive after the service has let it go, which closeContent(*views.at(name))
    // relies on.
    std::map<std::string, std::shared_ptr<Sprite>> views;
    std::vector<std::string> closed; // views told they were closed, in order

    void SetUp() override {
        runtime.stage()->addChild(root);
        display->setDisplayContainer(root);
        popup = std::make_shared<Popup>(display);
    }
    // A 200 x 100 view named `name` that records its close event.
    std::shared_ptr<Sprite> view(const std::string& name) {
        auto v = Sprite::create();
        v->setName(name);
        // The quad gives the otherwise empty sprite its size, from which the centring is worked
        // out.
        v->addChild(platform::display::Quad::create(200, 100, 0x336699));
        v->addEventListener(game::core::events::ViewEvent::CLOSE_POPUP, *v, "record",
                            [this, name](platform::events::Event& e) {
                                // The same event type travels both ways: a content asks to be
                                // closed with a bubbling event, and the service tells it that it
                                // was closed with one that does not bubble. Only the second is
                                // recorded, so a request alone never counts as a close.
                                if (!e.bubbles()) closed.push_back(name);
                            });
        // A second view of the same name replaces the first here, so views.at() gives the latest
        // one.
        views[name] = v;
        return v;
    }
    void show(const std::string& name, const std::string& queue, bool animate = false) {
        // Makes a new view on each call, so calling it twice with one name shows two different
        // popups. No position is given, which leaves the popup centred.
        popup->show(view(name), {.animate = animate, .queue = queue});
    }
    void announce(const std::string& queue) {
        // The queue's name travels as the event's data; the service makes that queue the active
        // one and shows its first waiting popup.
        popup->dispatchEventWith(PopupServiceEvents::POPUP_AREA_LOADED, false, queue);
    }
    void closeNow() { popup->close(); }
    // The name of the tracked popup, "-" for none; and whether it is on the root.
    std::string tracked() const {
        if (!popup->activePopUp()) return "-";
        // Each reading also checks that a tracked popup's item really hangs on the root, so the
        // tests cannot pass on bookkeeping alone.
        EXPECT_EQ(popup->activePopUp()->parent(), root.get());
        return popup->activePopUp()->content->name();
    }
    std::string queued(const std::string& queue) const {
        std::string names;
        // Joined in waiting order, the next to show first: "b,c" means b comes up before c. The
        // popup on show is not among them.
        for (const auto& item : popup->waiting(queue))
            names += (names.empty() ? "" : ",") + item->content->name();
        return names;
    }
};

// Each case is a script run against a new service, with the whole visible state compared after
// every step. The gameplay queue is active from the start: "show a gameplay_queue" is tracked at
// once, while "show a map_queue" waits until its area is announced.
TEST_F(PopupTest, QueueRules) {
    // The steps spell the queue names out as text, so the expectations hold only while these
    // constants have the same values.
    const std::string M = Popup::MAP_QUEUE, G = Popup::GAMEPLAY_QUEUE;
    struct Step {
        std::string
            what; // "show NAME QUEUE", "announce QUEUE", "close", "clean", "dismiss NAME", "gone NAME"
        // The state expected after the step. `tracked` is "-" when no popup is on show, and
        // `closed` adds up over the case: "a,b" means a was told first, in this step or an earlier
        // one.
        std::string tracked, map, gameplay, closed;
    };
    struct Case {
        std::string title;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the second popup waits for the first to close",
         {{"show a gameplay_queue", "a", "", "", ""},
          {"show b gameplay_queue", "a", "", "b", ""},
          {"close", "b", "", "", "a"},
          {"close", "-", "", "", "a,b"}}},
        {"a popup of the inactive queue waits for its area",
         {{"show a map_queue", "-", "a", "", ""},
          {"close", "-", "a", "", ""},
          {"announce map_queue", "a", "", "", ""}}},
        {"an announce finishes the tracked popup off and tells it",
         {{"show a gameplay_queue", "a", "", "", ""},
          {"show b map_queue", "a", "b", "", ""},
          {"announce map_queue", "b", "", "", "a"},
          {"announce gameplay_queue", "-", "", "", "a,b"}}},
        {"closing shows the active queue's next popup, not the other's",
         {{"show a gameplay_queue", "a", "", "", ""},
          {"show b map_queue", "a", "b", "", ""},
          {"show c gameplay_queue", "a", "b", "c", ""},
          {"close", "c", "b", "", "a"}}},
        {"clean empties both queues without telling the tracked popup",
         {{"show a gameplay_queue", "a", "", "", ""},
          {"show b map_queue", "a", "b", "", ""},
          {"show c gameplay_queue", "a", "b", "c", ""},
          {"clean", "-", "", "", ""}}},
        {"clean with nothing tracked keeps the queues",
         {{"show b map_queue", "-", "b", "", ""}, {"clean", "-", "b", "", ""}}},
        {"a popup shown twice is queued once",
         {{"show a gameplay_queue", "a", "", "", ""},
          {"show b gameplay_queue", "a", "", "b", ""},
          {"again b gameplay_queue", "a", "", "b", ""},
          {"again a map_queue", "a", "", "b", ""}}},
        {"an unknown queue name falls back on the map's",
         {{"show a nowhere", "-", "a", "", ""}, {"announce nowhere", "-", "a", "", ""}}},
        {"closing one given popup: the tracked one goes at once, a waiting one leaves its queue",
         {{"show a gameplay_queue", "a", "", "", ""},
          {"show b gameplay_queue", "a", "", "b", ""},
          {"show c gameplay_queue", "a", "", "b,c", ""},
          {"show d map_queue", "a", "d", "b,c", ""},
          {"dismiss c", "a", "d", "b", ""},
          {"dismiss d", "a", "", "b", ""},
          {"dismiss a", "b", "", "", "a"},
          {"gone a", "b", "", "", "a"},
          {"dismiss b", "-", "", "", "a,b"}}},
        {"close then show in one step",
         {{"show a gameplay_queue", "a", "", "", ""},
          {"show b gameplay_queue", "a", "", "b", ""},
          {"close", "b", "", "", "a"},
          {"show c gameplay_queue", "b", "", "c", "a"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        popup = std::make_shared<Popup>(display);
        // A case may end with a popup still on show, as the one that announces the map does, and
        // its item would stay on the root that the next case uses.
        root->removeChildren();
        views.clear();
        closed.clear();
        for (const auto& s : c.steps) {
            SCOPED_TRACE(s.what);
            std::istringstream words(s.what);
            std::string verb, name, queue;
            // Missing words leave their strings empty, so "close" and "clean" need no arguments.
            // For "announce map_queue" the queue ends up in `name`, as it is the second word.
            words >> verb >> name >> queue;
            if (verb == "show")
                show(name, queue);
            else if (verb == "again")
                popup->show(views.at(name), {.animate = false, .queue = queue});
            else if (verb == "announce")
                announce(name);
            else if (verb == "close")
                closeNow();
            else if (verb == "clean")
                popup->closeAndClean();
            else if (verb == "dismiss" || verb == "gone") { // "gone": neither tracked nor queued
                // The result says whether the content was found, on show or waiting. A waiting
                // popup leaves without being told: "dismiss c" keeps `closed` empty, while
                // "dismiss a", the tracked one, adds "a" and brings up b.
                EXPECT_EQ(popup->closeContent(*views.at(name)), verb == "dismiss");
            }
            EXPECT_EQ(tracked(), s.tracked);
            EXPECT_EQ(queued(M), s.map);
            EXPECT_EQ(queued(G), s.gameplay);
            std::string told;
            for (const auto& n : closed)
                told += (told.empty() ? "" : ",") + n;
            EXPECT_EQ(told, s.closed);
        }
    }
}

// The content starts one whole design stage, 1500 wide or 844 high, away from its place: from the
// left, x goes from 100 - 1500 = -1400 to 100. A fade keeps the place and starts at alpha 0. The
// unknown type 7 behaves like the slide from the right.
TEST_F(PopupTest, ShowingAnimationsStartOffScreenAndEndInPlace) {
    struct Case {
        int type;
        double startX, startY, startAlpha;
    };
    const Case cases[] = {
        {Popup::ANIMATION_FROM_LEFT, 100 - 1500, 50, 1},
        {Popup::ANIMATION_FROM_RIGHT, 100 + 1500, 50, 1},
        {Popup::ANIMATION_FROM_TOP, 100, 50 - 844, 1},
        {Popup::ANIMATION_FROM_BOTOTM, 100, 50 + 844, 1},
        {Popup::ANIMATION_FADE, 100, 50, 0},
        {7, 100 + 1500, 50, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        popup = std::make_shared<Popup>(display);
        auto v = view("v");
        std::optional<PopupAnimationStart> started;
        // Registered before show(), because the event goes out during that call; the check right
        // after it runs before any frame has passed.
        v->addEventListener(
            PopupServiceEvents::POPUP_ANIMATION_STARTED, *v, "started",
            [&](platform::events::Event& e) { started = std::any_cast<PopupAnimationStart>(e.data()); });
        popup->show(v, {.x = 100,
                        .y = 50,
                        .queue = Popup::GAMEPLAY_QUEUE,
                        .animation = {.time = 0.5, .animationType = c.type, .transition = "linear"}});
        ASSERT_TRUE(started);
        EXPECT_EQ(started->finalX, 100);
        EXPECT_EQ(started->finalY, 50);
        EXPECT_DOUBLE_EQ(v->x(), c.startX);
        EXPECT_DOUBLE_EQ(v->y(), c.startY);
        EXPECT_DOUBLE_EQ(v->alpha(), c.startAlpha);
        // Must cover the whole half-second tween, since the end values are compared with the exact
        // target.
        runtime.runFrames(31);
        EXPECT_DOUBLE_EQ(v->x(), 100);
        EXPECT_DOUBLE_EQ(v->y(), 50);
        EXPECT_DOUBLE_EQ(v->alpha(), 1);
        // Takes this case's popup down before the next one; the root is not cleared in this loop.
        popup->closeAndClean();
    }
}

TEST_F(PopupTest, ClosingSlidesOutThenTellsTheContent) {
    struct Case {
        int direction;
        double endX, endY, endAlpha;
    };
    const Case cases[] = {{Popup::ANIMATION_FROM_LEFT, 100 - 1500, 50, 1},
                          {Popup::ANIMATION_FADE, 100, 50, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        popup = std::make_shared<Popup>(display);
        closed.clear();
        auto v = view("v");
        // Shown without animation, so the slide out starts from exactly (100, 50).
        popup->show(v, {.x = 100, .y = 50, .animate = false, .queue = Popup::GAMEPLAY_QUEUE});
        popup->close(c.direction);
        popup->close(c.direction); // a second close while it slides out changes nothing
        runtime.runFrames(9);
        EXPECT_TRUE(closed.empty());
        // The popup stays tracked for as long as it slides out, and the content is told only once
        // the tween has ended: not after 9 frames, but by 21.
        EXPECT_EQ(popup->activePopUp()->content, v);
        runtime.runFrames(12);
        EXPECT_EQ(closed, std::vector<std::string>{"v"});
        EXPECT_EQ(popup->activePopUp(), nullptr);
        EXPECT_EQ(v->stage(), nullptr); // the item left the root
        // The tween moves the content itself, so its last position can still be read once the item
        // is gone: 100 - 1500 = -1400 for the left, unchanged for the fade.
        EXPECT_DOUBLE_EQ(v->x(), c.endX);
        EXPECT_DOUBLE_EQ(v->y(), c.endY);
        EXPECT_DOUBLE_EQ(v->alpha(), c.endAlpha);
    }
}

// closeContent() does not wait for a tween. It has to stop whichever one is running, tell the
// content once and bring up the waiting popup within the same call.
TEST_F(PopupTest, ClosingOneGivenPopupWhileItSlidesGoesAtOnceAndTellsItOnce) {
    for (const bool slidingIn : {true, false}) {
        SCOPED_TRACE(slidingIn ? "sliding in" : "sliding out");
        popup = std::make_shared<Popup>(display);
        root->removeChildren();
        closed.clear();
        show("a", Popup::GAMEPLAY_QUEUE, slidingIn);
        show("b", Popup::GAMEPLAY_QUEUE);
        runtime.runFrames(3);
        if (!slidingIn) popup->close(Popup::ANIMATION_FROM_LEFT);
        // Three frames are too few for the slide out to end, as it still runs after 9 in the test
        // above, so the call below catches it halfway.
        runtime.runFrames(3);
        EXPECT_TRUE(popup->closeContent(*views.at("a")));
        EXPECT_EQ(tracked(), "b");
        EXPECT_EQ(root->numChildren(), 1); // only b
        runtime.runFrames(40);             // no tween is left to finish it again
        // A slide out left running would finish later and tell a again, or take down b, which is
        // tracked by then.
        EXPECT_EQ(closed, std::vector<std::string>{"a"});
        EXPECT_EQ(tracked(), "b");
    }
}

TEST_F(PopupTest, ACloseRequestSlidesOutOnlyTheTrackedPopup) {
    auto a = view("a");
    popup->show(a, {.x = 100, .y = 50, .animate = false, .queue = Popup::GAMEPLAY_QUEUE});
    auto item = popup->activePopUp();
    // Sent by the content and bubbling, this is the request form of the event. The recorder skips
    // it, so the single "a" expected below comes from the service's own notice.
    a->dispatchEventWith(game::core::events::ViewEvent::CLOSE_POPUP, true);
    runtime.runFrames(20);
    EXPECT_EQ(closed, std::vector<std::string>{"a"});
    EXPECT_DOUBLE_EQ(a->x(), 100 - 1500);

    // A stale request from the popup that went does not close the one on show now.
    show("b", Popup::GAMEPLAY_QUEUE);
    a->dispatchEventWith(game::core::events::ViewEvent::CLOSE_POPUP, true);
    // Long enough for a slide out to finish, as it was for a above, so b would be gone by now had
    // the request been obeyed.
    runtime.runFrames(20);
    EXPECT_EQ(tracked(), "b");
}

TEST_F(PopupTest, ClosedWhileSlidingInItLeavesFromWhereItIs) {
    auto v = view("v");
    popup->show(
        v, {.x = 100,
            .y = 50,
            .queue = Popup::GAMEPLAY_QUEUE,
            .animation = {.time = 1, .animationType = Popup::ANIMATION_FROM_TOP, .transition = "linear"}});
    runtime.runFrames(30);
    // Read rather than computed, so that the test does not depend on how far 30 frames carry the
    // tween; the two checks below only make sure that it is truly under way.
    const double midway = v->y();
    EXPECT_GT(midway, 50 - 844);
    EXPECT_LT(midway, 50);
    popup->close(Popup::ANIMATION_FROM_LEFT);
    runtime.runFrames(30);
    EXPECT_EQ(closed, std::vector<std::string>{"v"});
    EXPECT_DOUBLE_EQ(v->x(), 100 - 1500);
    // A slide to the left changes x alone. Had the showing tween gone on, it would have pulled y
    // down to 50.
    EXPECT_NEAR(v->y(), midway, 1e-9); // the showing tween no longer moves it
}

TEST_F(PopupTest, TheBackdropClosesAnAutoClosePopupOnlyAfterASecond) {
    platform::display::TouchProcessor touches{runtime.stage()};
    popup->show(view("v"),
                {.x = 100, .y = 50, .animate = false, .autoClose = true, .queue = Popup::GAMEPLAY_QUEUE});
    auto tap = [&] {
        // The view covers x 100 to 300 and y 50 to 150, so (1400, 800) misses it and lands on the
        // backdrop.
        touches.injectTouch(1, platform::display::TouchPhase::Began, 1400, 800);
        touches.injectTouch(1, platform::display::TouchPhase::Ended, 1400, 800);
        // These frames give a slide out time to end, so a popup still tracked after tap() was not
        // closed by it. They also count towards the popup's age: the first tap comes after 30
        // frames, the second after 90.
        runtime.runFrames(30);
    };
    runtime.runFrames(30);
    tap();
    EXPECT_EQ(tracked(), "v");
    runtime.runFrames(30);
    tap();
    EXPECT_EQ(closed, std::vector<std::string>{"v"});
}

TEST_F(PopupTest, ACentredPopupSitsInTheMiddleOfTheDesignStage) {
    popup->show(view("v"), {.animate = false, .queue = Popup::GAMEPLAY_QUEUE});
    // Half the design stage less half the view: 1500 / 2 - 200 / 2 = 650 across and 844 / 2 - 100
    // / 2 = 372 down.
    EXPECT_DOUBLE_EQ(views["v"]->x(), 750 - 100);
    EXPECT_DOUBLE_EQ(views["v"]->y(), 422 - 50);
}

} // namespace

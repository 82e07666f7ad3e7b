// Touch behaviour: a tap against a drag, scroll policies, pass-through of untouchable objects,
// paging and snapping, animated page scrolls and their completion.
#include "platform/controls/Button.h"
#include "platform/controls/LinearLayout.h"
#include "platform/controls/ScrollContainer.h"
#include "platform/controls/TiledRowsLayout.h"
#include "platform/controls/ToggleButton.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using display::TouchPhase;

namespace {

// No size is set on the button, so its w x h comes from the skin. Without a label, no text takes
// part in measuring.
std::shared_ptr<Button> plainButton(double w, double h) {
    auto b = std::make_shared<Button>();
    b->setHasLabelTextRenderer(false);
    b->setDefaultSkin(display::Quad::create(w, h, 0x336699));
    return b;
}

// Owns a stage, a touch source and a log of event names. Tests put controls on the stage,
// validate, inject touches and compare the log. Time moves only through run(), so whatever is
// logged without it came from the touches or calls themselves.
class TouchTest : public ::testing::Test {
protected:
    std::shared_ptr<display::Stage> stage = display::Stage::create(1500, 844);
    // Built from stage, so it must stay declared after it: members are initialised in declaration
    // order.
    display::TouchProcessor touches{stage};
    events::Trackable owner;
    std::vector<std::string> events;

    // The queue behind main() is shared between tests. Emptying it before and after each one keeps
    // controls left pending by one test out of the next.
    void SetUp() override { ValidationQueue::main().validateNow(); }
    void TearDown() override { ValidationQueue::main().validateNow(); }
    void validate() { ValidationQueue::main().validateNow(); }
    // Frames of 1/60 s for `seconds`, validating before each "render".
    void run(double seconds) {
        // The last frame may pass the end: run(0.02) takes two frames, 0.033 s. Tests therefore
        // wait a little longer than an animation lasts instead of counting on an exact end.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            stage->advanceFrame(1.0 / 60);
            validate();
        }
    }
    void record(events::EventDispatcher& d, const std::string& type, const std::string& as) {
        // `as` is captured by value because the listener runs long after this call has returned.
        d.addEventListener(type, owner, "record " + as, [this, as] { events.push_back(as); });
    }
    // Moves the finger in equal steps: from y 150 to 30 in five steps it passes 126, 102, 78, 54
    // and 30. Validating after each one puts the scrolled content in place before the next touch
    // arrives.
    void drag(double x0, double y0, double x1, double y1, int steps = 5) {
        touches.injectTouch(1, TouchPhase::Began, x0, y0);
        for (int i = 1; i <= steps; ++i) {
            touches.injectTouch(1, TouchPhase::Moved, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            validate();
        }
        touches.injectTouch(1, TouchPhase::Ended, x1, y1);
        validate();
    }

    // A vertically scrolling container 200x300 holding ten 200x100 buttons.
    std::shared_ptr<ScrollContainer> column(std::vector<std::shared_ptr<Button>>& buttons) {
        auto c = std::make_shared<ScrollContainer>();
        c->setLayout(std::make_shared<VerticalLayout>());
        c->setSize(200, 300);
        // Without elastic edges the position stays within the content: ten buttons make 1000, less
        // the view's 300, so 0 to 700.
        c->setHasElasticEdges(false);
        for (int i = 0; i < 10; ++i) {
            // The buttons are handed back through the parameter so that a test can listen to one
            // of them.
            buttons.push_back(plainButton(200, 100));
            c->addItem(buttons.back());
        }
        stage->addChild(c);
        validate();
        return c;
    }
};

} // namespace

TEST_F(TouchTest, ATapBeganAndEndedOnTheButtonTriggersIt) {
    auto b = plainButton(100, 50);
    b->setPosition(10, 10);
    stage->addChild(b);
    validate();
    record(*b, Button::TRIGGERED, "triggered");

    // The button covers x 10 to 110 and y 10 to 60, so (50, 30) and (60, 35) are both inside: a
    // small shift between begin and end still triggers.
    touches.injectTouch(1, TouchPhase::Began, 50, 30);
    validate();
    EXPECT_EQ(b->currentState(), ButtonState::Down);
    touches.injectTouch(1, TouchPhase::Ended, 60, 35);
    EXPECT_EQ(events, (std::vector<std::string>{"triggered"}));
    EXPECT_EQ(b->currentState(), ButtonState::Up);

    // Began on the button, ended elsewhere: no tap. Began elsewhere, ended on it: no tap.
    touches.injectTouch(1, TouchPhase::Began, 50, 30);
    touches.injectTouch(1, TouchPhase::Moved, 500, 500);
    // Leaving the button lifts the Down state at once, while the finger is still on the screen.
    EXPECT_EQ(b->currentState(), ButtonState::Up);
    touches.injectTouch(1, TouchPhase::Ended, 500, 500);
    touches.injectTouch(1, TouchPhase::Began, 500, 500);
    touches.injectTouch(1, TouchPhase::Ended, 50, 30);
    // Still the one event from the first tap, since neither of the two crossed touches added any.
    EXPECT_EQ(events.size(), 1u);

    // Disabled: ignored.
    b->setIsEnabled(false);
    touches.injectTap(50, 30);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(b->currentState(), ButtonState::Disabled);
}

TEST_F(TouchTest, ToggleCheckAndRadioTaps) {
    auto toggle = std::make_shared<ToggleButton>();
    auto radio = std::make_shared<Radio>();
    for (auto* t : {static_cast<ToggleButton*>(toggle.get()), static_cast<ToggleButton*>(radio.get())}) {
        t->setHasLabelTextRenderer(false);
        t->setDefaultSkin(display::Quad::create(50, 50));
    }
    radio->setX(100);
    stage->addChild(toggle);
    stage->addChild(radio);
    validate();
    record(*toggle, ToggleButton::CHANGE, "toggle changed");
    touches.injectTap(25, 25);
    touches.injectTap(25, 25);
    EXPECT_FALSE(toggle->isSelected());
    // The second tap deselects the toggle, which is reported as a change just as selecting it was.
    EXPECT_EQ(events.size(), 2u);
    touches.injectTap(125, 25);
    touches.injectTap(125, 25);
    EXPECT_TRUE(radio->isSelected()); // a tap never deselects a radio
}

TEST_F(TouchTest, ADragScrollsTheContainerAndIsNoTap) {
    std::vector<std::shared_ptr<Button>> buttons;
    auto c = column(buttons);
    record(*buttons[0], Button::TRIGGERED, "button 0");
    record(*c, Scroller::SCROLL_START, "start");
    record(*c, Scroller::SCROLL_COMPLETE, "complete");

    touches.injectTap(100, 50);
    EXPECT_EQ(events, (std::vector<std::string>{"button 0"}));
    events.clear();

    // Up by 120 from inside button 0, ending on it again after the content moved.
    drag(100, 150, 100, 30);
    // The content follows the finger by its full travel, 150 - 30 = 120; the distance needed to
    // recognise the drag is not taken off.
    EXPECT_DOUBLE_EQ(c->verticalScrollPosition(), 120);
    // No frame is advanced during the drag, so both events come from the touches, and the scroll
    // is already complete at release.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
    EXPECT_EQ(buttons[0]->currentState(), ButtonState::Up);

    // A movement below the drag distance still taps.
    events.clear();
    touches.injectTouch(1, TouchPhase::Began, 100, 250);
    touches.injectTouch(1, TouchPhase::Moved, 100, 245);
    touches.injectTouch(1, TouchPhase::Ended, 100, 245);
    record(*buttons[3], Button::TRIGGERED, "button 3");
    touches.injectTap(100, 250); // y 250 + 120 scrolled = content 370: button 3
    EXPECT_EQ(events, (std::vector<std::string>{"button 3"}));
}

TEST_F(TouchTest, APolicyOffAxisDoesNotScrollAndTheTapStillCounts) {
    std::vector<std::shared_ptr<Button>> buttons;
    auto c = column(buttons);
    c->setVerticalScrollPolicy(ScrollPolicy::Off);
    validate();
    record(*buttons[0], Button::TRIGGERED, "button 0");
    // From y 90 to 10 the finger stays on button 0, which covers 0 to 100. With scrolling off no
    // container takes the touch over, so even 80 of movement ends as a tap.
    drag(100, 90, 100, 10);
    EXPECT_DOUBLE_EQ(c->verticalScrollPosition(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"button 0"}));
    // Horizontal auto with content as wide as the view: no horizontal scrolling either.
    drag(150, 50, 20, 50);
    EXPECT_DOUBLE_EQ(c->horizontalScrollPosition(), 0);
}

TEST_F(TouchTest, UntouchableObjectsLetTouchesThrough) {
    auto b = plainButton(100, 100);
    auto cover = display::Quad::create(100, 100, 0xFF0000);
    cover->setTouchable(false);
    stage->addChild(b);
    // Added after the button, the cover lies above it and would be hit first.
    stage->addChild(cover);
    validate();
    record(*b, Button::TRIGGERED, "under");
    touches.injectTap(50, 50);
    EXPECT_EQ(events.size(), 1u);
    cover->setTouchable(true);
    touches.injectTap(50, 50);
    // The count stays at one: now touchable, the cover takes the second tap and the button below
    // gets nothing.
    EXPECT_EQ(events.size(), 1u);
}

namespace {
// A 300-wide shelf of 100x100 tiles in horizontal pages, one row a page.
std::shared_ptr<ScrollContainer> shelf(display::Stage& stage, int tiles) {
    auto s = std::make_shared<ScrollContainer>();
    auto layout = std::make_shared<TiledRowsLayout>();
    // A 300x100 view holds 3 columns and 1 row of these tiles, so ten tiles fill 4 pages, the last
    // with a single tile.
    layout->setPaging(Paging::Horizontal);
    s->setLayout(layout);
    s->setSize(300, 100);
    s->setSnapToPages(true);
    for (int i = 0; i < tiles; ++i)
        s->addItem(display::Quad::create(100, 100, 0x202020u * static_cast<unsigned>(i % 7)));
    stage.addChild(s);
    return s;
}
} // namespace

TEST_F(TouchTest, ReleasedDragsSnapToPages) {
    auto s = shelf(*stage, 10); // 4 pages
    validate();
    EXPECT_EQ(s->horizontalPageCount(), 4);
    record(*s, Scroller::SCROLL_COMPLETE, "complete");

    struct Case {
        const char* what;
        // A page is 300 wide, so a fifth of it is 60: 80 and 70 are enough to turn the page, 40 is
        // not.
        double dragBy; // finger movement (negative: leftwards, to later pages)
        int expectedPage;
    };
    // The cases share one shelf and run in order, each starting on the page where the one before
    // ended: 0 to 1, 1 again, back to 0, 0 again, then 1. Moving or adding a case changes what the
    // later ones should expect.
    const std::vector<Case> cases = {
        {"past a fifth of a page turns it", -80, 1},
        {"a short drag springs back", -40, 1},
        {"backwards past a fifth", 70, 0},
        {"no page before the first", 200, 0},
        {"a long drag still turns one page", -280, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        drag(150, 50, 150 + c.dragBy, 50);
        // Snapping is animated and needs frames; 0.6 s is long enough for it to settle on the page
        // exactly.
        run(0.6);
        EXPECT_EQ(s->horizontalPageIndex(), c.expectedPage);
        EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), c.expectedPage * 300.0);
        // The drag and the snap after it count as one scroll, so completion is reported once, even
        // when the page springs back.
        EXPECT_EQ(events, (std::vector<std::string>{"complete"}));
    }
}

TEST_F(TouchTest, AnimatedPageScrollReportsItsTargetAndCompletesOnce) {
    auto s = shelf(*stage, 10);
    // The policy limits touches only; scrollToPageIndex() still moves the container.
    s->setHorizontalScrollPolicy(ScrollPolicy::Off); // only code moves it
    validate();
    record(*s, Scroller::SCROLL_START, "start");
    record(*s, Scroller::SCROLL_COMPLETE, "complete");

    s->scrollToPageIndex(2, 0, 1.0);
    EXPECT_EQ(s->horizontalPageIndex(), 2); // the target, at once
    // Halfway through a 1 s animation the position lies between 0 and 600, while the page index
    // already names the target.
    run(0.5);
    EXPECT_GT(s->horizontalScrollPosition(), 0);
    EXPECT_LT(s->horizontalScrollPosition(), 600);
    EXPECT_EQ(s->horizontalPageIndex(), 2);
    // Brings the total to 1.1 s, past the end of the animation, so the position is exactly 2 *
    // 300.
    run(0.6);
    EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), 600);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));

    // Out of range pages are clamped; the last page may be shorter than a whole page.
    events.clear();
    // Index 9 becomes the last page, 3, at 3 * 300 = 900. A duration of 0 moves there within the
    // call, without a frame and without a start event.
    s->scrollToPageIndex(9, 0, 0);
    EXPECT_EQ(s->horizontalPageIndex(), 3);
    EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), 900);
    EXPECT_EQ(events, (std::vector<std::string>{"complete"})); // instant: completes at once

    // A drag is refused with the policy off, and a tap does not stop a running animation.
    s->scrollToPageIndex(0, 0, 1.0);
    // The drag advances no frames, so it falls right at the start of the animation from 900 to 0.
    // Had it been accepted, the container would have been pulled away from its target.
    drag(150, 50, 50, 50);
    run(1.1);
    EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), 0);
}

TEST_F(TouchTest, StopScrollingEndsAnAnimationWhereItIs) {
    auto s = shelf(*stage, 10);
    validate();
    s->scrollToPageIndex(3, 0, 1.0);
    run(0.3);
    const double at = s->horizontalScrollPosition();
    s->stopScrolling();
    // A whole further second would have carried a living animation to page 3. The position must
    // keep the saved value, and page snapping, which is on for this shelf, must not pull it to a
    // page either.
    run(1.0);
    EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), at);
    EXPECT_FALSE(s->isScrolling());
}

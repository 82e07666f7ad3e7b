#include "platform/controls/ScrollContainer.h"
#include "platform/controls/Button.h"
#include "platform/controls/TiledRowsLayout.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using display::TouchPhase;

class ScrollContainerTest : public test_support::ControlsFixture {};

TEST_F(ScrollContainerTest, ADragScrollsTheContainerAndIsNoTap) {
    std::vector<std::shared_ptr<Button>> buttons;
    auto c = column(buttons);
    recorded.record(*buttons[0], Button::TRIGGERED, "button 0");
    recorded.record(*c, Scroller::SCROLL_START, "start");
    recorded.record(*c, Scroller::SCROLL_COMPLETE, "complete");

    touches.injectTap(100, 50);
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"button 0"}));
    recorded.events.clear();

    // Up by 120 from inside button 0, ending on it again after the content moved.
    drag(100, 150, 100, 30);
    EXPECT_DOUBLE_EQ(c->verticalScrollPosition(), 120);
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"start", "complete"}));
    EXPECT_EQ(buttons[0]->currentState(), ButtonState::Up);

    // A movement below the drag distance still taps.
    recorded.events.clear();
    touches.injectTouch(1, TouchPhase::Began, 100, 250);
    touches.injectTouch(1, TouchPhase::Moved, 100, 245);
    touches.injectTouch(1, TouchPhase::Ended, 100, 245);
    recorded.record(*buttons[3], Button::TRIGGERED, "button 3");
    touches.injectTap(100, 250); // y 250 + 120 scrolled = content 370: button 3
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"button 3"}));
}

TEST_F(ScrollContainerTest, APolicyOffAxisDoesNotScrollAndTheTapStillCounts) {
    std::vector<std::shared_ptr<Button>> buttons;
    auto c = column(buttons);
    c->setVerticalScrollPolicy(ScrollPolicy::Off);
    validate();
    recorded.record(*buttons[0], Button::TRIGGERED, "button 0");
    drag(100, 90, 100, 10);
    EXPECT_DOUBLE_EQ(c->verticalScrollPosition(), 0);
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"button 0"}));
    // Horizontal auto with content as wide as the view: no horizontal scrolling either.
    drag(150, 50, 20, 50);
    EXPECT_DOUBLE_EQ(c->horizontalScrollPosition(), 0);
}

namespace {
// A 300-wide shelf of 100x100 tiles in horizontal pages, one row a page.
std::shared_ptr<ScrollContainer> shelf(display::Stage& stage, int tiles) {
    auto s = std::make_shared<ScrollContainer>();
    auto layout = std::make_shared<TiledRowsLayout>();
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

TEST_F(ScrollContainerTest, ReleasedDragsSnapToPages) {
    auto s = shelf(*stage, 10); // 4 pages
    validate();
    EXPECT_EQ(s->horizontalPageCount(), 4);
    recorded.record(*s, Scroller::SCROLL_COMPLETE, "complete");

    struct Case {
        const char* what;
        double dragBy; // finger movement (negative: leftwards, to later pages)
        int expectedPage;
    };
    const std::vector<Case> cases = {
        {"past a fifth of a page turns it", -80, 1},
        {"a short drag springs back", -40, 1},
        {"backwards past a fifth", 70, 0},
        {"no page before the first", 200, 0},
        {"a long drag still turns one page", -280, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorded.events.clear();
        drag(150, 50, 150 + c.dragBy, 50);
        run(0.6);
        EXPECT_EQ(s->horizontalPageIndex(), c.expectedPage);
        EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), c.expectedPage * 300.0);
        EXPECT_EQ(recorded.events, (std::vector<std::string>{"complete"}));
    }
}

TEST_F(ScrollContainerTest, AnimatedPageScrollReportsItsTargetAndCompletesOnce) {
    auto s = shelf(*stage, 10);
    s->setHorizontalScrollPolicy(ScrollPolicy::Off); // only code moves it
    validate();
    recorded.record(*s, Scroller::SCROLL_START, "start");
    recorded.record(*s, Scroller::SCROLL_COMPLETE, "complete");

    s->scrollToPageIndex(2, 0, 1.0);
    EXPECT_EQ(s->horizontalPageIndex(), 2); // the target, at once
    run(0.5);
    EXPECT_GT(s->horizontalScrollPosition(), 0);
    EXPECT_LT(s->horizontalScrollPosition(), 600);
    EXPECT_EQ(s->horizontalPageIndex(), 2);
    run(0.6);
    EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), 600);
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"start", "complete"}));

    // Out of range pages are clamped; the last page may be shorter than a whole page.
    recorded.events.clear();
    s->scrollToPageIndex(9, 0, 0);
    EXPECT_EQ(s->horizontalPageIndex(), 3);
    EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), 900);
    EXPECT_EQ(recorded.events, (std::vector<std::string>{"complete"})); // instant: completes at once

    // A drag is refused with the policy off, and a tap does not stop a running animation.
    s->scrollToPageIndex(0, 0, 1.0);
    drag(150, 50, 50, 50);
    run(1.1);
    EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), 0);
}

TEST_F(ScrollContainerTest, StopScrollingEndsAnAnimationWhereItIs) {
    auto s = shelf(*stage, 10);
    validate();
    s->scrollToPageIndex(3, 0, 1.0);
    run(0.3);
    const double at = s->horizontalScrollPosition();
    s->stopScrolling();
    run(1.0);
    EXPECT_DOUBLE_EQ(s->horizontalScrollPosition(), at);
    EXPECT_FALSE(s->isScrolling());
}

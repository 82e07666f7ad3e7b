/*
 * Checks a fixed scroll bar beside a list of 1000 rows. The bar takes its width away from the
 * view, and dragging its thumb moves the list in proportion to the thumb's travel. Positions set
 * from code or by touch are followed by validate() before the layout is read.
 */
#include "platform/controls/ScrollBar.h"
#include "platform/controls/Button.h"
#include "platform/controls/List.h"
#include "platform/controls/ValidationQueue.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using display::TouchPhase;
using test_support::box;

class ScrollBarTest : public test_support::ControlsFixture {};

TEST_F(ScrollBarTest, AFixedScrollBarNarrowsTheViewAndItsThumbScrollsTheList) {
    auto list = std::make_shared<List>();
    list->setScrollBarDisplayMode(ScrollBarDisplayMode::Fixed);
    list->setInteractionMode(ScrollInteractionMode::TouchAndScrollBars);
    list->setVerticalScrollBarFactory([] {
        auto bar = std::make_shared<ScrollBar>();
        bar->setThumbFactory([] {
            auto b = std::make_shared<Button>();
            b->setDefaultSkin(box(20, 100));
            return b;
        });
        return bar;
    });
    std::vector<std::any> rows;
    rows.reserve(1000);
    for (int i = 0; i < 1000; ++i)
        rows.emplace_back(std::to_string(i));
    list->setDataProvider(std::make_shared<ListCollection>(rows));
    list->setSize(400, 400);
    stage->addChild(list);
    validate();
    auto bar = list->verticalScrollBar();
    ASSERT_TRUE(bar && bar->visible());
    // Scrolling settles in one pass: the bar's room is not measured again and again.
    list->setVerticalScrollPosition(500);
    validate();
    EXPECT_LE(ValidationQueue::of(*stage).lastPassRounds(), 2);
    // Back to the top, so that row 0 has a renderer to measure and the thumb starts its drag from
    // the beginning of its track.
    list->setVerticalScrollPosition(0);
    validate();
    EXPECT_DOUBLE_EQ(bar->x(), 400 - bar->width());
    EXPECT_DOUBLE_EQ(list->visibleWidth(), 400 - bar->width());
    EXPECT_DOUBLE_EQ(list->itemToItemRenderer(0)->width(), list->visibleWidth());

    // Touches are injected in stage coordinates, so a point inside the thumb is converted first.
    const auto thumb = bar->thumb()->localToGlobal({10, 10});
    touches.injectTouch(1, TouchPhase::Began, thumb.x, thumb.y);
    touches.injectTouch(1, TouchPhase::Moved, thumb.x, thumb.y + 150);
    touches.injectTouch(1, TouchPhase::Ended, thumb.x, thumb.y + 150);
    validate();
    const double travel = bar->height() - bar->thumb()->height();
    // The thumb can move by the bar's height less its own. The share of that travel it covers is
    // the share of the maximum scroll position: with a travel of 300, a drag of 150 would scroll
    // halfway.
    EXPECT_NEAR(list->verticalScrollPosition(), 150 / travel * list->maxVerticalScrollPosition(), 1e-6);
    EXPECT_EQ(list->selectedIndex(), -1); // dragging the thumb selects nothing
}

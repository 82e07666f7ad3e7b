/*
 * Checks that a page indicator swaps in the selected symbol, follows taps, and keeps its selection
 * within the page count.
 */
#include "platform/controls/PageIndicator.h"
#include "platform/display/TouchProcessor.h"
#include "tests/support/ControlsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::controls;
using test_support::box;

class PageIndicatorTest : public test_support::ControlsFixture {};

TEST_F(PageIndicatorTest, PageIndicatorSymbolsAndTaps) {
    auto pages = std::make_shared<PageIndicator>();
    pages->setNormalSymbolFactory([] { return box(10, 10); });
    // The name lets the test see which factory made a symbol.
    pages->setSelectedSymbolFactory([] {
        auto q = box(14, 14);
        q->setName("selected");
        return q;
    });
    pages->setGap(6);
    pages->setPageCount(3);
    stage->addChild(pages);
    validate();
    // Page 0 is selected, so one symbol is 14 wide: 34 plus two gaps of 6 is 46.
    EXPECT_DOUBLE_EQ(pages->width(), 10 + 10 + 14 + 2 * 6);
    EXPECT_EQ(pages->symbols()[0]->name(), "selected");
    recorded.record(*pages, PageIndicator::CHANGE, "change");
    touches.injectTap(pages->symbols()[2]->x() + 5, 7);
    EXPECT_EQ(pages->selectedIndex(), 2);
    validate();
    EXPECT_EQ(pages->symbols()[2]->name(), "selected");
    pages->setPageCount(2); // the selection follows into range
    EXPECT_EQ(pages->selectedIndex(), 1);
    pages->setTouchable(false);
    touches.injectTap(5, 7);
    EXPECT_EQ(pages->selectedIndex(), 1);
    // The tap to 2 and the drop to 1 each reported a change; the untouchable tap added none.
    EXPECT_EQ(recorded.events.size(), 2u);
}
